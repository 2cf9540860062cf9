#!/usr/bin/env bash
# Sets up and builds the application, starts the local Velmarine services on a loopback port and,
# once they serve, runs the application against them. Sign in with an account from
# tools/services/catalogue.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir="${VELMARINE_BUILD_DIR:-build/release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARINE_BUILD_TESTS=OFF
cmake --build "$build_dir" --target VelmarineDownloadManager velmarine_services_server

# The services' sessions outlast them in the build folder, so that a stored session signs in again.
exec scripts/start-with-services.sh "$build_dir/tools/services/velmarine_services_server" \
    "$build_dir/services-sessions.xml" \
    "$build_dir/app/VelmarineDownloadManager_artefacts/Release/VelmarineDownloadManager" "$@"
