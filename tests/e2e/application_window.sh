#!/usr/bin/env bash
# The application starts on the test display and shows its main window; a screenshot of the
# display is left in the artefacts folder for a person to look at, once the window has painted.
# Usage: application_window.sh <application> <artefacts folder> <version>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

app="$1"
artefacts="$2"
title="Velmarine Download Manager v$3"

sandbox=$(mktemp -d)
trace="$sandbox/app.log"
mkdir -p "$sandbox/home" "$sandbox/tmp" "$sandbox/run" "$artefacts"
chmod 700 "$sandbox/run"
# A runtime folder of its own: the instance is alone in it, whatever else runs for this user.
HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run" VELMARINE_SERVICE_URL="http://127.0.0.1:9" VELMARINE_STARTUP_TRACE=1 \
    "$app" >"$trace" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$sandbox"' EXIT

fail() {
    echo "$*"
    exit 1
}

# grep reads the whole tree: quitting at the first match would end xwininfo with SIGPIPE, which
# pipefail takes as a failure.
has_window() { xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" >/dev/null; }
running() { kill -0 $pid 2>/dev/null; }
has_window_or_ended() { has_window || ! running; }

wait_for 20 has_window_or_ended || fail "no window titled \"$title\" within 20 s"
running || fail "the application ended without showing its window"
echo "window: $(xwininfo -root -tree | grep -F "\"$title\"" | head -n 1)"

wait_for 20 holds "grep -qx 'window painted' '$trace'" || fail "the window did not paint within 20 s"
import -window root "$artefacts/application_window.png" 2>/dev/null || true
running || fail "the application ended after showing its window"
