#!/usr/bin/env bash
# Starts the local Velmarine services, keeping their sessions in the sessions file, waits until
# they serve, then runs the application against them and stops the services when it ends. The
# application fetches the download rules once, as it starts: started beside the services, it could
# find nobody there and keep its built-in rules. When the port is already served by this user's own
# local services (an earlier start still running), the application runs against those, which are
# left running: a later start of the application hands its line to the running one. The application
# takes this script's place, so that a signal to the script (TERM, HUP) is the application's, and
# its exit code is the script's; the services started here end with it.
#
# Usage: start-with-services.sh <services server> <sessions file> <application> [application arguments...]
# VELMARINE_PORT: the services' port (8123; 0 for any free port).
# VELMARINE_SERVICES_WAIT: how many whole seconds the services may take to start (30).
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

if ! [[ "$wait_seconds" =~ ^[0-9]+$ ]] || [ $((10#$wait_seconds)) -eq 0 ]; then
    echo "VELMARINE_SERVICES_WAIT must be a whole number of seconds above 0, such as 30; it is \"$wait_seconds\"." >&2
    exit 2
fi
wait_seconds=$((10#$wait_seconds))

# The server's exit code when another program holds the port.
port_taken=3
identity_path=/velmarine-local-services
identity_text="Velmarine local services"

# True when every socket that listens on the port belongs to this user (Linux lists the owner of
# each in /proc/net/tcp and tcp6) and the services there say they are the local Velmarine services:
# another user's server must not get this user's token or password, whatever it answers.
our_services_serve_port() {
    local hex user found=0 table local_address state owner
    hex="$(printf '%04X' "$1")"
    user="$(id -u)"
    for table in /proc/net/tcp /proc/net/tcp6; do
        [ -r "$table" ] || continue
        while read -r _ local_address _ state _ _ _ owner _; do
            [ "$state" = 0A ] && [ "${local_address##*:}" = "$hex" ] || continue
            [ "$owner" = "$user" ] || return 1
            found=1
        done <"$table"
    done
    [ $found = 1 ] || return 1
    [ "$(curl -q -s --proto =http --noproxy '*' --max-time 5 "http://127.0.0.1:$1$identity_path" | head -c 256)" \
        = "$identity_text" ]
}

# The server prints its base URL once it takes connections, and nothing else on standard output.
# Its messages come through the same pipe: held back until it serves, so that a start which hands
# over to services already serving shows only its own line. It is told to end (TERM) when this
# script, or the application in its place, ends, however that ends.
exec {from_services}< <(exec setpriv --pdeathsig TERM "$server" --port "$port" --catalogue "$catalogue" \
    --sessions "$sessions" 2>&1)
services=$!
trap 'kill $services 2>/dev/null || true' EXIT

# Ends the command: the server's own word, then ours.
give_up() {
    printf '%s' "$messages" >&2
    echo "$1" >&2
    exit 1
}

# read times out with a status above 128, and fails at once when the server ends first.
status=0
url=""
messages=""
deadline=$((SECONDS + wait_seconds))
while :; do
    remaining=$((deadline - SECONDS))
    [ $remaining -gt 0 ] || { status=142; break; }
    line=""
    IFS= read -r -t "$remaining" line <&"$from_services" || { status=$?; messages+="$line"; break; }
    if [[ "$line" == http://* ]]; then
        url="$line"
        break
    fi
    messages+="$line"$'\n'
done

if [ -n "$url" ]; then
    # Served: what it said so far, then what it says while the application runs.
    printf '%s' "$messages" >&2
    cat <&"$from_services" >&2 &
elif [ $status -gt 128 ]; then
    give_up "The local services did not start serving within $wait_seconds seconds."
else
    # Its exit code says whether another program holds the port; it has closed its output, so it
    # ends at once, unless it went astray.
    for _ in $(seq 50); do
        kill -0 "$services" 2>/dev/null || break
        sleep 0.1
    done
    kill "$services" 2>/dev/null || true
    server_status=0
    wait "$services" || server_status=$?
    # Ended: its process number may soon be another process's.
    trap - EXIT

    if [ $server_status -ne $port_taken ] || [ "$port" = 0 ]; then
        give_up "The local services ended before they served (see their message above)."
    elif ! our_services_serve_port "$port"; then
        give_up "Port $port is held by a program other than your local Velmarine services; stop it, or choose another port with VELMARINE_PORT."
    fi

    # Those of an earlier start, left running when the application ends.
    echo "Your local Velmarine services already serve port $port: the application uses them." >&2
    url="http://127.0.0.1:$port"
fi

exec {from_services}<&-

export VELMARINE_SERVICE_URL="$url"
if [ -n "${DISPLAY:-}" ]; then
    exec "$app" "$@"
else
    exec "$(dirname "$0")/with-own-display.sh" "$app" "$@"
fi
