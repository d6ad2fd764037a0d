#!/usr/bin/env bash
# The Windows build's own MIDI path: Kelo.exe and its console twin kelo.com under Wine, whose
# winealsa driver carries WinMM's MIDI to the kernel's ALSA sequencer, against surface stand-ins
# named as Windows names USB MIDI ports: "Vantel X", "2- Vantel M" (the second of two of a kind),
# "USB Audio Device" (no surface), and a Vantel M whose input and output are named apart. Wine names
# a port "CLIENT - PORT" when that fits in 31 characters and the port alone otherwise: each stand-in
# has a client name long enough that Kelo sees the port names as Windows would give them.
#
# Usage, inside the virtual machine (see vm.sh): wine-checks.sh KELO_DIR STAND_IN RESULTS [GROUP...]
# KELO_DIR holds Kelo.exe and kelo.com; GROUP is ports, send, firmware, monitor or editor, all of
# them when none is given. RESULTS/dumps holds `kelo dump --mode MODE --unit UNIT` as
# MODE-UNIT.txt, made beforehand. WINEPREFIX names a prefix made beforehand (wineboot): making one
# in the emulated machine would take many minutes.
#
# Wine 8.0's driver lists the sequencer's ports once, when a program first asks: a port that comes
# later is not seen by a program already running. Each phase is therefore a program of its own,
# started with the stand-ins already as it needs them; a unit that restarts into its loader, or
# back, is not seen by the same program.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

export E2E_SLOWNESS=${E2E_SLOWNESS:-10}
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/sequencer.sh"
require wine wineserver python3 timeout cmp mkfifo

KELO_DIR=$(realpath "$1")
STAND_IN=$(realpath "$2")
RESULTS=$(realpath "$3")
shift 3
GROUPS_TO_RUN=("$@")
[ ${#GROUPS_TO_RUN[@]} -gt 0 ] || GROUPS_TO_RUN=(ports send firmware monitor editor)
wants() {
    [[ " ${GROUPS_TO_RUN[*]} " == *" $1 "* ]]
}

unset KELO_MIDI KELO_SIM_DEVICES KELO_SIM_FAULT KELO_SIM_LOG KELO_SIM_INPUT KELO_FIRMWARE_SERVER
# The sound driver is Wine's ALSA one (the suite of tests/windows turns it off).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR" "$E2E_TMP/work" "$RESULTS"
cd "$E2E_TMP/work" || exit 1
DUMPS="$RESULTS/dumps"

# kelo (e2e/lib.sh) runs $KELO: here kelo.com under Wine, as cmd.exe would run "kelo".
KELO="$E2E_TMP/kelo-under-wine"
printf '#!/bin/sh\nexec wine "%s/kelo.com" "$@"\n' "$KELO_DIR" >"$KELO"
chmod +x "$KELO"

# --- Wine: one server for the whole run, so that Wine's own services start once. Its output goes
# to a file: a server holding this script's output open would keep the caller waiting.
wineserver -p >"$RESULTS/wineserver.log" 2>&1 </dev/null
started=$SECONDS
timeout $((60 * E2E_SLOWNESS)) wine cmd /c exit >"$RESULTS/wine-start.log" 2>&1 </dev/null
WINE_STATUS=$?
echo "Wine's first start: $((SECONDS - started)) s"
wine_cleanup() {
    wineserver -k 2>/dev/null
    cleanup
}
trap wine_cleanup EXIT
check "Wine starts in the machine (status $WINE_STATUS)" test "$WINE_STATUS" = 0

kelo --version
check "kelo.com --version runs under Wine (status $STATUS: $OUT $ERR)" test "$STATUS" = 0 -a "$OUT" = "kelo 2.00"

# --- The stand-ins. A client name of 29 characters or more leaves no room for Wine's "CLIENT - ".
CLIENT="Kelo stand-in with a Windows name"

# windows_stand_in TAG NAME LOG [OPTION...]: a stand-in for the unit NAME whose client is
# "CLIENT TAG", logging into RESULTS/LOG; sets STAND_IN_PID once its client is on the sequencer.
windows_stand_in() {
    local tag=$1 name=$2 log=$3
    shift 3
    "$STAND_IN" --name "$name" --client "$CLIENT $tag" --log "$RESULTS/$log" "$@" >>"$RESULTS/stand-in.err" 2>&1 &
    STAND_IN_PID=$!
    E2E_PIDS+=($STAND_IN_PID)
    wait_until 6 client_present "$CLIENT $tag"
}

M_PORT="2- Vantel M"
X_PORT="Vantel X"
OTHER_PORT="USB Audio Device"
PAIR_IN="Vantel M MIDI In"
PAIR_OUT="Vantel M MIDI Out"
mkfifo "$E2E_TMP/m.fifo" "$E2E_TMP/pair.fifo"
check "a stand-in \"$M_PORT\" is on the sequencer" windows_stand_in m "Vantel M" m.log --port "$M_PORT" --input "$E2E_TMP/m.fifo"
M_PID=$STAND_IN_PID
exec 7<>"$E2E_TMP/m.fifo"
check "a stand-in \"$X_PORT\"" windows_stand_in x "Vantel X" x.log --port "$X_PORT"
check "a stand-in \"$OTHER_PORT\"" windows_stand_in other "$OTHER_PORT" other.log --port "$OTHER_PORT"
check "a stand-in with the input \"$PAIR_IN\" and the output \"$PAIR_OUT\"" \
    windows_stand_in pair "Vantel M" pair.log --sends-on "$PAIR_IN" --receives-on "$PAIR_OUT" --input "$E2E_TMP/pair.fifo"
PAIR_PID=$STAND_IN_PID
exec 8<>"$E2E_TMP/pair.fifo"

# --- The ports, as WinMM lists them.
if wants ports; then
    kelo ports
    check "ports runs (status $STATUS: $ERR)" test "$STATUS" = 0
    echo "$OUT" >"$RESULTS/ports.txt"
    # Selector, product id and name, how it was recognised, input, output.
    for port in "$M_PORT	117	Vantel M	name" "$X_PORT	118	Vantel X	name" "$OTHER_PORT	-	-	unknown"; do
        check "ports lists ${port%%	*} (${port#*	}), its input and output paired" grep -qxF "$port	${port%%	*}	${port%%	*}" "$RESULTS/ports.txt"
    done
    check "the input \"$PAIR_IN\" and the output \"$PAIR_OUT\" as one Vantel M" \
        grep -qxF "$PAIR_IN	117	Vantel M	name	$PAIR_IN	$PAIR_OUT" "$RESULTS/ports.txt"
    check "no port carries a stand-in's client name" bash -c "! grep -qF '$CLIENT' '$RESULTS/ports.txt'"
fi

# --- Default maps to both units, through WinMM: what reached each stand-in is what dump prints,
# with every pause at least 3 ms by the kernel's clock. Some modes, not all: each program start
# under Wine in the emulated machine takes a while.
if wants send; then
    start_sends
    for mode in nuendo logic user-defined audition; do
        send_to_stand_in "$mode" m "$M_PORT" m.log
        send_to_stand_in "$mode" x "$X_PORT" x.log
    done
    check_sends "a send of 4 modes to both units"

    start_sends
    send_to_stand_in reaper m "$PAIR_OUT" pair.log
    check_sends "a send to the output \"$PAIR_OUT\""
fi

# --- The monitor names the stand-ins' touches.
if wants monitor; then
    timeout $((60 * E2E_SLOWNESS)) "$KELO" monitor --port "$M_PORT" --count 2 >"$RESULTS/monitor.out" 2>"$RESULTS/monitor.err" </dev/null &
    MONITOR_PID=$!
    check "the monitor listens to \"$M_PORT\"" wait_until 12 grep -q "listening to \"$M_PORT\"" "$RESULTS/monitor.err"
    echo "touch 19" >&7
    echo "touch 1" >&7
    wait_for_exit "$MONITOR_PID" 12
    check "the monitor ends after its 2 messages (status $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "the first is strip 3 mute's note" \
        grep -qE '^[0-9:.]+  90 12 7F  Note on F#\(0\) \(18\), channel 1, velocity 127  Strip 3 mute$' "$RESULTS/monitor.out"
    check "the second names control 1" test "$(sed -n 2p "$RESULTS/monitor.out" | grep -c 'no control sends this')" = 0

    timeout $((60 * E2E_SLOWNESS)) "$KELO" monitor --port "$PAIR_IN" --count 1 >"$RESULTS/monitor-pair.out" 2>"$RESULTS/monitor-pair.err" </dev/null &
    MONITOR_PID=$!
    check "a monitor listens to the input \"$PAIR_IN\"" wait_until 12 grep -q "listening to \"$PAIR_IN\"" "$RESULTS/monitor-pair.err"
    echo "touch 19" >&8
    wait_for_exit "$MONITOR_PID" 12
    check "and hears its touch (status $EXIT_CODE)" grep -q 'Strip 3 mute$' "$RESULTS/monitor-pair.out"
fi

# --- Firmware into a loader that waits already (a unit that restarts into its loader is not seen
# by the program that asked it to: see above), named as Windows names the loader.
if wants firmware; then
    LOADER_PORT="Orvel firmware upgrade"
    # No other Vantel M: the program would take it for the unit come back.
    stop_stand_in "$M_PID"
    stop_stand_in "$PAIR_PID"
    head -c 1500 /dev/urandom >vantel_m_v1.2.bin
    padded vantel_m_v1.2.bin "$E2E_TMP/expected-file.bin"
    windows_stand_in loader "Vantel M" loader.log --loader --loader-port "$LOADER_PORT" --port "Vantel M"
    LOADER_PID=$STAND_IN_PID
    check "a stand-in waits in its loader as \"$LOADER_PORT\"" client_present "$CLIENT loader"
    kelo firmware upgrade --port "$LOADER_PORT" --product 117 --file vantel_m_v1.2.bin --yes
    echo "firmware upgrade: status $STATUS: $(head -c 300 "$E2E_TMP/err")"
    check "the loader answered the connect, the erase, each of 3 blocks and the reset" \
        test "$(sed -n "s/^[0-9.]* $LOADER_PORT -> //p" "$RESULTS/loader.log" | tr '\n' ' ')" = \
        "90 7F 00 90 00 00 90 01 00 90 01 00 90 01 00 90 02 00 "
    check "the loader holds the file, zero-padded" cmp "$E2E_TMP/expected-file.bin" "$RESULTS/loader.log.image"
    # The unit is back on the sequencer, but not among the ports of the program that waits for it.
    waited_in_vain() {
        [ "$STATUS" = 1 ] && grep -q "^kelo: The firmware was upgraded, but the device did not come back" "$E2E_TMP/err"
    }
    check "the upload succeeds, and the program waits for the unit in vain (status $STATUS)" waited_in_vain
    check "the unit is back on the sequencer" wait_until 6 grep -q " Vantel M came back$" "$RESULTS/loader.log"
    stop_stand_in "$LOADER_PID"

    # A loader whose input and output Windows names apart, the output's name cut short.
    windows_stand_in loader-pair "Vantel M" loader-pair.log --loader --port "Vantel M" \
        --loader-sends-on "MIDIIN2 (Orvel firmware upgrade)" --loader-receives-on "MIDIOUT2 (Orvel firmware upgrade)"
    LOADER_PID=$STAND_IN_PID
    kelo firmware upgrade --port "Orvel firmware upgrade" --product 117 --file vantel_m_v1.2.bin --yes
    echo "firmware upgrade through a pair: status $STATUS: $(head -c 300 "$E2E_TMP/err")"
    check "an upgrade through a loader's input and output named apart uploads the file" \
        cmp "$E2E_TMP/expected-file.bin" "$RESULTS/loader-pair.log.image"
    stop_stand_in "$LOADER_PID"
fi

# --- The editor: Connect, Send Data of the mode shown, and a touch on the surface.
if wants editor; then
    require import xdotool xwininfo
    start_window_manager || exit 1
    stop_stand_in "$M_PID"
    exec 7>&-
    mkfifo "$E2E_TMP/editor.fifo"
    windows_stand_in editor "Vantel M" editor.log --port "Vantel M" --input "$E2E_TMP/editor.fifo"
    exec 7<>"$E2E_TMP/editor.fifo"
    # Found by its title: the window's process is Wine's, not the one started here.
    wine "$KELO_DIR/Kelo.exe" >>"$RESULTS/editor.out" 2>&1 </dev/null &
    LAUNCHER_PID=$!
    E2E_PIDS+=($LAUNCHER_PID)
    WINDOW=$(wait_for_window "Vantel M/X Kelo v2.00")
    KELO_PID=$(xdotool getwindowpid "$WINDOW" 2>/dev/null || echo "$LAUNCHER_PID")
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
    check "the editor opens under Wine" test -n "$WINDOW"
    check "its client area becomes 1000 x 576" wait_until 20 editor_has_its_size
    NOT_CONNECTED=$(status_row)
    check "Connect picks \"Vantel M\" in \"Select your device\"" connect_to_surface
    check "the status line names the surface" wait_until 10 differs_from status_row "$NOT_CONNECTED"
    import -window root "$RESULTS/editor-connected.png" 2>/dev/null
    pick_from_list 145 522 1
    BEFORE_SEND=$(wc -l <"$RESULTS/editor.log")
    check "Send Data shows its alert" send_and_close_alert
    sent_transfer() {
        tail -n +$((BEFORE_SEND + 1)) "$RESULTS/editor.log" | sed -n 's/^[0-9.]* Vantel M <- //p' >"$RESULTS/editor-send.txt"
        cmp -s "$RESULTS/editor-send.txt" "$DUMPS/logic-m.txt"
    }
    check "the surface received the transfer of the mode shown (Logic Pro), byte for byte" wait_until 30 sent_transfer
    SELECT1=$(select1)
    echo "touch 25" >&7
    check "touching strip 1's select button selects it in the editor" wait_until 10 differs_from select1 "$SELECT1"
    import -window root "$RESULTS/editor-touched.png" 2>/dev/null
    press_in "$WINDOW" Escape
    wait_for_exit "$LAUNCHER_PID" 30
    check "Escape quits (status $EXIT_CODE)" test "$EXIT_CODE" = 0
fi

finish
