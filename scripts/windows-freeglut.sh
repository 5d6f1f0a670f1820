#!/usr/bin/env bash
# Builds Debian's own freeglut source package as a static MinGW-w64 library, once, and installs
# it into build/windows-deps/freeglut; later runs find it there and do nothing.
#
# Debian ships no Windows build of freeglut, and fetching its source needs a deb-src entry. The
# entry is derived from this machine's own apt sources (same URIs, suites, components and
# keyrings) into a private apt configuration under the build folder, so the system's
# configuration stays as it was and no mirror is named here.
# Usage: windows-freeglut.sh  (prints the install folder on standard output, and what it does on
# standard error)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

deps=$root/build/windows-deps
prefix=$deps/freeglut
stamp=$prefix/.built-from
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# The toolchain file is an input: a changed compiler setup rebuilds the library.
inputs="freeglut-source toolchain $(sha256sum "$toolchain" | cut -d' ' -f1)"
if [[ -f "$stamp" && "$(cat "$stamp")" == "$inputs" ]]; then
    echo "$prefix"
    exit 0
fi

apt_dir=$deps/apt
rm -rf "$apt_dir" "$deps/freeglut-src" "$deps/freeglut-build" "$prefix"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" \
    "$deps/freeglut-src"

# deb822 files: every stanza that offers binary packages offers their sources too.
shopt -s nullglob
for file in /etc/apt/sources.list.d/*.sources; do
    sed -E 's/^Types:.*$/Types: deb-src/I' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
# One-line files: each "deb" line becomes the same "deb-src" line, options included.
: >"$apt_dir/sources.list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt_dir/sources.list"
done
shopt -u nullglob

private_apt=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
    -o "Debug::NoLocking=true")
echo "Fetching Debian's freeglut source package" >&2
apt-get "${private_apt[@]}" -qq update
(cd "$deps/freeglut-src" && apt-get "${private_apt[@]}" -qq source freeglut >/dev/null)
source_dir=$(find "$deps/freeglut-src" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
[[ -n "$source_dir" ]] || { echo "apt-get source freeglut gave no source tree" >&2; exit 1; }

echo "Building freeglut for Windows from $(basename "$source_dir")" >&2
# Its own sources warn here and there; that is its business, so the log is shown only on failure.
log=$deps/freeglut-build.log
{
    cmake -S "$source_dir" -B "$deps/freeglut-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_GLES=OFF &&
        cmake --build "$deps/freeglut-build" --parallel "$(nproc)" &&
        cmake --install "$deps/freeglut-build"
} >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
# Its install step leaves out GL/glut.h, which the program includes.
cp "$source_dir"/include/GL/*.h "$prefix/include/GL/"
echo "$inputs" >"$stamp"
echo "$prefix"
