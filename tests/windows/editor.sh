#!/usr/bin/env bash
# The Windows editor under Wine, beside the Linux one: its window's title and size, a picture of it
# the same as the Linux program's, the settings file where Windows keeps the all-users settings, one
# instance (a second start quits and brings the first window forward), Escape and the close button,
# and the desktop's scale; and that it goes on painting after its first paint (a control selected,
# the Vantel X), as the Linux program does.
# Usage: editor.sh FOLDER_OF_KELO_EXE PATH_TO_LINUX_KELO
source "$(dirname "$0")/lib.sh"
require import compare xwininfo

KELO_DIR=$(realpath "$1")
LINUX_KELO=$(realpath "$2")
TITLE="Vantel M/X Kelo v2.00"
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M"
unset KELO_SIM_FAULT KELO_SIM_LOG KELO_FIRMWARE_SERVER
start_window_manager || exit 1
start_wine

# size_of WINDOW: the window's client size, as "WIDTHxHEIGHT".
size_of() {
    xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
is_width() { [ "$(size_of "$WINDOW")" = "$1x576" ]; }

# differs A B: how many pixels of two pictures differ.
differs() { compare -metric AE "$1" "$2" null: 2>&1; }

# picture_of WINDOW FILE: what the window shows, once two pictures a moment apart agree (the
# window may still be painting its first frame).
picture_of() {
    local previous="$E2E_TMP/previous.png"
    for _ in $(seq 20); do
        import -window "$1" "$2" 2>/dev/null
        [ -f "$previous" ] && [ "$(compare -metric AE "$2" "$previous" null: 2>&1)" = 0 ] && return 0
        cp "$2" "$previous" 2>/dev/null
        sleep 0.3
    done
    return 1
}

# --- The Linux program's picture, to compare with.
KELO=$LINUX_KELO
start_kelo
check "the Linux program's window opens" test -n "$WINDOW"
picture_of "$WINDOW" "$E2E_TMP/linux.png"
# After the first paint: a control selected, then the Vantel X.
click_at "$WINDOW" 92 297 # the select button of strip 1
picture_of "$WINDOW" "$E2E_TMP/linux-selected.png"
press_in "$WINDOW" x
wait_until 10 is_width 786
picture_of "$WINDOW" "$E2E_TMP/linux-x.png"
kill "$KELO_PID"
wait_for_exit "$KELO_PID" 20

# --- The Windows program.
wine "$KELO_DIR/Kelo.exe" >>"$E2E_TMP/kelo-windows.log" 2>&1 &
KELO_PID=$!
E2E_PIDS+=($KELO_PID)
WINDOW=$(wait_for_window "$TITLE")
check "the window opens with its title" test -n "$WINDOW"
check "the client area is 1000x576 (was $(size_of "$WINDOW"))" test "$(size_of "$WINDOW")" = 1000x576
picture_of "$WINDOW" "$E2E_TMP/windows.png"
DIFFERENT=$(compare -metric AE "$E2E_TMP/windows.png" "$E2E_TMP/linux.png" "$E2E_TMP/difference.png" 2>&1)
check "the window shows the same picture as on Linux, to the pixel ($DIFFERENT pixels differ)" test "$DIFFERENT" = 0

# --- It goes on painting after its first paint, where Wine gives no vblank: a control selected
# shows on the picture, X shows the Vantel X in a window of its width, M the Vantel M again.
click_at "$WINDOW" 92 297
picture_of "$WINDOW" "$E2E_TMP/windows-selected.png"
DIFFERENT=$(differs "$E2E_TMP/windows-selected.png" "$E2E_TMP/windows.png")
check "a click on a control changes the picture ($DIFFERENT pixels changed)" test "$DIFFERENT" != 0
DIFFERENT=$(differs "$E2E_TMP/windows-selected.png" "$E2E_TMP/linux-selected.png")
check "into the Linux program's picture of the control selected ($DIFFERENT pixels differ)" test "$DIFFERENT" = 0
press_in "$WINDOW" x
check "X makes the window 786 wide (was $(size_of "$WINDOW"))" wait_until 10 is_width 786
picture_of "$WINDOW" "$E2E_TMP/windows-x.png"
DIFFERENT=$(differs "$E2E_TMP/windows-x.png" "$E2E_TMP/linux-x.png")
check "and shows the Vantel X as the Linux program does ($DIFFERENT pixels differ)" test "$DIFFERENT" = 0
press_in "$WINDOW" m
check "M makes it 1000 wide again (was $(size_of "$WINDOW"))" wait_until 10 is_width 1000

# --- The keyboard in the dialogs, as on Linux: Return takes an alert's first button and connects
# in "Select your device"; Escape closes that, the wizard's port chooser and the wizard.
click_at "$WINDOW" 496 554 # Send Data, with no port chosen
ALERT=$(wait_for_window "Send Mapping")
check "Send Data with no port chosen says so" test -n "$ALERT"
press_in "$ALERT" Return
check "Return takes the alert's button" wait_for_window_to_close "Send Mapping"
click_at "$WINDOW" 390 554
DIALOG=$(wait_for_window "Select your device")
check "Connect opens \"Select your device\"" test -n "$DIALOG"
press_in "$DIALOG" Escape
check "Escape closes it" wait_for_window_to_close "Select your device"
picture_of "$WINDOW" "$E2E_TMP/not-connected.png"
click_at "$WINDOW" 390 554
DIALOG=$(wait_for_window "Select your device")
press_in "$DIALOG" Return
check "Return connects to the surface offered" wait_for_window_to_close "Select your device"
picture_of "$WINDOW" "$E2E_TMP/connected.png"
DIFFERENT=$(differs "$E2E_TMP/connected.png" "$E2E_TMP/not-connected.png")
check "and the status line says so ($DIFFERENT pixels changed)" test "$DIFFERENT" != 0
click_at "$WINDOW" 112 554
ALERT=$(wait_for_window "Firmware Upgrade v1.04 About To Start")
check "Firmware Upgrade warns first" test -n "$ALERT"
press_in "$ALERT" Return
WIZARD=$(wait_for_window "Orvel Firmware Upgrade")
check "Return goes on to the wizard" test -n "$WIZARD"
click_at "$WIZARD" 62 102
DIALOG=$(wait_for_window "Choose Your Orvel Device")
check "the wizard's Connect opens \"Choose Your Orvel Device\"" test -n "$DIALOG"
press_in "$DIALOG" Escape
check "Escape closes it" wait_for_window_to_close "Choose Your Orvel Device"
press_in "$WIZARD" Escape
check "and Escape closes the wizard" wait_for_window_to_close "Orvel Firmware Upgrade"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null

# --- Save File opens Windows' own dialog, owned by the editor's window; the file it writes is read
# by the Linux program as the same map.
click_at "$WINDOW" 708 554
DIALOG=$(wait_for_window "Save Mapping")
check "Save File opens the system's dialog" test -n "$DIALOG"
owner_of() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '{ print $NF }'; }
check "owned by the editor's window ($(owner_of "$DIALOG"))" test "$(($(owner_of "$DIALOG")))" = "$WINDOW"
xdotool windowactivate --sync "$DIALOG" 2>/dev/null
xdotool type --delay 5 "$(windows_path "$E2E_TMP")\\saved"
xdotool key Return
saved() { [ -s "$E2E_TMP/saved.kelo" ]; }
check "the typed name is saved, with the mapping files' extension" wait_until 10 saved
# The two name the file each by its own path.
SHOWN=$(wine "$KELO_DIR/kelo.com" show --json "$(windows_path "$E2E_TMP/saved.kelo")" 2>/dev/null | grep -v '^  "file": ')
check "the Linux program reads the file as the same map" \
    test "$("$LINUX_KELO" show --json "$E2E_TMP/saved.kelo" 2>/dev/null | grep -v '^  "file": ')" = "$SHOWN" -a -n "$SHOWN"

# --- One instance: a second start quits at once and the first window comes forward.
xdotool windowminimize --sync "$WINDOW" 2>/dev/null
timeout 60 wine "$KELO_DIR/Kelo.exe" >>"$E2E_TMP/kelo-second.log" 2>&1
STATUS=$?
check "a second start ends by itself (status $STATUS)" test "$STATUS" = 0
check "one window only" test "$(find_window "$TITLE" | wc -l)" = 1
is_forward() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$WINDOW" ]; }
check "the first window comes forward" wait_until 10 is_forward

# --- Escape quits and writes the settings into the all-users file (%ProgramData%).
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 30
check "Escape quits (status $EXIT_CODE)" test "$EXIT_CODE" = 0
SETTINGS="$(program_data)/OrvelAudio/Vtl/Vtl.conf"
check "the settings are in %ProgramData%\\OrvelAudio\\Vtl\\Vtl.conf" test -s "$SETTINGS"
check "in the compressed form of the Linux program's file (CPRP)" test "$(head -c 4 "$SETTINGS")" = CPRP
check "and none in the user's %APPDATA%" test ! -e "$(app_data)/OrvelAudio/Vtl/Vtl.conf"

# --- A desktop scale of 2 (192 dots per inch): the window is twice the size, drawn from the
# pictures of twice the size. Windows adds its frame's edge to the client size it reports.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >>"$E2E_TMP/reg.log" 2>&1
wineserver -k
wineserver -p >>"$E2E_TMP/wineserver.log" 2>&1
wine "$KELO_DIR/Kelo.exe" >>"$E2E_TMP/kelo-windows.log" 2>&1 &
KELO_PID=$!
E2E_PIDS+=($KELO_PID)
WINDOW=$(wait_for_window "$TITLE")
twice_the_size() {
    local w h
    IFS=x read -r w h <<<"$(size_of "$WINDOW")"
    [ "$w" -ge 2000 ] && [ "$w" -le 2004 ] && [ "$h" -ge 1152 ] && [ "$h" -le 1156 ]
}
check "at a desktop scale of 2 the window is 2000x1152 (was $(size_of "$WINDOW"))" wait_until 10 twice_the_size
# The window's close button, as the window manager passes it on.
wmctrl -i -c "$WINDOW"
wait_for_exit "$KELO_PID" 30
check "the close button quits (status $EXIT_CODE)" test "$EXIT_CODE" = 0

finish
