#!/usr/bin/env bash
# A person upgrades the firmware of a simulated Vantel M with the wizard: once with the version the
# firmware server offers, once with a file from the disk when the server has nothing for the
# surface, and once picking a file made for another model while the server cannot be reached.
# Usage: firmware_upgrade.sh PATH_TO_KELO
source "$(dirname "$0")/lib.sh"
# import (ImageMagick) reads the progress bar's colour off the screen.
require import python3 sha256sum timeout

KELO=$1
export KELO_MIDI=simulated KELO_SIM_DEVICES="Vantel M"
# The program's temporary files, the download among them, stay in this test's folder as well.
export TMPDIR="$E2E_TMP/tmp"
mkdir -p "$TMPDIR"

CONNECTED_TITLE="Firmware Upgrade: Vantel M"
VERSIONS="Firmware Version"
UPGRADE_REQUEST="Vantel M <- F0 1D 03 00 75 00 7F 7F F7" # product 117 asked into its loader
WINDOW= SERVER_PID=

start_window_manager || exit 1

stop_server() {
    kill "$SERVER_PID" 2>/dev/null
    wait "$SERVER_PID" 2>/dev/null
}

# catalogue_entry PID NAME VERSION FILE [SHA256]: one entry of firmware.xml.
catalogue_entry() {
    printf '<firmware pid="%s" name="%s" version="%s" fw="%s"' "$1" "$2" "$3" "$4"
    [ -n "${5:-}" ] && printf ' sha256="%s"' "$5"
    printf '/>'
}

# catalogue_notice_closes: the alert that says why Select Version offers a file instead of the
# catalogue's versions comes first; Return closes it.
catalogue_notice_closes() {
    local notice
    notice=$(wait_for_window "Firmware Catalogue") || return 1
    press_in "$notice" Return
    wait_for_window_to_close "Firmware Catalogue"
}

# firmware_file NAME EXPECTED: a 1500-byte firmware file NAME in the downloads folder, its path
# printed, and the image the loader will keep of it in EXPECTED.
firmware_file() {
    local file="$E2E_TMP/downloads/$1"
    mkdir -p "$E2E_TMP/downloads"
    head -c 1500 /dev/urandom >"$file"
    padded "$file" "$2"
    echo "$file"
}

# The answers the loader gives to an upload of SIZE bytes: connected, erased, one per block, reset.
expected_answers() {
    echo "90 7F 00"
    echo "90 00 00"
    for _ in $(seq $((($1 + 511) / 512))); do echo "90 01 00"; done
    echo "90 02 00"
}

loader_answers() {
    grep '^Orvel firmware upgrade -> ' "$KELO_SIM_LOG" | cut -d ' ' -f 5-
}

# --- The wizard (its common steps are in lib.sh).

# click_step_until_window N TITLE: clicks step N every two seconds, as a person would whose click
# came while the step before was still ending, until a window of that title opens.
click_step_until_window() {
    for _ in $(seq 10); do
        click_step "$1"
        wait_until 2 window_appears_now "$2" && return 0
    done
    return 1
}

# question_is_up: a question of the wizard's own title stands beside the wizard.
question_is_up() {
    [ -n "$(find_window "Firmware Upgrade" | grep -vx "$WIZARD")" ]
}

upgrade_mode_requested() {
    grep -qxF "$UPGRADE_REQUEST" "$KELO_SIM_LOG" 2>/dev/null
}

# choose_version: Load in the version dialog, which comes with the first version selected.
choose_version() {
    local dialog
    dialog=$(await_window "$VERSIONS" 30) || return 1
    dialog_button "$dialog" 1
    wait_for_window_to_close "$VERSIONS"
}

# upgrade_reaches_the_loader WHAT EXPECTED: an upgrade of a 1500-byte file that succeeds, the
# loader's answers to every stage, and the image it holds, EXPECTED (WHAT, zero-padded).
upgrade_reaches_the_loader() {
    upgrade
    check "Upgrade ends with its success alert (was: $UPGRADE_RESULT)" test "$UPGRADE_RESULT" = "Firmware Upgrade Success"
    check "the loader answered the connect, the erase, each of 3 blocks and the reset" \
        test "$(loader_answers)" = "$(expected_answers 1500)"
    check "the surface holds $1, zero-padded to whole blocks" cmp "$2" "$KELO_SIM_LOG.image"
}

# upgrade_is_refused: clicking Upgrade starts no upload; no alert comes within a few seconds.
upgrade_is_refused() {
    UPGRADE_RESULT=none
    click_step 5
    ! wait_until 3 upgrade_alert
}

# editor_opens: starts the program and checks its window, which must be of its size to be used.
# The window may be found by its title a moment before it takes that size.
editor_opens() {
    WIZARD=
    start_kelo
    check "the editor opens" test -n "$WINDOW"
    [ -n "$WINDOW" ] || return 1
    check "its client area becomes 1000 x 576" wait_until 10 editor_has_its_size
    editor_has_its_size || { echo "the editor stayed at $(editor_size)" >&2; return 1; }
}

# The steps a person takes up to the choice of the firmware, checked as they go.
connect_erase_activate() {
    check "Firmware Upgrade opens the wizard after its warning" open_wizard
    [ -n "$WIZARD" ] || return 1
    click_step 1
    check "Connect offers the surface's port" pick_port
    check "the wizard's title names the connected surface" wait_until 10 wizard_title_is "$CONNECTED_TITLE"
    check "step 1 of 5 is done" wait_until 15 at_progress 20
    click_step 2
    check "Erase asks the surface into its firmware loader" wait_until 10 upgrade_mode_requested
    check "step 2 of 5 is done" wait_until 15 at_progress 40
    click_step 3
    check "Activate offers the loader's port" pick_port
    check "step 3 of 5 is done" wait_until 15 at_progress 60
    at_progress 60
}

# quit: Escape closes the wizard, then Escape ends the program. A part that stopped at a failure
# leaves the program to be ended here, so that the next part starts afresh.
quit() {
    if [ -n "$WIZARD" ]; then
        press_in "$WIZARD" Escape
        # With the device left in its loader the wizard asks first; Return closes it all the same.
        local question=
        for _ in $(seq 30); do
            question=$(find_window "Firmware Upgrade Not Finished")
            [ -n "$question" ] && break
            window_gone "$WIZARD" && break
            sleep 0.1
        done
        [ -n "$question" ] && press_in "$question" Return
        check "Escape closes the wizard" wait_until 15 window_gone "$WIZARD"
        check "the editor stays open" kill -0 "$KELO_PID"
        press_in "$WINDOW" Escape
        wait_for_exit "$KELO_PID" 15
        check "Escape then ends the program with 0 (was $EXIT_CODE)" test "$EXIT_CODE" = 0
    fi
    if kill -0 "$KELO_PID" 2>/dev/null; then
        kill "$KELO_PID"
        wait_for_exit "$KELO_PID" 10
    fi
}

# --- From the catalogue: the server offers a version for the product, with its digest.
from_the_catalogue() {
    local served="$E2E_TMP/server1/vantel_m_v1.10.bin"
    mkdir -p "$E2E_TMP/server1"
    head -c 1500 /dev/urandom >"$served"
    {
        printf '<firmwares>'
        catalogue_entry 117 "Vantel M" 1.10 vantel_m_v1.10.bin "$(sha256sum "$served" | cut -d ' ' -f 1)"
        catalogue_entry 118 "Vantel X" 2.0 vantel_x_v2.0.bin
        printf '</firmwares>\n'
    } >"$E2E_TMP/server1/firmware.xml"
    padded "$served" "$E2E_TMP/expected1.bin"

    check "the firmware server answers" start_server "$E2E_TMP/server1" "$E2E_TMP/server1.log" 170
    export KELO_FIRMWARE_SERVER=$SERVER_URL KELO_SIM_LOG="$E2E_TMP/sim1.log"

    editor_opens || return
    connect_erase_activate || return
    click_step 4
    check "Select Version offers the catalogue's version and Load takes it" choose_version
    check "step 4 of 5 is done once the file is downloaded" wait_until 30 at_progress 80
    at_progress 80 || return
    check "the catalogue was asked for" grep -q '"GET /firmware.xml HTTP/1.1" 200' "$E2E_TMP/server1.log"
    check "the file was downloaded from the server" grep -q '"GET /vantel_m_v1.10.bin HTTP/1.1" 200' "$E2E_TMP/server1.log"
    upgrade_reaches_the_loader "the served file" "$E2E_TMP/expected1.bin"
}

# --- From a file on the disk: the server's catalogue holds nothing for the product.
from_a_file() {
    local chosen="$E2E_TMP/downloads/vantel_m_v1.2.bin"
    mkdir -p "$E2E_TMP/server2" "$E2E_TMP/downloads"
    head -c 1500 /dev/urandom >"$chosen"
    padded "$chosen" "$E2E_TMP/expected2.bin"
    printf '<firmwares>%s</firmwares>\n' "$(catalogue_entry 118 "Vantel X" 2.0 vantel_x_v2.0.bin)" >"$E2E_TMP/server2/firmware.xml"

    check "the second firmware server answers" start_server "$E2E_TMP/server2" "$E2E_TMP/server2.log" 170
    export KELO_FIRMWARE_SERVER=$SERVER_URL KELO_SIM_LOG="$E2E_TMP/sim2.log"

    editor_opens || return
    connect_erase_activate || return
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "Select Version opens the file chooser when the catalogue has nothing for the surface" \
        wait_until 30 window_appears "$CHOOSER"
    check "the file is chosen" choose_file "$CHOOSER" "$chosen"
    check "step 4 of 5 is done" wait_until 15 at_progress 80
    at_progress 80 || return
    check "the catalogue was asked for" grep -q '"GET /firmware.xml HTTP/1.1" 200' "$E2E_TMP/server2.log"
    check "no firmware file was asked of the server" bash -c "! grep -q '\.bin' '$E2E_TMP/server2.log'"
    upgrade_reaches_the_loader "the chosen file" "$E2E_TMP/expected2.bin"
}

# --- A file for another model, while the server cannot be reached: nothing listens at its address.
another_models_file() {
    local chosen="$E2E_TMP/downloads/vantel_m+_v1.bin"
    mkdir -p "$E2E_TMP/downloads"
    head -c 1500 /dev/urandom >"$chosen"
    export KELO_FIRMWARE_SERVER="http://127.0.0.1:$(free_port)/" KELO_SIM_LOG="$E2E_TMP/sim3.log"

    editor_opens || return
    connect_erase_activate || return
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "Select Version opens the file chooser when the server is down" wait_until 30 window_appears "$CHOOSER"
    check "the other model's file is chosen" choose_file "$CHOOSER" "$chosen"
    local refusal
    refusal=$(wait_for_window "Load File")
    check "the file is refused with the Load File alert" test -n "$refusal"
    [ -n "$refusal" ] || return
    press_in "$refusal" Return
    check "Return closes the alert" wait_for_window_to_close "Load File"
    check "the wizard stays at step 3 of 5" wait_until 15 at_progress 60
    check "Upgrade then starts nothing" upgrade_is_refused
    check "nothing was sent to the loader" bash -c "! grep -q '^Orvel firmware upgrade <-' '$KELO_SIM_LOG'"
}

# --- An upload cut short at its second block, then finished from the loader's port in the same
# wizard: Connect finds the loader, the user continues with the device offered first.
cut_short_then_finished() {
    local chosen question
    chosen=$(firmware_file vantel_m_v1.3.bin "$E2E_TMP/expected4.bin")
    export KELO_FIRMWARE_SERVER="http://127.0.0.1:$(free_port)/" KELO_SIM_LOG="$E2E_TMP/sim4.log" KELO_SIM_FAULT="block:1:once"

    editor_opens || return
    connect_erase_activate || return
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "the file chooser opens" wait_until 30 window_appears "$CHOOSER"
    check "the file is chosen" choose_file "$CHOOSER" "$chosen"
    check "step 4 of 5 is done" wait_until 15 at_progress 80
    upgrade
    check "the upload cut short ends with the error alert (was: $UPGRADE_RESULT)" test "$UPGRADE_RESULT" = "Firmware Upgrade Error"

    press_in "$WIZARD" Escape
    question=$(wait_for_window "Firmware Upgrade Not Finished")
    check "closing the wizard with the device in its loader asks first" test -n "$question"
    [ -n "$question" ] || return
    press_in "$question" Escape
    check "Cancel closes the question" wait_for_window_to_close "Firmware Upgrade Not Finished"
    check "and keeps the wizard" window_exists "$WIZARD"

    # The step that failed ends a moment after its alert; clicks meanwhile are ignored.
    check "Connect opens the port chooser once the failed step has ended" click_step_until_window 1 "$PORTS"
    check "Connect offers the loader's port" pick_port
    question=$(find_window "Firmware Upgrade" | grep -vx "$WIZARD" | head -n 1)
    check "the loader's port is met with the offer to continue" test -n "$question"
    [ -n "$question" ] || return
    press_in "$question" Return
    check "Continue takes the device offered first" wait_until 10 wizard_title_is "$CONNECTED_TITLE"
    check "the wizard goes on after step 3 of 5" wait_until 15 at_progress 60
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "the file chooser opens again" wait_until 30 window_appears "$CHOOSER"
    check "the file is chosen again" choose_file "$CHOOSER" "$chosen"
    check "step 4 of 5 is done again" wait_until 15 at_progress 80
    upgrade
    check "the upgrade now ends with its success alert (was: $UPGRADE_RESULT)" test "$UPGRADE_RESULT" = "Firmware Upgrade Success"
    check "the surface holds the whole file, zero-padded to whole blocks" cmp "$E2E_TMP/expected4.bin" "$KELO_SIM_LOG.image"
}

# --- A Vantel M whose port names no product, as Windows calls a device without a name of its own:
# Connect offers the products, the editor's unit first, and the upgrade goes through without the T key.
a_port_that_names_no_product() {
    local chosen question
    chosen=$(firmware_file vantel_m_v1.4.bin "$E2E_TMP/expected5.bin")
    export KELO_FIRMWARE_SERVER="http://127.0.0.1:$(free_port)/" KELO_SIM_LOG="$E2E_TMP/sim5.log" KELO_SIM_DEVICES="117:USB Audio Device"
    UPGRADE_REQUEST="USB Audio Device <- F0 1D 03 00 75 00 7F 7F F7"

    editor_opens || return
    check "Firmware Upgrade opens the wizard after its warning" open_wizard
    [ -n "$WIZARD" ] || return
    click_step 1
    check "Connect offers the port that names no product" pick_port
    check "the port is met with the list of products" wait_until 10 question_is_up
    question=$(find_window "Firmware Upgrade" | grep -vx "$WIZARD" | head -n 1)
    [ -n "$question" ] || return
    press_in "$question" Return
    check "Continue takes the product offered first, the editor's unit" wait_until 10 wizard_title_is "$CONNECTED_TITLE"
    check "step 1 of 5 is done" wait_until 15 at_progress 20
    click_step 2
    check "Erase asks the device into its firmware loader as a Vantel M" wait_until 10 upgrade_mode_requested
    check "step 2 of 5 is done" wait_until 15 at_progress 40
    click_step 3
    check "Activate offers the loader's port" pick_port
    check "step 3 of 5 is done" wait_until 15 at_progress 60
    click_step 4
    check "Select Version first says why it offers a file" catalogue_notice_closes
    check "the file chooser opens" wait_until 30 window_appears "$CHOOSER"
    check "the file is chosen" choose_file "$CHOOSER" "$chosen"
    check "step 4 of 5 is done" wait_until 15 at_progress 80
    upgrade_reaches_the_loader "the chosen file" "$E2E_TMP/expected5.bin"
    check "the bar stays full after the upgrade" wait_until 15 at_progress 100
}

from_the_catalogue
quit
stop_server

cut_short_then_finished
unset KELO_SIM_FAULT
quit

from_a_file
quit
stop_server

another_models_file
quit

a_port_that_names_no_product
quit

finish
