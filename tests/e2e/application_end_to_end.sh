#!/usr/bin/env bash
# The application driven as a customer, on a display of its own beside a window manager, against the
# local services, in a home and temporary folder of its own, with a fake xdg-open that records what
# it was asked to open. A screenshot of each step is left in the artefacts folder. Every step waits
# for what the window shows (the application's trace of what it paints, see screen.sh), never for
# a fixed time.
# Usage: application_end_to_end.sh <application> <services server> <catalogue> <artefacts folder>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"

app="$1"
server="$2"
catalogue="$3"
artefacts="$4/end_to_end"
title="Velmarine Download Manager v1.5.3"
email="customer@example.com"
password="correct horse battery staple"

sandbox=$(mktemp -d)
mkdir -p "$sandbox/home/Downloads" "$sandbox/tmp" "$sandbox/run" "$sandbox/bin" "$artefacts"
chmod 700 "$sandbox/run"
rm -f "$artefacts"/*.png
settings="$sandbox/home/.config/Velmarine/VelmarineDownloads.xml"
downloads="$sandbox/home/Downloads"
opened="$sandbox/xdg-open.log"
trace="$sandbox/app.log"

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

# Called once the window shows what the step is about. Taking the picture walks the windows on
# the display and fails (BadWindow) when one closes under it, as a menu does: it is tried again.
shot() {
    local attempt
    for attempt in 1 2 3 4 5; do
        import -window root "$artefacts/$1.png" 2>"$sandbox/import.err" && return 0
    done
    echo "no screenshot $1: $(cat "$sandbox/import.err")"
}

"$server" --port 0 --catalogue "$catalogue" >"$sandbox/services.log" 2>&1 &
pids+=($!)
wait_for 20 holds "grep -qs 'http://127.0.0.1:' '$sandbox/services.log'" || fail "the local services did not start"
service_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$sandbox/services.log" | head -n 1)

export HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run"
export PATH="$sandbox/bin:$PATH" VELMARINE_SERVICE_URL="$service_url" VELMARINE_STARTUP_TRACE=1

"$app" >"$trace" 2>&1 &
app_pid=$!
pids+=($app_pid)

# A search walks every window on the display and fails (BadWindow) when one closes under it, so a
# failed walk is tried again rather than ending the test. The framework may make the window again
# while it opens: the one that counts is the one shown once the content has painted.
window=""
found_window() { window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | tail -n 1) && [ -n "$window" ]; }
wait_for 30 holds "grep -qx 'window painted' '$trace'" || fail "the window did not paint"
wait_for 20 found_window || fail "no window titled \"$title\""

# Clicks at a point of the window's content, once the pointer is there: a move can be lost (a
# slow run once clicked where the pointer still was). What the click sets off is waited for by the
# caller; keys typed after it reach the application after the click.
click() {
    local attempt
    for attempt in 1 2 3; do
        found_window && timeout 10 xdotool mousemove --sync --window "$window" "$1" "$2" 2>"$sandbox/move.err" && break
    done || fail "the pointer did not move to $1, $2 of the window: $(cat "$sandbox/move.err")"
    xdotool click 1
}

# The login form: e-mail and password fields in the middle of the 950 × 680 content. Returns once
# the products are listed.
sign_in() {
    wait_until_shown "login form" shown
    local from
    from=$(trace_position)
    if [ -n "$1" ]; then
        click 474 321
        xdotool type --delay 10 "$1"
    fi
    click 474 349
    xdotool type --delay 10 "$password"
    xdotool key Return
    wait_for 60 shows "product list" "16 rows" "$from" \
        || fail "signing in did not list the account's 16 products; the list showed \"$(last_shown 'product list')\""
}

signed_in() { grep -q 'authToken=' "$settings" 2>/dev/null && grep -q 'downloadManagerPath=' "$settings"; }

# The title bar's account menu, then an item by its place once the menu is open; a screenshot of
# the open menu if named.
account_menu() {
    click 892 20
    wait_for 30 shows_second_window "$app_pid" || fail "the account menu did not open"
    [ -n "${2:-}" ] && shot "$2"
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
    wait_for 30 shows_one_window "$app_pid" || fail "the account menu did not close"
}

# Types a search text into the side panel's search box.
search() {
    click 84 285
    xdotool key ctrl+a
    if [ -n "$1" ]; then xdotool type --delay 10 "$1"; else xdotool key BackSpace; fi
}

# True once the first row shows the product with a button that no longer reads "Install".
first_row_started() {
    local state
    state=$(last_shown "row 1")
    [ "${state% | *}" = "$1" ] && [ "$state" != "$1 | Install" ]
}

# Searches the products in the side panel and, once the list shows the product first with its
# "Install" button, clicks that button and waits until the button says the download started.
install_first_found() {
    local search_text="$1" product="$2"
    search "$search_text"
    # Every keystroke rebuilds the list: the row is waited for, however slow the build.
    wait_until_shown "row 1" "$product | Install" 60
    click 712 109
    wait_for 60 first_row_started "$product" \
        || fail "the first row's button did not leave \"Install\" after its click; the row shows \"$(last_shown 'row 1')\""
}

# 1. The login form, filled in by typing; Return signs in and the products show.
wait_until_shown "login form" shown
shot 01_login_form
sign_in "$email"
wait_for 20 signed_in || fail "signing in did not store the session"
shot 02_products

# 2. Two products installed from their rows: the run rule opens the installer, the reveal rule
# shows the manual's folder.
install_first_found "Driftwood" "Driftwood Delay"
install_first_found "Manual" "Studio Manual"
wait_for 60 holds "[ -f '$downloads/DriftwoodDelay-2.1-linux-x64.run' ] && [ -f '$downloads/VelmarineStudio-2.4-Manual.pdf' ]" \
    || fail "the products installed from their rows were not downloaded"
wait_for 20 holds "grep -qx '$downloads/DriftwoodDelay-2.1-linux-x64.run' '$opened' && grep -qx '$downloads' '$opened'" \
    || fail "the download rules did not open the installer and reveal the manual: $(cat "$opened" 2>/dev/null)"
[ "$(stat -c %s "$downloads/DriftwoodDelay-2.1-linux-x64.run")" = 917516 ] || fail "the installer arrived incomplete"
shot 03_installed_from_rows

# 3. A later start asks for two products in one argument and ends; the running instance downloads
# both: an installer that is opened and a sound pack that is moved to the downloads folder.
"$app" "--productID=TidewaterReverb HarbourDrums" >"$sandbox/second.log" 2>&1 \
    || fail "the second start failed: $(cat "$sandbox/second.log")"
wait_for 60 holds "[ -f '$downloads/TidewaterReverb-1.3.0-linux-x64.run' ] && [ -f '$downloads/HarbourDrums-2.0.0.vmpack' ]" \
    || fail "the products asked for by the second start were not downloaded"
wait_for 20 holds "grep -qx '$downloads/TidewaterReverb-1.3.0-linux-x64.run' '$opened'" \
    || fail "the second start's installer was not opened: $(cat "$opened")"
search ""
wait_until_shown "product list" "16 rows" 60
shot 04_downloads_from_second_start

# 4. Settings from the account menu, closed by their cross.
account_menu 1 05_account_menu
wait_until_shown settings shown
shot 06_settings
click 657 207
wait_until_shown settings hidden

# 5. Log out from the account menu; the form shows the stored e-mail; sign in again.
account_menu 2
wait_for 20 holds "! grep -q 'authToken=' '$settings'" || fail "logging out kept the session token"
wait_until_shown "login form" shown
shot 07_logged_out
sign_in ""
wait_for 20 holds "grep -q 'authToken=' '$settings'" || fail "signing in again did not store a token"
shot 08_signed_in_again

# 6. The close button of the window's frame quits.
left=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
top=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
xdotool mousemove $((left + width - 10)) $((top - 11)) click 1
wait_for 20 holds "! kill -0 $app_pid 2>/dev/null" || fail "the close button did not quit the application"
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
