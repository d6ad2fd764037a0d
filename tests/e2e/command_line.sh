#!/usr/bin/env bash
# The command line of the real program, without an X display: the ports, a dump and a send of a map,
# two files compared and the surface's picture, firmware upgrades from a file, from a loopback
# catalogue and from one signed with Debian's minisign (and the refusals of a changed or no longer
# signed one), going back a version, each silent stage of the loader, a port that vanishes, a loop
# that upgrades every connected Vantel M, --json output, and the monitor of what a surface speaking
# through a FIFO sends.
# Usage: command_line.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"
require python3 sha256sum timeout cmp minisign

KELO=$(realpath "$1")
unset DISPLAY
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M"
unset KELO_SIM_FAULT KELO_SIM_LOG KELO_FIRMWARE_SERVER
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR" "$E2E_TMP/work"
cd "$E2E_TMP/work" || exit 1
SERVER_PID=

is_json() {
    python3 -m json.tool "$E2E_TMP/out" >/dev/null 2>&1
}

received() {
    grep "^$1 <- " "$2" | cut -d ' ' -f "$(($(echo "$1" | wc -w) + 2))-"
}

# --- No window, no display, no running editor reached, no settings written.
kelo ports
check "ports runs without a display (status $STATUS: $ERR)" test "$STATUS" = 0
check "ports names the simulated surface by its selector, product, how it was recognised, input and output" \
    test "$OUT" = "$(printf 'Vantel M\t117\tVantel M\tname\tVantel M\tVantel M')"
kelo ports --json
check "ports --json is one JSON document" is_json
check "ports --json names the product" test "$(json 'd["ports"][0]["product"]["name"]')" = "Vantel M"
check "the command line leaves no instance files" test -z "$(ls -A "$XDG_RUNTIME_DIR")"

# --- dump is what send puts on the wire.
kelo dump --mode logic --unit x
check "dump --mode logic runs (status $STATUS)" test "$STATUS" = 0
echo "$OUT" >"$E2E_TMP/dump.txt"
check "dump prints 590 messages, the header first" test "$(wc -l <"$E2E_TMP/dump.txt")-$(head -c 3 "$E2E_TMP/dump.txt")" = "590-F0 "
KELO_SIM_DEVICES="Vantel X" KELO_SIM_LOG="$E2E_TMP/send.log" kelo send --mode logic --port "vantel x" --json
check "send --json runs (status $STATUS: $OUT)" test "$STATUS" = 0
check "send --json is one JSON document" is_json
check "send reports 590 messages to the Vantel X" test "$(json 'd["port"], d["unit"], d["messages"]')" = "('Vantel X', 'x', 590)"
check "the surface received exactly what dump printed" cmp <(received "Vantel X" "$E2E_TMP/send.log") "$E2E_TMP/dump.txt"
check "no settings were written" test -z "$(find "$XDG_CONFIG_HOME" "$KELO_COMMON_CONFIG_DIR" -type f 2>/dev/null)"

# --- A mapping file, shown and sent.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<map mode="user-defined"><controls><control id="60" type="cc" chan="5" value="74"/></controls></map>\n' >play.kelo
kelo show play.kelo
check "show reads the file (status $STATUS: $ERR)" test "$STATUS" = 0
check "show names control 60 and its message" bash -c "grep -qE '^60  Play +Controller 74, channel 5\$' '$E2E_TMP/out'"
check "show says that control 1 is not in the file" bash -c "grep -qE '^ 1  Strip 1 record +\(not in the file\)\$' '$E2E_TMP/out'"
echo '<settings/>' >other.kelo
kelo show other.kelo --json
check "a file that is no mapping ends with status 1 (was $STATUS)" test "$STATUS" = 1
check "and its error as JSON" test "$(json 'd["error"]["code"], d["error"]["message"]')" = "(1, 'other.kelo: Could not load mapping data\\nThe file holds no mapping.')"
kelo send play.kelo --port "Vantel Q" --json
check "a port that is not there ends with status 3 (was $STATUS)" test "$STATUS" = 3
check "and its error as JSON" test "$(json 'd["error"]["code"]')" = 3
kelo send --mode logic --port "Vantel M" --bogus
check "an unknown option ends with status 2 (was $STATUS) and says so" test "$STATUS-$ERR" = "2-kelo: kelo send has no option --bogus
(kelo send --help tells how to use it)"

# --- Two files compared, and the surface's picture drawn, without a display.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<map mode="user-defined"><controls><control id="60" type="cc" chan="5" value="75"/></controls></map>\n' >play75.kelo
kelo diff play.kelo play.kelo
check "diff of a file with itself ends with 0 and prints nothing (status $STATUS: $OUT$ERR)" test "$STATUS-$OUT" = "0-"
kelo diff play.kelo play75.kelo
check "diff of files that send otherwise ends with 1 (was $STATUS: $ERR)" test "$STATUS" = 1
check "and names the control and both messages" test "$OUT" = "Play: Controller 74, channel 5 → Controller 75, channel 5"
kelo diff play.kelo gone.kelo --json
check "diff of a missing file ends with 3 (was $STATUS) and its error as JSON" test "$STATUS-$(json 'd["error"]["code"]')" = "3-3"
kelo picture play.kelo play.png
check "picture runs without a display (status $STATUS: $ERR)" test "$STATUS" = 0
check "it writes a PNG twice the editor's size of the device" \
    test "$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(d[:8] == b"\x89PNG\r\n\x1a\n", *struct.unpack(">II", d[16:24]))' play.png)" = "True 2000 958"
kelo picture --mode logic --unit x logic.png
check "the Vantel X's picture is narrower (status $STATUS: $ERR)" \
    test "$(python3 -c 'import struct, sys; print(*struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24]))' logic.png)" = "1572 958"

# --- A port that vanishes during the send.
KELO_SIM_FAULT=vanish:100 kelo send --mode logic --port "Vantel M"
check "a port vanishing midway ends with status 1 (was $STATUS)" test "$STATUS" = 1
check "and the editor's text" test "$ERR" = "kelo: Vantel M: device was disconnected during the transfer"

# --- The monitor, the surface speaking through a FIFO (KELO_SIM_INPUT): a touch, a clock (shown
# with --realtime), a line it ignores, then its ports go.
mkfifo "$E2E_TMP/input.fifo"
KELO_SIM_INPUT="$E2E_TMP/input.fifo" KELO_SIM_LOG="$E2E_TMP/monitor.log" timeout 60 "$KELO" monitor --port "vantel m" --realtime \
    >"$E2E_TMP/monitor.out" 2>"$E2E_TMP/monitor.err" </dev/null &
MONITOR_PID=$!
check "the monitor listens" wait_until 20 grep -q 'listening to "Vantel M"' "$E2E_TMP/monitor.err"
exec 3>"$E2E_TMP/input.fifo"
printf 'touch 19\nF8\nnonsense\n' >&3
has_lines() { test "$(wc -l <"$1")" = "$2"; }
check "the monitor prints a line for each message" wait_until 20 has_lines "$E2E_TMP/monitor.out" 2
printf 'unplug\n' >&3
exec 3>&-
wait "$MONITOR_PID"
STATUS=$?
check "a monitor whose port goes ends with status 1 (was $STATUS)" test "$STATUS" = 1
check "and says so" grep -q '^kelo: the input "Vantel M" has gone, after 2 messages' "$E2E_TMP/monitor.err"
check "the touch is strip 3 mute's note" grep -qE '^[0-9:.]+  90 12 7F  Note on F#\(0\) \(18\), channel 1, velocity 127  Strip 3 mute$' "$E2E_TMP/monitor.out"
check "the clock is nobody's" grep -qE '^[0-9:.]+  F8  Clock  no control sends this$' "$E2E_TMP/monitor.out"
check "the line the surface could not read is in its log" grep -q '^KELO_SIM_INPUT ignored: nonsense' "$E2E_TMP/monitor.log"

# --- Firmware from a file.
mkdir -p fw
head -c 1500 /dev/urandom >fw/vantel_m_v1.2.bin
padded fw/vantel_m_v1.2.bin "$E2E_TMP/expected-file.bin"
kelo firmware upgrade --port "Vantel M" --file fw/vantel_m_v1.2.bin
check "an upgrade off a terminal without --yes ends with status 2 (was $STATUS)" test "$STATUS" = 2
KELO_SIM_LOG="$E2E_TMP/fw-file.log" kelo firmware upgrade --port "Vantel M" --file fw/vantel_m_v1.2.bin --yes --json
check "firmware upgrade --file succeeds (status $STATUS: $OUT)" test "$STATUS" = 0
check "its --json is one JSON document" is_json
check "it names the product and the loader's port" test "$(json 'd["product"]["id"], d["loaderPort"], d["upgraded"]')" = "(117, 'Orvel firmware upgrade', True)"
check "the device was asked into its loader" grep -qxF "Vantel M <- F0 1D 03 00 75 00 7F 7F F7" "$E2E_TMP/fw-file.log"
check "the loader holds the file, zero-padded" cmp "$E2E_TMP/expected-file.bin" "$E2E_TMP/fw-file.log.image"
cp fw/vantel_m_v1.2.bin fw/vantel_x_v1.2.bin
KELO_SIM_LOG="$E2E_TMP/fw-other.log" kelo firmware upgrade --port "Vantel M" --file fw/vantel_x_v1.2.bin --yes
check "another model's file ends with status 1 (was $STATUS) and the wizard's text" \
    bash -c "[ $STATUS = 1 ] && grep -q '^kelo: Not the matching firmware !' '$E2E_TMP/err'"
check "and nothing reached the device" test ! -s "$E2E_TMP/fw-other.log"

# --- Each silent stage of the loader.
for fault in "connect:Could not connect to hardware" "erase:Could not erase existing firmware" \
    "block:1:Could not write new firmware" "reset:Could not reset the device"; do
    KELO_SIM_FAULT=${fault%:*} kelo firmware upgrade --port "Vantel M" --file fw/vantel_m_v1.2.bin --yes
    check "a loader silent at ${fault%:*} ends with status 1 (was $STATUS)" test "$STATUS" = 1
    # A block's failure also says which block.
    check "and says: ${fault##*:}" bash -c "[[ \"\$(head -n 1 '$E2E_TMP/err')\" == 'kelo: ${fault##*:}'* ]]"
done
KELO_SIM_FAULT=connect kelo firmware upgrade --port "Vantel M" --file fw/vantel_m_v1.2.bin --yes --json
check "a failed upgrade's --json is one JSON document with status 1" \
    bash -c "[ $STATUS = 1 ] && python3 -m json.tool '$E2E_TMP/out' >/dev/null && grep -q 'Could not connect to hardware' '$E2E_TMP/out'"

# --- The journal: that last upgrade left the Vantel M in its loader, which does not say what it is.
KELO_SIM_DEVICES="loader:Vantel M" KELO_SIM_LOG="$E2E_TMP/fw-wrong.log" kelo firmware upgrade --port orvel --product 118 --file fw/vantel_x_v1.2.bin --yes
check "another product than the journal's is refused with status 2 (was $STATUS)" test "$STATUS" = 2
check "and says which product waits there" grep -q "waits for a Vantel M's firmware (117)" "$E2E_TMP/err"
check "and nothing reached the loader" bash -c "! grep -q '<-' '$E2E_TMP/fw-wrong.log' 2>/dev/null"
KELO_SIM_DEVICES="loader:Vantel M" KELO_SIM_LOG="$E2E_TMP/fw-journal.log" kelo firmware upgrade --port orvel --file fw/vantel_m_v1.2.bin --yes
check "without --product the journal's product finishes it (status $STATUS: $ERR)" test "$STATUS" = 0
check "the loader holds the file, zero-padded" cmp "$E2E_TMP/expected-file.bin" "$E2E_TMP/fw-journal.log.image"
kelo firmware history --json
check "firmware history ends with that upgrade, done" test "$(json 'd["upgrades"][-1]["outcome"], d["upgrades"][-1]["product"]["id"]')" = "('upgraded', 117)"

# --- Firmware from a loopback catalogue.
mkdir -p server
head -c 1500 /dev/urandom >server/vantel_m_v1.10.bin
head -c 1500 /dev/urandom >server/vantel_m_v1.9.bin
head -c 1500 /dev/urandom >server/vantel_m_v0.9.bin
padded server/vantel_m_v1.10.bin "$E2E_TMP/expected-1.10.bin"
padded server/vantel_m_v1.9.bin "$E2E_TMP/expected-1.9.bin"
{
    printf '<firmwares>'
    printf '<firmware pid="117" name="Vantel M" version="1.9" fw="vantel_m_v1.9.bin" sha256="%s"/>' "$(sha256sum server/vantel_m_v1.9.bin | cut -d ' ' -f 1)"
    printf '<firmware pid="117" name="Vantel M" version="1.10" fw="vantel_m_v1.10.bin" sha256="%s"/>' "$(sha256sum server/vantel_m_v1.10.bin | cut -d ' ' -f 1)"
    printf '<firmware pid="117" name="Vantel M" version="0.9" fw="vantel_m_v0.9.bin" sha256="%s"/>' "$(sha256sum server/vantel_m_v1.9.bin | cut -d ' ' -f 1)"
    printf '<firmware pid="118" name="Vantel X" version="2.0" fw="vantel_x_v2.0.bin"/>'
    printf '</firmwares>\n'
} >server/firmware.xml

if check "the firmware server answers" start_server "$E2E_TMP/work/server" "$E2E_TMP/server.log" 200; then
    export KELO_FIRMWARE_SERVER=$SERVER_URL
    kelo firmware list --port "Vantel M"
    check "firmware list gives the catalogue's versions in its order" test "$(cut -f 1 "$E2E_TMP/out" | tr '\n' ' ')" = "1.9 1.10 0.9 "
    KELO_SIM_LOG="$E2E_TMP/fw-cat.log" kelo firmware upgrade --port "Vantel M" --catalogue 1.9 --yes
    check "firmware upgrade --catalogue 1.9 succeeds (status $STATUS: $ERR)" test "$STATUS" = 0
    check "the loader holds version 1.9" cmp "$E2E_TMP/expected-1.9.bin" "$E2E_TMP/fw-cat.log.image"
    KELO_SIM_LOG="$E2E_TMP/fw-latest.log" kelo firmware upgrade --port "Vantel M" --latest --yes --json
    check "firmware upgrade --latest succeeds (status $STATUS: $OUT)" test "$STATUS" = 0
    check "--latest takes 1.10, the highest version" test "$(json 'd["version"]')" = "1.10"
    check "the loader holds version 1.10" cmp "$E2E_TMP/expected-1.10.bin" "$E2E_TMP/fw-latest.log.image"
    KELO_SIM_LOG="$E2E_TMP/fw-older.log" kelo firmware upgrade --port "Vantel M" --catalogue 0.9 --yes
    check "going back from 1.10 to 0.9 needs --allow-older (status $STATUS)" test "$STATUS" = 2
    check "and says so" grep -q '^kelo: Version 0.9 is older than 1.10, which this Vantel M was last upgraded to' "$E2E_TMP/err"
    KELO_SIM_LOG="$E2E_TMP/fw-damaged.log" kelo firmware upgrade --port "Vantel M" --catalogue 0.9 --allow-older --yes
    check "a download whose digest does not match ends with status 1 (was $STATUS)" test "$STATUS" = 1
    check "and the wizard's text" bash -c "grep -q '^kelo: The downloaded firmware file was damaged on the way' '$E2E_TMP/err'"
    check "and the device was left alone: nothing reached it" bash -c "! grep -q '<-' '$E2E_TMP/fw-damaged.log' 2>/dev/null"
    check "which the message says" grep -q 'The device was not touched.' "$E2E_TMP/err"
    kelo firmware upgrade --port "Vantel M" --catalogue 3.0 --yes
    check "a version the catalogue lacks ends with status 3 (was $STATUS)" test "$STATUS" = 3

    # Every connected Vantel M, one after another, as the README shows it.
    export KELO_SIM_DEVICES="Vantel M A,Vantel X,Vantel M B" KELO_SIM_LOG="$E2E_TMP/loop.log"
    "$KELO" ports --json </dev/null |
        python3 -c 'import json, sys; [print(p["selector"]) for p in json.load(sys.stdin)["ports"] if (p["product"] or {}).get("id") == 117]' |
        while read -r port; do
            "$KELO" firmware upgrade --port "$port" --latest --yes </dev/null >/dev/null || exit 1
        done
    check "the loop upgraded every Vantel M" test "${PIPESTATUS[*]}" = "0 0 0"
    check "both were asked into their loader, the Vantel X not" test "$(grep -c '<- F0 1D 03 00 75 00 7F 7F F7' "$E2E_TMP/loop.log")-$(grep -c '^Vantel X <- F0' "$E2E_TMP/loop.log")" = "2-0"
    check "the first was asked" grep -q '^Vantel M A <- F0 1D 03 00 75 00 7F 7F F7' "$E2E_TMP/loop.log"
    check "the second was asked" grep -q '^Vantel M B <- F0 1D 03 00 75 00 7F 7F F7' "$E2E_TMP/loop.log"
    unset KELO_SIM_DEVICES KELO_SIM_LOG
    kill "$SERVER_PID" 2>/dev/null
fi

# --- A catalogue signed with Debian's minisign, under a key given in KELO_FIRMWARE_KEY.
mkdir -p signed
head -c 1500 /dev/urandom >signed/vantel_m_v2.0.bin
padded signed/vantel_m_v2.0.bin "$E2E_TMP/expected-2.0.bin"
printf '<firmwares serial="3" expires="2099-12-31"><firmware pid="117" name="Vantel M" version="2.0" fw="vantel_m_v2.0.bin" sha256="%s" size="1500"/></firmwares>\n' \
    "$(sha256sum signed/vantel_m_v2.0.bin | cut -d ' ' -f 1)" >signed/firmware.xml
minisign -G -W -p "$E2E_TMP/test.pub" -s "$E2E_TMP/test.key" >/dev/null </dev/null
minisign -S -s "$E2E_TMP/test.key" -m signed/firmware.xml >/dev/null </dev/null

if check "the signed firmware server answers" start_server "$E2E_TMP/work/signed" "$E2E_TMP/signed.log" 200; then
    export KELO_FIRMWARE_SERVER=$SERVER_URL KELO_FIRMWARE_KEY
    KELO_FIRMWARE_KEY=$(sed -n 2p "$E2E_TMP/test.pub")
    KELO_SIM_LOG="$E2E_TMP/fw-signed.log" kelo firmware upgrade --port "Vantel M" --catalogue 2.0 --yes --json
    check "a catalogue minisign signed is taken (status $STATUS: $ERR)" test "$STATUS" = 0
    check "and says who signed it" test "$(json 'd["signedBy"]')" = "0x$(sed -n 1p "$E2E_TMP/test.pub" | awk '{print $NF}')"
    check "its image reached the loader" cmp "$E2E_TMP/expected-2.0.bin" "$E2E_TMP/fw-signed.log.image"

    # Changed after signing: refused, and the device hears nothing.
    cp signed/firmware.xml "$E2E_TMP/signed-firmware.xml"
    sed -i 's/serial="3"/serial="4"/' signed/firmware.xml
    KELO_SIM_LOG="$E2E_TMP/fw-changed.log" kelo firmware upgrade --port "Vantel M" --catalogue 2.0 --yes
    check "a catalogue changed after signing ends with status 1 (was $STATUS)" test "$STATUS" = 1
    check "saying so" grep -q 'it was changed after it was signed' "$E2E_TMP/err"
    check "and nothing reached the device" bash -c "! grep -q '<-' '$E2E_TMP/fw-changed.log' 2>/dev/null"

    # The signature taken away: this server signed before.
    rm signed/firmware.xml.minisig
    KELO_SIM_LOG="$E2E_TMP/fw-unsigned.log" kelo firmware upgrade --port "Vantel M" --catalogue 2.0 --yes
    check "an unsigned catalogue from a server that signed before ends with status 1 (was $STATUS)" test "$STATUS" = 1
    check "and nothing reached the device" bash -c "! grep -q '<-' '$E2E_TMP/fw-unsigned.log' 2>/dev/null"
    unset KELO_FIRMWARE_KEY KELO_FIRMWARE_SERVER
fi

finish
