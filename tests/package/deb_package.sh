#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary folder and starts the
# unpacked program with simulated surfaces: its window appears, its files lie where the install
# rules put them, and the desktop entry and AppStream file pass their validators.
# Usage: deb_package.sh BUILD_FOLDER
source "$(dirname "$0")/../e2e/lib.sh"
require cpack dpkg-deb od desktop-file-validate appstreamcli xprop

BUILD=$1
ROOT="$E2E_TMP/root"

cpack --config "$BUILD/CPackConfig.cmake" -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 || {
    cat "$E2E_TMP/cpack.log" >&2
    exit 1
}
DEB=$(ls "$E2E_TMP"/package/kelo_*.deb)
check "one package is built" test "$(echo "$DEB" | wc -l)" -eq 1 -a -f "$DEB"

DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
check "its dependencies come from the libraries the program links" \
    bash -c "grep -q 'libc6 (>=' <<<'$DEPENDS' && grep -q 'libcurl' <<<'$DEPENDS' && grep -q 'libfreetype' <<<'$DEPENDS'"

dpkg-deb -x "$DEB" "$ROOT"
for file in usr/bin/kelo usr/share/applications/kelo.desktop usr/share/metainfo/invalid.orvel_audio.Kelo.metainfo.xml \
    usr/share/doc/kelo/copyright usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/kelo.png; do
    check "the package holds /$file" test -f "$ROOT/$file"
done
check "the program is executable" test -x "$ROOT/usr/bin/kelo"
check "the 256 pixel icon is 256 pixels wide" \
    test "$(od -An -tu1 -j16 -N8 "$ROOT/usr/share/icons/hicolor/256x256/apps/kelo.png" | tr -s ' ')" = " 0 0 1 0 0 0 1 0"
check "the desktop entry is valid" desktop-file-validate "$ROOT/usr/share/applications/kelo.desktop"
check "the AppStream file is valid" appstreamcli validate --no-net "$ROOT/usr/share/metainfo/invalid.orvel_audio.Kelo.metainfo.xml"

start_window_manager || exit 1
export KELO_MIDI=simulated
KELO="$ROOT/usr/bin/kelo"
start_kelo
check "the unpacked program opens its window with its title" test -n "$WINDOW"
# Desktops tie a running window to its menu entry (and icon) through the window's class.
WM_CLASS=$(xprop -id "$WINDOW" WM_CLASS | sed 's/.*= "\([^"]*\)".*/\1/')
check "the window's class ($WM_CLASS) is the one the menu entry names" \
    grep -qxF "StartupWMClass=$WM_CLASS" "$ROOT/usr/share/applications/kelo.desktop"
press_in "$WINDOW" Escape
wait_for_exit "$KELO_PID" 10
check "and ends with 0" test "$EXIT_CODE" = 0

finish
