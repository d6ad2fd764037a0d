# Helpers for driving the real Kelo binary under X as a person would.
# Each script runs on a display of its own (see tests/CMakeLists.txt) with a window manager,
# so title bars, focus and the close button behave as on a desktop.

set -u

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kelo-e2e.XXXXXX")
E2E_PIDS=()
E2E_FAILURES=0
E2E_PASSES=0
# Every wait's limit is multiplied by this: a machine that emulates its processor (the real MIDI
# path's virtual machine) runs the program many times slower. The waits end as soon as what they
# wait for is there, so a large factor costs nothing where things are quick.
E2E_SLOWNESS=${E2E_SLOWNESS:-1}

cleanup() {
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap cleanup EXIT

# Everything the program writes for the user stays inside this test's folder.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config" XDG_RUNTIME_DIR="$E2E_TMP/run"
export KELO_COMMON_CONFIG_DIR="$E2E_TMP/common"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# require PROGRAM...: ends the script as failed, naming each program it needs that is not
# installed, so that a missing tool never reads as a wrong result.
require() {
    local missing=() program
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 || missing+=("$program")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "FAILED: this test needs the program(s) ${missing[*]}, which are not installed (scripts/setup.sh lists the packages)" >&2
    exit 1
}

# start_window_manager: waits until the display answers, then starts openbox and waits until it
# manages the screen. On a busy machine openbox now and then fails to open a display that has just
# started; it is then started again.
start_window_manager() {
    require xdpyinfo openbox wmctrl xdotool xwininfo
    for _ in $(seq $((300 * E2E_SLOWNESS))); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    for _ in 1 2 3; do
        openbox >>"$E2E_TMP/openbox.log" 2>&1 &
        local pid=$!
        E2E_PIDS+=($pid)
        for _ in $(seq $((200 * E2E_SLOWNESS))); do
            wmctrl -m >/dev/null 2>&1 && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    echo "window manager did not start:" >&2
    cat "$E2E_TMP/openbox.log" >&2
    return 1
}

# find_window TITLE: the ids of the windows with that exact title. Not limited to mapped windows:
# asking each window whether it is mapped fails outright when one of them goes away meanwhile.
find_window() {
    xdotool search --name "^$1\$" 2>/dev/null
}

# wait_for_window TITLE [PID]: prints the id of the first window with that exact title, once it
# is on the screen (or gone again). A window has its title before it is mapped: the program paints
# a new dialog before it maps it, and a click meanwhile would reach the window below.
wait_for_window() {
    local title=$1 pid=${2:-}
    for _ in $(seq $((100 * E2E_SLOWNESS))); do
        local ids
        if [ -n "$pid" ]; then
            ids=$(xdotool search --pid "$pid" --name "^${title}\$" 2>/dev/null)
        else
            ids=$(find_window "$title")
        fi
        if [ -n "$ids" ]; then
            local id
            id=$(echo "$ids" | head -n 1)
            for _ in $(seq $((50 * E2E_SLOWNESS))); do
                xwininfo -id "$id" 2>/dev/null | grep -q "IsUnMapped" || break
                sleep 0.1
            done
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, trying every tenth of a second.
wait_until() {
    local deadline=$((SECONDS + $1 * E2E_SLOWNESS))
    shift
    while :; do
        "$@" && return 0
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# wait_for_exit PID SECONDS: waits for a child process; EXIT_CODE is its exit code, or "running".
# window_appears TITLE: true once a window has that title.
window_appears() {
    wait_for_window "$1" >/dev/null
}

# wait_for_window_to_close TITLE: true once no window has that title.
wait_for_window_to_close() {
    for _ in $(seq $((50 * E2E_SLOWNESS))); do
        [ -z "$(find_window "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

wait_for_exit() {
    local pid=$1 limit=$2
    EXIT_CODE=running
    for _ in $(seq $((limit * 10 * E2E_SLOWNESS))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
}

# start_kelo: starts $KELO and waits for its window; sets KELO_PID and WINDOW.
start_kelo() {
    "$KELO" >>"$E2E_TMP/kelo.log" 2>&1 &
    KELO_PID=$!
    E2E_PIDS+=($KELO_PID)
    WINDOW=$(wait_for_window "Vantel M/X Kelo v2.00" "$KELO_PID")
    # Managed by the window manager before anything is asked of it.
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null
    # The window may be found by its title a moment before it takes its size (on a busy machine).
    for _ in $(seq $((100 * E2E_SLOWNESS))); do
        [ -n "$WINDOW" ] || break
        [ "$(xwininfo -id "$WINDOW" 2>/dev/null | awk '/Width:/ { print $2 }')" -ge 700 ] 2>/dev/null && break
        sleep 0.1
    done
}

# centre_of WINDOW: the screen position of the window's centre, as "X Y". From xwininfo: xdotool
# counts a window manager's frame into the position of the window inside it.
centre_of() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                             /Width:/ { w = $2 } /Height:/ { h = $2 } END { print int(x + w / 2), int(y + h / 2) }'
}

# centres_match DX DY OX OY: a dialog's centre DX,DY lies within 2 pixels of its owner's centre OX,OY
# across, and within the height of a title bar (24 pixels) up and down: a window manager puts the
# frame of a new window with a title bar where the window asked to be, and the window itself that
# much lower.
centres_match() {
    [ $((($1 - $3) * ($1 - $3))) -le 4 ] && [ $((($2 - $4) * ($2 - $4))) -le 576 ]
}

# centred_over DIALOG OWNER: the dialog's centre matches its owner's (centres_match).
centred_over() {
    local dx dy ox oy
    read -r dx dy <<<"$(centre_of "$1")"
    read -r ox oy <<<"$(centre_of "$2")"
    echo "  centre $dx,$dy over $ox,$oy"
    centres_match "$dx" "$dy" "$ox" "$oy"
}

# press_in WINDOW KEY: presses KEY once WINDOW has the focus. A window that has just appeared
# gets the focus from the window manager a moment later; a person would not type before that.
press_in() {
    for _ in $(seq $((50 * E2E_SLOWNESS))); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
        sleep 0.1
    done
    xdotool key --clearmodifiers "$2"
}

# click_at WINDOW X Y: a click at a point of the window.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

# connect_to_surface: Connect, and the first surface of "Select your device".
connect_to_surface() {
    click_at "$WINDOW" 390 554
    local dialog
    dialog=$(wait_for_window "Select your device") || return 1
    eval "$(xdotool getwindowgeometry --shell --prefix DIALOG_ "$dialog")"
    # The connect button sits left of the cancel button, 10 pixels in from the bottom right.
    click_at "$dialog" $((DIALOG_WIDTH / 2 - 10)) $((DIALOG_HEIGHT - 25))
    wait_for_window_to_close "Select your device"
}

# pick_from_list X Y STEPS: opens the list at X,Y and moves STEPS items down from the current one.
# The keys wait for the list's window: a slow build (the sanitizers') opens it after a while.
pick_from_list() {
    local windows
    windows=$(xdotool search --onlyvisible --pid "$KELO_PID" 2>/dev/null | wc -l)
    click_at "$WINDOW" "$1" "$2"
    for _ in $(seq $((50 * E2E_SLOWNESS))); do
        [ "$(xdotool search --onlyvisible --pid "$KELO_PID" 2>/dev/null | wc -l)" -gt "$windows" ] && break
        sleep 0.1
    done
    for _ in $(seq "$3"); do xdotool key Down; sleep 0.05; done
    xdotool key Return
    sleep 0.3
}

# send_and_close_alert: Send Data, and its alert closed.
send_and_close_alert() {
    click_at "$WINDOW" 496 554
    local alert
    alert=$(wait_for_window "Send Mapping") || return 1
    xdotool windowactivate --sync "$alert" 2>/dev/null
    xdotool key Return
    wait_for_window_to_close "Send Mapping"
}

# start_kelo_through_xtrace: starts $KELO on a display of its own that xtrace relays to $DISPLAY,
# recording every request into $E2E_TMP/requests.txt; sets KELO_PID. Only the program talks
# through xtrace; the tools here look on the display itself.
start_kelo_through_xtrace() {
    local proxy=$((200 + RANDOM % 300))
    while [ -e "/tmp/.X11-unix/X$proxy" ]; do proxy=$((proxy + 1)); done
    xtrace -D ":$proxy" -d "$DISPLAY" -o "$E2E_TMP/requests.txt" >"$E2E_TMP/xtrace.log" 2>&1 &
    E2E_PIDS+=($!)
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$proxy" ] && break
        sleep 0.1
    done
    DISPLAY=":$proxy" "$KELO" >>"$E2E_TMP/kelo.log" 2>&1 &
    KELO_PID=$!
    E2E_PIDS+=($KELO_PID)
}

# kelo ARGUMENT...: runs the command line of $KELO with stdin from nowhere, for two minutes at most
# (times E2E_SLOWNESS); sets STATUS, OUT and ERR.
kelo() {
    timeout $((120 * E2E_SLOWNESS)) "$KELO" "$@" >"$E2E_TMP/out" 2>"$E2E_TMP/err.all" </dev/null
    STATUS=$?
    # A Debug build's JUCE names its version on stderr as it starts.
    grep -v '^JUCE v[0-9.]*$' "$E2E_TMP/err.all" >"$E2E_TMP/err"
    OUT=$(cat "$E2E_TMP/out")
    ERR=$(cat "$E2E_TMP/err")
}

# json EXPRESSION: the Python expression's value on the JSON document OUT holds, as d.
json() {
    python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$E2E_TMP/out" "$1"
}

# free_port: a TCP port of the loopback interface that nothing listens on just now.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

answers() {
    python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=2)' "$1" 2>/dev/null
}

# start_server DIR LOG SECONDS: serves DIR on a free loopback port, logging each request to LOG;
# sets SERVER_URL and SERVER_PID. The server ends by itself after SECONDS at the latest, so that
# it never outlives the test that started it.
start_server() {
    local port
    for _ in 1 2 3; do
        port=$(free_port)
        timeout "$3" python3 -m http.server --bind 127.0.0.1 "$port" --directory "$1" >>"$2" 2>&1 &
        SERVER_PID=$!
        E2E_PIDS+=($SERVER_PID)
        SERVER_URL="http://127.0.0.1:$port/"
        wait_until 10 answers "$SERVER_URL" && kill -0 "$SERVER_PID" 2>/dev/null && return 0
        # Another program took the port in the meantime: try another.
        kill "$SERVER_PID" 2>/dev/null
    done
    return 1
}


# choose_file TITLE PATH: types the path into the file dialog and confirms it.
choose_file() {
    local dialog
    dialog=$(wait_for_window "$1") || return 1
    click_at "$dialog" 300 436
    xdotool type --delay 5 "$2"
    # The first Return may only take the dialog to the file's folder.
    for _ in 1 2 3; do
        xdotool key Return
        sleep 0.5
        [ -z "$(find_window "$1")" ] && return 0
    done
    return 1
}

# --- The editor's picture, as the screen shows it.

# area X Y W H: a checksum of the pixels of that area of the editor's window.
area() {
    import -window "$WINDOW" "$E2E_TMP/window.png" 2>/dev/null &&
        convert "$E2E_TMP/window.png" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -d' ' -f1
}

# The select button of strip 1 (control 25) and the record button of strip 1 (control 1), and
# the first row of the status line.
select1() { area 84 290 16 14; }
rec1() { area 86 420 14 14; }
status_row() { area 772 497 160 14; }

# differs_from AREA SUM, same_as AREA SUM: the area's checksum now against one taken before.
differs_from() { [ "$("$1")" != "$2" ]; }
same_as() { [ "$("$1")" = "$2" ]; }

editor_size() {
    xwininfo -id "$WINDOW" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

editor_has_its_size() {
    [ "$(editor_size)" = 1000x576 ]
}

# --- The firmware upgrade wizard.

WARNING="Firmware Upgrade v1.04 About To Start"
WIZARD_TITLE="Orvel Firmware Upgrade"
PORTS="Choose Your Orvel Device"
CHOOSER="Choose The Firmware File"
SKY_BLUE="#87CEEB" # the filled part of the wizard's progress bar
WIZARD= WIZARD_WIDTH=0 UPGRADE_RESULT=none

# padded SOURCE TARGET: the image the loader keeps of SOURCE, zero-padded to whole 512-byte blocks.
padded() {
    cp "$1" "$2"
    truncate -s $((($(stat -c %s "$1") + 511) / 512 * 512)) "$2"
}

# await_window TITLE SECONDS: like wait_for_window, for what may take longer than its ten seconds.
await_window() {
    local deadline=$((SECONDS + $2 * E2E_SLOWNESS)) ids
    while :; do
        ids=$(find_window "$1")
        if [ -n "$ids" ]; then
            echo "$ids" | head -n 1
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

window_exists() {
    xwininfo -id "$1" >/dev/null 2>&1
}

window_gone() {
    ! window_exists "$1"
}

window_appears_now() {
    [ -n "$(find_window "$1")" ]
}

# open_wizard: the editor's Firmware Upgrade button, then OK on the warning; sets WIZARD.
open_wizard() {
    WIZARD=
    click_at "$WINDOW" 112 554
    local warning
    warning=$(wait_for_window "$WARNING") || return 1
    press_in "$warning" Return
    WIZARD=$(wait_for_window "$WIZARD_TITLE") || return 1
    eval "$(xdotool getwindowgeometry --shell --prefix WIZARD_ "$WIZARD")"
}

# click_step N: the button of step N (1 to 5) in the row of steps.
click_step() {
    click_at "$WIZARD" $((17 + 96 * ($1 - 1) + 45)) 102
}

# bar_colour_at PERCENT: the colour of the progress bar that far along, in a row above its text.
bar_colour_at() {
    local x=$((40 + (WIZARD_WIDTH - 80) * $1 / 100))
    [ -n "$WIZARD" ] || return 1
    timeout $((10 * E2E_SLOWNESS)) import -window "$WIZARD" -crop "1x1+$x+39" -depth 8 txt:- | awk 'NR == 2 { print $3 }'
}

# at_progress PERCENT: the bar is filled up to PERCENT, give or take a little; each finished step
# fills a fifth. The bar is only repainted once the wizard's step is over.
at_progress() {
    [ "$(bar_colour_at $(($1 - 8)))" = "$SKY_BLUE" ] && [ "$(bar_colour_at $(($1 + 8)))" != "$SKY_BLUE" ]
}

# dialog_button DIALOG N: the first or second of the two buttons at the bottom left of the
# wizard's small dialogs, 100 pixels wide each, starting 10 pixels left of the edge.
dialog_button() {
    eval "$(xdotool getwindowgeometry --shell --prefix DIALOG_ "$1")"
    click_at "$1" $((-10 + 100 * ($2 - 1) + 50)) $((DIALOG_HEIGHT - 25))
}

# pick_port: confirms the port dialog with its first entry, which comes selected.
pick_port() {
    local dialog
    dialog=$(wait_for_window "$PORTS") || return 1
    dialog_button "$dialog" 2
    wait_for_window_to_close "$PORTS"
}

wizard_title_is() {
    [ "$(xdotool getwindowname "$WIZARD" 2>/dev/null)" = "$1" ]
}

# upgrade_alert: true while the alert that ends an upload is up; UPGRADE_RESULT is its title.
upgrade_alert() {
    local title
    for title in "Firmware Upgrade Success" "Firmware Upgrade Error"; do
        if [ -n "$(find_window "$title")" ]; then
            UPGRADE_RESULT=$title
            return 0
        fi
    done
    return 1
}

# upgrade: clicks Upgrade, waits for the alert that ends the upload and closes it with Return.
upgrade() {
    UPGRADE_RESULT=none
    click_step 5
    wait_until 60 upgrade_alert || return
    press_in "$(find_window "$UPGRADE_RESULT" | head -n 1)" Return
    wait_for_window_to_close "$UPGRADE_RESULT"
}

check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        E2E_PASSES=$((E2E_PASSES + 1))
    else
        echo "FAILED: $what" >&2
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
}

finish() {
    echo "$E2E_PASSES passed, $E2E_FAILURES failed"
    [ "$E2E_FAILURES" -eq 0 ]
}
