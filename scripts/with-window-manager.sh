#!/usr/bin/env bash
# Runs a command on the current X display with a window manager beside it, as on a desktop: the
# framework's windows need one (without it no window can be shown on a bare Xvfb display).
set -euo pipefail

twm -f "$(dirname "$0")/twmrc" >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT

# twm takes the root window within moments; wait until it answers on the display.
for _ in $(seq 50); do
    xprop -root >/dev/null 2>&1 && ps -p $wm >/dev/null && break
    sleep 0.1
done
sleep 0.3

"$@"
