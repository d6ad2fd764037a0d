#!/usr/bin/env bash
# The Windows program's command line under Wine, through its console twin kelo.com as cmd.exe and
# PowerShell run it, against the Linux program: the same bytes for every dump, the same exit
# statuses and JSON, and through the simulated surface and loader the same messages on the wire
# and the same firmware image.
# Usage: command_line.sh FOLDER_OF_KELO_EXE PATH_TO_LINUX_KELO
source "$(dirname "$0")/lib.sh"
require cmp python3

KELO_DIR=$(realpath "$1")
LINUX_KELO=$(realpath "$2")
unset DISPLAY
export KELO_MIDI=simulated
unset KELO_SIM_FAULT KELO_SIM_LOG KELO_FIRMWARE_SERVER KELO_SIM_DEVICES
mkdir -p "$E2E_TMP/work"
cd "$E2E_TMP/work" || exit 1
start_wine

# on SYSTEM NAME ARGUMENT...: runs kelo on Linux or Windows with stdin from nowhere; its output
# goes to NAME.out and NAME.err, its status to NAME.status. A Debug build's JUCE names its version
# on stderr as it starts.
on() {
    local system=$1 name=$2
    shift 2
    if [ "$system" = linux ]; then
        timeout 120 "$LINUX_KELO" "$@" >"$name.out" 2>"$name.err.all" </dev/null
    else
        timeout 120 wine "$KELO_DIR/kelo.com" "$@" >"$name.out" 2>"$name.err.all" </dev/null
    fi
    echo $? >"$name.status"
    grep -v '^JUCE v[0-9.]*$' "$name.err.all" >"$name.err"
}

# same NAME: both systems wrote the same output, messages and status for NAME.
same() {
    cmp -s "linux-$1.out" "windows-$1.out" && cmp -s "linux-$1.err" "windows-$1.err" &&
        cmp -s "linux-$1.status" "windows-$1.status"
}

on windows windows-version --version
check "kelo.com --version names the program's version ($(cat windows-version.out))" \
    test "$(cat windows-version.out)" = "kelo 2.00"

# Windows has no X display to speak of.
on windows windows-help help
check "kelo help speaks of no X display on Windows" \
    bash -c "test \$(cat windows-help.status) = 0 && grep -q 'never reaches a running editor' windows-help.out && ! grep -q 'X display' windows-help.out"

# --- Every default map of every mode, for both units, and the jog pages.
MODES="nuendo logic pro-tools user-defined ableton-live cubase samplitude reaper studio-one reason bitwig sonar audition"
differing=()
for mode in $MODES; do
    for unit in m x; do
        for system in linux windows; do on $system "$system-dump-$mode-$unit" dump --mode "$mode" --unit "$unit"; done
        same "dump-$mode-$unit" && [ "$(cat "windows-dump-$mode-$unit.status")" = 0 ] &&
            [ -s "windows-dump-$mode-$unit.out" ] || differing+=("$mode/$unit")
    done
done
check "every mode's dump for both units is the same bytes on Windows (differing: ${differing[*]:-none})" \
    test ${#differing[@]} -eq 0
for system in linux windows; do on $system "$system-dump-jog" dump --mode user-defined --unit m --jog-page 2; done
check "a dump of another jog page is the same bytes" same dump-jog

# --- Mapping files: written on Linux, read on Windows, and the statuses of what goes wrong.
echo "no map at all" >not-a-map.kelo
for system in linux windows; do
    on $system "$system-show" show --json not-a-map.kelo
    on $system "$system-missing" show --json missing.kelo
    on $system "$system-usage" dump --mode no-such-mode
done
check "a file that is no map: the same JSON error and status 1 ($(cat windows-show.status))" \
    bash -c "cmp -s linux-show.out windows-show.out && test \$(cat windows-show.status) = 1"
check "a missing file: the same JSON error and status 3" \
    bash -c "cmp -s linux-missing.out windows-missing.out && test \$(cat windows-missing.status) = 3"
check "a wrong mode: the same text on stderr and status 2" same usage

# --- A send and a firmware upgrade through the simulated surface and loader.
export KELO_SIM_DEVICES="Vantel X"
for system in linux windows; do
    KELO_SIM_LOG="$E2E_TMP/work/$system-send.log" on $system "$system-send" send --mode logic --port "vantel x" --json
done
check "send succeeds on Windows ($(cat windows-send.status): $(cat windows-send.err))" test "$(cat windows-send.status)" = 0
check "send's JSON is the same" cmp -s linux-send.out windows-send.out
check "the surface received the same messages, in the same order" cmp -s linux-send.log windows-send.log
check "and they are what dump prints" bash -c \
    "grep '^Vantel X <- ' windows-send.log | cut -d ' ' -f 4- | cmp -s - windows-dump-logic-x.out"

export KELO_SIM_DEVICES="Vantel M"
mkdir -p fw
python3 -c 'import random, sys; random.seed(7); sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(1500)))' >fw/vantel_m_v1.2.bin
for system in linux windows; do
    KELO_SIM_LOG="$E2E_TMP/work/$system-fw.log" on $system "$system-fw" firmware upgrade --port "Vantel M" --file fw/vantel_m_v1.2.bin --yes --json
done
check "firmware upgrade --file succeeds on Windows ($(cat windows-fw.status): $(cat windows-fw.err))" test "$(cat windows-fw.status)" = 0
# The JSON names the file by its path, which Windows writes its own way.
same_but_the_file() {
    python3 -c 'import json, sys
linux, windows = (json.load(open(f)) for f in sys.argv[1:3])
assert windows.pop("file") == sys.argv[3], "file"
linux.pop("file")
assert linux == windows' linux-fw.out windows-fw.out "$(windows_path fw/vantel_m_v1.2.bin)"
}
check "its JSON is the same, the file named by its Windows path" same_but_the_file
check "the device and its loader received the same messages" cmp -s linux-fw.log windows-fw.log
check "the loader holds the same image" cmp -s linux-fw.log.image windows-fw.log.image
check "which is the file, zero-padded" bash -c \
    "cmp -s -n 1500 fw/vantel_m_v1.2.bin windows-fw.log.image && test \$(stat -c %s windows-fw.log.image) = 1536"

# --- From cmd.exe: "kelo" is kelo.com, whose status cmd.exe sees, with output redirected there.
(cd "$KELO_DIR" && wine cmd /c "kelo dump --mode logic --unit x > $(windows_path "$E2E_TMP/work")\\cmd.out") \
    >cmd.log 2>&1 </dev/null
check "cmd.exe runs kelo.com for \"kelo\", with its output redirected" cmp -s cmd.out windows-dump-logic-x.out
(cd "$KELO_DIR" && wine cmd /c "kelo show missing.kelo") >/dev/null 2>&1 </dev/null
STATUS=$?
check "cmd.exe gets the exit status (3, was $STATUS)" test "$STATUS" = 3

finish
