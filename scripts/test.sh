#!/usr/bin/env bash
# Sets up, builds and runs every test three times: a plain build (build/tests), the same suite
# built with the address and undefined-behaviour sanitizers (build/asan), which catch use-after-free
# and similar faults that pass unnoticed in the plain build, and built with ThreadSanitizer
# (build/tsan), which catches data races between the message thread and the worker threads. Extra
# arguments go to ctest (for example -R Settings). VELMARINE_BUILD_DIR chooses one build folder
# instead of the three, and VELMARINE_CMAKE_ARGS adds configure options to it (for example
# -DVELMARINE_SANITIZE_THREAD=ON). Each run begins with a line "Suite: <name>" that .ci/run reads.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# run_suite <name> <build folder> [configure options...]; TMPDIR, when set, is the tests' temporary folder.
run_suite() {
    local name="$1" build_dir="$2"
    shift 2
    echo "Suite: $name ($build_dir)"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@"
    cmake --build "$build_dir"

    # Each test that may open a window starts a virtual display of its own (with-own-display.sh).
    (cd "$build_dir" && ctest --output-on-failure --timeout 300 -j "$(nproc)" "${ctest_args[@]}")
}

# A temporary folder for one suite on /dev/shm, where that is a writable tmpfs with room, so that
# every run meets a second file system besides the one that holds /tmp (a tmpfs, unlike ext4, sizes a
# folder by its entries), under a long path with a space in it, as a customer's may be (a socket's
# address holds about a hundred bytes of path). Made owner-only under a name nobody else can have
# taken first (mktemp), and removed at the end. Prints nothing when there is no such room.
second_temporary_folder() {
    local room_mb=2048 shared folder
    [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" = tmpfs ] || return 0
    [ "$(df -P -m /dev/shm | awk 'NR == 2 { print $4 }')" -ge $room_mb ] || return 0
    shared=$(mktemp -d /dev/shm/velmarine-tests.XXXXXX) || return 0
    folder="$shared/a temporary folder with a space in its long path"
    mkdir "$folder" || { rmdir "$shared"; return 0; }
    echo "$folder"
}

ctest_args=("$@")

if [[ -n "${VELMARINE_BUILD_DIR:-}" ]]; then
    # shellcheck disable=SC2086
    run_suite "$VELMARINE_BUILD_DIR" "$VELMARINE_BUILD_DIR" ${VELMARINE_CMAKE_ARGS:-}
else
    second_tmp=$(second_temporary_folder)
    if [ -n "$second_tmp" ]; then
        trap 'rm -rf "$(dirname "$second_tmp")"' EXIT
        echo "The plain suite's temporary folder: $second_tmp"
        TMPDIR="$second_tmp" run_suite plain build/tests
    else
        echo "The plain suite's temporary folder: the default one (/dev/shm is not a writable tmpfs with 2 GiB free)"
        run_suite plain build/tests
    fi
    run_suite "address and undefined-behaviour sanitizers" build/asan -DVELMARINE_SANITIZE_ADDRESS=ON
    run_suite "thread sanitizer" build/tsan -DVELMARINE_SANITIZE_THREAD=ON
fi
