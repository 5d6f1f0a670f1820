#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with Debian's MinGW-w64 into
# build/windows/projectiles.exe and packs dist/projectiles-<version>-windows-x86_64.zip
# (the program and a short readme). With --tests it builds the test executables too, for
# scripts/test.sh to run under Wine; further arguments go to CMake.
# Usage: windows.sh [--tests] [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    shift
fi

# The cross compiler, Debian's tools to unpack a source package and zip; for the tests also
# GoogleTest's sources and Wine, which runs what is built.
packages=(g++-mingw-w64-x86-64 dpkg-dev zip)
[[ $tests == ON ]] && packages+=(googletest wine64 wine)
scripts/install-deps.sh "${packages[@]}"

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON

freeglut=$(scripts/windows-freeglut.sh | tail -n 1)
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_WERROR=$werror -DPROJECTILES_TESTS=$tests \
    -DPROJECTILES_FREEGLUT_PREFIX="$freeglut" "$@" >/dev/null
cmake --build build/windows --parallel "$(nproc)"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
package=projectiles-$version-windows-x86_64
staging=build/windows/package/$package
rm -rf build/windows/package
mkdir -p "$staging" dist
cp build/windows/projectiles.exe "$staging/"
cp packaging/windows/README.txt "$staging/README.txt"
rm -f "dist/$package.zip"
# Windows readers expect CRLF line ends in a plain text file.
sed -i 's/$/\r/' "$staging/README.txt"
(cd build/windows/package && zip -q -r -X "../../../dist/$package.zip" "$package")
echo "dist/$package.zip"
