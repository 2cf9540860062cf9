#!/usr/bin/env bash
# The application driven as a customer, on the test display beside a window manager, against the
# local services, in a home and temporary folder of its own, with a fake xdg-open that records what
# it was asked to open. A screenshot of each step is left in the artefacts folder.
# Usage: application_end_to_end.sh <application> <services server> <catalogue> <artefacts folder>
set -euo pipefail

app="$1"
server="$2"
catalogue="$3"
artefacts="$4/end_to_end"
title="Velmarine Download Manager v1.5.3"
email="customer@example.com"
password="correct horse battery staple"

# The single-instance lock is machine-wide: runs from other checkouts wait their turn.
exec 9>/var/tmp/velmarine-application-e2e.lock
flock -w 600 9

sandbox=$(mktemp -d)
mkdir -p "$sandbox/home/Downloads" "$sandbox/tmp" "$sandbox/run" "$sandbox/bin" "$artefacts"
chmod 700 "$sandbox/run"
rm -f "$artefacts"/*.png
settings="$sandbox/home/.config/Velmarine/VelmarineDownloads.xml"
downloads="$sandbox/home/Downloads"
opened="$sandbox/xdg-open.log"

cat >"$sandbox/bin/xdg-open" <<FAKE
#!/bin/sh
printf '%s\n' "\$*" >> "$opened"
FAKE
chmod +x "$sandbox/bin/xdg-open"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    import -window root "$artefacts/failure.png" 2>/dev/null || true
    [ -f "$sandbox/app.log" ] && sed 's/^/app: /' "$sandbox/app.log"
    exit 1
}

# Polls a condition (a shell command) for up to $2 seconds.
wait_for() {
    local condition="$1" seconds="${2:-20}"
    for _ in $(seq $((seconds * 10))); do
        if eval "$condition"; then return 0; fi
        sleep 0.1
    done
    return 1
}

shot() {
    sleep 0.5
    import -window root "$artefacts/$1.png"
}

"$server" --port 0 --catalogue "$catalogue" >"$sandbox/services.log" 2>&1 &
pids+=($!)
wait_for "grep -q 'http://127.0.0.1:' '$sandbox/services.log'" || fail "the local services did not start"
service_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$sandbox/services.log" | head -n 1)

export HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run"
export PATH="$sandbox/bin:$PATH" VELMARINE_SERVICE_URL="$service_url"

"$app" >"$sandbox/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

# A search walks every window on the display and fails (BadWindow) when one closes under it, so a
# failed walk is tried again rather than ending the test.
window=""
found_window() { window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$window" ]; }
wait_for found_window || fail "no window titled \"$title\""

# Clicks at a point of the window's content.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.3
}

# The login form: e-mail and password fields in the middle of the 950 × 680 content.
sign_in() {
    if [ -n "$1" ]; then
        click 474 321
        xdotool type --delay 10 "$1"
    fi
    click 474 349
    xdotool type --delay 10 "$password"
    xdotool key Return
}

signed_in() { grep -q 'authToken=' "$settings" 2>/dev/null && grep -q 'downloadManagerPath=' "$settings"; }

# The title bar's account menu, then an item by its place; a screenshot of the open menu if named.
account_menu() {
    click 892 20
    sleep 0.5
    [ -n "${2:-}" ] && shot "$2"
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}

# Searches the products in the side panel and clicks the first listed product's button.
install_first_found() {
    click 84 285
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    # Every keystroke rebuilds the list; a slow build (a sanitizer's) needs the time to catch up
    # before the first row is the product searched for.
    sleep 2.5
    click 712 109
}

# 1. The login form, filled in by typing; Return signs in and the products show.
sleep 1
shot 01_login_form
sign_in "$email"
wait_for signed_in || fail "signing in did not show the products"
shot 02_products

# 2. Two products installed from their rows: the run rule opens the installer, the reveal rule
# shows the manual's folder.
install_first_found "Driftwood"
install_first_found "Manual"
wait_for "[ -f '$downloads/DriftwoodDelay-2.1-linux-x64.run' ] && [ -f '$downloads/VelmarineStudio-2.4-Manual.pdf' ]" 60 \
    || fail "the products installed from their rows were not downloaded"
wait_for "grep -qx '$downloads/DriftwoodDelay-2.1-linux-x64.run' '$opened' && grep -qx '$downloads' '$opened'" \
    || fail "the download rules did not open the installer and reveal the manual: $(cat "$opened" 2>/dev/null)"
[ "$(stat -c %s "$downloads/DriftwoodDelay-2.1-linux-x64.run")" = 917516 ] || fail "the installer arrived incomplete"
shot 03_installed_from_rows

# 3. A later start asks for two products in one argument and ends; the running instance downloads
# both: an installer that is opened and a sound pack that is moved to the downloads folder.
"$app" "--productID=TidewaterReverb HarbourDrums" >"$sandbox/second.log" 2>&1 \
    || fail "the second start failed: $(cat "$sandbox/second.log")"
wait_for "[ -f '$downloads/TidewaterReverb-1.3.0-linux-x64.run' ] && [ -f '$downloads/HarbourDrums-2.0.0.vmpack' ]" 60 \
    || fail "the products asked for by the second start were not downloaded"
wait_for "grep -qx '$downloads/TidewaterReverb-1.3.0-linux-x64.run' '$opened'" \
    || fail "the second start's installer was not opened: $(cat "$opened")"
click 84 285
xdotool key ctrl+a BackSpace
shot 04_downloads_from_second_start

# 4. Settings from the account menu, closed by their cross.
account_menu 1 05_account_menu
sleep 1
shot 06_settings
click 657 207

# 5. Log out from the account menu; the form shows the stored e-mail; sign in again.
account_menu 2
wait_for "! grep -q 'authToken=' '$settings'" || fail "logging out kept the session token"
shot 07_logged_out
sign_in ""
wait_for "grep -q 'authToken=' '$settings'" || fail "signing in again did not store a token"
sleep 1
shot 08_signed_in_again

# 6. The close button of the window's frame quits.
left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
xdotool mousemove $((left + width - 10)) $((top - 11)) click 1
wait_for "! kill -0 $app_pid 2>/dev/null" || fail "the close button did not quit the application"
wait "$app_pid" || fail "the application ended with a failure"

# The settings file: the account, the recorded downloads and where the program lives.
grep -q "email=\"$email\"" "$settings" || fail "the e-mail was not kept"
grep -q 'DownloadManager|1.5.3' "$settings" || fail "the download manager did not record itself"
for product in 'DriftwoodDelay|2.1' 'StudioManual|2.4' 'TidewaterReverb|1.3.0' 'HarbourDrums|2.0.0'; do
    grep -qF "$product" "$settings" || fail "$product was not recorded as downloaded"
done
grep -q "downloadManagerPath=\"$app\"" "$settings" || fail "the program's path was not recorded"
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings file is open to others"

echo "end to end: signed in, installed from rows and from a second start, opened the settings, logged out and in, quit"
echo "opened by xdg-open:"
sed 's/^/  /' "$opened"
