#!/usr/bin/env bash
# Sets up and builds the application, starts the local Velmarine services on a loopback port and
# runs the application against them. Sign in with an account from tools/services/catalogue.json.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir="${VELMARINE_BUILD_DIR:-build/release}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMARINE_BUILD_TESTS=OFF
cmake --build "$build_dir" --target VelmarineDownloadManager velmarine_services_server

port="${VELMARINE_PORT:-8123}"
"$build_dir/tools/services/velmarine_services_server" --port "$port" \
    --catalogue tools/services/catalogue.json &
services=$!
trap 'kill $services 2>/dev/null || true' EXIT

export VELMARINE_SERVICE_URL="http://127.0.0.1:$port"
app="$build_dir/app/VelmarineDownloadManager_artefacts/Release/VelmarineDownloadManager"
if [ -n "${DISPLAY:-}" ]; then
    "$app" "$@"
else
    xvfb-run -a -s "-screen 0 1920x1080x24" scripts/with-window-manager.sh "$app" "$@"
fi
