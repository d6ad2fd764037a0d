#!/usr/bin/env bash
# A person uses the editor with a Vantel M on the system's own MIDI sequencer (ALSA), through
# Kelo's real MIDI service: the surface stand-in plays the unit as the kernel's USB driver would
# show it, one port "Vantel M MIDI 1". Connect, Send Data of the mode shown, touches on the
# surface, the surface unplugged and plugged back, and the firmware wizard's five steps to the end.
# Runs inside the virtual machine of vm.sh, on a display of its own (started here when none is set).
#
# Usage: editor.sh KELO STAND_IN [KEEP_DIR]
#   KELO      the program (build-test/src/Kelo_artefacts/Debug/Kelo)
#   STAND_IN  the surface stand-in (kelo_surface_stand_in)
#   KEEP_DIR  where the stand-in's log, the program's output and screenshots are kept (optional)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi

source "$(dirname "$0")/../e2e/lib.sh"
require import convert python3 mkfifo

if [ $# -lt 2 ]; then
    echo "usage: $0 KELO STAND_IN [KEEP_DIR]" >&2
    exit 2
fi

KELO=$(realpath "$1")
STAND_IN=$(realpath "$2")
KEEP=${3:-}
# The real service: no simulated surfaces, and no firmware server to be reached.
unset KELO_MIDI KELO_SIM_DEVICES KELO_SIM_LOG KELO_SIM_INPUT KELO_SIM_FAULT
export KELO_FIRMWARE_SERVER="http://127.0.0.1:$(free_port)/"
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"
# The virtual machine emulates its processor.
E2E_SLOWNESS=${E2E_SLOWNESS:-10}

UNIT="Vantel M"
PORT="Vantel M MIDI 1"
LOADER="Orvel firmware upgrade"
LOADER_PORT="Orvel firmware upgrade MIDI 1"
KELO_CLIENT="Vantel M/X Kelo" # the program's name, as JUCE names its sequencer client
LOG="$E2E_TMP/stand-in.log"
INPUT="$E2E_TMP/stand-in-input"
SEQ_CLIENTS=/proc/asound/seq/clients

[ -r "$SEQ_CLIENTS" ] || {
    echo "FAILED: this machine has no ALSA sequencer ($SEQ_CLIENTS); run this inside tests/real-midi/vm.sh" >&2
    exit 1
}

keep() {
    [ -n "$KEEP" ] || return 0
    mkdir -p "$KEEP"
    cp "$LOG" "$KEEP/stand-in.log" 2>/dev/null
    cp "$E2E_TMP/stand-in.out" "$KEEP/stand-in.out" 2>/dev/null
    cp "$E2E_TMP/kelo.log" "$KEEP/kelo.log" 2>/dev/null
    cp "$SEQ_CLIENTS" "$KEEP/seq-clients.txt" 2>/dev/null
}

# shot NAME: the whole screen into KEEP_DIR/NAME.png, to look at what the checks saw.
shot() {
    [ -n "$KEEP" ] || return 0
    mkdir -p "$KEEP"
    import -window root "$KEEP/$1.png" 2>/dev/null
}

# --- The sequencer, as /proc shows it.

# client_id NAME: the number of the client of that name ("Client 128 : "NAME" [User]").
client_id() {
    awk -v name="$1" '/^Client/ && index($0, ": \"" name "\" ") { print $2 + 0; exit }' "$SEQ_CLIENTS"
}

# client_named NAME: true while the sequencer has a client of that name.
client_named() {
    [ -n "$(client_id "$1")" ]
}

no_client_named() {
    ! client_named "$1"
}

# delivers_to_client FROM TO: the port of client FROM is connected to a port of client TO; Kelo
# listens to a surface through such a connection.
delivers_to_client() {
    local from to
    from=$(client_id "$1")
    to=$(client_id "$2")
    [ -n "$from" ] && [ -n "$to" ] &&
        awk -v from="$from" '/^Client/ { inside = ($2 == from) } inside && /Connecting To:/' "$SEQ_CLIENTS" |
        grep -Eq "(: |, )$to:[0-9]+"
}

# --- The stand-in's log: "SECONDS.NNNNNNNNN PORT <- HEX" for what it received, "-> HEX" for what
# it sent.

# received PORT: the bytes the stand-in received on that port, one message a line.
received() {
    grep -E "^[0-9]+\.[0-9]{9} $1 <- " "$LOG" | sed 's/.* <- //'
}

sent() {
    grep -E "^[0-9]+\.[0-9]{9} $1 -> " "$LOG" | sed 's/.* -> //'
}

# received_since LINES PORT: what the port received after the log's first LINES lines.
received_since() {
    tail -n +$(($1 + 1)) "$LOG" | grep -E "^[0-9]+\.[0-9]{9} $2 <- " | sed 's/.* <- //'
}

transfer_arrived() {
    [ "$(received_since "$1" "$PORT")" = "$2" ]
}

upgrade_mode_requested() {
    received "$PORT" | grep -qx "F0 1D 03 00 75 00 7F 7F F7" # product 117 asked into its loader
}

# The answers the loader gives to an upload of SIZE bytes: connected, erased, one per block, reset.
expected_answers() {
    echo "90 7F 00"
    echo "90 00 00"
    for _ in $(seq $((($1 + 511) / 512))); do echo "90 01 00"; done
    echo "90 02 00"
}

# --- The stand-in.

start_stand_in() {
    rm -f "$INPUT"
    mkfifo "$INPUT"
    "$STAND_IN" --name "$UNIT" --log "$LOG" --input "$INPUT" >"$E2E_TMP/stand-in.out" 2>&1 &
    STAND_IN_PID=$!
    E2E_PIDS+=($STAND_IN_PID)
    # Held open for writing for the whole run, so that the stand-in never reads the end of it.
    exec 7<>"$INPUT"
    wait_until 30 client_named "$UNIT"
}

# surface LINE: a line to the stand-in, as a person's hand on the surface (or its cable).
surface() {
    echo "$1" >&7
}

trap 'keep; cleanup' EXIT
start_window_manager || exit 1
check "the surface stand-in appears on the sequencer as \"$UNIT\"" start_stand_in

# --- 1. Connect.
start_kelo
check "the editor opens" test -n "$WINDOW"
check "its client area becomes 1000 x 576" wait_until 20 editor_has_its_size
shot editor
NOT_CONNECTED=$(status_row)
check "Connect picks \"$PORT\" in \"Select your device\"" connect_to_surface
check "Kelo listens to the surface through the sequencer" wait_until 10 delivers_to_client "$UNIT" "$KELO_CLIENT"
check "the status line names the surface" wait_until 10 differs_from status_row "$NOT_CONNECTED"
shot connected

# --- 2. Send Data of the mode shown: "2) Logic Pro", whose transfer differs from the first mode's.
pick_from_list 145 522 1
"$KELO" dump --mode logic >"$E2E_TMP/logic.txt"
"$KELO" dump --mode nuendo >"$E2E_TMP/nuendo.txt"
check "the shown mode's transfer is not the first mode's" bash -c "! cmp -s '$E2E_TMP/logic.txt' '$E2E_TMP/nuendo.txt'"
BEFORE_SEND=$(wc -l <"$LOG")
check "Send Data shows its alert" send_and_close_alert
shot sent
check "the surface received the transfer of the mode shown, byte for byte ($(wc -l <"$E2E_TMP/logic.txt") messages)" \
    wait_until 30 transfer_arrived "$BEFORE_SEND" "$(cat "$E2E_TMP/logic.txt")"
if ! transfer_arrived "$BEFORE_SEND" "$(cat "$E2E_TMP/logic.txt")"; then
    received_since "$BEFORE_SEND" "$PORT" | diff "$E2E_TMP/logic.txt" - | head -n 20 >&2
fi

# --- 3. Touches on the surface select their controls.
SELECT1=$(select1)
REC1=$(rec1)
LISTENING=$(status_row)
surface "touch 25"
check "touching strip 1's select button selects it in the editor" wait_until 10 differs_from select1 "$SELECT1"
shot touched-25
surface "touch 1"
check "touching strip 1's record button selects that one instead" wait_until 10 differs_from rec1 "$REC1"
check "and strip 1's select button is no longer selected" wait_until 10 same_as select1 "$SELECT1"
check "the surface sent both touches on its port" test "$(sent "$PORT" | wc -l)" -ge 2

# --- 4. Unplugged and plugged back.
surface unplug
check "unplugged, the surface leaves the sequencer" wait_until 10 no_client_named "$UNIT"
check "the status line shows the surface gone" wait_until 10 differs_from status_row "$LISTENING"
shot unplugged
surface plug
check "plugged back, the surface is on the sequencer again" wait_until 10 client_named "$UNIT"
check "and the status line shows it listened to again" wait_until 10 same_as status_row "$LISTENING"
check "Kelo is connected to the surface's new client" wait_until 10 delivers_to_client "$UNIT" "$KELO_CLIENT"
shot plugged
# Strip 1's record button is the selected one: touching select moves the selection back.
surface "touch 25"
check "the surface is heard again after it came back" wait_until 10 differs_from select1 "$SELECT1"

# --- 5. The firmware wizard with a file from the disk (the firmware server cannot be reached).
FIRMWARE="$E2E_TMP/downloads/vantel_m_v1.2.bin"
mkdir -p "$E2E_TMP/downloads"
head -c 1500 /dev/urandom >"$FIRMWARE"
padded "$FIRMWARE" "$E2E_TMP/expected.bin"

# catalogue_notice_closes: the alert that says why Select Version offers a file instead of the
# catalogue's versions comes first; Return closes it.
catalogue_notice_closes() {
    local notice
    notice=$(wait_for_window "Firmware Catalogue") || return 1
    press_in "$notice" Return
    wait_for_window_to_close "Firmware Catalogue"
}

check "Firmware Upgrade opens the wizard after its warning" open_wizard
if [ -n "$WIZARD" ]; then
    click_step 1
    # The sequencer lists its own ports ("Midi Through") before the surface's; the dialog offers
    # the surface's first, and a person confirms it as it comes.
    wait_until 10 window_appears_now "$PORTS" && shot wizard-port-dialog
    check "Connect offers \"$PORT\" first, and takes it" pick_port
    check "the wizard's title names the connected surface" wait_until 10 wizard_title_is "Firmware Upgrade: $UNIT"
    check "step 1 of 5 is done" wait_until 15 at_progress 20
    shot wizard-connected
    click_step 2
    check "Erase asks the surface into its firmware loader" wait_until 10 upgrade_mode_requested
    check "the unit leaves the sequencer" wait_until 20 no_client_named "$UNIT"
    check "the loader appears in its place" wait_until 20 client_named "$LOADER"
    check "step 2 of 5 is done" wait_until 15 at_progress 40
    click_step 3
    check "Activate offers the loader's port first, and takes it" pick_port
    check "step 3 of 5 is done" wait_until 15 at_progress 60
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "Load File opens the file chooser while the server cannot be reached" wait_until 30 window_appears "$CHOOSER"
    check "the firmware file is chosen" choose_file "$CHOOSER" "$FIRMWARE"
    check "step 4 of 5 is done" wait_until 15 at_progress 80
    shot wizard-loaded
    upgrade
    shot wizard-upgraded
    check "Upgrade ends with its success alert (was: $UPGRADE_RESULT)" test "$UPGRADE_RESULT" = "Firmware Upgrade Success"
    check "the loader answered the connect, the erase, each of 3 blocks and the reset" \
        test "$(sent "$LOADER_PORT")" = "$(expected_answers 1500)"
    check "the loader holds the file, zero-padded to whole 512-byte blocks" cmp "$E2E_TMP/expected.bin" "$LOG.image"
    check "the unit comes back on the sequencer" wait_until 30 client_named "$UNIT"
    check "and the loader is gone" wait_until 30 no_client_named "$LOADER"
    check "the bar is full" wait_until 15 at_progress 100
    shot wizard-done
    press_in "$WIZARD" Escape
    check "Escape closes the wizard" wait_until 15 window_gone "$WIZARD"
    # Strip 1's select button is the selected one.
    surface "touch 1"
    check "the editor hears the unit that came back" wait_until 10 differs_from rec1 "$REC1"
fi

finish
