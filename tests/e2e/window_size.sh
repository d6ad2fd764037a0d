#!/usr/bin/env bash
# The main window is made at its size, 1000 x 576, and shown at that size.
#
# First, on the display it is given, the program's requests to the X server pass through xtrace:
# no request may give the window another size, and it is mapped only once it has its size. (A
# window shown at another size and sized afterwards can be left at the first size by a window
# manager that answers late.) Then the program is started COUNT times on a busy machine, each time
# on a display of its own with a window manager, and its window must have its size every time.
# Usage: window_size.sh PATH_TO_KELO [COUNT]
source "$(dirname "$0")/lib.sh"
require xtrace Xvfb

KELO=$1
COUNT=${2:-10}
TITLE="Vantel M/X Kelo v2.00"

# --- What the program asks of the X server, on the display it was given.
start_window_manager || exit 1
start_kelo_through_xtrace
kelo_window_appears() { wait_for_window "$TITLE" "$KELO_PID" >/dev/null; }
check "through xtrace, the window opens" kelo_window_appears
sleep 1
kill "$KELO_PID" 2>/dev/null
wait "$KELO_PID" 2>/dev/null
# Each size the program asks any window to take, and the size it asked for last before its first map.
REQUESTS=$(awk '/Request\(12\): ConfigureWindow/ && match($0, /width=[0-9]+ height=[0-9]+/) {
                    size = substr($0, RSTART + 6, RLENGTH - 6); sub(/ height=/, "x", size); sizes[size]; last = size }
                /Request\(8\): MapWindow/ && ! mapped { mapped = 1; before = last }
                END { for (s in sizes) all = all " " s; print "sizes:" all "; before the first map: " before }' "$E2E_TMP/requests.txt")
echo "$REQUESTS"
check "no window is ever asked to take another size than 1000x576" test "${REQUESTS%%;*}" = "sizes: 1000x576"
check "the window is mapped once it has its size" test "${REQUESTS##*; }" = "before the first map: 1000x576"

# --- Many starts on a busy machine.
LOOPS=$(($(nproc) > 2 ? $(nproc) : 2))
# Each loop ends with this script, however it ends.
for _ in $(seq "$LOOPS"); do
    (while kill -0 $$ 2>/dev/null; do :; done) &
    E2E_PIDS+=($!)
done

# client_size WINDOW: "WIDTHxHEIGHT" of the window's client area.
client_size() {
    xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

sizes=()
for start in $(seq "$COUNT"); do
    # A display of its own, on a number the server picks and tells through a pipe.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
    xvfb=$!
    number=
    read -r -t 30 number <&"$fd" || true
    exec {fd}<&-
    if [ -z "$number" ]; then
        check "start $start: a display starts" false
        kill "$xvfb" 2>/dev/null
        continue
    fi
    export DISPLAY=":$number"

    start_window_manager >/dev/null || { check "start $start: the window manager starts" false; kill "$xvfb"; continue; }
    wm=${E2E_PIDS[-1]}

    start_kelo
    size=$( [ -n "$WINDOW" ] && client_size "$WINDOW")
    sizes+=("${size:-none}")
    check "start $start: the window is 1000x576 (was ${size:-no window})" test "$size" = 1000x576

    kill "$KELO_PID" 2>/dev/null
    wait "$KELO_PID" 2>/dev/null
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
done

echo "sizes seen: $(printf '%s\n' "${sizes[@]}" | sort | uniq -c | tr -s ' \n' ' ')"
finish
