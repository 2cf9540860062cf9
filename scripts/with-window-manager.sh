#!/usr/bin/env bash
# Runs a command on the current X display with a window manager beside it, as on a desktop. The
# framework's windows need one: it only looks up the window-manager atoms (WM_STATE,
# _NET_WM_STATE, ...), and on a bare Xvfb display they do not exist, so showing a window fails.
set -euo pipefail

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT

# Ready once it has announced itself on the root window; a busy machine may take a while.
deadline=$((SECONDS + ${VELMARINE_DISPLAY_WAIT:-60}))
until [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" == *"window id"* ]]; do
    kill -0 $wm 2>/dev/null || { echo "the window manager did not start" >&2; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the window manager did not announce itself in time" >&2; exit 1; }
    sleep 0.05
done

"$@"
