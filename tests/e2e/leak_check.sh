#!/usr/bin/env bash
# The program built with AddressSanitizer opens and closes its dialogs and quits; LeakSanitizer
# must then find no leak, apart from the libraries' own listed in tests/lsan.supp.
# Usage: leak_check.sh PATH_TO_KELO (built with -DKELO_SANITIZE=ON or -DKELO_FUZZ=ON)
source "$(dirname "$0")/lib.sh"

KELO=$1
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M" KELO_SIM_LOG="$E2E_TMP/sim.log"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:print_suppressions=0"
LOG="$E2E_TMP/kelo.log"

start_window_manager || exit 1

# The window may be found by its title a moment before it takes its size; clicks wait for that.
wait_for_editor_size() {
    for _ in $(seq 100); do
        [ "$(xwininfo -id "$WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')" = 1000x576 ] && return 0
        sleep 0.1
    done
    return 1
}

sanitizer_reports() {
    grep -E 'ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:|Leaked objects detected' "$LOG"
}

start_kelo
check "the editor opens" test -n "$WINDOW"
check "the editor takes its size" wait_for_editor_size

# The about box, by F1 with a control focused, closed by Escape. The program built with the
# sanitizers is slow on a busy machine; a key it missed is pressed once more, as a person would.
click_at "$WINDOW" 92 297
press_in "$WINDOW" F1
ABOUT=$(wait_for_window "About Vantel M/X Kelo") || {
    press_in "$WINDOW" F1
    ABOUT=$(wait_for_window "About Vantel M/X Kelo")
}
check "F1 opens the about box" test -n "$ABOUT"
press_in "$ABOUT" Escape
check "Escape closes the about box" wait_for_window_to_close "About Vantel M/X Kelo"

# The MIDI device dialog: connecting to the simulated surface opens its ports.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
click_at "$WINDOW" 390 554
DIALOG=$(wait_for_window "Select your device")
check "Connect opens the device dialog" test -n "$DIALOG"
if [ -n "$DIALOG" ]; then
    eval "$(xdotool getwindowgeometry --shell --prefix DIALOG_ "$DIALOG")"
    click_at "$DIALOG" $((DIALOG_WIDTH / 2 - 10)) $((DIALOG_HEIGHT - 25))
fi
check "its connect button closes it" wait_for_window_to_close "Select your device"

# Sending the mapping to the surface, and the alert that follows.
click_at "$WINDOW" 496 554
ALERT=$(wait_for_window "Send Mapping")
check "Send Data shows its alert" test -n "$ALERT"
xdotool windowactivate --sync "$ALERT" 2>/dev/null
xdotool key Return
check "Return closes the alert" wait_for_window_to_close "Send Mapping"

# The firmware wizard, after its warning; Escape closes it.
click_at "$WINDOW" 112 554
WARNING=$(wait_for_window "Firmware Upgrade v1.04 About To Start")
check "Firmware Upgrade shows its warning" test -n "$WARNING"
press_in "$WARNING" Return
WIZARD=$(wait_for_window "Orvel Firmware Upgrade")
check "OK opens the wizard" test -n "$WIZARD"
press_in "$WIZARD" Escape
check "Escape closes the wizard" wait_for_window_to_close "Orvel Firmware Upgrade"

# Escape ends the program; LeakSanitizer looks for leaks at its exit.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 60
check "Escape ends the program with 0 (was $EXIT_CODE)" test "$EXIT_CODE" = 0
check "the sanitizers report nothing" test -z "$(sanitizer_reports)"

# The close button, straight after the start.
start_kelo
wmctrl -i -c "$WINDOW"
wait_for_exit "$KELO_PID" 60
check "the close button ends the program with 0 (was $EXIT_CODE)" test "$EXIT_CODE" = 0
check "the sanitizers still report nothing" test -z "$(sanitizer_reports)"

if [ -n "$(sanitizer_reports)" ]; then
    echo "--- the program's output:" >&2
    cat "$LOG" >&2
fi

finish
