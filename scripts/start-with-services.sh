#!/usr/bin/env bash
# Starts the local Velmarine services, keeping their sessions in the sessions file, waits until
# they serve, then runs the application against them and stops the services when it ends. The
# application fetches the download rules once, as it starts: started beside the services, it could
# find nobody there and keep its built-in rules.
#
# Usage: start-with-services.sh <services server> <sessions file> <application> [application arguments...]
# VELMARINE_PORT: the services' port (8123; 0 for any free port).
# VELMARINE_SERVICES_WAIT: how many seconds the services may take to start (30).
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "Usage: $0 <services server> <sessions file> <application> [application arguments...]" >&2
    exit 2
fi

server="$1"
sessions="$2"
app="$3"
shift 3
catalogue="$(cd "$(dirname "$0")/.." && pwd)/tools/services/catalogue.json"
port="${VELMARINE_PORT:-8123}"
wait_seconds="${VELMARINE_SERVICES_WAIT:-30}"

# The server prints its base URL once it takes connections, and nothing else on standard output.
exec {from_services}< <(exec "$server" --port "$port" --catalogue "$catalogue" --sessions "$sessions")
services=$!
trap 'kill $services 2>/dev/null || true' EXIT

# read times out with a status above 128, and fails at once when the server ends first.
status=0
IFS= read -r -t "$wait_seconds" url <&"$from_services" || status=$?
if [ $status -gt 128 ]; then
    echo "The local services did not start serving within $wait_seconds seconds." >&2
    exit 1
elif [ $status -ne 0 ] || [[ "$url" != http://* ]]; then
    echo "The local services ended before they served (see their message above)." >&2
    exit 1
fi

exec {from_services}<&-

export VELMARINE_SERVICE_URL="$url"
if [ -n "${DISPLAY:-}" ]; then
    "$app" "$@"
else
    xvfb-run -a -s "-screen 0 1920x1080x24" "$(dirname "$0")/with-window-manager.sh" "$app" "$@"
fi
