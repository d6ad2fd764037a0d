#!/usr/bin/env bash
# The application shell: the window, single instance, and the three ways to quit.
# Usage: app_shell.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"
require xprop xmessage

KELO=$1
TITLE="Vantel M/X Kelo v2.00"

start_window_manager || exit 1


# --- The window: title, client size, centred, fixed size.
start_kelo
check "the window opens with its title" test -n "$WINDOW"

eval "$(xdotool getwindowgeometry --shell --prefix WIN_ "$WINDOW")"
eval "$(xdotool getdisplaygeometry | awk '{ print "SCREEN_W=" $1 "; SCREEN_H=" $2 }')"
check "the client area is 1000 x 576 (was ${WIN_WIDTH}x${WIN_HEIGHT})" test "$WIN_WIDTH" -eq 1000 -a "$WIN_HEIGHT" -eq 576
# The window manager's title bar moves the client area down a little; allow for it.
check "the window is centred (client at $WIN_X,$WIN_Y on ${SCREEN_W}x${SCREEN_H})" \
    test $((WIN_X - (SCREEN_W - 1000) / 2)) -ge -2 -a $((WIN_X - (SCREEN_W - 1000) / 2)) -le 2 \
    -a $((WIN_Y - (SCREEN_H - 576) / 2)) -ge -2 -a $((WIN_Y - (SCREEN_H - 576) / 2)) -le 40

ACTIONS=$(xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS)
check "the user can minimise and close the window" bash -c "grep -q MINIMIZE <<<'$ACTIONS' && grep -q CLOSE <<<'$ACTIONS'"
check "the user cannot resize or maximise the window" bash -c "! grep -qE 'RESIZE|MAXIMIZE' <<<'$ACTIONS'"

# --- A second start quits and brings the first window forward.
xmessage -geometry +0+0 "another window" &
OTHER_PID=$!
E2E_PIDS+=($OTHER_PID)
OTHER=$(wait_for_window "xmessage" "$OTHER_PID")
xdotool windowactivate --sync "$OTHER" 2>/dev/null
sleep 0.5
check "another window has the focus before the second start" test "$(xdotool getactivewindow)" = "$OTHER"

"$KELO" >>"$E2E_TMP/kelo.log" 2>&1 &
SECOND_PID=$!
wait_for_exit "$SECOND_PID" 15
check "the second start quits with 0" test "$EXIT_CODE" = 0
check "the first instance still runs" kill -0 "$KELO_PID"
check "there is still one Kelo window" test "$(xdotool search --onlyvisible --name "^${TITLE}\$" | wc -l)" -eq 1

for _ in $(seq 30); do
    [ "$(xdotool getactivewindow)" = "$WINDOW" ] && break
    sleep 0.1
done
check "the first window is brought to the front with focus" test "$(xdotool getactivewindow)" = "$WINDOW"

# --- The about box: from the logo and from F1; Escape closes only the box.
ABOUT="About Vantel M/X Kelo"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
click_at "$WINDOW" 70 36
ABOUT_WINDOW=$(wait_for_window "$ABOUT")
check "a click on the logo opens the about box" test -n "$ABOUT_WINDOW"
press_in "$ABOUT_WINDOW" Escape
check "Escape closes the about box" wait_for_window_to_close "$ABOUT"
check "and leaves the program running" kill -0 "$KELO_PID"

click_at "$WINDOW" 92 297 # a control takes the keyboard focus
press_in "$WINDOW" F1
ABOUT_WINDOW=$(wait_for_window "$ABOUT")
check "F1 opens the about box" test -n "$ABOUT_WINDOW"
press_in "$ABOUT_WINDOW" Escape
wait_for_window_to_close "$ABOUT"

# --- Escape ends the program.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 10
check "Escape ends the program with exit code 0" test "$EXIT_CODE" = 0

# --- The close button ends the program.
start_kelo
wmctrl -i -c "$WINDOW"
wait_for_exit "$KELO_PID" 10
check "the close button ends the program with exit code 0" test "$EXIT_CODE" = 0

# --- The system's quit request ends the program.
start_kelo
kill -TERM "$KELO_PID"
wait_for_exit "$KELO_PID" 10
check "a quit request from the system ends the program with exit code 0" test "$EXIT_CODE" = 0

# --- Settings that cannot be written: plain files stand where both settings folders belong, which
# stops root as well. The program still starts and ends quietly, with nothing written.
(
    export XDG_CONFIG_HOME="$E2E_TMP/config-in-the-way" KELO_COMMON_CONFIG_DIR="$E2E_TMP/common-in-the-way"
    echo "in the way" >"$XDG_CONFIG_HOME"
    echo "in the way" >"$KELO_COMMON_CONFIG_DIR"
    : >"$E2E_TMP/kelo.log"
    start_kelo
    check "with unwritable settings the editor opens" test -n "$WINDOW"
    press_in "$WINDOW" Escape
    wait_for_exit "$KELO_PID" 10
    check "with unwritable settings Escape ends the program with exit code 0" test "$EXIT_CODE" = 0
    # (A debug build names JUCE's version as it starts; that line is all there may be.)
    check "and the program says nothing on the way out" bash -c "! grep -v '^JUCE v' '$E2E_TMP/kelo.log' >&2"
    check "and the files in the way are untouched" test "$(cat "$XDG_CONFIG_HOME" "$KELO_COMMON_CONFIG_DIR")" = "in the way
in the way"
    finish >/dev/null
) || E2E_FAILURES=$((E2E_FAILURES + 1))

# --- Nothing noisy from the missing MIDI service.
check "no sound-system error lines reach the terminal" bash -c "! grep -q 'ALSA lib' '$E2E_TMP/kelo.log'"

# --- The instance files live in the user's runtime folder and go with the program.
check "the rendezvous file is removed at exit" bash -c "! ls '$XDG_RUNTIME_DIR'/*.instance >/dev/null 2>&1"

finish
