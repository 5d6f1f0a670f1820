#!/usr/bin/env bash
# Long run: starts the program on a private Xvfb server, presses Space once (the 14 projectiles
# then fly until the end, since nothing stops a flight but Enter) and reports every few seconds
# the frame rate, the trail points so far and the resident memory, then quits with Esc.
# Usage: soak.sh [seconds]   (default 60; SOAK_EVERY sets the report interval, default 5 s)
#
# Both rates come from the console output: every "%f\t" item is one update of one projectile,
# that is one trail point, and each frame prints one item per projectile.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

seconds=${1:-60}
every=${SOAK_EVERY:-5}
if ! [[ "$seconds" =~ ^[0-9]+$ && "$every" =~ ^[0-9]+$ && "$every" -gt 0 ]]; then
    echo "usage: $0 [seconds]   (whole seconds; SOAK_EVERY, if set, too)" >&2
    exit 2
fi

if ! on_private_display; then
    scripts/install-deps.sh xvfb xdotool
    release_build build/release projectiles >/dev/null
    rerun_on_private_display "$seconds"
fi

projectiles=14
output=$(mktemp)
"$release_program" >"$output" &
program=$!
trap 'kill "$program" 2>/dev/null || true; rm -f "$output"' EXIT

window=$(program_window "$program")

resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$program/status"; }
now() { date +%s.%N; }

before=$(resident)
xdotool windowfocus --sync "$window" key space
start=$(now)
echo "Soaking for $seconds s: all $projectiles projectiles in flight; resident before Space: $((before / 1024)) MiB"
printf '%9s %10s %14s %14s\n' "seconds" "frames/s" "trail points" "resident MiB"

last_time=$start
last_items=0
half_items=""
half_resident=""
while :; do
    sleep "$every"
    if ! kill -0 "$program" 2>/dev/null; then
        echo "the program ended on its own" >&2
        exit 1
    fi
    t=$(now)
    n=$(items_in "$output")
    rss=$(resident)
    awk -v t="$t" -v s="$start" -v lt="$last_time" -v n="$n" -v ln="$last_items" \
        -v p="$projectiles" -v rss="$rss" \
        'BEGIN { printf "%9.1f %10.1f %14d %14.1f\n", t - s, (n - ln) / p / (t - lt), n, rss / 1024 }'
    # The renderer's working set grows over the first seconds, with the frames; from halfway on
    # what memory still grows by is the trails'.
    if [[ -z "$half_items" ]] &&
        awk -v t="$t" -v s="$start" -v limit="$seconds" 'BEGIN { exit !(2 * (t - s) >= limit) }'; then
        half_items=$n
        half_resident=$rss
    fi
    last_time=$t
    last_items=$n
    awk -v t="$t" -v s="$start" -v limit="$seconds" 'BEGIN { exit !(t - s >= limit) }' && break
done

xdotool windowfocus --sync "$window" key Escape
status=0
wait "$program" || status=$?
trap 'rm -f "$output"' EXIT
awk -v n="$last_items" -v hn="$half_items" -v rss="$rss" -v hrss="$half_resident" \
    -v before="$before" \
    'BEGIN {
        printf "Resident memory: %+.1f MiB since Space", (rss - before) / 1024
        printf "; over the second half %+.1f MiB for %d more trail points", (rss - hrss) / 1024,
            n - hn
        # Resident memory moves by whole pages and can fall as the system reclaims some.
        if (n > hn && rss > hrss) printf " (%.0f bytes per point)", (rss - hrss) * 1024 / (n - hn)
        else printf " (no growth measurable)"
        printf "\n"
    }'
echo "Exit status after Esc: $status"
exit "$status"
