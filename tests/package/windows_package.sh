#!/usr/bin/env bash
# Makes the Windows package with scripts/package-windows into a temporary folder and tries it under
# Wine, in a Wine prefix of its own there: the zip holds exactly the portable files and its
# programs run; Kelo.exe's version resource reads as the program's version; the installer, run
# silently, installs the files, the Start-menu entry, the .kelo association (which starts the
# editor) and the entry of Add/Remove Programs; the uninstaller named there, run silently, takes
# all of it away and leaves the user's settings and mapping files.
# Usage: windows_package.sh SOURCE_FOLDER LINUX_PROGRAM COPYRIGHT
# It skips (77) when the Windows build has never been configured, unless CI is set: making that
# build from nothing takes most of an hour.
# The libraries built for Windows lie in the user's cache (scripts/windows.sh), which the home of
# the test's own, below, would hide.
export KELO_WINDOWS_CACHE="${KELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelo-windows}"
source "$(dirname "$0")/../e2e/lib.sh"

SOURCE=$1
LINUX_KELO=$2
COPYRIGHT=$3

if [ ! -f "$SOURCE/build-windows/CMakeCache.txt" ] && [ -z "${CI:-}" ]; then
    echo "SKIPPED: there is no Windows build in $SOURCE/build-windows yet; scripts/package-windows makes it"
    exit 77
fi

require wine wineboot wineserver winepath makensis zip unzip convert python3 x86_64-w64-mingw32-strip xdotool cmp
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"

export WINEPREFIX="$E2E_TMP/wine" KELO_WINEPREFIX="$E2E_TMP/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko prompt; no menu entries or MIME types of the Linux desktop for what is installed
# in the prefix (winemenubuilder would write them into $HOME); no ALSA.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv=d"
trap 'wineserver -k 2>/dev/null; cleanup' EXIT

VERSION=$("$LINUX_KELO" --version | sed -n 's/^kelo //p')
[ -n "$VERSION" ] || {
    echo "FAILED: $LINUX_KELO --version gives no version" >&2
    exit 1
}
echo "version: $VERSION"

started=$SECONDS
bash "$SOURCE/scripts/package-windows" --output "$E2E_TMP/dist" >"$E2E_TMP/package.log" 2>&1 || {
    cat "$E2E_TMP/package.log" >&2
    exit 1
}
echo "scripts/package-windows: $((SECONDS - started)) s"
SETUP="$E2E_TMP/dist/Kelo-$VERSION-setup.exe"
ZIP="$E2E_TMP/dist/Kelo-$VERSION-windows-x64.zip"
check "the output is the installer and the zip of version $VERSION" \
    test "$(ls "$E2E_TMP/dist" | paste -sd ' ')" = "Kelo-$VERSION-setup.exe Kelo-$VERSION-windows-x64.zip"

# The portable zip.
check "the zip holds exactly the programs, README.txt and LICENSE.txt in one folder" \
    test "$(unzip -Z1 "$ZIP" | sort | paste -sd ' ')" = \
    "Kelo-$VERSION/ Kelo-$VERSION/Kelo.exe Kelo-$VERSION/LICENSE.txt Kelo-$VERSION/README.txt Kelo-$VERSION/kelo.com"
unzip -q "$ZIP" -d "$E2E_TMP/portable"
PORTABLE="$E2E_TMP/portable/Kelo-$VERSION"
check "README.txt tells of kelo.com, the settings and the version, in Windows' lines" \
    bash -c "grep -q 'kelo dump --mode logic' '$PORTABLE/README.txt' && grep -qF '%APPDATA%\\OrvelAudio\\Vtl\\Vtl.conf' '$PORTABLE/README.txt' &&
        grep -q '^Kelo $VERSION for Windows' '$PORTABLE/README.txt' && ! grep -qv \$'\\r\$' '$PORTABLE/README.txt'"
check "LICENSE.txt is the GPL's text, in Windows' lines" \
    bash -c "grep -q 'GNU GENERAL PUBLIC LICENSE' '$PORTABLE/LICENSE.txt' && ! grep -qv \$'\\r\$' '$PORTABLE/LICENSE.txt' &&
        test \"\$(tr -d '\\r' <'$PORTABLE/LICENSE.txt' | md5sum)\" = \"\$(md5sum <'$SOURCE/LICENSE')\""

# The version resource, as Windows reads it from the file.
NUMERIC=$(echo "$VERSION" | awk -F. '{ printf "%d.%d.0.0", $1, $2 }')
python3 "$SOURCE/packaging/windows/version_info.py" "$PORTABLE/Kelo.exe" >"$E2E_TMP/version-info.txt"
cat "$E2E_TMP/version-info.txt"
while IFS='|' read -r field expected; do
    got=$(sed -n "s/^$field=//p" "$E2E_TMP/version-info.txt")
    check "Kelo.exe's version resource gives $field: $expected" test "$got" = "$expected"
done <<CASES
FILEVERSION|$NUMERIC
PRODUCTVERSION|$NUMERIC
FileVersion|$VERSION
ProductVersion|$VERSION
ProductName|Kelo
FileDescription|Kelo
CompanyName|Orvel Audio
LegalCopyright|$COPYRIGHT
CASES
for program in Kelo.exe kelo.com; do
    check "$program is stripped" test "$(python3 "$SOURCE/packaging/windows/version_info.py" "$PORTABLE/$program" Symbols)" = 0
done

started=$SECONDS
wineboot -i >"$E2E_TMP/wineboot.log" 2>&1
wineserver -w
echo "Wine prefix made: $((SECONDS - started)) s"

# unix_path VARIABLE: where a Windows environment variable of the prefix points, as a Linux path.
unix_path() {
    winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"
}

check "the zip's Kelo.exe prints the version" test "$(wine "$PORTABLE/Kelo.exe" --version)" = "kelo $VERSION"
check "the zip's kelo.com prints the version" test "$(wine "$PORTABLE/kelo.com" --version)" = "kelo $VERSION"

# The user's own files, which no install or uninstall may touch.
APPDATA=$(unix_path APPDATA)
PROGRAMDATA=$(unix_path ProgramData)
DOCUMENTS=$(unix_path PUBLIC)/Documents
mkdir -p "$APPDATA/OrvelAudio/Vtl" "$DOCUMENTS"
echo '<?xml version="1.0" encoding="UTF-8"?><PROPERTIES/>' >"$APPDATA/OrvelAudio/Vtl/Vtl.conf"
echo '<?xml version="1.0" encoding="UTF-8"?><!-- a mapping of the user -->' >"$DOCUMENTS/live.kelo"
cp "$APPDATA/OrvelAudio/Vtl/Vtl.conf" "$E2E_TMP/settings-before"
cp "$DOCUMENTS/live.kelo" "$E2E_TMP/mapping-before"

started=$SECONDS
wine "$SETUP" /S
SETUP_STATUS=$?
wineserver -w
echo "silent install: $((SECONDS - started)) s"
check "the installer ends with 0" test "$SETUP_STATUS" = 0

INSTDIR="$(unix_path ProgramW6432)/Kelo"
SHORTCUT="$PROGRAMDATA/Microsoft/Windows/Start Menu/Programs/Kelo.lnk"
check "Program Files\\Kelo holds exactly the programs, README.txt, LICENSE.txt and the uninstaller" \
    test "$(ls "$INSTDIR" 2>/dev/null | paste -sd ' ')" = "Kelo.exe LICENSE.txt README.txt Uninstall.exe kelo.com"
check "the installed Kelo.exe is the zip's" cmp -s "$INSTDIR/Kelo.exe" "$PORTABLE/Kelo.exe"
check "the installed kelo.com prints the version" \
    test "$(wine 'C:\Program Files\Kelo\kelo.com' --version)" = "kelo $VERSION"
check "the Start menu of all users has Kelo, pointing at the installed Kelo.exe" \
    bash -c "test -f '$SHORTCUT' && grep -aqF 'C:\\Program Files\\Kelo\\Kelo.exe' '$SHORTCUT'"

# reg_value KEY NAME: the registry value's type and data as "TYPE DATA" (NAME empty: the key's
# default value); nothing when the key or the value is missing.
reg_value() {
    local query=(/v "$2")
    [ -z "$2" ] && query=(/ve)
    wine reg query "$1" "${query[@]}" 2>/dev/null | tr -d '\r' |
        sed -n "s/^    \(${2:-(Default)}\)    \(REG_[A-Z_]*\)    \(.*\)\$/\2 \3/p"
}
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelo'
while IFS='|' read -r key name expected; do
    got=$(reg_value "$key" "$name")
    [ "$got" = "$expected" ] || echo "$key ${name:-(default)}: $got" >&2
    check "$key ${name:-(default)} is $expected" test "$got" = "$expected"
done <<CASES
HKCR\\.kelo||REG_SZ Kelo.Mapping
HKLM\\Software\\Classes\\.kelo||REG_SZ Kelo.Mapping
HKCR\\Kelo.Mapping\\DefaultIcon||REG_SZ "C:\\Program Files\\Kelo\\Kelo.exe",0
HKCR\\Kelo.Mapping\\shell\\open\\command||REG_SZ "C:\\Program Files\\Kelo\\Kelo.exe" "%1"
$UNINSTALL|DisplayName|REG_SZ Kelo
$UNINSTALL|DisplayVersion|REG_SZ $VERSION
$UNINSTALL|Publisher|REG_SZ Orvel Audio
$UNINSTALL|DisplayIcon|REG_SZ "C:\\Program Files\\Kelo\\Kelo.exe",0
$UNINSTALL|UninstallString|REG_SZ "C:\\Program Files\\Kelo\\Uninstall.exe"
$UNINSTALL|QuietUninstallString|REG_SZ "C:\\Program Files\\Kelo\\Uninstall.exe" /S
CASES
# In kilobytes, as Add/Remove Programs reads it: the installed files' size.
SIZE=$(reg_value "$UNINSTALL" EstimatedSize)
FILES_KB=$(($(cat "$INSTDIR"/* | wc -c) / 1024))
check "EstimatedSize ($SIZE) is the installed files' size in kilobytes ($FILES_KB)" \
    test "${SIZE% *}" = REG_DWORD -a "$((${SIZE#* }))" -ge "$FILES_KB" -a "$((${SIZE#* }))" -le "$((FILES_KB + 8))"

# Opening a mapping file as Explorer does starts the editor with the file, and the editor quits on Escape.
start_window_manager || exit 1
KELO_MIDI=simulated wine start 'C:\users\Public\Documents\live.kelo' >>"$E2E_TMP/kelo.log" 2>&1
WINDOW=$(wait_for_window "Vantel M/X Kelo v$VERSION")
check "opening a .kelo file starts the editor" test -n "$WINDOW"
if [ -n "$WINDOW" ]; then
    # The association hands the editor the file, which holds no mapping: Load File's refusal shows.
    ALERT=$(wait_for_window "Load Mapping")
    check "the editor is given the file, and says why it cannot load this one" test -n "$ALERT"
    [ -n "$ALERT" ] && press_in "$ALERT" Return && wait_for_window_to_close "Load Mapping"
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
    press_in "$WINDOW" Escape
    check "and the editor quits on Escape" wait_for_window_to_close "Vantel M/X Kelo v$VERSION"
fi
wineserver -w

# The uninstaller as Add/Remove Programs starts it for a silent removal. It copies itself away and
# starts the copy, so the removal ends with the prefix's last process.
QUIET=$(reg_value "$UNINSTALL" QuietUninstallString)
QUIET=${QUIET#REG_SZ }
UNINSTALLER=$(echo "$QUIET" | sed -n 's/^"\([^"]*\)" \/S$/\1/p')
started=$SECONDS
wine "$UNINSTALLER" /S
wineserver -w
echo "silent uninstall: $((SECONDS - started)) s"

check "the uninstaller leaves no Program Files\\Kelo" test ! -e "$INSTDIR"
check "the uninstaller leaves no Start-menu entry" test ! -e "$SHORTCUT"
for key in 'HKCR\.kelo' 'HKLM\Software\Classes\.kelo' 'HKLM\Software\Classes\Kelo.Mapping' "$UNINSTALL"; do
    check "the uninstaller leaves no $key" bash -c "! wine reg query '$key' >/dev/null 2>&1"
done
check "the user's settings file is left as it was" cmp -s "$APPDATA/OrvelAudio/Vtl/Vtl.conf" "$E2E_TMP/settings-before"
check "the settings file the editor wrote for all users is left" test -s "$PROGRAMDATA/OrvelAudio/Vtl/Vtl.conf"
check "the user's mapping file is left as it was" cmp -s "$DOCUMENTS/live.kelo" "$E2E_TMP/mapping-before"

finish
