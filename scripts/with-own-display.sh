#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), with a window manager beside it, and
# ends with the command's status. The tests run through it, many at once: on a display shared by
# them, one test's windows coming and going broke another's window queries, and took its focus and
# the keys it typed. Ends with 1, saying why, when the display cannot be had.
#
# Usage: with-own-display.sh <command> [arguments...]
# VELMARINE_DISPLAY_WAIT: how many seconds the display may take to start (60).
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "Usage: $0 <command> [arguments...]" >&2
    exit 2
fi

wait_seconds="${VELMARINE_DISPLAY_WAIT:-60}"
scripts_dir="$(cd "$(dirname "$0")" && pwd)"

# Owner-only and made new: the display's cookie and the window manager's files live here.
private=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$private"
}
trap cleanup EXIT

# Only clients that hold the cookie may connect: another user's program cannot watch the display
# nor type into it. The server takes every cookie of the file, whatever display it is listed for.
# xauth reads the cookie from its input (printf is the shell's own): every user can read a command
# line.
cookie=$(mcookie)
add_cookie() {
    printf 'add %s . %s\n' "$1" "$cookie" | xauth -q -f "$private/auth" source -
}
: >"$private/auth"
add_cookie :0

# The server picks a free display number itself and writes it once it takes connections, so that
# servers started side by side never race for one number. It never resets: it would at each moment
# no client is connected, and refuse connections meanwhile (the window manager's, as it started).
mkfifo "$private/display"
Xvfb -displayfd 3 -noreset -auth "$private/auth" -screen 0 1920x1080x24 -nolisten tcp \
    3>"$private/display" 2>"$private/server.log" &
server=$!

number=""
read -r -t "$wait_seconds" number <"$private/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "The virtual display did not start within $wait_seconds seconds:" >&2
    cat "$private/server.log" >&2
    exit 1
fi

add_cookie ":$number"
export DISPLAY=":$number" XAUTHORITY="$private/auth"
# The window manager keeps its log and session files under the cache folder: one of its own.
export XDG_CACHE_HOME="$private/cache"

status=0
"$scripts_dir/with-window-manager.sh" "$@" || status=$?
exit "$status"
