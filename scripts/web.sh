#!/usr/bin/env bash
# Builds the program as a web page with Debian's Emscripten into build/web: index.html,
# projectiles.js and projectiles.wasm; and the same page in a single file that opens from disk,
# dist/projectiles-web.html.
#   --serve   then serves build/web on http://127.0.0.1:8000/ until Ctrl-C
#   --test    then runs the page tests in Debian's headless Chromium; the page's picture in
#             flight is left in build/web-test/page.png (with --readme also in docs/web-page.png)
#   --rate    then builds the desktop program in Release too and runs it and the page by turns,
#             RUNS times each (default 1), the program on a private Xvfb server, the page in
#             headless Chromium, and prints the frames that each drew in flight between 5 and 10,
#             35 and 40, and 70 and 75 s after Space, the page's frames over the program's, and
#             each one's late window over its early one
#   --turning-rate  then runs the page RUNS times (default 1) with the camera still and again while
#             the mouse's left button, one finger, two fingers together and a pinch move the view
#             in every frame, each by turns, and prints the frames that each drew between 5 and
#             10 and between 70 and 75 s after Space, with the goal of 240 in every window
#   --agree   then measures how closely the page's pictures agree with the desktop program's
#             (a Release build in build/release), RUNS times (default once)
# Usage: web.sh [--serve | --test [--readme] | --rate [RUNS] | --turning-rate [RUNS] |
#               --agree [RUNS]]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

usage() {
    echo "usage: $0 [--serve | --test [--readme] | --rate [RUNS] | --turning-rate [RUNS] |" \
        "--agree [RUNS]]" >&2
    exit 2
}
mode=${1:-}
readme=
runs=1
case "$mode" in
"" | --serve) [[ $# -le 1 ]] || usage ;;
--rate | --turning-rate | --agree)
    [[ $# -le 2 ]] || usage
    runs=${2:-1}
    [[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
    ;;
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
[[ "$mode" == --test || "$mode" == --rate || "$mode" == --turning-rate || "$mode" == --agree ]] &&
    browser=1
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

# emcmake names its toolchain on the error stream; only failures are worth showing.
mkdir -p build
emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF \
    -DPROJECTILES_WERROR="$(werror_setting)" >/dev/null 2>build/web-configure.log ||
    { cat build/web-configure.log >&2; exit 1; }
cmake --build build/web-build --parallel "$(nproc)" >/dev/null

mkdir -p build/web
cp build/web-build/src/app/projectiles.js build/web-build/src/app/projectiles.wasm build/web/
cp web/index.html build/web/
echo "The page is in build/web."
node web/single-file.mjs build/web dist/projectiles-web.html
echo "The page in a single file, which opens from disk, is dist/projectiles-web.html."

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
    node tests/web/page-test.mjs build/web dist/projectiles-web.html "$runner"
    if [[ -n "$readme" ]]; then
        mkdir -p docs
        cp "$runner/page.png" docs/web-page.png
        echo "Wrote docs/web-page.png"
    fi
    ;;
--rate)
    # Seconds after Space where the counted windows start; the first is the early window.
    starts=(5 35 70)
    release_build build/release projectiles >/dev/null
    frames=$(mktemp)
    trap 'rm -f "$frames"' EXIT
    # Both print "frames A-B s after Space: N" for each window, kept here as "RUN WHO A-B N".
    for ((run = 1; run <= runs; run++)); do
        echo "Run $run of $runs: the desktop program, then the page (about 3 minutes)" >&2
        scripts/flight-rate.sh "$(IFS=,; echo "${starts[*]:1}")" "$release_program" |
            sed -n "s/^frames \(.*\) s after Space: /$run desktop \1 /p" >>"$frames"
        node tests/web/page-rate.mjs build/web "$runner" "${starts[@]}" |
            sed -n "s/^frames \(.*\) s after Space: /$run page \1 /p" >>"$frames"
    done
    echo "Frames drawn in flight in each window after Space: the desktop program on Xvfb with"
    echo "Mesa's llvmpipe, the page in headless Chromium with SwiftShader, run by turns"
    awk -v runs="$runs" -v columns="desktop page" -v ratios="page/desktop" \
        -f scripts/lib/rate-table.awk "$frames"
    ;;
--turning-rate)
    # The frames the page draws while a gesture moves the view, against the browser's pace of 60
    # frames a second: 240 of the 300 in every window.
    starts=(5 70)
    frames=$(mktemp)
    trap 'rm -f "$frames"' EXIT
    gestures=(still left finger two-fingers pinch)
    for ((run = 1; run <= runs; run++)); do
        for gesture in "${gestures[@]}"; do
            echo "Run $run of $runs: the page, $gesture (about 80 s)" >&2
            drag=()
            [[ "$gesture" != still ]] && drag=(--drag "$gesture")
            node tests/web/page-rate.mjs build/web "$runner" "${drag[@]}" "${starts[@]}" |
                sed -n "s/^frames \(.*\) s after Space: /$run $gesture \1 /p" >>"$frames"
        done
    done
    echo "Frames drawn by the page in headless Chromium (SwiftShader) in each window after Space,"
    echo "with the camera still and while the mouse's left button (left), one finger, two fingers"
    echo "moved together and a pinch move the view in every frame, a step every 5 ms, run by turns"
    goals=""
    for gesture in "${gestures[@]:1}"; do
        goals+=" $gesture:first:240 $gesture:last:240"
    done
    awk -v runs="$runs" -v columns="${gestures[*]}" -v ratios="left/still finger/still" \
        -v goals="$goals" -f scripts/lib/rate-table.awk "$frames"
    ;;
--agree)
    # The desktop program runs on a private Xvfb server of the measurement's own, keyed with
    # xdotool and pictured with xwd.
    scripts/install-deps.sh xvfb xdotool x11-apps
    release_build build/release projectiles >/dev/null
    exec node tests/web/page-agreement.mjs build/web "$runner" "$release_program" "$runs"
    ;;
esac
