#!/usr/bin/env bash
# Builds the program as a web page with Debian's Emscripten into build/web: index.html,
# projectiles.js and projectiles.wasm.
#   --serve  then serves build/web on http://127.0.0.1:8000/ until Ctrl-C
#   --test   then runs the page tests in Debian's headless Chromium
# Usage: web.sh [--serve | --test]
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
"" | --serve | --test) ;;
*)
    echo "usage: $0 [--serve | --test]" >&2
    exit 2
    ;;
esac

extra=(emscripten node-acorn python3)
if [[ "$mode" == --test ]]; then
    extra+=(chromium)
    # npm comes with some Node.js builds; only where it is missing is Debian's package needed.
    command -v npm >/dev/null || extra+=(npm)
fi
scripts/install-deps.sh "${extra[@]}"

# Emscripten's JavaScript optimiser loads the acorn parser, which Debian installs apart from it.
acorn=$(dpkg -L node-acorn | grep -m 1 '/acorn/package.json$')
export NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF \
    -DPROJECTILES_WERROR=$werror >/dev/null
cmake --build build/web-build --parallel "$(nproc)"

mkdir -p build/web
cp build/web-build/src/app/projectiles.js build/web-build/src/app/projectiles.wasm build/web/
cp web/index.html build/web/
echo "The page is in build/web."

case "$mode" in
--serve)
    echo "Serving the page on http://127.0.0.1:8000/ (Ctrl-C stops)"
    exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
    ;;
--test)
    # The test's own packages go beside the build, not into the source tree.
    runner=build/web-test
    mkdir -p "$runner"
    cp tests/web/package.json tests/web/package-lock.json "$runner/"
    (cd "$runner" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    exec node tests/web/page-test.mjs build/web "$runner"
    ;;
esac
