# Shared by scripts/run and scripts/test: installs the Debian packages that are missing,
# then configures (once) and builds incrementally into build/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="$ROOT/build"

BUILD_PACKAGES=(
    build-essential cmake pkg-config ccache
    juce-modules-source libasound2-dev libcurl4-openssl-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libpng-dev libjpeg-dev
    libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
)

# What the tests need besides: a virtual X display, a window manager and the tools that drive it.
TEST_PACKAGES=(xvfb xauth xdotool openbox wmctrl x11-utils python3 openssl)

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

build_kelo() {
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug
    fi
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
}

KELO_BIN="$BUILD_DIR/src/Kelo_artefacts/Debug/Kelo"
