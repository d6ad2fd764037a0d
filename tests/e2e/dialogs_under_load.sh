#!/usr/bin/env bash
# Every dialog opens where it belongs also on a busy machine: centred over the editor's window, at
# its own size. A dialog whose first paint came while the window manager was taking it in opened,
# now and then, at the screen's top-left corner or at the size of its layout half done, and stayed
# there: on its first paint the framework sends the window's bounds again, as it last read them
# back from the X server, and the window manager obeys.
#
# First, through xtrace, each of the editor's dialogs is opened once: none may be moved or sized
# after it is mapped. Then, with both cores kept busy, they are opened and closed COUNT times in
# turn (the Send alert, the port chooser, the Load chooser and the about box), and each must open
# centred over the editor at the size it has every other time.
# Usage: dialogs_under_load.sh PATH_TO_KELO [COUNT]
source "$(dirname "$0")/lib.sh"
require xprop xtrace

KELO=$1
COUNT=${2:-100}
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M"

start_window_manager || exit 1

# Each dialog: its title, and the point of the editor's window that opens it.
TITLES=("Send Mapping" "Select your device" "Load Mapping" "About Vantel M/X Kelo")
POINTS=("496 554" "390 554" "602 554" "50 40")

# geometry_of WINDOW: "X Y WIDTH HEIGHT" of a mapped window, the position on the screen; nothing
# while the window is not mapped.
geometry_of() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                                         /Width:/ { w = $2 } /Height:/ { h = $2 } /IsViewable/ { shown = 1 }
                                         END { if (shown) print x, y, w, h }'
}

# --- What the program asks of the X server, each dialog opened once: a dialog gets its place and
# size before it is mapped, and no request moves or sizes it afterwards. The window manager takes
# whatever such a request asks for as the dialog's place, even when the program sends it with what
# it read back while the window manager was still taking the dialog in.
start_kelo_through_xtrace
WINDOW=$(wait_for_window "Vantel M/X Kelo v2.00" "$KELO_PID")
[ -n "$WINDOW" ] || { echo "FAILED: through xtrace, the editor's window did not appear" >&2; exit 1; }
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
traced=0
for kind in "${!TITLES[@]}"; do
    read -r x y <<<"${POINTS[$kind]}"
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
    dialog=$(wait_for_window "${TITLES[$kind]}") && wait_until 10 test -n "$(geometry_of "$dialog")" || continue
    press_in "$dialog" Escape
    wait_for_window_to_close "${TITLES[$kind]}" && traced=$((traced + 1))
done
kill "$KELO_PID" 2>/dev/null
wait "$KELO_PID" 2>/dev/null
check "through xtrace, each dialog opened and closed ($traced of ${#TITLES[@]})" test "$traced" -eq ${#TITLES[@]}
# Every request that moves or sizes a window after the window was mapped, but the editor's own.
LATE=$(awk -v editor="$(printf '0x%08x' "$WINDOW")" '
    { window = "" }
    match($0, /window=0x[0-9a-f]+/) { window = substr($0, RSTART + 7, RLENGTH - 7) }
    /Request\(8\): MapWindow/ { mapped[window] = 1 }
    /Request\(12\): ConfigureWindow/ && /[{ ](x|y|width|height)=/ && mapped[window] && window != editor { sub(/^.*ConfigureWindow /, ""); print }' "$E2E_TMP/requests.txt")
[ -z "$LATE" ] || echo "$LATE" | sed 's/^/  after mapping: /'
check "no dialog is moved or sized after it is mapped" test -z "$LATE"

# --- A hundred dialogs on a busy machine.
start_kelo
[ -n "$WINDOW" ] || { echo "FAILED: the editor's window did not appear" >&2; exit 1; }

# Two busy loops, one a core; each ends by itself, and with this script however it ends.
for _ in 1 2; do
    timeout 220 sh -c 'while :; do :; done' &
    E2E_PIDS+=($!)
done

# The editor stays where it is; its centre is read once, and again at the end.
read -r owner_x owner_y <<<"$(centre_of "$WINDOW")"

opened=0 away=0 sizes=()
for n in $(seq "$COUNT"); do
    kind=$(((n - 1) % ${#TITLES[@]}))
    title=${TITLES[$kind]}
    read -r x y <<<"${POINTS[$kind]}"
    xdotool mousemove --window "$WINDOW" "$x" "$y" click 1

    dialog=$(wait_for_window "$title")
    if [ -z "$dialog" ] || ! wait_until 10 test -n "$(geometry_of "$dialog")"; then
        echo "  dialog $n, \"$title\": did not open" >&2
        continue
    fi
    opened=$((opened + 1))
    # The window manager places a new window a moment after it maps, and the program paints it.
    sleep 0.2

    read -r dx dy dw dh <<<"$(geometry_of "$dialog")"
    if ! centres_match $((dx + dw / 2)) $((dy + dh / 2)) "$owner_x" "$owner_y"; then
        away=$((away + 1))
        echo "  dialog $n, \"$title\", away from its window: ${dw}x$dh at $dx,$dy, centre $((dx + dw / 2)),$((dy + dh / 2)) over $owner_x,$owner_y" >&2
    fi
    sizes+=("$title: ${dw}x$dh")

    # The window manager gives a new dialog of the active window the focus.
    press_in "$dialog" Escape
    if ! wait_for_window_to_close "$title"; then
        check "dialog $n, \"$title\", closes with Escape" false
        break
    fi
done

# The same dialog has the same size every time; any other size than its most frequent one counts.
echo "sizes seen:"
printf '%s\n' "${sizes[@]}" | sort | uniq -c
resized=$(printf '%s\n' "${sizes[@]}" | sort | uniq -c | sort -rn |
          awk '{ count = $1; $1 = ""; sub(/: [0-9]+x[0-9]+$/, "") } seen[$0]++ { others += count } END { print others + 0 }')
check "all $COUNT dialogs opened (opened: $opened)" test "$opened" -eq "$COUNT"
check "none opened away from its window (away: $away of $opened)" test "$away" -eq 0
check "each dialog opened at one size every time (at another than its usual one: $resized of $opened)" test "$resized" -eq 0
check "the editor stayed where it was" test "$(centre_of "$WINDOW")" = "$owner_x $owner_y"
finish
