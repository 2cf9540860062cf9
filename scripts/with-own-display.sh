#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), with a window manager beside it, and
# ends with the command's status. The tests run through it, many at once: on a display shared by
# them, one test's windows coming and going broke another's window queries, and took its focus and
# the keys it typed. Ends with 1, saying why, when the display cannot be had. A TERM or INT ends
# the command and what it runs, the window manager and the display, and then this script, with
# 128 + the signal's number.
#
# Usage: with-own-display.sh <command> [arguments...]
# VELMARINE_DISPLAY_WAIT: how many seconds the display may take to start (60).
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "Usage: $0 <command> [arguments...]" >&2
    exit 2
fi

wait_seconds="${VELMARINE_DISPLAY_WAIT:-60}"
# How long a process asked to end may take before it is killed.
stop_seconds=10

private=""
server=""
wm=""
command=""

# True while the process exists and has not ended: an ended child stays until it is waited for.
is_running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat="${stat##*) }"
    [ "${stat%% *}" != Z ]
}

# The process and every process under it, one a line.
process_tree() {
    local child
    echo "$1"
    for child in $(pgrep -P "$1"); do
        process_tree "$child"
    done
}

# Asks the processes to end (TERM), kills those still running after stop_seconds, and reaps those
# that are this script's children.
end_processes() {
    local pid deadline=$((SECONDS + stop_seconds))
    kill -TERM "$@" 2>/dev/null || true
    for pid in "$@"; do
        while is_running "$pid" && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.01
        done
        ! is_running "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    wait "$@" 2>/dev/null || true
}

# The shell's word on how each of them ended ("Aborted", "Killed") is none of the command's output.
cleanup() {
    trap '' TERM INT
    # Listed before any of them ends: a shell that ends leaves what it runs in the foreground running.
    # shellcheck disable=SC2046
    [ -z "$command" ] || end_processes $(process_tree "$command") 2>/dev/null
    # The window manager before the display: it aborts when the display goes from under it.
    [ -z "$wm" ] || end_processes "$wm" 2>/dev/null
    [ -z "$server" ] || end_processes "$server" 2>/dev/null
    [ -z "$private" ] || rm -rf "$private" || true
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Owner-only and made new: the display's cookie and the window manager's files live here.
private=$(mktemp -d)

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

# The framework's windows need a window manager: it only looks up the window-manager atoms
# (WM_STATE, _NET_WM_STATE, ...), and on a bare Xvfb display they do not exist, so showing a window
# fails.
openbox >/dev/null 2>&1 &
wm=$!

# Ready once it has announced itself on the root window; a busy machine may take a while.
deadline=$((SECONDS + wait_seconds))
until [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" == *"window id"* ]]; do
    is_running "$wm" || { echo "the window manager did not start" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the window manager did not announce itself in time" >&2; exit 1; }
    sleep 0.05
done

# In the background, so that a TERM or INT is handled at once: bash runs no trap until a command
# in the foreground has ended. It keeps this script's input and the default INT and QUIT, which
# bash would replace with /dev/null and ignore for a command in the background.
env --default-signal=INT,QUIT "$@" <&0 &
command=$!
status=0
wait "$command" || status=$?
command=""
exit "$status"
