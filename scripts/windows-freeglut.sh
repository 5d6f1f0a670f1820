#!/usr/bin/env bash
# Builds Debian's own freeglut source package as a static MinGW-w64 library, once, and installs
# it into build/windows-deps/freeglut; later runs find it there and do nothing. Debian ships no
# Windows build of freeglut.
# Usage: windows-freeglut.sh  (prints the install folder on standard output, and what it does on
# standard error)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/windows-deps.sh

# Its install step leaves out GL/glut.h, which the program includes.
windows_dep_finish() { # SOURCE_TREE PREFIX
    cp "$1"/include/GL/*.h "$2/include/GL/"
}

build_windows_dep freeglut . "" -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF
