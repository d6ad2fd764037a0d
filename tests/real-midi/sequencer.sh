# Helpers for the checks against surface stand-ins on the kernel's sequencer (checks.sh and
# wine-checks.sh), sourced after tests/e2e/lib.sh. The stand-ins' logs are in RESULTS.

client_present() {
    grep -qF "\"$1\"" /proc/asound/seq/clients
}

# received PORT LOG: the bytes of each message that reached the port, one message a line.
received() {
    sed -n "s/^[0-9.]* $1 <- //p" "$RESULTS/$2"
}

# gaps ARRIVALS: the pauses of one transfer at the stand-in, by the kernel's stamps, from its
# arrivals (a line per message: the kernel's stamp, then when the stand-in read it by the system's
# clock and by the stamping queue's): from the last message of each block to the first of the next,
# and from the last block to the closing message. The kernel stamps with its sequencer queue's
# time, the timer's last tick plus the time since; a tick that comes late makes that clock fall
# behind by its lateness: microseconds on a machine of its own, up to milliseconds when an emulated
# machine's timer interrupts wait for the host. A pause may look that much shorter than it was, and
# no more: the clock only ever falls behind. How far it fell behind during the transfer shows as the
# change of the queue's time against the system's clock between the reads. Prints the smallest
# pause by the stamps, that fall, the smallest pause allowing for it, and how many pauses the stamps
# show shorter than 3 ms; fails unless the arrivals are of one whole transfer (590 messages).
gaps() {
    awk '{ k[n] = $1; d = $3 - $2; if (n == 0 || d > most) most = d; if (n == 0 || d < least) least = d; n++ }
        END {
            if (n != 590) exit 1
            smallest = 1e9
            for (b = 1; b <= 98; ++b) {
                gap = (k[1 + 6 * b] - k[6 * b]) * 1000
                if (gap < smallest) smallest = gap
                if (gap < 3) ++short
            }
            fell = (most - least) * 1000
            printf "%.3f %.3f %.3f %d\n", smallest, fell, smallest + fell, short
        }' "$1"
}

at_least_3ms() {
    awk -v gap="$1" 'BEGIN { exit ! (gap >= 3) }'
}

# --- Sends of a default map, each held against `kelo dump` (DUMPS/MODE-UNIT.txt) and its pauses
# against 3 ms (gaps); $KELO runs through e2e/lib.sh's kelo.

start_sends() {
    differing=() smallest=1000 smallest_allowed=1000 most_fallen=0 shorter=0 sends=0
}

# send_to_stand_in MODE UNIT PORT LOG: kelo send of the mode's map to the unit on PORT, whose
# stand-in logs into RESULTS/LOG; what reached it is kept as RESULTS/send-MODE-UNIT.log.
send_to_stand_in() {
    local mode=$1 unit=$2 port=$3 log=$4 before arrived gap fallen allowed short
    before=$(wc -l <"$RESULTS/$log")
    arrived=$(wc -l <"$RESULTS/$log.arrivals")
    sends=$((sends + 1))
    kelo send --mode "$mode" --unit "$unit" --port "$port"
    if [ "$STATUS" != 0 ]; then
        differing+=("$mode/$unit (status $STATUS: $ERR)")
        return
    fi
    # The closing message may still be on its way into the stand-in's log.
    this_send() {
        tail -n +$((before + 1)) "$RESULTS/$log" >"$RESULTS/send-$mode-$unit.log"
        tail -n +$((arrived + 1)) "$RESULTS/$log.arrivals" >"$RESULTS/send-$mode-$unit.arrivals"
        [ "$(received "$port" "send-$mode-$unit.log" | wc -l)" -ge 590 ]
    }
    wait_until 1 this_send
    cmp -s <(received "$port" "send-$mode-$unit.log") "$DUMPS/$mode-$unit.txt" || differing+=("$mode/$unit")
    read -r gap fallen allowed short <<<"$(gaps "$RESULTS/send-$mode-$unit.arrivals" || echo -1 0 -1 98)"
    smaller() { awk -v a="$1" -v b="$2" 'BEGIN { exit ! (a < b) }'; }
    smaller "$gap" "$smallest" && smallest=$gap
    smaller "$allowed" "$smallest_allowed" && smallest_allowed=$allowed
    smaller "$most_fallen" "$fallen" && most_fallen=$fallen
    shorter=$((shorter + short))
}

# check_sends WHAT: the checks of the sends since start_sends.
check_sends() {
    check "$1 reached the stand-in as dump prints it (differing: ${differing[*]:-none})" \
        test ${#differing[@]} = 0 -a "$sends" -gt 0
    echo "the smallest pause between blocks by the kernel's stamps: $smallest ms; the queue's clock fell behind by up to $most_fallen ms during one send"
    check "every pause between blocks was at least 3 ms at the stand-in, allowing for its clock's fall (smallest $smallest_allowed ms)" \
        at_least_3ms "$smallest_allowed"
    # Where the host keeps the machine waiting, the allowance grows to several milliseconds; a
    # clock that falls behind shortens only the pauses it falls in, so pauses that are short
    # throughout show here all the same.
    check "at least 95 in 100 pauses are 3 ms or more by the kernel's stamps alone ($shorter of $((98 * sends)) shorter)" \
        test $((shorter * 20)) -le $((98 * sends))
}

# stop_stand_in PID: ends a stand-in and waits for it.
stop_stand_in() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
