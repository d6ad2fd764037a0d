#!/bin/bash
# The build's include check, on what the compiler opened: a library's sources may reach headers of
# its own folder and of the folders it uses, by any spelling and through any header, and a library
# without GUI may reach none of JUCE's GUI modules. The small tree of include_rule/ is built with
# the build's own kelo_add_library, compiler, options and ccache (whose base folder makes the
# compiler name files by relative paths; its cache here is the test's own). Each case writes the
# probe source of one library and builds that library, which must succeed, or fail with a message
# naming the probe and the folder or module it reached, and fail again when built again: a refused
# library is not left looking built. A refused probe is emptied again afterwards.
# Usage: check_includes.sh KELO_CMAKE_FOLDER FIXTURE_FOLDER CXX_COMPILER [TOOLCHAIN_FILE [LAUNCHER [FLAGS]]]
set -u
cmake_folder=$1
fixture=$2
compiler=$3
toolchain=${4:-}
launcher=${5:-}
flags=${6:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

cp -r "$fixture" "$work/tree"
for folder in platform/gui model editor; do
    printf 'int probe = 0;\n' > "$work/tree/src/$folder/Probe.cpp"
done

options=("-DKELO_CMAKE_DIR=$cmake_folder" "-DCMAKE_CXX_COMPILER=$compiler" "-DCMAKE_CXX_FLAGS=$flags")
[ -n "$toolchain" ] && options+=("-DCMAKE_TOOLCHAIN_FILE=$toolchain")
if [ -n "$launcher" ]; then
    options+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
    export CCACHE_DIR="$work/ccache" CCACHE_BASEDIR="$work"
fi
if ! output=$(cmake -S "$work/tree" -B "$work/build" -G "Unix Makefiles" "${options[@]}" 2>&1); then
    echo "FAIL: the tree does not configure: $output"
    exit 1
fi

# build LIBRARY: builds kelo_LIBRARY alone; its output in $output.
build() {
    output=$(cmake --build "$work/build" --target "kelo_$1" 2>&1)
}

# expect ok|refused, library, its folder, what the message must name after the probe, the probe's text
check() {
    local expected=$1 library=$2 folder=$3 named=$4 text=$5 probe="$3/Probe.cpp" status
    printf '%b\n\nint probe = 0;\n' "$text" > "$work/tree/src/$probe"
    build "$library"
    status=$?
    if [ "$expected" = ok ]; then
        if [ $status -ne 0 ] || ! grep -q "Checking what the sources of kelo_$library include" <<< "$output"; then
            echo "FAIL: kelo_$library should take $text, but: $output"
            failures=$((failures + 1))
            return
        fi
    else
        if [ $status -eq 0 ] || ! grep -qF "$probe reaches" <<< "$output" || ! grep -qF "$named" <<< "$output"; then
            echo "FAIL: kelo_$library should refuse $text, naming $probe and $named; status $status: $output"
            failures=$((failures + 1))
            return
        fi
        build "$library"
        if [ $? -eq 0 ] || ! grep -qF "$probe reaches" <<< "$output"; then
            echo "FAIL: kelo_$library refused $text once, but not when built again: $output"
            failures=$((failures + 1))
            return
        fi
        # The libraries above build on this one in the cases that follow.
        printf 'int probe = 0;\n' > "$work/tree/src/$probe"
    fi
    echo "ok: kelo_$library $expected $text"
}

check ok      model        model        ''                               '#include "model/Catalogue.h"\n#include "platform/SafeXml.h"\n#include <juce_core/juce_core.h>'
check refused model        model        'the folder editor,'             '#include "editor/Panel.h"'
check refused model        model        'the folder editor,'             '#include <editor/Panel.h>'
check refused model        model        'the folder editor,'             '#define PANEL "editor/Panel.h"\n#include PANEL'
check refused model        model        'the folder editor,'             '#include "../editor/Panel.h"'
check refused model        model        'the folder platform/gui,'       '#include "platform/gui/Prompts.h"'
check refused model        model        'the folder editor,'             '#include "platform/Reaches.h"'
check refused model        model        'the GUI module juce_gui_basics' '#include <juce_gui_basics/juce_gui_basics.h>'
check refused model        model        'the GUI module juce_graphics'   '#include <juce_graphics/juce_graphics.h>'
check ok      model        model        ''                               '  #  include "protocol/Products.h"'
check ok      platform_gui platform/gui ''                               '#include "platform/SafeXml.h"\n#include <juce_gui_basics/juce_gui_basics.h>'
check refused platform_gui platform/gui 'the folder model,'              '#include "model/Catalogue.h"'
check ok      editor       editor       ''                               '#include "platform/gui/Prompts.h"\n#include "model/Catalogue.h"\n#include "platform/Reaches.h"'

[ $failures -eq 0 ]
