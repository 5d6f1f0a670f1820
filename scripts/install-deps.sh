#!/usr/bin/env bash
# Installs the Debian packages the program needs to build; with --test also what the tests and
# benchmarks need, with --package what the Debian package is made and checked with, with --web
# what builds the web page and with --browser what the page is tested in. Further package names
# given after the options are installed as well. As root it installs with apt-get; otherwise it
# prints the exact command.
# Usage: install-deps.sh [--test] [--package] [--web] [--browser] [PACKAGE...]
set -euo pipefail

# The compiler and CMake, whose GLUT module takes freeglut's own flags from pkgconf; the headers
# and link libraries of GLUT, GLU, GL (with GLVND's libOpenGL and libGLX) and Xlib; Mesa's
# software renderer to run on.
packages=(cmake make g++ pkgconf libglut-dev libglu1-mesa-dev libgl-dev libopengl-dev libglx-dev
    libx11-dev libgl1-mesa-dri)
while [[ $# -gt 0 ]]; do
    case "$1" in
    # The program tests ask the X server, through its X-Resource extension, which process owns
    # a window.
    --test) packages+=(libgtest-dev libbenchmark-dev xvfb xdotool valgrind libxres-dev) ;;
    # CPack asks dpkg-shlibdeps for the dependencies and file which files are programs.
    --package) packages+=(dpkg-dev file lintian) ;;
    # Emscripten builds the web page; its JavaScript optimiser needs the acorn parser.
    --web) packages+=(emscripten node-acorn) ;;
    # The page tests drive Debian's Chromium with a driver from the npm registry. npm comes with
    # some builds of Node.js; only where it is missing is Debian's package needed.
    --browser)
        packages+=(chromium)
        command -v npm >/dev/null || packages+=(npm)
        ;;
    *) break ;;
    esac
    shift
done
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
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
