#!/usr/bin/env bash
# A person connects to a simulated surface and touches its controls (lines written to the file that
# KELO_SIM_INPUT names): the editor selects each touched control, and notices the surface being
# unplugged and plugged back. F2 opens the monitor.
# Usage: listening.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"

KELO=$1
INPUT="$E2E_TMP/surface-input"
: >"$INPUT"
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M" KELO_SIM_LOG="$E2E_TMP/sim.log" KELO_SIM_INPUT="$INPUT"

require import convert
start_window_manager || exit 1

start_kelo
check "the editor opens" test -n "$WINDOW"
check "Connect picks the simulated surface" connect_to_surface

SELECT1=$(select1)
REC1=$(rec1)
LISTENING=$(status_row)

echo "touch 25" >>"$INPUT"
check "touching strip 1's select button selects it in the editor" wait_until 10 differs_from select1 "$SELECT1"

echo "touch 1" >>"$INPUT"
check "touching strip 1's record button selects that one instead" wait_until 10 differs_from rec1 "$REC1"
check "and strip 1's select button is no longer selected" wait_until 10 same_as select1 "$SELECT1"

echo "unplug" >>"$INPUT"
check "the status line shows the surface gone" wait_until 10 differs_from status_row "$LISTENING"
echo "plug" >>"$INPUT"
check "and listening again once it is back" wait_until 10 same_as status_row "$LISTENING"

echo "touch 25" >>"$INPUT"
check "the surface is heard again after it came back" wait_until 10 differs_from select1 "$SELECT1"

click_at "$WINDOW" 760 60
press_in "$WINDOW" F2
check "F2 opens the monitor" wait_for_window "Monitor" "$KELO_PID"

finish
