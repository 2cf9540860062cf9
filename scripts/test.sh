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

# run_suite <name> <build folder> [configure options...]
run_suite() {
    local name="$1" build_dir="$2"
    shift 2
    echo "Suite: $name ($build_dir)"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@"
    cmake --build "$build_dir"

    # Each test that may open a window starts a virtual display of its own (with-own-display.sh).
    (cd "$build_dir" && ctest --output-on-failure --timeout 300 -j "$(nproc)" "${ctest_args[@]}")
}

ctest_args=("$@")

if [[ -n "${VELMARINE_BUILD_DIR:-}" ]]; then
    # shellcheck disable=SC2086
    run_suite "$VELMARINE_BUILD_DIR" "$VELMARINE_BUILD_DIR" ${VELMARINE_CMAKE_ARGS:-}
else
    run_suite plain build/tests
    run_suite "address and undefined-behaviour sanitizers" build/asan -DVELMARINE_SANITIZE_ADDRESS=ON
    run_suite "thread sanitizer" build/tsan -DVELMARINE_SANITIZE_THREAD=ON
fi
