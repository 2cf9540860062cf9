#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), with a window manager beside it, and
# ends with the command's status. The tests run through it, many at once: on a display shared by
# them, one test's windows coming and going broke another's window queries, and took its focus and
# the keys it typed. Ends with 1, saying why, when the display cannot be had. A TERM, INT or HUP
# ends every process the command started, the window manager and the display, and then this
# script, with 128 + the signal's number. Killed (CTest kills a test that runs too long with KILL,
# which no trap sees), it takes them and its private folder with it all the same.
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
keeper=""
server=""
wm=""
group="" # the command's process group, numbered as the command

# Field n of the process's /proc stat, numbered as in proc(5): 3 its state, 4 its parent, 5 its
# process group, 8 the group in the foreground of its terminal. Fails once the process is gone.
stat_field() {
    local stat fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -r -a fields <<<"${stat##*) }"
    echo "${fields[$2 - 3]}"
}

# True while the process exists and has not ended: an ended child stays until it is waited for.
is_running() {
    local state
    state=$(stat_field "$1" 3) && [ "$state" != Z ]
}

# True while one of the processes has not ended; a process group is given as -<its number>. An
# orphan that ended stays in its group as a zombie for as long as the init process leaves it.
is_any_running() {
    local id member
    for id in "$@"; do
        if [ "${id#-}" = "$id" ]; then
            is_running "$id" && return 0
        elif kill -0 -- "$id" 2>/dev/null; then
            for member in $(pgrep -g "${id#-}"); do
                is_running "$member" && return 0
            done
        fi
    done
    return 1
}

# The process and every process under it, one a line.
process_tree() {
    local child
    echo "$1"
    for child in $(pgrep -P "$1"); do
        process_tree "$child"
    done
}

# Asks the processes and process groups (-<number>) to end (TERM, and CONT for the stopped ones),
# kills those still running after stop_seconds, and reaps those that are this script's children.
end_processes() {
    local id deadline=$((SECONDS + stop_seconds))
    kill -TERM -- "$@" 2>/dev/null || true
    kill -CONT -- "$@" 2>/dev/null || true
    while is_any_running "$@" && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.01
    done
    for id in "$@"; do
        ! is_any_running "$id" || kill -KILL -- "$id" 2>/dev/null || true
    done
    for id in "$@"; do
        [ "${id#-}" != "$id" ] || wait "$id" 2>/dev/null || true
    done
}

# Ends the command's process group, where a process whose parent has ended stays, and what its
# processes run in groups of their own.
end_command() {
    local member
    # Listed before any of them ends: a shell that ends leaves what it runs in the foreground running.
    # shellcheck disable=SC2046
    end_processes "-$1" $(for member in $(pgrep -g "$1"); do process_tree "$member"; done)
}

# The keeper, started first beside this script: it makes the private folder, says its name, and
# waits, running nothing, until this script lets it go (USR1) or ends; either way it removes the
# folder as it ends. When the script ended without ending the command, as after a KILL, which no
# trap sees, it first ends the command, whose process group the script notes in the folder (the
# display and the window manager end by themselves then). The kernel tells it that the script ended
# with URG, ignored until the trap is set (a TERM would end it unseen); it looks at its parent once
# the trap is set, in case the script ended before.
keep() {
    wrapper="$1" private=""
    trap '' INT HUP
    trap end_keeping USR1
    trap take_over_when_ended URG
    take_over_when_ended
    private=$(mktemp -d) || exit 1
    mkfifo "$private/still" || end_keeping
    echo "$private"
    exec >&-
    # A read waits without a child process, and bash runs the traps meanwhile.
    exec 3<>"$private/still"
    while :; do
        read -r _ <&3 || true
    done
}

take_over_when_ended() {
    local noted=""
    [ "$(stat_field $$ 4)" != "$wrapper" ] || return 0
    read -r noted 2>/dev/null <"$private/group" || true
    [[ ! "$noted" =~ ^[0-9]+$ ]] || end_command "$noted"
    end_keeping
}

end_keeping() {
    [ -z "$private" ] || rm -rf "$private"
    exit 0
}

# Replaces the background job it runs in with the command, which the kernel sends a TERM should this
# script end first, however it ends; the command does not run when this script ended before that
# was set.
exec_bound() {
    # shellcheck disable=SC2016
    exec setpriv --pdeathsig TERM -- "$BASH" -c '[ "$PPID" = "$0" ] && exec "$@"' "$$" "$@"
}

# Hands this script's terminal from one process group to the other, when the first is in its
# foreground. bash does that only for a job it waits for in the foreground, and runs no trap until
# the job ends; perl-base is essential.
move_terminal() {
    [ "$(stat_field $$ 8)" = "$1" ] && perl -MPOSIX -e '$SIG{TTOU} = "IGNORE";
        open (my $tty, "+<", "/dev/tty") && tcsetpgrp (fileno ($tty), $ARGV[0]) or exit 1' \
        "$2" 2>/dev/null
}

# The shell's word on how each of them ended ("Aborted", "Killed") is none of the command's output.
cleanup() {
    trap '' TERM INT HUP
    if [ -n "$group" ]; then
        end_command "$group" 2>/dev/null
        # Ended: the keeper is not to signal a group that may soon bear its number.
        rm -f "$private/group" || true
        move_terminal "$group" $$ || true
    fi
    # The window manager before the display: it aborts when the display goes from under it.
    [ -z "$wm" ] || end_processes "$wm" 2>/dev/null
    [ -z "$server" ] || end_processes "$server" 2>/dev/null
    [ -z "$keeper" ] || { kill -USR1 "$keeper" && wait "$keeper"; } 2>/dev/null || true
}

# A signal that comes while a process is started and noted is acted on once it is noted: acted on
# at once, it would leave the process running unnoted.
starting=""
pending=""
on_signal() {
    pending="$1"
    [ -n "$starting" ] || exit "$pending"
}
noted() {
    starting=""
    [ -z "$pending" ] || exit "$pending"
}
trap cleanup EXIT
trap 'on_signal 143' TERM
trap 'on_signal 130' INT
trap 'on_signal 129' HUP

keeper_code="$(declare -f stat_field is_running is_any_running process_tree end_processes \
    end_command keep take_over_when_ended end_keeping); stop_seconds=$stop_seconds; keep \"\$@\""

# The private folder, owner-only and made new, holds the display's cookie and the window manager's
# files. The keeper makes it, in a process group of its own, which a Ctrl+C or a signal to this
# script's group leaves alone.
starting=1
set -m
coproc setpriv --pdeathsig URG -- "$BASH" -c "$keeper_code" keeper $$ 2>/dev/null
keeper=$COPROC_PID
set +m
noted
from_keeper=${COPROC[0]} to_keeper=${COPROC[1]}
read -r private <&"$from_keeper" || true
exec {from_keeper}<&- {to_keeper}>&-
[ -n "$private" ] || { echo "no private folder could be made" >&2; exit 1; }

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
# Opened for reading and writing first, so that no open of either end waits for the other: the
# server's would wait for ever when this script was killed meanwhile. Once it is closed, the server
# alone writes to the pipe, and a read ends as soon as the server does.
mkfifo "$private/display"
exec {both}<>"$private/display"
starting=1
exec_bound Xvfb -displayfd 3 -noreset -auth "$private/auth" -screen 0 1920x1080x24 -nolisten tcp \
    3>"$private/display" 2>"$private/server.log" {both}<&- &
server=$!
noted
exec {from_server}<"$private/display" {both}<&-

number=""
read -r -t "$wait_seconds" number <&"$from_server" || true
exec {from_server}<&-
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
starting=1
exec_bound openbox >/dev/null 2>&1 &
wm=$!
noted

# Ready once it has announced itself on the root window; a busy machine may take a while.
deadline=$((SECONDS + wait_seconds))
until [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" == *"window id"* ]]; do
    is_running "$wm" || { echo "the window manager did not start" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the window manager did not announce itself in time" >&2; exit 1; }
    sleep 0.05
done

# In the background, so that a TERM or INT is handled at once: bash runs no trap until a command
# in the foreground has ended. In a process group of its own, which is ended as a whole: a process
# whose parent has ended is adopted by init, out of reach of a walk down from the command, but stays
# in the group. As a job under job control it keeps this script's input and the default INT and
# QUIT; env sets those also when this script was started with them ignored.
starting=1
set -m
exec_bound env --default-signal=INT,QUIT "$@" <&0 &
group=$!
set +m
echo "$group" >"$private/group"
noted

# Only the foreground group may read the terminal (a read from another group stops the reader), and
# it alone gets the terminal's Ctrl+C and Ctrl+Z. When this script leads its process group, a job
# that a shell started, the command takes its place in the foreground, and is continued in case it
# read before; when the command stops (a Ctrl+Z, or a read from the background), this script gives
# the terminal back and stops too, so that the shell sees its job stopped, and continued, continues
# the command. Looked at every 0.1 s: bash's wait says when a job stops only under job control, and
# then hands the terminal to this script itself, even from the background. Otherwise the command
# stays in the background: CTest's tests run side by side in CTest's group, which a Ctrl+C reaches,
# and each ends its command.
if [ "$(stat_field $$ 5)" = $$ ]; then
    if move_terminal $$ "$group"; then
        kill -CONT -- "-$group" 2>/dev/null || true
    fi
    while is_running "$group"; do
        if [ "$(stat_field "$group" 3)" = T ]; then
            move_terminal "$group" $$ || true
            kill -STOP $$
            move_terminal $$ "$group" || true
            kill -CONT -- "-$group" 2>/dev/null || true
        fi
        sleep 0.1
    done
fi

status=0
wait "$group" || status=$?
exit "$status"
