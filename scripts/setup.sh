#!/usr/bin/env bash
# Installs every Debian package this project needs to build, test and run.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
    build-essential cmake pkg-config g++ g++-multilib
    libgtest-dev libgmock-dev libbenchmark-dev
    libpng-dev libsdl2-dev libsoxr-dev
    console-data
    clang-format sox tmux
)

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
