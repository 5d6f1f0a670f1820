#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through CTest on a private Xvfb
# server: once in a normal build, with the web page's test in headless Chromium, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and once cross-built for Windows and run under
# Wine. Then it makes the Debian package and checks it, and checks the Windows zip. Last, the
# same sources cross-built for arm64 Linux, where only what shows the platform runs, under qemu:
# the determinism comparison, the program's start, picture, output and exit, and its package.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

scripts/install-deps.sh --test --package --web --browser

jobs=$(nproc)
werror=$(werror_setting)

build() { # folder, extra cmake arguments...
    local folder=$1
    shift
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJECTILES_WERROR="$werror" \
        -DPROJECTILES_TESTS=ON "$@" >/dev/null
    cmake --build "$folder" --parallel "$jobs"
}

# The benchmarks are built too, so they keep compiling; they run only through scripts/bench.sh.
build build/test -DPROJECTILES_BENCHMARKS=ON
build build/sanitize -DPROJECTILES_SANITIZE=ON

# intercept_tls_get_addr=0: the leak check's walk over the dynamic thread-local storage of the
# libraries that Mesa loads at run time reads a stale entry and crashes the check itself on some
# layouts (seen on two cores); the program's own thread-local storage is static.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
echo "== Tests =="
scripts/with-xvfb.sh ctest --test-dir build/test --output-on-failure --parallel "$jobs" || status=1
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
scripts/with-xvfb.sh ctest --test-dir build/sanitize --output-on-failure --parallel "$jobs" ||
    status=1

# == Windows: the same sources cross-built with MinGW-w64, their tests run under Wine ==
# After the Linux build, whose determinism program the Windows build compares its own with.
echo "== Windows build =="
scripts/windows.sh --tests -DPROJECTILES_LINUX_DETERMINISM="$PWD/build/test/tests/determinism/determinism"
echo "== Windows tests under Wine =="
scripts/with-xvfb.sh scripts/with-wine.sh \
    ctest --test-dir build/windows --output-on-failure --parallel "$jobs" || status=1

echo "== Debian package =="
if scripts/package.sh; then
    version=$(cached_value build/package CMAKE_PROJECT_VERSION)
    scripts/with-xvfb.sh tests/packaging/check-package.sh build/package \
        "dist/projectiles_${version}_amd64.deb" || status=1
else
    status=1
fi
echo "== Windows zip =="
tests/packaging/check-windows-zip.sh build/windows \
    "dist/$(cached_value build/windows PROJECTILES_WINDOWS_PACKAGE).zip" || status=1

# == arm64: the same sources cross-built for 64-bit ARM Linux and checked under qemu ==
# The rest of the suite is the same code as the native build's; the native build's determinism
# program, program tests and program drive the checks.
echo "== arm64 build and package =="
scripts/arm64.sh --tests build/test
echo "== arm64 checks under qemu =="
scripts/with-xvfb.sh ctest --test-dir build/arm64 --output-on-failure --parallel "$jobs" ||
    status=1
echo "== arm64 Debian package =="
scripts/with-xvfb.sh tests/packaging/check-package.sh build/arm64 \
    "dist/projectiles_$(cached_value build/arm64 CMAKE_PROJECT_VERSION)_arm64.deb" || status=1
exit $status
