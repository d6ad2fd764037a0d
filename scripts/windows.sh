# Shared by scripts/package-windows and scripts/test-windows: Kelo for 64-bit Windows, cross-built
# on Debian with mingw-w64 (cmake/MinGW-w64.cmake) in build-windows/, optimised, with its tests.
# Debian's JUCE decodes pictures with the system's libpng and libjpeg, Kelo checks firmware
# signatures with libsodium, and there are no MinGW packages of those three: they are built once
# from Debian's own source packages, at the versions below (the ones the tests ran with), into a
# cache folder (zlib for MinGW is a Debian package).
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

WINDOWS_BUILD_DIR="$ROOT/build-windows"
WINDOWS_CACHE_DIR="${KELO_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelo-windows}"

WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 nsis zip unzip dpkg-dev autoconf automake libtool)

# The source packages the libraries are built from, as Debian 12 has them.
WINDOWS_LIBRARY_SOURCES=("libpng1.6=1.6.39-2+deb12u5" "libjpeg-turbo=1:2.1.5-2" "libsodium=1.0.18-1+deb12u1")
WINDOWS_LIBRARY_PREFIX="$WINDOWS_CACHE_DIR/prefix-$(printf '%s\n' "${WINDOWS_LIBRARY_SOURCES[@]}" | md5sum | cut -c1-8)"

# Wine keeps its own Windows folder tree here, apart from the user's ~/.wine.
export WINEPREFIX="${KELO_WINEPREFIX:-$WINDOWS_CACHE_DIR/wine}"
export WINEARCH=win64
export WINEDEBUG=-all
# No prompt to install Mono or Gecko, which Kelo does not use.
export WINEDLLOVERRIDES="mscoree,mshtml="

# build_windows_libraries: fetches the source packages with an apt source list of its own (the
# system's apt configuration is left alone), unpacks them with Debian's patches and builds static
# libraries into WINDOWS_LIBRARY_PREFIX, once.
build_windows_libraries() {
    [ -f "$WINDOWS_LIBRARY_PREFIX/.complete" ] && return 0

    local work="$WINDOWS_CACHE_DIR/sources"
    rm -rf "$work" "$WINDOWS_LIBRARY_PREFIX"
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/packages"
    cat > "$work/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
    local apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o APT::Sandbox::User=root
        -o Debug::NoLocking=1 -qq)
    apt-get "${apt_options[@]}" update
    (cd "$work/packages" && apt-get "${apt_options[@]}" source "${WINDOWS_LIBRARY_SOURCES[@]}")

    local toolchain=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/MinGW-w64.cmake" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_LIBRARY_PREFIX" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
    local png jpeg
    png=$(find "$work/packages" -maxdepth 1 -type d -name 'libpng1.6-*')
    jpeg=$(find "$work/packages" -maxdepth 1 -type d -name 'libjpeg-turbo-*')

    cmake -S "$png" -B "$work/build-png" "${toolchain[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
    cmake --build "$work/build-png" --parallel "$(nproc)" --target install

    # Without SIMD: nasm is not needed, and Kelo decodes no JPEG of its own.
    cmake -S "$jpeg" -B "$work/build-jpeg" "${toolchain[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cmake --build "$work/build-jpeg" --parallel "$(nproc)" --target install
    # JUCE's reader reads jpeglib's internals, which Debian installs too.
    cp "$jpeg/jpegint.h" "$WINDOWS_LIBRARY_PREFIX/include/"

    # libsodium builds with autotools, whose configure script Debian's source makes first (as its
    # own build does); its tests are not built.
    local sodium
    sodium=$(find "$work/packages" -maxdepth 1 -type d -name 'libsodium-*')
    (cd "$sodium" && autoreconf -fi >/dev/null && ./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
        --prefix="$WINDOWS_LIBRARY_PREFIX" --disable-shared --enable-static --quiet &&
        make --silent -j"$(nproc)" install)

    rm -rf "$work"
    touch "$WINDOWS_LIBRARY_PREFIX/.complete"
}

# build_windows [ARGUMENT...]: configures build-windows once, then builds; the arguments go to
# cmake --build.
build_windows() {
    build_windows_libraries
    # Configured once, and again when the libraries' prefix has changed (another pinned version):
    # the cache would otherwise keep looking for them in the old one.
    local configured
    configured=$(sed -n 's/^KELO_MINGW_PREFIX:[A-Z]*=//p' "$WINDOWS_BUILD_DIR/CMakeCache.txt" 2>/dev/null || true)
    if [ "$configured" != "$WINDOWS_LIBRARY_PREFIX" ]; then
        rm -f "$WINDOWS_BUILD_DIR/CMakeCache.txt"
        cmake -S "$ROOT" -B "$WINDOWS_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/MinGW-w64.cmake" \
            -DKELO_MINGW_PREFIX="$WINDOWS_LIBRARY_PREFIX" -DCMAKE_BUILD_TYPE=Release -DKELO_BUILD_BENCH=OFF
    fi
    cmake --build "$WINDOWS_BUILD_DIR" --parallel "$(nproc)" "$@"
}

KELO_EXE="$WINDOWS_BUILD_DIR/src/Kelo_artefacts/Release/Kelo.exe"
