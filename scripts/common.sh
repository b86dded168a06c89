# Shared by the scripts: install what is missing, configure and build.
set -euo pipefail

TOP="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVELLO_BUILD:-$TOP/build}"
PACKAGES=(qt6-base-dev qt6-webengine-dev xvfb xauth build-essential cmake ninja-build wamerican ca-certificates
    zlib1g-dev libc-ares-dev pkg-config libqt6sql6-sqlite libisal-dev)
# The test command also builds with clang for the sanitizers and the fuzzers.
TEST_PACKAGES=(clang)

# install_missing [EXTRA_PACKAGE...]: installs what is missing of PACKAGES and
# the packages named.
install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

build() {
    cmake -S "$TOP" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$BUILD"
}

# The core, tarvello-check, whois-sim, their tests and the fuzz harnesses,
# built by clang under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD="${TARVELLO_SANITIZE_BUILD:-$TOP/build-sanitize}"
build_sanitized() {
    cmake -S "$TOP" -B "$SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DTARVELLO_GUI=OFF -DTARVELLO_FUZZ=ON "$@"
    cmake --build "$SANITIZE_BUILD"
}
