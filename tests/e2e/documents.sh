#!/usr/bin/env bash
# Mapping files as documents: "kelo FILE" and "kelo open FILE" start the editor with the file, a
# later start hands its file to the editor that runs, a file dropped on the window through the X
# drag-and-drop protocol is loaded or refused with the reason, and a file manager opens .kelo files through
# the installed desktop entry and MIME type. What the editor holds is read from what Send Data
# sends to a simulated surface, against "kelo dump FILE".
# Usage: documents.sh PATH_TO_KELO BUILD_FOLDER PATH_TO_XDND_DROP
source "$(dirname "$0")/lib.sh"
require gio update-mime-database update-desktop-database cmake

KELO=$(realpath "$1")
BUILD=$(realpath "$2")
DROP=$(realpath "$3")
TITLE="Vantel M/X Kelo v2.00"
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M" KELO_SIM_LOG="$E2E_TMP/sim.log"

start_window_manager || exit 1

# Two maps that differ from the defaults and from each other; the second lies under a name that a
# shell would read as a command.
mkdir -p "$E2E_TMP/my maps"
FIRST="$E2E_TMP/first.kelo"
SECOND="$E2E_TMP/my maps/second \"copy\" \$(touch pwned); rm x.kelo"
echo '<map mode="logic"><controls><control id="1" type="note" chan="1" value="5"/></controls></map>' >"$FIRST"
echo '<map mode="user-defined"><controls><control id="25" kind="button" type="cc" chan="5" value="30"/></controls></map>' >"$SECOND"
BAD="$E2E_TMP/notes.kelo"
echo "studio settings" >"$BAD"

# start_with ARGUMENT...: starts $KELO with the arguments and waits for its window; sets KELO_PID
# and WINDOW.
start_with() {
    (cd "$E2E_TMP/my maps" && exec "$KELO" "$@") >>"$E2E_TMP/kelo.log" 2>&1 &
    KELO_PID=$!
    E2E_PIDS+=($KELO_PID)
    WINDOW=$(wait_for_window "$TITLE" "$KELO_PID")
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
}

# sends_as_dumped ARGUMENT...: Send Data, and the transfer the surface received last is, byte for
# byte, what "kelo dump ARGUMENT..." prints.
sends_as_dumped() {
    send_and_close_alert || return 1
    kelo dump "$@"
    [ "$STATUS" = 0 ] || return 1
    awk -v n="$(wc -l <"$E2E_TMP/out")" '/ <- F0 1D 03/ { start = NR } { line[NR] = $0 }
        END { for (i = start; i < start + n; i++) print line[i] }' "$KELO_SIM_LOG" |
        sed 's/^Vantel M <- //' >"$E2E_TMP/sent"
    cmp -s "$E2E_TMP/sent" "$E2E_TMP/out"
}

# later_start ARGUMENT...: a second start with the arguments, which must end with 0.
later_start() {
    (cd "$E2E_TMP/my maps" && exec "$KELO" "$@") >>"$E2E_TMP/kelo.log" 2>&1 &
    local pid=$!
    wait_for_exit "$pid" 15
    [ "$EXIT_CODE" = 0 ]
}

one_window() {
    test "$(xdotool search --onlyvisible --name "^${TITLE}\$" | wc -l)" -eq 1
}

# --- kelo FILE, a path relative to the working folder.
start_with ../first.kelo
check "kelo FILE opens the editor" test -n "$WINDOW"
check "Connect picks the simulated surface" connect_to_surface
check "Send Data sends what kelo dump FILE gives" sends_as_dumped "$FIRST"

# --- A later start hands over its file, whose name is only data.
check "a later start with kelo open FILE ends with 0" later_start open "$(basename "$SECOND")"
check "one editor remains" one_window
check "the editor holds the later start's file" sends_as_dumped "$SECOND"
check "the file's name ran nothing" test ! -e "$E2E_TMP/my maps/pwned"

# With the map shown changed (R restores its defaults), the editor asks first; Cancel keeps the
# map with its changes (so the next file is asked about again), Save saves it and then loads the file.
press_in "$WINDOW" r
later_start ../first.kelo
check "with the map shown changed, a later start's file is asked about" window_appears "Load Mapping"
press_in "$(find_window "Load Mapping" | head -1)" Escape
check "Cancel closes the question" wait_for_window_to_close "Load Mapping"
later_start ../first.kelo
QUESTION=$(wait_for_window "Load Mapping")
check "Cancel kept the changed map: the next file is asked about again" test -n "$QUESTION"
press_in "$QUESTION" Return
check "Save saves the map shown" choose_file "Save Mapping" "$E2E_TMP/kept.kelo"
check "the map saved is the one shown, with its defaults" wait_until 10 grep -q 'mode="user-defined"' "$E2E_TMP/kept.kelo"
check "and then the file is loaded" sends_as_dumped "$FIRST"

xdotool key Escape
wait_for_exit "$KELO_PID" 10
check "Escape ends the editor with 0, nothing unsaved" test "$EXIT_CODE" = 0

# --- A file that Load File refuses: the editor starts as it would without it and says why.
start_with "$BAD"
check "a refused file starts the editor" test -n "$WINDOW"
ALERT=$(wait_for_window "Load Mapping")
check "and the editor says why it cannot load it" test -n "$ALERT"
press_in "$ALERT" Return
wait_for_window_to_close "Load Mapping"
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 10
check "Escape ends it with 0" test "$EXIT_CODE" = 0

# --- Files dropped on the window: a mapping file is loaded, anything else refused with the reason.
start_with
check "Connect for the drops" connect_to_surface
check "the window takes the drop of a mapping file" "$DROP" "$WINDOW" "$SECOND"
check "and loads it" sends_as_dumped "$SECOND"
echo RIFF >"$E2E_TMP/song.wav"
check "the window takes the drop of another file" "$DROP" "$WINDOW" "$E2E_TMP/song.wav"
ALERT=$(wait_for_window "Load Mapping")
check "and says why it does not load it" test -n "$ALERT"
press_in "$ALERT" Return
wait_for_window_to_close "Load Mapping"
check "the map stays" sends_as_dumped "$SECOND"
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 10
check "Escape ends it with 0" test "$EXIT_CODE" = 0

# --- Verbs keep their meaning, even with a file of that name at hand.
touch "$E2E_TMP/my maps/ports"
cd "$E2E_TMP/my maps" || exit 1
kelo ports
cd - >/dev/null || exit 1
check "kelo ports lists the ports beside a file named ports" test "$STATUS" = 0 -a -n "$OUT"
check "and opens no window" test -z "$(find_window "$TITLE")"
kelo open
check "kelo open without a file is wrong usage (2)" test "$STATUS" = 2

# --- Installed as cmake --install installs it, a file manager opens .kelo files with Kelo.
PREFIX="$E2E_TMP/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1
check "cmake --install installs the MIME type" test -f "$PREFIX/share/mime/packages/kelo.xml"
check "and a desktop entry that takes a file of that type" \
    bash -c "grep -qx 'Exec=kelo %f' '$PREFIX/share/applications/kelo.desktop' &&
        grep -qx 'MimeType=application/x-kelo-mapping;' '$PREFIX/share/applications/kelo.desktop'"
# What Debian's triggers do when a package brings such files, and a user does after cmake --install.
update-mime-database "$PREFIX/share/mime" >>"$E2E_TMP/install.log" 2>&1
update-desktop-database "$PREFIX/share/applications" >>"$E2E_TMP/install.log" 2>&1
export XDG_DATA_HOME="$PREFIX/share" XDG_DATA_DIRS="$PREFIX/share:/usr/share" PATH="$PREFIX/bin:$PATH"
content_type() { gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'; }
printf '<?xml version="1.0" encoding="UTF-8"?>\n<map mode="logic">\n' >"$E2E_TMP/by-contents"
check "a .kelo file is of the type" test "$(content_type "$FIRST")" = application/x-kelo-mapping
check "a file without a name's extension whose root is map is of the type" test "$(content_type "$E2E_TMP/by-contents")" = application/x-kelo-mapping

gio open "$SECOND" >>"$E2E_TMP/kelo.log" 2>&1
WINDOW=$(wait_for_window "$TITLE")
check "gio open starts the installed editor" test -n "$WINDOW"
KELO_PID=$(xdotool getwindowpid "$WINDOW" 2>/dev/null)
E2E_PIDS+=($KELO_PID)
xdotool windowactivate --sync "$WINDOW" 2>/dev/null
check "Connect" connect_to_surface
check "the editor holds the file opened" sends_as_dumped "$SECOND"
press_in "$WINDOW" Escape
check "and ends on Escape" wait_for_window_to_close "$TITLE"

finish
