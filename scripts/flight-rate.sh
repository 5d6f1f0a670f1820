#!/usr/bin/env bash
# Frame rate of the running program early and late in one flight: starts the program on a
# private Xvfb server, presses Space once and counts the frames drawn between 5 and 10 s after
# it and in a later 5-s window (by default between 55 and 60 s), then quits with Esc.
# Usage: flight-rate.sh [late-starts [program]]
#   late-starts: where the late window starts (default 55, at least 10), or several starts
#                separated by commas, each at least 5 s after the one before, e.g. 35,70;
#   program: the executable to measure (default: the Release build, built first).
# It prints the frames of each window and the ratio of the last window's to the early one's.
#
# Frames are counted from the console output: each frame prints one "%f\t" item per flying
# projectile, and all 14 fly from Space to the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

projectiles=14
window_seconds=5 # length of each counted window
early=5          # seconds after Space where the early window starts

late=${1:-55}
program_path=${2:-$release_program}
IFS=, read -ra late_starts <<<"$late"
starts=("$early")
for start in "${late_starts[@]}"; do
    if ! [[ "$start" =~ ^[0-9]+$ && "$start" -ge $((${starts[-1]} + window_seconds)) ]]; then
        echo "usage: $0 [late-starts [program]]   (whole seconds, at least 10, in order and" \
            "${window_seconds} s apart, separated by commas)" >&2
        exit 2
    fi
    starts+=("$start")
done

if ! on_private_display; then
    scripts/install-deps.sh xvfb xdotool
    if [[ $# -lt 2 ]]; then
        release_build build/release projectiles >/dev/null
    fi
    rerun_on_private_display "$late" "$program_path"
fi

output=$(mktemp)
"$program_path" >"$output" &
program=$!
trap 'kill "$program" 2>/dev/null || true; rm -f "$output"' EXIT

window=$(program_window "$program")

# Sleeps until the given number of seconds after Space, then prints the items written so far.
items_at() {
    local pause
    pause=$(awk -v s="$space" -v t="$1" -v now="$(date +%s.%N)" \
        'BEGIN { p = s + t - now; printf "%.3f", (p > 0 ? p : 0) }')
    sleep "$pause"
    kill -0 "$program" 2>/dev/null || {
        echo "the program ended on its own" >&2
        exit 1
    }
    items_in "$output"
}

xdotool windowfocus --sync "$window" key space
space=$(date +%s.%N)
frames=()
for start in "${starts[@]}"; do
    begin=$(items_at "$start")
    end=$(items_at $((start + window_seconds)))
    frames+=($(((end - begin) / projectiles)))
done
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$program" || status=$?
trap 'rm -f "$output"' EXIT

for i in "${!starts[@]}"; do
    echo "frames ${starts[i]}-$((starts[i] + window_seconds)) s after Space: ${frames[i]}"
done
if [[ ${frames[0]} -gt 0 ]]; then
    awk -v fe="${frames[0]}" -v fl="${frames[-1]}" \
        'BEGIN { printf "late / early: %.2f\n", fl / fe }'
fi
exit "$status"
