#!/usr/bin/env bash
# A person starts Kelo and types its keys before clicking anything; edits a user-defined map,
# sends it and quits; starts Kelo again and sends it as it came back; changes it, discards the
# change at quit, and after a third start sends it once more.
# Usage: restart.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"

KELO=$1
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M" KELO_SIM_LOG="$E2E_TMP/sim.log"

start_window_manager || exit 1

client_width() {
    xwininfo -id "$WINDOW" 2>/dev/null | awk '/Width:/ { print $2 }'
}

is_width() {
    [ "$(client_width)" = "$1" ]
}

# transfer N: the messages of the Nth transfer the surface received, header to closing note.
transfer() {
    awk -v n="$1" '/^Vantel M <- F0 1D 03/ { count++ } count == n && /^Vantel M <- / { sub(/^Vantel M <- /, ""); print }' "$KELO_SIM_LOG"
}

quit_with_escape() {
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
    press_in "$WINDOW" Escape
    wait_for_exit "$KELO_PID" 10
}

# --- The keys work at once: nothing in the window has been clicked.
start_kelo
check "the editor opens" test -n "$WINDOW"
check "it shows the Vantel M" is_width 1000
press_in "$WINDOW" x
check "X shows the Vantel X before any click" wait_until 10 is_width 786
press_in "$WINDOW" m
check "M shows the Vantel M again" wait_until 10 is_width 1000
press_in "$WINDOW" F2
check "F2 opens the monitor" window_appears "Monitor"
wmctrl -c "Monitor"
wait_for_window_to_close "Monitor"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
press_in "$WINDOW" F1
check "F1 opens the about box" window_appears "About Vantel M/X Kelo"
ABOUT_WINDOW=$(find_window "About Vantel M/X Kelo" | head -1)
press_in "$ABOUT_WINDOW" Escape
wait_for_window_to_close "About Vantel M/X Kelo"

# --- Strip 1's select as controller 30 on channel 5, sent; quitting asks nothing.
pick_from_list 145 522 3  # 4) User Defined (MCP)
click_at "$WINDOW" 92 297 # the select button of strip 1
pick_from_list 330 522 1  # 2) CC
pick_from_list 470 522 4  # channel 5
pick_from_list 655 522 6  # from 24 to 30
check "Connect picks the simulated surface" connect_to_surface
check "Send Data shows its alert" send_and_close_alert
check "the surface received the user-defined map" test "$(transfer 1 | head -n 1)" = "F0 1D 03 00 75 00 04 7F F7"
check "with the edited control" test "$(transfer 1 | sed -n 2,7p | tr '\n' ' ')" = "9F 00 0B 9F 0B 04 9F 01 0E 9F 07 0F 9F 00 00 9F 00 00 "
check "a whole transfer: header, 588 notes, closing note" test "$(transfer 1 | wc -l)" -eq 590
"$KELO" dump --mode user-defined --unit m >"$E2E_TMP/defaults.txt" 2>/dev/null
check "the default user-defined map is a transfer of as many messages" test "$(wc -l <"$E2E_TMP/defaults.txt")" -eq 590
check "which differs from the one sent" test "$(transfer 1)" != "$(cat "$E2E_TMP/defaults.txt")"
quit_with_escape
check "a sent map needs no question at quit" test "$EXIT_CODE" = 0

# --- Started again, the editor shows the map as it was sent, and sends it byte for byte.
start_kelo
check "Connect after the restart" connect_to_surface
check "Send Data after the restart" send_and_close_alert
check "the surface receives the same bytes after the restart" test "$(transfer 2)" = "$(transfer 1)"

# --- A change discarded at quit does not come back.
click_at "$WINDOW" 92 297
pick_from_list 470 522 1 # channel 6
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
press_in "$WINDOW" Escape
check "with a change unsent, Escape asks before quitting" window_appears "Quit"
QUESTION=$(find_window "Quit" | head -1)
press_in "$QUESTION" d # Discard
wait_for_exit "$KELO_PID" 10
check "Discard quits" test "$EXIT_CODE" = 0

start_kelo
check "Connect after the discard" connect_to_surface
check "Send Data after the discard" send_and_close_alert
check "the surface receives the map as it was sent, not the discarded change" test "$(transfer 3)" = "$(transfer 1)"
quit_with_escape

finish
