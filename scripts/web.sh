#!/usr/bin/env bash
# Builds the program as a web page with Debian's Emscripten into build/web: index.html,
# projectiles.js and projectiles.wasm.
#   --serve   then serves build/web on http://127.0.0.1:8000/ until Ctrl-C
#   --test    then runs the page tests in Debian's headless Chromium; the page's picture in
#             flight is left in build/web-test/page.png (with --readme also in docs/web-page.png)
#   --rate    then prints the page's frame rate in flight, measured in headless Chromium
# Usage: web.sh [--serve | --test [--readme] | --rate]
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--serve | --test [--readme] | --rate]" >&2
    exit 2
}
mode=${1:-}
readme=
case "$mode" in
"" | --serve | --rate) [[ $# -le 1 ]] || usage ;;
--test)
    [[ $# -le 2 ]] || usage
    case "${2:-}" in
    "") ;;
    --readme) readme=1 ;;
    *) usage ;;
    esac
    ;;
*) usage ;;
esac

browser=
[[ "$mode" == --test || "$mode" == --rate ]] && browser=1
if [[ -n "$browser" ]]; then
    scripts/install-deps.sh --web --browser
else
    scripts/install-deps.sh --web
fi

# Emscripten's JavaScript optimiser loads the acorn parser, which Debian installs apart from it.
# The list is taken whole first: grep stopping at its first match would end dpkg's output early,
# and under pipefail dpkg's broken pipe would fail the script.
files=$(dpkg -L node-acorn)
acorn=$(grep -m 1 '/acorn/package.json$' <<<"$files")
NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
# emcmake names its toolchain on the error stream; only failures are worth showing.
mkdir -p build
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF \
    -DPROJECTILES_WERROR=$werror >/dev/null 2>build/web-configure.log ||
    { cat build/web-configure.log >&2; exit 1; }
cmake --build build/web-build --parallel "$(nproc)" >/dev/null

mkdir -p build/web
cp build/web-build/src/app/projectiles.js build/web-build/src/app/projectiles.wasm build/web/
cp web/index.html build/web/
echo "The page is in build/web."

# The browser's driver goes beside the build, not into the source tree.
runner=build/web-test
if [[ -n "$browser" ]]; then
    mkdir -p "$runner"
    cp tests/web/package.json tests/web/package-lock.json "$runner/"
    (cd "$runner" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

case "$mode" in
--serve)
    echo "Serving the page on http://127.0.0.1:8000/ (Ctrl-C stops)"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
    ;;
--test)
    node tests/web/page-test.mjs build/web "$runner"
    if [[ -n "$readme" ]]; then
        mkdir -p docs
        cp "$runner/page.png" docs/web-page.png
        echo "Wrote docs/web-page.png"
    fi
    ;;
--rate)
    exec node tests/web/page-rate.mjs build/web "$runner"
    ;;
esac
