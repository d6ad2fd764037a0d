#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a temporary folder and starts the
# unpacked program with simulated surfaces: its window appears, its files lie where the install
# rules put them, the desktop entry and AppStream file pass their validators, lintian finds nothing
# to warn of, the manual page formats without a warning and the bash completion completes.
# Usage: deb_package.sh BUILD_FOLDER
source "$(dirname "$0")/../e2e/lib.sh"
require cpack dpkg-deb dpkg-parsechangelog od desktop-file-validate appstreamcli xprop lintian man gzip
# lintian and man unpack and format in the temporary folder.
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"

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
    usr/share/doc/kelo/copyright usr/share/doc/kelo/changelog.gz usr/share/man/man1/kelo.1.gz \
    usr/share/bash-completion/completions/kelo usr/share/mime/packages/kelo.xml \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/kelo.png; do
    check "the package holds /$file" test -f "$ROOT/$file"
done
check "the program is executable" test -x "$ROOT/usr/bin/kelo"
check "the 256 pixel icon is 256 pixels wide" \
    test "$(od -An -tu1 -j16 -N8 "$ROOT/usr/share/icons/hicolor/256x256/apps/kelo.png" | tr -s ' ')" = " 0 0 1 0 0 0 1 0"
check "the desktop entry is valid" desktop-file-validate "$ROOT/usr/share/applications/kelo.desktop"
check "the AppStream file is valid" appstreamcli validate --no-net "$ROOT/usr/share/metainfo/invalid.orvel_audio.Kelo.metainfo.xml"

# Debian's own checker of packages: any error or warning fails; its informational tags are shown.
lintian -I --fail-on error,warning "$DEB" >"$E2E_TMP/lintian.log" 2>&1
LINTIAN_STATUS=$?
cat "$E2E_TMP/lintian.log"
check "lintian ends with 0 on the package" test "$LINTIAN_STATUS" = 0
check "lintian reports no error and no warning" bash -c "! grep -q '^[EW]: ' '$E2E_TMP/lintian.log'"

VERSION=$(dpkg-deb -f "$DEB" Version)
gzip -dc "$ROOT/usr/share/doc/kelo/changelog.gz" >"$E2E_TMP/changelog"
check "the changelog's entry is of the package's version ($VERSION)" \
    test "$(dpkg-parsechangelog -l "$E2E_TMP/changelog" -S Version)" = "$VERSION"
check "the copyright file names the licence and the system's copy of its text" \
    bash -c "grep -qx 'License: GPL-3+' '$ROOT/usr/share/doc/kelo/copyright' &&
        grep -qF '/usr/share/common-licenses/GPL-3' '$ROOT/usr/share/doc/kelo/copyright'"

# The manual page as lintian formats it: man prints no warning, and the page tells of each verb,
# the exit statuses and the environment.
MANPAGE="$ROOT/usr/share/man/man1/kelo.1.gz"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$MANPAGE" >/dev/null 2>"$E2E_TMP/man.log"
MAN_STATUS=$?
cat "$E2E_TMP/man.log"
check "the manual page formats without a warning" test "$MAN_STATUS" = 0 -a ! -s "$E2E_TMP/man.log"
LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$MANPAGE" 2>&1 | sed 's/.\x08//g' >"$E2E_TMP/man.txt"
for text in "kelo open FILE" "kelo FILE" "kelo ports" "kelo show FILE" "kelo dump" "kelo send" "kelo diff FILE FILE" "kelo picture" "kelo monitor" "kelo firmware list" "kelo firmware upgrade" \
    "kelo help [VERB]" "--map FILE" "--realtime" "pro-tools       HUI" "user-defined    User Defined (MCP)" \
    "EXIT STATUS" "KELO_MIDI=simulated" KELO_SIM_DEVICES KELO_SIM_LOG KELO_SIM_FAULT KELO_SIM_INPUT KELO_FIRMWARE_SERVER "Kelo $VERSION"; do
    check "the manual page tells of $text" grep -qF -- "$text" "$E2E_TMP/man.txt"
done

# The bash completion: it parses, sourcing it makes bash complete kelo, and it completes verbs,
# options and values, and files by their extension.
COMPLETION="$ROOT/usr/share/bash-completion/completions/kelo"
check "the bash completion parses" bash -n "$COMPLETION"
check "sourcing the bash completion defines a completion for kelo" bash -c "source '$COMPLETION' && complete -p kelo >/dev/null"
mkdir -p "$E2E_TMP/files/folder"
touch "$E2E_TMP/files/"{live.kelo,notes.txt,overlay.png,vantel_m_v1.10.bin}
# complete_line LINE: what bash offers for the last word of LINE (empty after a space), sorted, on
# one line in the order of bytes; run through the function that complete -p names for kelo, in
# the folder of files.
complete_line() {
    (cd "$E2E_TMP/files" && bash -c '
        source "$1"
        set -f
        COMP_WORDS=($2)
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$2 COMP_POINT=${#2}
        function=$(complete -p kelo | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
        "$function" kelo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$COMPLETION" "$1") | LC_ALL=C sort | paste -sd ' '
}
while IFS='|' read -r line expected; do
    got=$(complete_line "$line")
    [ "$got" = "$expected" ] || echo "\"$line\" completes with: $got" >&2
    check "\"$line\" completes with: $expected" test "$got" = "$expected"
done <<'CASES'
kelo |diff dump firmware folder help live.kelo monitor open picture ports send show
kelo l|live.kelo
kelo --|--help --version
kelo --version --|--json
kelo help |diff dump firmware monitor open picture ports send show
kelo open |folder live.kelo
kelo help firmware |history list upgrade
kelo firmware |history list upgrade
kelo firmware list --|--help --json --port --product
kelo firmware upgrade --|--allow-older --catalogue --file --force --help --json --latest --port --product --yes
kelo firmware upgrade --port X --yes --|--allow-older --catalogue --file --force --help --json --latest --product
kelo firmware history --|--help --json
kelo ports --|--help --json
kelo monitor --|--count --help --json --map --port --realtime
kelo monitor --port X --count |
kelo monitor --port X --map |folder live.kelo
kelo send live.kelo --|--help --jog-page --json --mode --port --unit
kelo dump --mode |Ableton\ Live HUI Logic\ Pro MCP Studio\ One User\ Defined\ \(MCP\) ableton-live audition bitwig cubase logic nuendo pro-tools reaper reason samplitude sonar studio-one user-defined
kelo send --mode s|Studio\ One samplitude sonar studio-one
kelo dump --mode h|HUI
kelo dump --mode Mc|MCP
kelo dump --mode user|User\ Defined\ \(MCP\) user-defined
kelo dump --mode "Ab|Ableton Live ableton-live
kelo send live.kelo --unit |m x
kelo dump --mode cubase --jog-page |0 1 2
kelo show |folder live.kelo
kelo dump --unit x |folder live.kelo
kelo firmware upgrade --port X --file |folder vantel_m_v1.10.bin
kelo diff |folder live.kelo
kelo diff live.kelo |folder live.kelo
kelo diff live.kelo live.kelo |
kelo diff live.kelo --|--help --jog-page --json --unit
kelo picture |folder live.kelo
kelo picture live.kelo |folder overlay.png
kelo picture --mode logic |folder overlay.png
kelo picture live.kelo overlay.png |
kelo picture --|--help --jog-page --mode --unit
CASES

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
