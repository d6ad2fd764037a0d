#!/usr/bin/env bash
# A person edits a user-defined mapping with the mouse, sends it to a simulated surface, saves it,
# and after a restart loads it and sends it again.
# Usage: edit_send_save.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"

KELO=$1
TITLE="Vantel M/X Kelo v2.00"
MAPPING="$E2E_TMP/mine.kelo"
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M" KELO_SIM_LOG="$E2E_TMP/sim.log"

start_window_manager || exit 1


# confirm_alert TITLE: answers the alert of that title with its first button (Return).
confirm_alert() {
    local alert
    alert=$(wait_for_window "$1") || return 1
    xdotool windowactivate --sync "$alert" 2>/dev/null
    xdotool key Return
    wait_for_window_to_close "$1"
}

# The six note-ons of stream position 1 in the latest transfer of the log.
position_one() {
    awk '/<- F0 1D 03/ { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= n + 6; i++) print line[i] }' "$KELO_SIM_LOG"
}

# Select 1 (stream position 1) as controller 30 on channel 5: payload 0B B4 1E 7F 00 00.
EXPECTED="Vantel M <- 9F 00 0B
Vantel M <- 9F 0B 04
Vantel M <- 9F 01 0E
Vantel M <- 9F 07 0F
Vantel M <- 9F 00 00
Vantel M <- 9F 00 00"

start_kelo
check "the editor opens" test -n "$WINDOW"

pick_from_list 145 522 3 # 4) User Defined (MCP)
click_at "$WINDOW" 92 297 # the select button of strip 1
pick_from_list 330 522 1 # 2) CC
pick_from_list 470 522 4 # channel 5
pick_from_list 655 522 6 # from 24 to 30

check "Connect picks the simulated surface" connect_to_surface
check "Send Data shows its alert" send_and_close_alert
check "the surface received a whole transfer" test "$(grep -c 'Vantel M <- 9F' "$KELO_SIM_LOG")" -eq 588
check "the header names the user-defined mode" grep -q "Vantel M <- F0 1D 03 00 75 00 04 7F F7" "$KELO_SIM_LOG"
check "the edited control arrives in its block" test "$(position_one)" = "$EXPECTED"

# A name typed without an extension is saved with ".kelo", so "Load Mapping" lists it.
click_at "$WINDOW" 708 554
check "Save File writes the mapping" choose_file "Save Mapping" "${MAPPING%.kelo}"
# The dialog closes before the program writes the file; a slow build writes it a moment later.
check "the file holds the edited control" wait_until 10 grep -q '<control id="25" kind="button" type="cc" chan="5" value="30"/>' "$MAPPING"
check "nothing is saved under the typed name alone" test ! -e "${MAPPING%.kelo}"

# Saving the same name again asks about the file that would be replaced, the one with ".kelo".
echo stale >"$MAPPING"
click_at "$WINDOW" 708 554
check "the second save takes the typed name" choose_file "Save Mapping" "${MAPPING%.kelo}"
check "Kelo asks before overwriting the .kelo file" confirm_alert "File already exists"
check "the confirmed save replaces the file" wait_until 10 grep -q '<control id="25" kind="button" type="cc" chan="5" value="30"/>' "$MAPPING"

# Escape ends the program even while a control of the editor has the focus.
click_at "$WINDOW" 92 297
xdotool key Escape
wait_for_exit "$KELO_PID" 10
check "Escape with a control focused ends the program with 0" test "$EXIT_CODE" = 0

# After a restart the port starts afresh; loading brings the mapping back.
start_kelo
check "Connect again" connect_to_surface
click_at "$WINDOW" 602 554
check "Load File reads the mapping" choose_file "Load Mapping" "$MAPPING"
check "Send Data after the load" send_and_close_alert
check "the loaded mapping is sent as it was saved" test "$(position_one)" = "$EXPECTED"
check "the loaded transfer names the user-defined mode" test "$(grep -c 'F0 1D 03 00 75 00 04 7F F7' "$KELO_SIM_LOG")" -eq 2

# An edit neither saved nor sent: Escape asks first, and Cancel (Escape in the question) stays.
click_at "$WINDOW" 92 297
pick_from_list 470 522 1 # channel 6
click_at "$WINDOW" 92 297
xdotool key Escape
check "with an edit unsaved, Escape asks before quitting" window_appears "Quit"
QUESTION=$(find_window "Quit" | head -1)
xdotool windowactivate --sync "$QUESTION" 2>/dev/null
xdotool key Escape
check "Cancel closes the question" wait_for_window_to_close "Quit"
check "Cancel keeps the program running" kill -0 "$KELO_PID"

# The system's request to quit does not wait for the question's answer.
wmctrl -i -c "$WINDOW"
check "the close button asks too" window_appears "Quit"
kill -TERM "$KELO_PID"
wait_for_exit "$KELO_PID" 10
check "a quit request from the system ends the program at once, question open, with 0" test "$EXIT_CODE" = 0

finish
