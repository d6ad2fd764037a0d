#!/bin/bash
# The build's include check: a file may include from its own folder and the folders below it, and
# a library without GUI may not include JUCE's GUI modules. Each case is one file, checked as the
# build checks the model library (allowed: model, platform, protocol) or the ui library (with GUI).
# Usage: check_includes.sh CHECK_INCLUDES_CMAKE
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect ok|refused, library, allowed folders, GUI, the include line
check() {
    local expected=$1 library=$2 allowed=$3 gui=$4 line=$5 output status
    printf '%s\n\nint x = 0;\n' "$line" > "$work/File.cpp"
    rm -f "$work/stamp"
    output=$(cmake "-DLIBRARY=$library" "-DALLOWED=$allowed" "-DGUI=$gui" "-DFILES=$work/File.cpp" \
        "-DSTAMP=$work/stamp" -P "$script" 2>&1)
    status=$?
    if [ "$expected" = ok ] && { [ $status -ne 0 ] || [ ! -e "$work/stamp" ]; }; then
        echo "FAIL: $library should take $line, but: $output"
        failures=$((failures + 1))
    elif [ "$expected" = refused ] && { [ $status -eq 0 ] || [ -e "$work/stamp" ] || ! grep -qF "$line" <<< "$output"; }; then
        echo "FAIL: $library should refuse $line, naming it; status $status: $output"
        failures=$((failures + 1))
    else
        echo "ok: $library $expected $line"
    fi
}

model="model,platform,protocol"
ui="ui,platform/gui,platform"
check ok      kelo_model "$model" FALSE '#include "model/Catalogue.h"'
check ok      kelo_model "$model" FALSE '#include "protocol/Products.h"'
check ok      kelo_model "$model" FALSE '  #  include "platform/SafeXml.h"'
check ok      kelo_model "$model" FALSE '#include <juce_data_structures/juce_data_structures.h>'
check refused kelo_model "$model" FALSE '#include "editor/ContentComponent.h"'
check refused kelo_model "$model" FALSE '#include "platform/gui/Prompts.h"'
check refused kelo_model "$model" FALSE '#include "sim/SimulatedMidi.h"'
check refused kelo_model "$model" FALSE '#include <juce_gui_basics/juce_gui_basics.h>'
check refused kelo_model "$model" FALSE '#include <juce_graphics/juce_graphics.h>'
check ok      kelo_ui    "$ui"    TRUE  '#include <juce_gui_basics/juce_gui_basics.h>'
check ok      kelo_ui    "$ui"    TRUE  '#include "platform/gui/OwnedWindow.h"'
check refused kelo_ui    "$ui"    TRUE  '#include "model/MappingSession.h"'

[ $failures -eq 0 ]
