#!/usr/bin/env bash
# Cross-builds the program for 64-bit ARM Linux (Debian's arm64, which Raspberry Pi OS is) with
# Debian's cross compiler and the arm64 libraries that dpkg installs beside the native ones, into
# build/arm64, and packs dist/projectiles_<version>_arm64.deb with its dependencies found by
# dpkg-shlibdeps for arm64. With --tests it also registers the checks that scripts/test.sh runs
# under qemu, driven by the native Linux build in the folder given (its determinism program, its
# program tests and its program, for the reference picture). Further arguments go to CMake.
# Usage: arm64.sh [--tests NATIVE_BUILD] [CMAKE_ARGUMENT...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

tests=OFF
test_arguments=()
if [[ "${1:-}" == "--tests" ]]; then
    tests=ON
    native=$(realpath "$2")
    test_arguments=(-DPROJECTILES_LINUX_DETERMINISM="$native/tests/determinism/determinism"
        -DPROJECTILES_NATIVE_TESTS="$native")
    shift 2
fi

# The cross compiler and the arm64 forms of the libraries that install-deps.sh installs for the
# native build, Mesa's drivers among them for the program to run on; what makes and checks the
# package; for the tests qemu, which runs what is built, and libfaketime in both forms, which
# stops the clocks of the programs whose pictures are compared.
packages=(crossbuild-essential-arm64 libglut-dev:arm64 libglu1-mesa-dev:arm64 libgl-dev:arm64
    libopengl-dev:arm64 libglx-dev:arm64 libglew-dev:arm64 libx11-dev:arm64 libgl1-mesa-dri:arm64
    qemu-user-static)
[[ $tests == ON ]] && packages+=(xvfb xdotool libfaketime libfaketime:arm64)
scripts/install-deps.sh --package "${packages[@]}"

echo "Configuring the arm64 build in build/arm64"
cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_WERROR="$(werror_setting)" -DPROJECTILES_TESTS=$tests \
    "${test_arguments[@]}" "$@" >/dev/null
cmake --build build/arm64 --parallel "$(nproc)"

pack_debian build/arm64
