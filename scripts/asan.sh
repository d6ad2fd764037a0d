# Shared by scripts/test-sanitizers and scripts/fuzz: the extra packages and the build folder
# build-asan/, where clang builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and instruments it for libFuzzer, so the tests, the program and the fuzz targets come from one
# compile of JUCE. At -O1 with debug information, and without NDEBUG, so JUCE's assertions and
# leak detector stay on as in the Debug build.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

ASAN_BUILD_DIR="$ROOT/build-asan"

# libclang-rt carries the sanitizer runtimes and libFuzzer; llvm the symbolizer for the reports.
ASAN_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)

FUZZ_TARGETS=(mapping_file firmware_catalogue firmware_image loader_answer minisign_signature)

# Any finding ends the program with an error. Leaks in libraries outside Kelo are suppressed one
# by one in tests/lsan.supp, which says why.
export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# build_asan TARGET...: configures build-asan once, then builds the targets incrementally.
build_asan() {
    if [ ! -f "$ASAN_BUILD_DIR/CMakeCache.txt" ]; then
        CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$ASAN_BUILD_DIR" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
            -DKELO_FUZZ=ON -DKELO_BUILD_BENCH=OFF
    fi
    nice -n 5 cmake --build "$ASAN_BUILD_DIR" --parallel "$(nproc)" --target "$@"
}
