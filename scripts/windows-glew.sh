#!/usr/bin/env bash
# Builds Debian's own glew source package as a static MinGW-w64 library, once, and installs it
# into build/windows-deps/glew; later runs find it there and do nothing. Debian ships no Windows
# build of GLEW. Its release tarball holds the generated src/glew.c, so GLEW's own CMake build
# compiles that one file and needs none of the generator's tools.
# Usage: windows-glew.sh  (prints the install folder on standard output, and what it does on
# standard error)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/windows-deps.sh

# Only the static library (glew_s, compiled with GLEW_STATIC) is built: the program carries GLEW
# inside it, and needs neither the DLL nor GLEW's two tools.
build_windows_dep glew build/cmake glew_s -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF
