# Shared by the scripts: installs the Debian packages that are missing, then configures (once) and
# builds incrementally. The program to run and package is an optimised build in build/; the tests
# have a Debug build of their own in build-test/, for JUCE's assertions, so neither reconfigures
# the other.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT/build"
BUILD_TYPE=RelWithDebInfo
TEST_BUILD_DIR="$ROOT/build-test"

# Builds in different folders share ccache's results for the same sources and flags, also with
# debug information, which names the compiler's working folder: ccache would otherwise count that
# folder in, and a checkout elsewhere (CI's) would find nothing in the cache.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1

BUILD_PACKAGES=(
    build-essential cmake pkg-config ccache
    juce-modules-source libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libpng-dev libjpeg-dev
    libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core libsodium-dev
)

# What the tests need besides: a virtual X display, a window manager and the tools that drive it
# (x11-utils: xdpyinfo, xwininfo, xprop, xmessage), ImageMagick's import to read colours off the
# screen, xtrace to see the program's X requests, python3 and openssl for the test servers, and
# what the package test builds and checks the Debian package with (lintian, and man-db and
# groff-base for the manual page), gio and shared-mime-info to open files as a file manager does,
# and minisign, whose signatures Kelo must read as the maker makes them. Every program a test calls
# comes from one of these.
TEST_PACKAGES=(xvfb xauth xdotool openbox wmctrl x11-utils imagemagick xtrace python3 openssl file dpkg-dev desktop-file-utils
    appstream lintian man-db groff-base minisign libglib2.0-bin shared-mime-info)

# install_packages NAME...: installs those of the named packages that are not installed yet.
install_packages() {
    local missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_in FOLDER TYPE [ARGUMENT...]: configures FOLDER for the build type and the options in
# CONFIGURE_OPTIONS once (again when it was configured otherwise), then builds in it; the arguments
# go to cmake --build.
CONFIGURE_OPTIONS=()
build_in() {
    local folder=$1 type=$2 option configured=1
    shift 2
    grep -qs "^CMAKE_BUILD_TYPE:STRING=$type\$" "$folder/CMakeCache.txt" || configured=0
    for option in "${CONFIGURE_OPTIONS[@]/#-D/}"; do
        # NAME=VALUE stands in the cache as NAME:TYPE=VALUE.
        grep -qs "^${option%%=*}:[A-Z]*=${option#*=}\$" "$folder/CMakeCache.txt" || configured=0
    done
    if [ "$configured" = 0 ]; then
        cmake -S "$ROOT" -B "$folder" -DCMAKE_BUILD_TYPE="$type" "${CONFIGURE_OPTIONS[@]}"
    fi
    cmake --build "$folder" --parallel "$(nproc)" "$@"
}

# build_kelo [ARGUMENT...]: the optimised build in build/.
build_kelo() {
    build_in "$BUILD_DIR" "$BUILD_TYPE" "$@"
}

KELO_BIN="$BUILD_DIR/src/Kelo_artefacts/$BUILD_TYPE/Kelo"
