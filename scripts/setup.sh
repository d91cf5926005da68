#!/usr/bin/env bash
# Installs the Debian packages this project needs. Safe to run again: packages already present
# are left as they are.
#
#   scripts/setup.sh           what building and running the intro and the tools needs
#   scripts/setup.sh --tests   that, and what the test suite and the benchmarks need too
#   scripts/setup.sh web       what --tests installs (the page is built beside a release
#                              build, which has the tests), and what the web page's build and
#                              tests need: emscripten, Chromium, node and npm, and
#                              puppeteer-core in tests/web (npm ci; puppeteer-core downloads
#                              no browser, the tests use Debian's)
set -euo pipefail

# Building and running: the compiler (with its 16-bit mode for the DOS program), CMake, the
# window, keyboard and sound library, PNG, the resampler, the console font, and FFmpeg's
# libraries for --video.
packages=(
    build-essential cmake pkg-config g++ g++-multilib
    libpng-dev libsdl2-dev libsoxr-dev zlib1g-dev
    console-data
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
)
# The tests and benchmarks only; DOSBox runs the DOS program, under Xvfb (with setxkbmap and
# xdotool for its capture hotkey) when its chip traffic is recorded; the window's tests run on
# Xvfb too, press keys with xdotool and read the window's pixels through Xlib; man checks the
# manual pages; clang with its runtime libraries builds the fuzz harnesses (libFuzzer and the
# sanitizers).
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format sox tmux man-db
    dosbox xvfb x11-xkb-utils xdotool libx11-dev
    clang libclang-rt-14-dev
)

# The web page: Debian's emscripten and Chromium; node and npm from Debian unless a node is
# there already (another node's packages would clash with Debian's npm).
web_packages=(emscripten chromium python3)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    web_packages+=(nodejs npm)
fi

web=false
case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    web)
        packages+=("${test_packages[@]}" "${web_packages[@]}")
        web=true
        ;;
    *)
        echo "usage: $0 [--tests | web]" >&2
        exit 2
        ;;
esac

# puppeteer-core as tests/web/package-lock.json pins it.
install_web_node_packages() {
    if [ "$web" = true ]; then
        echo "setup: npm ci in tests/web"
        (cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: this script installs Debian packages with apt-get; this system has no apt-get." >&2
    echo "setup: install the equivalents of these by hand, then build with CMake (3.25 or newer):" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    install_web_node_packages
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    else
        echo "setup: need root (or sudo) to install: ${missing[*]}" >&2
        exit 1
    fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_web_node_packages
