#!/usr/bin/env bash
# The mapping transfer and the full-size firmware upload through the real ALSA sequencer, against
# the surface stand-in: kelo_bench's real-transfer and real-upload, which print their figures as
# scripts/bench prints the simulated ones. They need a sequencer, which the virtual machine has:
#
#   tests/real-midi/bench.sh                 builds what it needs here, then runs itself in the machine
#   tests/real-midi/vm.sh RESULTS bash tests/real-midi/bench.sh
#                                            runs in the machine what is already built
#
# kelo_bench comes from the benchmarks' optimised build (build-bench/, as scripts/bench makes it),
# the stand-in from the tests' build (build-test/) unless KELO_SURFACE_STAND_IN names one.
# KELO_STAND_IN_LOGS names a folder that keeps the stand-in's logs (one that vm.sh shares, such as
# RESULTS, to read them afterwards).
#
# Then the command line's transfer and upload, timed at the stand-in (cli-bench.sh): the Linux
# program of build-bench/ beside the Windows program of build-windows/ under Wine, through WinMM.
# The exit status is non-zero when a target is missed or a benchmark could not run.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BENCH="$ROOT/build-bench/bench/kelo_bench"
LINUX_KELO="$ROOT/build-bench/src/Kelo_artefacts/RelWithDebInfo/Kelo"

if [ ! -c /dev/snd/seq ]; then
    source "$ROOT/scripts/windows.sh"
    install_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" qemu-system-x86 busybox-static cpio
    CONFIGURE_OPTIONS=(-DKELO_BUILD_TESTS=OFF)
    build_in "$ROOT/build-bench" RelWithDebInfo --target kelo_bench Kelo
    CONFIGURE_OPTIONS=(-DKELO_BUILD_BENCH=OFF)
    build_in "$TEST_BUILD_DIR" Debug --target kelo_surface_stand_in
    build_windows --target Kelo
    # Wine's prefix, made here once: in the emulated machine that takes minutes.
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    export KELO_WINDOWS_DIR
    KELO_WINDOWS_DIR=$(dirname "$KELO_EXE")
    results=$(mktemp -d)
    trap 'rm -rf "$results"' EXIT
    "$ROOT/tests/real-midi/vm.sh" "$results" bash "$ROOT/tests/real-midi/bench.sh"
    exit
fi

stand_in=${KELO_SURFACE_STAND_IN:-$ROOT/build-test/tests/real-midi/kelo_surface_stand_in}
if [ ! -x "$BENCH" ] || [ ! -x "$stand_in" ]; then
    echo "bench.sh: build kelo_bench in build-bench/ and kelo_surface_stand_in in build-test/ first" >&2
    echo "  (tests/real-midi/bench.sh run outside the virtual machine does both)" >&2
    exit 1
fi

# The machine has no display, and the benchmarks need none: JUCE's message loop runs without one.
status=0
KELO_SURFACE_STAND_IN=$stand_in "$BENCH" real-transfer real-upload || status=1
echo "--- the command line, timed at the stand-in"
bash "$ROOT/tests/real-midi/cli-bench.sh" "$stand_in" "${KELO_STAND_IN_LOGS:-$(mktemp -d)}/command-line" \
    "$LINUX_KELO" ${KELO_WINDOWS_DIR:+"$KELO_WINDOWS_DIR"} || status=1
exit $status
