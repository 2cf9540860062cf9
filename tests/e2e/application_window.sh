#!/usr/bin/env bash
# The application starts on the test display and shows its main window; a screenshot of the
# display is left in the artefacts folder for a person to look at.
# Usage: application_window.sh <application> <artefacts folder> <version>
set -euo pipefail

app="$1"
artefacts="$2"
title="Velmarine Download Manager v$3"

# The single-instance lock is machine-wide: runs from other checkouts wait their turn.
exec 9>/var/tmp/velmarine-application-e2e.lock
flock -w 600 9

sandbox=$(mktemp -d)
mkdir -p "$sandbox/home" "$sandbox/tmp" "$artefacts"
HOME="$sandbox/home" TMPDIR="$sandbox/tmp" VELMARINE_SERVICE_URL="http://127.0.0.1:9" "$app" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$sandbox"' EXIT

for _ in $(seq 200); do
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
        geometry=$(xwininfo -root -tree | grep -F "\"$title\"" | head -n 1)
        echo "window: $geometry"
        sleep 1
        import -window root "$artefacts/application_window.png" 2>/dev/null || true
        kill -0 $pid || { echo "the application ended after showing its window"; exit 1; }
        exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "the application ended without showing its window"; exit 1; }
    sleep 0.1
done

echo "no window titled \"$title\" within 20 s"
exit 1
