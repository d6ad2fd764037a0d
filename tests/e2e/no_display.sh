#!/usr/bin/env bash
# Without an X display (DISPLAY unset, as over SSH, or naming a display that does not exist) the
# program says so and ends at once with a failure, touching no settings.
# Usage: no_display.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"

KELO=$1

# A display number that no server here serves.
MISSING=":$((4000 + RANDOM % 1000))"
while [ -e "/tmp/.X11-unix/X${MISSING#:}" ]; do MISSING=":$((${MISSING#:} + 1))"; done

# Settings of an earlier run, which must stay exactly as they are.
mkdir -p "$KELO_COMMON_CONFIG_DIR/OrvelAudio/Vtl" "$XDG_CONFIG_HOME"
echo "earlier settings" >"$KELO_COMMON_CONFIG_DIR/OrvelAudio/Vtl/Vtl.conf"
settings_state() {
    find "$KELO_COMMON_CONFIG_DIR" "$XDG_CONFIG_HOME" | sort
    cat "$KELO_COMMON_CONFIG_DIR/OrvelAudio/Vtl/Vtl.conf"
}
BEFORE=$(settings_state)

for case in unset "$MISSING"; do
    : >"$E2E_TMP/kelo.log"
    if [ "$case" = unset ]; then
        env -u DISPLAY "$KELO" >"$E2E_TMP/kelo.out" 2>"$E2E_TMP/kelo.log" &
        expected="kelo: cannot open the X display: DISPLAY is not set"
    else
        DISPLAY=$case "$KELO" >"$E2E_TMP/kelo.out" 2>"$E2E_TMP/kelo.log" &
        expected="kelo: cannot open the X display \"$case\""
    fi
    pid=$!
    E2E_PIDS+=($pid)
    wait_for_exit "$pid" 20
    check "display $case: the program ends by itself (exit $EXIT_CODE)" test "$EXIT_CODE" != running
    check "display $case: with a failure status, not a crash" test "$EXIT_CODE" = 1
    check "display $case: it says why on stderr" grep -qxF "$expected" "$E2E_TMP/kelo.log"
    check "display $case: the settings are untouched" test "$(settings_state)" = "$BEFORE"
    check "display $case: no instance files are left" test -z "$(ls -A "$XDG_RUNTIME_DIR")"
    kill "$pid" 2>/dev/null
done

finish
