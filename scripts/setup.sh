#!/usr/bin/env bash
# Installs the Debian packages this project needs. Safe to run again: packages already present
# are left as they are.
#
#   scripts/setup.sh           what building and running the intro and the tools needs
#   scripts/setup.sh --tests   that, and what the test suite and the benchmarks need too
set -euo pipefail

# Building and running: the compiler (with its 16-bit mode for the DOS program), CMake, the
# window, keyboard and sound library, PNG, the resampler, and the console font.
packages=(
    build-essential cmake pkg-config g++ g++-multilib
    libpng-dev libsdl2-dev libsoxr-dev zlib1g-dev
    console-data
)
# The tests and benchmarks only; DOSBox runs the DOS program, under Xvfb (with setxkbmap and
# xdotool for its capture hotkey) when its chip traffic is recorded; clang with its runtime
# libraries builds the fuzz harnesses (libFuzzer and the sanitizers).
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format sox tmux
    dosbox xvfb x11-xkb-utils xdotool
    clang libclang-rt-14-dev
)

case "${1:-}" in
    "") ;;
    --tests) packages+=("${test_packages[@]}") ;;
    *)
        echo "usage: $0 [--tests]" >&2
        exit 2
        ;;
esac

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
