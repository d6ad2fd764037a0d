#!/usr/bin/env bash
# Every dialog belongs to the window that opens it, as the window manager sees it: named in its
# WM_TRANSIENT_FOR, centred over it, and kept in front of it when a person clicks the window behind.
# The editor's alerts, file chooser, port chooser and about box, the wizard's warning and window,
# and the wizard's own port chooser.
# Usage: dialogs.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"
require xprop

KELO=$1
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M"

start_window_manager || exit 1

# owner_of WINDOW: the id its WM_TRANSIENT_FOR names, in decimal; nothing when it names none.
owner_of() {
    local hex
    hex=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ { print $NF }')
    [ -n "$hex" ] && echo $((hex))
}

# in_front DIALOG OWNER: the dialog stands above its owner in the window manager's stacking order.
in_front() {
    local order index=0 dialog_at=-1 owner_at=-1 w
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g')
    for w in $order; do
        [ $((w)) -eq "$1" ] && dialog_at=$index
        [ $((w)) -eq "$2" ] && owner_at=$index
        index=$((index + 1))
    done
    [ "$owner_at" -ge 0 ] && [ "$dialog_at" -gt "$owner_at" ]
}

mapped() {
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

# owned_dialog TITLE OWNER WHAT: the dialog of that title opens owned by OWNER, centred over it and
# in front of it, and a click on a corner of OWNER that the dialog leaves free does not bury it.
# Sets DIALOG.
owned_dialog() {
    DIALOG=$(wait_for_window "$1")
    if [ -z "$DIALOG" ]; then
        check "$3: the dialog \"$1\" opens" false
        return 1
    fi
    wait_until 10 mapped "$DIALOG"
    # The window manager places a new window a moment after it maps.
    sleep 0.5
    check "$3: owned by its window (WM_TRANSIENT_FOR)" test "$(owner_of "$DIALOG")" = "$2"
    check "$3: centred over its window" centred_over "$DIALOG" "$2"
    check "$3: opens in front of its window" in_front "$DIALOG" "$2"
    click_at "$2" 4 4
    check "$3: still in front of its window after a click on that window" in_front "$DIALOG" "$2"
    echo "  active after the click: $(xdotool getactivewindow 2>/dev/null), dialog $DIALOG, its window $2"
}

# close_dialog WHAT: brings DIALOG to the front as Alt+Tab does, and closes it with Escape.
close_dialog() {
    local title
    title=$(xdotool getwindowname "$DIALOG" 2>/dev/null)
    xdotool windowactivate --sync "$DIALOG" 2>/dev/null
    press_in "$DIALOG" Escape
    check "$1: comes to the front and closes with Escape" wait_for_window_to_close "$title"
}

start_kelo
[ -n "$WINDOW" ] || { echo "FAILED: the editor's window did not appear" >&2; exit 1; }

# Send Data with no port chosen: the alert, and the Load chooser right after it, three times over
# (a chooser right after an alert once opened at the top-left corner of the screen).
for round in 1 2 3; do
    click_at "$WINDOW" 496 554
    owned_dialog "Send Mapping" "$WINDOW" "the Send alert ($round)" && close_dialog "the Send alert ($round)"
    click_at "$WINDOW" 602 554
    owned_dialog "Load Mapping" "$WINDOW" "the Load chooser ($round)" && close_dialog "the Load chooser ($round)"
done

click_at "$WINDOW" 390 554
owned_dialog "Select your device" "$WINDOW" "the editor's port chooser" && close_dialog "the editor's port chooser"

click_at "$WINDOW" 50 40
owned_dialog "About Vantel M/X Kelo" "$WINDOW" "the about box" && close_dialog "the about box"

# The wizard: its warning and its window belong to the editor, its port chooser to the wizard.
click_at "$WINDOW" 112 554
owned_dialog "Firmware Upgrade v1.04 About To Start" "$WINDOW" "the wizard's warning"
press_in "$DIALOG" Return
owned_dialog "Orvel Firmware Upgrade" "$WINDOW" "the wizard"
WIZARD=$DIALOG
click_at "$WIZARD" 62 102
owned_dialog "Choose Your Orvel Device" "$WIZARD" "the wizard's port chooser"
PORTS=$DIALOG
check "the wizard stays in front of the editor behind its port chooser" in_front "$WIZARD" "$WINDOW"

# The chooser still takes a click: Connect, and the wizard knows the surface.
eval "$(xdotool getwindowgeometry --shell --prefix PORTS_ "$PORTS")"
click_at "$PORTS" 140 $((PORTS_HEIGHT - 25))
check "the port chooser takes a click after all that" wait_for_window_to_close "Choose Your Orvel Device"
check "the wizard connected to the surface" wait_until 10 test "$(xdotool getwindowname "$WIZARD" 2>/dev/null)" = "Firmware Upgrade: Vantel M"

DIALOG=$WIZARD
close_dialog "the wizard"
check "the editor is still there" window_appears "Vantel M/X Kelo v2.00"

finish
