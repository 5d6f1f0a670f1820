#!/usr/bin/env bash
# Frame rate of the running program early and late in one flight: starts the program on a
# private Xvfb server, presses Space once and counts the frames drawn between 5 and 10 s after
# it and in a later 5-s window (by default between 55 and 60 s), then quits with Esc.
# Usage: flight-rate.sh [late-start-seconds [program]]
#   late-start-seconds: where the late window starts (default 55, at least 10);
#   program: the executable to measure (default: the Release build, built first).
#
# Frames are counted from the console output: each frame prints one "%f\t" item per flying
# projectile, and all 14 fly from Space to the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/program-window.sh

late=${1:-55}
program_path=${2:-build/release/src/app/projectiles}
if ! [[ "$late" =~ ^[0-9]+$ && "$late" -ge 10 ]]; then
    echo "usage: $0 [late-start-seconds [program]]   (whole seconds, at least 10)" >&2
    exit 2
fi

if [[ "${FLIGHT_RATE_ON_PRIVATE_DISPLAY:-}" != 1 ]]; then
    scripts/install-deps.sh xvfb xdotool
    if [[ $# -lt 2 ]]; then
        cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF >/dev/null
        cmake --build build/release --parallel "$(nproc)" --target projectiles >/dev/null
    fi
    FLIGHT_RATE_ON_PRIVATE_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$late" "$program_path"
fi

projectiles=14
window_seconds=5 # length of each counted window
early=5          # seconds after Space where the early window starts
output=$(mktemp)
"$program_path" >"$output" &
program=$!
trap 'kill "$program" 2>/dev/null || true; rm -f "$output"' EXIT

window=$(program_window "$program")

items() { tr -cd '\t' <"$output" | wc -c; }
# Sleeps until the given number of seconds after start, then prints the items written so far.
items_at() {
    local pause
    pause=$(awk -v s="$start" -v t="$1" -v now="$(date +%s.%N)" \
        'BEGIN { p = s + t - now; printf "%.3f", (p > 0 ? p : 0) }')
    sleep "$pause"
    kill -0 "$program" 2>/dev/null || {
        echo "the program ended on its own" >&2
        exit 1
    }
    items
}

xdotool windowfocus --sync "$window" key space
start=$(date +%s.%N)
early_begin=$(items_at "$early")
early_end=$(items_at $((early + window_seconds)))
late_begin=$(items_at "$late")
late_end=$(items_at $((late + window_seconds)))
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$program" || status=$?
trap 'rm -f "$output"' EXIT

awk -v p="$projectiles" -v e0="$early_begin" -v e1="$early_end" -v l0="$late_begin" \
    -v l1="$late_end" -v early="$early" -v late="$late" -v w="$window_seconds" \
    'BEGIN {
        fe = (e1 - e0) / p
        fl = (l1 - l0) / p
        printf "frames %d-%d s after Space: %d\n", early, early + w, fe
        printf "frames %d-%d s after Space: %d\n", late, late + w, fl
        if (fe > 0) printf "late / early: %.2f\n", fl / fe
    }'
exit "$status"
