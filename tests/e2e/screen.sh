# What the end-to-end scripts wait on: the application's own account of what its window shows,
# its windows on the display, and a deadline for each. Nothing here waits a fixed time: every wait
# looks again every tenth of a second until the thing is there or the deadline has passed.
# Sourced by the scripts; they set $sandbox (a folder of their own), $trace (the file the
# application's standard output goes to) and fail (which ends the script with a message),
# and start the application with VELMARINE_STARTUP_TRACE set, so that it writes "subject: state"
# lines ("login form: shown", "row 1: Driftwood Delay | Install", "settings: shown") as it paints.

# Runs a command (with its arguments) until it succeeds, for up to $1 seconds; false after that.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# True when the shell condition in $1 holds; for wait_for.
holds() { eval "$1"; }

# The state the application last painted for a subject of its trace, from line $2 of the trace on
# (the whole trace by default); empty when it painted none.
last_shown() {
    tail -n "+${2:-1}" "$trace" 2>/dev/null \
        | awk -v prefix="$1: " 'index($0, prefix) == 1 { state = substr($0, length(prefix) + 1) } END { print state }'
}

# True when the subject's last painted state is $2 (from line $3 of the trace on).
shows() { [ "$(last_shown "$1" "${3:-1}")" = "$2" ]; }

# The number of the trace's next line, to wait for what is painted after it.
trace_position() { echo $(($(wc -l <"$trace" 2>/dev/null || echo 0) + 1)); }

# Waits for the subject to show the state; fails, naming what it showed last, when it does not.
wait_until_shown() {
    local subject="$1" state="$2" seconds="${3:-30}"
    wait_for "$seconds" shows "$subject" "$state" \
        || fail "within ${seconds} s, \"$subject\" did not show \"$state\"; it last showed \"$(last_shown "$subject")\""
}

# The number of visible windows of a process. A search walks every window on the display and
# fails when one closes under it: a search that fails is no answer, and the caller's wait asks
# again. (It fails too when the process shows no window, which no caller waits for.)
visible_window_count() {
    local windows
    windows=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null) || return 1
    echo "$windows" | grep -c .
}

# True while the process shows more than its main window (an open menu, a dialog box).
shows_second_window() {
    local count
    count=$(visible_window_count "$1") && [ "$count" -ge 2 ]
}

# True once the process shows no window but its main one.
shows_one_window() {
    local count
    count=$(visible_window_count "$1") && [ "$count" -eq 1 ]
}
