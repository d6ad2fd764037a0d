# Helpers for the Windows program under Wine, on top of the end-to-end helpers of tests/e2e: each
# script has a Wine prefix of its own in its temp folder, so whatever Kelo.exe writes (settings,
# instance files, Windows' temp folder) stays there, and one wine server kept running for the
# whole script, so that each start of a program is quick.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
require wine wineserver

export WINEPREFIX="$E2E_TMP/wine" WINEARCH=win64 WINEDEBUG=-all
# No offer to install Mono or Gecko, and no ALSA (these machines have no sound): Kelo uses its
# simulated MIDI service here, as on Linux.
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"

wine_cleanup() {
    wineserver -k 2>/dev/null
    cleanup
}
trap wine_cleanup EXIT

# start_wine: makes the prefix and keeps its server running. Its output goes to a file: a server
# holding the test's output open would keep ctest waiting.
start_wine() {
    wineserver -p >"$E2E_TMP/wineserver.log" 2>&1
    wine wineboot -i >"$E2E_TMP/wineboot.log" 2>&1 || {
        echo "FAILED: the Wine prefix could not be made:" >&2
        cat "$E2E_TMP/wineboot.log" >&2
        exit 1
    }
}

# windows_path PATH: the Windows form of a Linux path, as Kelo.exe sees it.
windows_path() {
    winepath -w "$1" 2>/dev/null
}

# The prefix's folders that Windows names in %ProgramData% and %APPDATA%.
program_data() { echo "$WINEPREFIX/drive_c/ProgramData"; }
app_data() { echo "$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming"; }
