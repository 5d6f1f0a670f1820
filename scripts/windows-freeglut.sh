#!/usr/bin/env bash
# Builds Debian's own freeglut source package as a static MinGW-w64 library, once, and installs
# it into build/windows-deps/freeglut; later runs find it there and do nothing. Debian ships no
# Windows build of freeglut.
# Usage: windows-freeglut.sh  (prints the install folder on standard output, and what it does on
# standard error)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/windows-deps.sh

prefix=$windows_deps/freeglut
if windows_dep_built "$prefix" freeglut; then
    echo "$prefix"
    exit 0
fi

build=$windows_deps/freeglut-build
rm -rf "$build" "$prefix"
source_dir=$(fetch_debian_source freeglut)

echo "Building freeglut for Windows from $(basename "$source_dir")" >&2
# Its own sources warn here and there; that is its business, so the log is shown only on failure.
log=$windows_deps/freeglut-build.log
{
    cmake -S "$source_dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF &&
        cmake --build "$build" --parallel "$(nproc)" &&
        cmake --install "$build"
} >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
# Its install step leaves out GL/glut.h, which the program includes.
cp "$source_dir"/include/GL/*.h "$prefix/include/GL/"
windows_dep_mark_built "$prefix" freeglut
echo "$prefix"
