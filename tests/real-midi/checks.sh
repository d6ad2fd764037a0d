#!/usr/bin/env bash
# The command line of the real program through the kernel's ALSA sequencer (JUCE's real ports, no
# KELO_MIDI), against surface stand-ins named as the kernel's USB-audio driver names the units:
# the ports, a send of every default map to both units, firmware upgrades from a file and from a
# loopback catalogue, a loader silent at a block, and the monitor with a replug. Each stand-in's
# log of what reached it is held against `kelo dump` and the firmware files.
# Usage, inside the virtual machine (see vm.sh): checks.sh KELO STAND_IN RESULTS [GROUP...]
# GROUP is ports, send, firmware or monitor; all of them when none is given. Each stand-in's log
# is kept in RESULTS. The dumps to compare with are made beforehand, where the program runs at full
# speed: RESULTS/dumps/MODE-UNIT.txt, the output of `kelo dump --mode MODE --unit UNIT`.
# The machine emulates its processor: every wait may last ten times as long (each ends as soon as
# what it waits for holds).
export E2E_SLOWNESS=${E2E_SLOWNESS:-10}
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/sequencer.sh"
require python3 sha256sum timeout cmp mkfifo

KELO=$(realpath "$1")
STAND_IN=$(realpath "$2")
RESULTS=$(realpath "$3")
shift 3
GROUPS_TO_RUN=("$@")
[ ${#GROUPS_TO_RUN[@]} -gt 0 ] || GROUPS_TO_RUN=(ports send firmware monitor)

unset DISPLAY KELO_MIDI KELO_SIM_DEVICES KELO_SIM_FAULT KELO_SIM_LOG KELO_SIM_INPUT KELO_FIRMWARE_SERVER
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR" "$E2E_TMP/work" "$RESULTS"
cd "$E2E_TMP/work" || exit 1

M_PORT="Vantel M MIDI 1"
X_PORT="Vantel X MIDI 1"
LOADER_PORT="Orvel firmware upgrade MIDI 1"
DUMPS="$RESULTS/dumps"
MODES=$(ls "$DUMPS" 2>/dev/null | sed -n 's/-m\.txt$//p')

# stand_in NAME LOG [OPTION...]: starts a stand-in for the unit NAME that logs into RESULTS/LOG and
# waits until its client is on the sequencer; sets STAND_IN_PID. A stand-in started with --loader
# appears as the loader.
stand_in() {
    local name=$1 log=$2 client=$1
    shift 2
    [[ " $* " == *" --loader "* ]] && client="Orvel firmware upgrade"
    "$STAND_IN" --name "$name" --log "$RESULTS/$log" "$@" >>"$RESULTS/stand-in.err" 2>&1 &
    STAND_IN_PID=$!
    E2E_PIDS+=($STAND_IN_PID)
    wait_until 6 client_present "$client"
}

wants() {
    [[ " ${GROUPS_TO_RUN[*]} " == *" $1 "* ]]
}

stand_in "Vantel M" m.log && M_PID=$STAND_IN_PID
check "a stand-in Vantel M is on the sequencer" client_present "Vantel M"
stand_in "Vantel X" x.log && X_PID=$STAND_IN_PID
check "a stand-in Vantel X is on the sequencer" client_present "Vantel X"

# --- The ports, as JUCE lists the sequencer's.
if wants ports; then
    kelo ports
    check "ports runs (status $STATUS: $ERR)" test "$STATUS" = 0
    echo "$OUT" >"$RESULTS/ports.txt"
    for port in "$M_PORT	117	Vantel M" "$X_PORT	118	Vantel X"; do
        check "ports lists ${port%%	*} as its product, its input and its output paired" grep -qxF "$port	name	${port%%	*}	${port%%	*}" "$RESULTS/ports.txt"
    done
    check "the kernel's own ports are there, as no product" grep -qxF "Midi Through Port-0	-	-	unknown	Midi Through Port-0	Midi Through Port-0" "$RESULTS/ports.txt"
fi

# --- Every default map to both units: what reached each stand-in is what dump prints, with every
# pause at least 3 ms by the kernel's clock.
if wants send; then
    check "every mode's dump is there to compare with ($(echo $MODES | wc -w) modes)" test "$(echo $MODES | wc -w)" = 13
    start_sends
    for unit in m x; do
        for mode in $MODES; do
            send_to_stand_in "$mode" "$unit" "Vantel ${unit^^} MIDI 1" "$unit.log"
        done
    done
    check_sends "every mode's send to both units"
fi

# --- Firmware: from a file, from a loopback catalogue, and a loader silent at a block.
if wants firmware; then
    head -c 1500 /dev/urandom >vantel_m_v1.2.bin
    padded vantel_m_v1.2.bin "$E2E_TMP/expected-file.bin"

    stop_stand_in "$M_PID"
    stand_in "Vantel M" fw-file.log && M_PID=$STAND_IN_PID
    kelo firmware upgrade --port "$M_PORT" --file vantel_m_v1.2.bin --yes --json
    check "firmware upgrade --file succeeds (status $STATUS: $OUT $ERR)" test "$STATUS" = 0
    check "it names the product and the loader's port" \
        test "$(json 'd["product"]["id"], d["loaderPort"], d["upgraded"]' 2>&1)" = "(117, '$LOADER_PORT', True)"
    check "the unit was asked into its loader" grep -qE "^[0-9.]+ $M_PORT <- F0 1D 03 00 75 00 7F 7F F7$" "$RESULTS/fw-file.log"
    check "the loader holds the file, zero-padded" cmp "$E2E_TMP/expected-file.bin" "$RESULTS/fw-file.log.image"
    check "the unit is back" wait_until 3 client_present "Vantel M"

    mkdir -p server
    head -c 1500 /dev/urandom >server/vantel_m_v1.10.bin
    head -c 1500 /dev/urandom >server/vantel_m_v1.9.bin
    padded server/vantel_m_v1.10.bin "$E2E_TMP/expected-1.10.bin"
    {
        printf '<firmwares>'
        for version in 1.9 1.10; do
            printf '<firmware pid="117" name="Vantel M" version="%s" fw="vantel_m_v%s.bin" sha256="%s"/>' \
                "$version" "$version" "$(sha256sum "server/vantel_m_v$version.bin" | cut -d ' ' -f 1)"
        done
        printf '</firmwares>\n'
    } >server/firmware.xml
    if check "the firmware server answers on the machine's loopback" start_server "$E2E_TMP/work/server" "$RESULTS/server.log" 600; then
        stop_stand_in "$M_PID"
        stand_in "Vantel M" fw-latest.log && M_PID=$STAND_IN_PID
        KELO_FIRMWARE_SERVER=$SERVER_URL kelo firmware upgrade --port "$M_PORT" --latest --yes --json
        check "firmware upgrade --latest succeeds (status $STATUS: $OUT $ERR)" test "$STATUS" = 0
        check "--latest takes 1.10, the highest version" test "$(json 'd["version"]' 2>&1)" = "1.10"
        check "the loader holds version 1.10, zero-padded" cmp "$E2E_TMP/expected-1.10.bin" "$RESULTS/fw-latest.log.image"
        kill "$SERVER_PID" 2>/dev/null
    fi

    stop_stand_in "$M_PID"
    stand_in "Vantel M" fw-silent.log --fault block:1:once && M_PID=$STAND_IN_PID
    kelo firmware upgrade --port "$M_PORT" --file vantel_m_v1.2.bin --yes
    check "a loader silent at block 1 ends with status 1 (was $STATUS)" test "$STATUS" = 1
    check "and the wizard's text ($(head -n 1 "$E2E_TMP/err"))" \
        bash -c "[[ \"\$(head -n 1 '$E2E_TMP/err')\" == 'kelo: Could not write new firmware'* ]]"
    check "the device waits in its loader" client_present "Orvel firmware upgrade"
    kelo firmware upgrade --port "$LOADER_PORT" --file vantel_m_v1.2.bin --yes
    check "the upgrade is finished from the loader's port (status $STATUS: $ERR)" test "$STATUS" = 0
    check "the loader holds the file, zero-padded" cmp "$E2E_TMP/expected-file.bin" "$RESULTS/fw-silent.log.image"
    check "the unit is back" wait_until 3 client_present "Vantel M"
fi

# --- The monitor names what the stand-in's controls send, and notices a replug.
if wants monitor; then
    stop_stand_in "$M_PID"
    mkfifo "$E2E_TMP/input.fifo"
    stand_in "Vantel M" monitor.log --input "$E2E_TMP/input.fifo" && M_PID=$STAND_IN_PID
    exec 3>"$E2E_TMP/input.fifo"
    timeout 300 "$KELO" monitor --port "$M_PORT" >"$RESULTS/monitor.out" 2>"$RESULTS/monitor.err" </dev/null &
    MONITOR_PID=$!
    check "the monitor listens" wait_until 6 grep -q "listening to \"$M_PORT\"" "$RESULTS/monitor.err"
    printf 'touch 19\ntouch 1\n' >&3
    has_lines() { test "$(wc -l <"$1")" -ge "$2"; }
    check "the monitor prints a line for each touch" wait_until 3 has_lines "$RESULTS/monitor.out" 2
    check "the first is strip 3 mute's note" \
        grep -qE '^[0-9:.]+  90 12 7F  Note on F#\(0\) \(18\), channel 1, velocity 127  Strip 3 mute$' "$RESULTS/monitor.out"
    check "the second names control 1" test "$(sed -n 2p "$RESULTS/monitor.out" | grep -c 'no control sends this')" = 0
    printf 'unplug\n' >&3
    wait_for_exit "$MONITOR_PID" 6
    check "the monitor notices the unplugged surface: status 1 (was $EXIT_CODE)" test "$EXIT_CODE" = 1
    check "and says so" grep -q "^kelo: the input \"$M_PORT\" has gone, after 2 messages" "$RESULTS/monitor.err"
    printf 'plug\n' >&3
    check "the surface comes back" wait_until 3 client_present "Vantel M"
    timeout 300 "$KELO" monitor --port "$M_PORT" --count 1 >"$RESULTS/monitor-again.out" 2>"$RESULTS/monitor-again.err" </dev/null &
    MONITOR_PID=$!
    check "a monitor listens to it again" wait_until 6 grep -q "listening to \"$M_PORT\"" "$RESULTS/monitor-again.err"
    printf 'touch 19\n' >&3
    wait_for_exit "$MONITOR_PID" 6
    check "and hears its touch (status $EXIT_CODE)" grep -q 'Strip 3 mute$' "$RESULTS/monitor-again.out"
    exec 3>&-
fi

finish
