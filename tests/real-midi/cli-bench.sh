#!/usr/bin/env bash
# The command line's mapping transfer and full-size firmware upload through the kernel's sequencer,
# timed at the surface stand-in by the kernel's stamps: the Linux program through JUCE's ALSA ports
# and, when a folder with Kelo.exe and kelo.com is given, the Windows program under Wine, through
# WinMM and Wine's ALSA driver. Each figure is printed against its floor: the transfer's 98 pauses
# of 3 ms, and for the upload the 33 ms that Kelo polls for each answer of the loader at the least.
# Programs start and stop between the runs; only what reached the stand-in is timed.
#
# Usage, inside the virtual machine (bench.sh starts it): cli-bench.sh STAND_IN RESULTS LINUX_KELO
# [WINDOWS_KELO_DIR]. Exits non-zero when a run's bytes were not what they must be.
export E2E_SLOWNESS=${E2E_SLOWNESS:-10}
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/sequencer.sh"
require python3 timeout cmp

STAND_IN=$(realpath "$1")
RESULTS=$(realpath "$2")
LINUX_KELO=$(realpath "$3")
WINDOWS_DIR=${4:+$(realpath "$4")}
unset DISPLAY KELO_MIDI KELO_SIM_DEVICES KELO_SIM_FAULT KELO_SIM_LOG KELO_SIM_INPUT KELO_FIRMWARE_SERVER
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR" "$E2E_TMP/work" "$RESULTS"
cd "$E2E_TMP/work" || exit 1

TRANSFERS=5
FLOOR_TRANSFER=294 # 98 pauses of 3 ms
POLL_MS=33
# A client name too long for Wine's "CLIENT - PORT": both systems see the port as named here.
CLIENT="Kelo stand-in with a Windows name"

"$LINUX_KELO" dump --mode logic --unit m >"$E2E_TMP/logic-m.txt" 2>/dev/null </dev/null
head -c 63487 /dev/urandom >vantel_m_full.bin
padded vantel_m_full.bin "$E2E_TMP/expected.bin"

# span LOG FIRST LAST: milliseconds from the first line matching FIRST to the last matching LAST.
span() {
    awk -v first="$2" -v last="$3" '$0 ~ first && start == "" { start = $1 } $0 ~ last { end = $1 }
        END { if (start == "" || end == "") exit 1; printf "%.1f\n", (end - start) * 1000 }' "$1"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}

failed=0

# bench SYSTEM: the figures of one program, which $KELO runs.
bench() {
    local system=$1 spans=() log i s
    log="$system-transfer.log"
    "$STAND_IN" --name "Vantel M" --client "$CLIENT" --port "Vantel M" --log "$RESULTS/$log" >>"$RESULTS/stand-in.err" 2>&1 &
    local pid=$!
    E2E_PIDS+=($pid)
    wait_until 6 client_present "$CLIENT"
    for i in $(seq "$TRANSFERS"); do
        local before
        before=$(wc -l <"$RESULTS/$log")
        kelo send --mode logic --unit m --port "Vantel M"
        tail -n +$((before + 1)) "$RESULTS/$log" >"$RESULTS/$system-transfer-$i.log"
        if [ "$STATUS" != 0 ] || ! cmp -s <(received "Vantel M" "$system-transfer-$i.log") "$E2E_TMP/logic-m.txt"; then
            echo "$system: transfer $i did not arrive as dump prints it (status $STATUS: $ERR)"
            failed=1
            continue
        fi
        spans+=("$(span "$RESULTS/$system-transfer-$i.log" " <- " " <- ")")
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    s=$(printf '%s\n' "${spans[@]}" | median)
    echo "$system: mapping transfer at the stand-in, first to last message (median of ${#spans[@]}): $s ms against $FLOOR_TRANSFER ms of pauses = $(ratio "$s" $FLOOR_TRANSFER)"

    log="$system-upload.log"
    "$STAND_IN" --name "Vantel M" --client "$CLIENT" --port "Vantel M" --loader --loader-port "Orvel firmware upgrade" \
        --log "$RESULTS/$log" >>"$RESULTS/stand-in.err" 2>&1 &
    pid=$!
    E2E_PIDS+=($pid)
    wait_until 6 client_present "$CLIENT"
    kelo firmware upgrade --port "Orvel firmware upgrade" --product 117 --file vantel_m_full.bin --yes
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if ! cmp -s "$E2E_TMP/expected.bin" "$RESULTS/$log.image"; then
        echo "$system: the loader did not keep the image (status $STATUS: $ERR)"
        failed=1
        return
    fi
    local answers
    answers=$(grep -c " Orvel firmware upgrade -> " "$RESULTS/$log")
    s=$(span "$RESULTS/$log" " Orvel firmware upgrade <- " " Orvel firmware upgrade -> 90 02 00")
    echo "$system: full-size upload of 63,487 bytes at the stand-in, first message to the loader's reset: $s ms against $answers answers x $POLL_MS ms = $(ratio "$s" $((answers * POLL_MS)))"
}

KELO=$LINUX_KELO
bench linux

if [ -n "$WINDOWS_DIR" ]; then
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineserver -p >"$RESULTS/wineserver.log" 2>&1 </dev/null
    trap 'wineserver -k 2>/dev/null; cleanup' EXIT
    timeout $((60 * E2E_SLOWNESS)) wine cmd /c exit >/dev/null 2>&1 </dev/null
    KELO="$E2E_TMP/kelo-under-wine"
    printf '#!/bin/sh\nexec wine "%s/kelo.com" "$@"\n' "$WINDOWS_DIR" >"$KELO"
    chmod +x "$KELO"
    bench windows
fi

exit $failed
