#!/usr/bin/env bash
# Sets up, builds and runs every test. Extra arguments go to ctest (for example -R Settings).
# VELMARINE_BUILD_DIR chooses the build folder; VELMARINE_CMAKE_ARGS adds configure options
# (for example -DVELMARINE_SANITIZE_THREAD=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir="${VELMARINE_BUILD_DIR:-build/tests}"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug ${VELMARINE_CMAKE_ARGS:-}
cmake --build "$build_dir"

# Tests that open windows run on a virtual display of their own, with a window manager.
scripts_dir="$PWD/scripts"
cd "$build_dir"
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$scripts_dir/with-window-manager.sh" \
    ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
