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
# RESULTS, to read them afterwards). The exit status is kelo_bench's: non-zero when a target is
# missed or a benchmark could not run.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BENCH="$ROOT/build-bench/bench/kelo_bench"

if [ ! -c /dev/snd/seq ]; then
    source "$ROOT/scripts/setup.sh"
    install_packages "${BUILD_PACKAGES[@]}" qemu-system-x86 busybox-static cpio
    CONFIGURE_OPTIONS=(-DKELO_BUILD_TESTS=OFF)
    build_in "$ROOT/build-bench" RelWithDebInfo --target kelo_bench
    CONFIGURE_OPTIONS=(-DKELO_BUILD_BENCH=OFF)
    build_in "$TEST_BUILD_DIR" Debug --target kelo_surface_stand_in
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
KELO_SURFACE_STAND_IN=$stand_in exec "$BENCH" real-transfer real-upload
