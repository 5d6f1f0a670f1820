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

prefix=$windows_deps/glew
if windows_dep_built "$prefix" glew; then
    echo "$prefix"
    exit 0
fi

build=$windows_deps/glew-build
rm -rf "$build" "$prefix"
source_dir=$(fetch_debian_source glew)

echo "Building GLEW for Windows from $(basename "$source_dir")" >&2
# Its generated source warns here and there; that is its business, so the log is shown only on
# failure. Only the static library (glew_s, compiled with GLEW_STATIC) is built: the program
# carries GLEW inside it, and neither the DLL nor GLEW's two tools.
log=$windows_deps/glew-build.log
{
    cmake -S "$source_dir/build/cmake" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_UTILS=OFF &&
        cmake --build "$build" --parallel "$(nproc)" --target glew_s &&
        cmake --install "$build"
} >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
windows_dep_mark_built "$prefix" glew
echo "$prefix"
