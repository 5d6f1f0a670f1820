#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, and with --test also what the tests
# and benchmarks need; further package names given after it are installed as well. As root it
# installs with apt-get; otherwise it prints the exact command.
# Usage: install-deps.sh [--test] [PACKAGE...]
set -euo pipefail

packages=(cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libx11-dev
    libgl1-mesa-dri)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool valgrind
        libxres-dev)
    shift
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
