#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows with Debian's MinGW-w64 into
# build/windows/projectiles.exe and packs dist/projectiles-<version>-windows-x86_64.zip: the
# program stripped, a short readme, the licence and the notices of the libraries linked into
# the program. With --tests it builds the test executables too, for scripts/test.sh to run under
# Wine; further arguments go to CMake.
# Usage: windows.sh [--tests] [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

tests=OFF
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    shift
fi

# The cross compiler (with its strip and windres), Debian's tools to unpack the source packages of
# freeglut and GLEW, ImageMagick, which makes the program's icon, and zip; for the tests also
# GoogleTest's sources, Wine, which runs what is built, pefile, with which the checks read the
# program's resources, and the X tools that read its window's icon.
packages=(g++-mingw-w64-x86-64 dpkg-dev imagemagick zip)
[[ $tests == ON ]] && packages+=(googletest wine64 wine python3-pefile x11-utils)
scripts/install-deps.sh "${packages[@]}"

freeglut=$(scripts/windows-freeglut.sh)
glew=$(scripts/windows-glew.sh)
echo "Configuring the Windows build in build/windows"
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_WERROR="$(werror_setting)" -DPROJECTILES_TESTS=$tests \
    -DPROJECTILES_FREEGLUT_PREFIX="$freeglut" -DPROJECTILES_GLEW_PREFIX="$glew" "$@" >/dev/null
cmake --build build/windows --parallel "$(nproc)"

package=$(cached_value build/windows PROJECTILES_WINDOWS_PACKAGE)
staging=build/windows/package/$package
rm -rf build/windows/package
mkdir -p "$staging" dist
echo "Packing dist/$package.zip"
# The tests under Wine run the build's own program, symbols and all.
x86_64-w64-mingw32-strip -o "$staging/projectiles.exe" build/windows/projectiles.exe
cp packaging/windows/README.txt "$staging/README.txt"
cp LICENSE "$staging/LICENSE"
scripts/windows-notices.sh build/windows/projectiles.map build/windows/projectiles.exe \
    >"$staging/THIRD-PARTY-NOTICES.txt"
# Windows readers expect CRLF line ends in a plain text file.
sed -i 's/$/\r/' "$staging/README.txt" "$staging/LICENSE" "$staging/THIRD-PARTY-NOTICES.txt"
rm -f "dist/$package.zip"
(cd build/windows/package && zip -q -r -X "../../../dist/$package.zip" "$package")
echo "Wrote dist/$package.zip"
