#!/usr/bin/env bash
# Frame rate in flight, early and late in one flight. By default it measures by turns, on one
# private Xvfb server (Mesa's llvmpipe), the frames drawn between 5 and 10 s after Space and in a
# later 5-s window (by default between 70 and 75 s) by four executables:
#   literal   the literal drawing: the program with every ball and trail point a whole sphere
#             from glutSolidSphere, in view or not, no face culled, through fixed-function GL, as
#             it drew before any of its speed work (benchmarks' literal_drawing);
#   fallback  the program with its fixed-function back end, which MESA_GL_VERSION_OVERRIDE=2.1
#             forces as a user would;
#   program   the program as it runs (its batched back end);
#   floor     the program's window, only cleared and swapped in each frame (clear_swap_floor);
# then prints every round's frames, the program's and the fallback's over the literal drawing's
# and the goals for those ratios. Each starts afresh, presses Space once and quits with Esc.
# Usage: flight-rate.sh [--rounds N] [late-starts [program]]
#   --rounds N:  N rounds of the four (default 1), each about 4 x 80 s;
#   late-starts: where the late window starts (default 70, at least 10), or several starts
#                separated by commas, each at least 5 s after the one before, e.g. 35,70;
#   program:     measures this executable alone, once, in place of the four, and prints the
#                frames of each window and the ratio of the last window's to the early one's.
#
# Frames are counted from the console output: each frame prints one "%f\t" item per flying
# projectile, and all 14 fly from Space to the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

projectiles=14
window_seconds=5 # length of each counted window
early=5          # seconds after Space where the early window starts
literal_drawing=build/bench/benchmarks/literal_drawing
clear_swap_floor=build/bench/benchmarks/clear_swap_floor
# The ratios the program's drawing is to reach: "A/B:first|last:GOAL", A's frames over B's in
# the early or the late window.
goals="program/literal:first:6 program/literal:last:12 fallback/literal:first:1.4"

usage() {
    echo "usage: $0 [--rounds N] [late-starts [program]]   (late starts in whole seconds, at" \
        "least 10, in order and ${window_seconds} s apart, separated by commas)" >&2
    exit 2
}

arguments=("$@")
rounds=
if [[ "${1:-}" == --rounds ]]; then
    rounds=${2:-}
    [[ "$rounds" =~ ^[1-9][0-9]*$ ]] || usage
    shift 2
fi
[[ $# -le 2 ]] || usage
late=${1:-70}
program_path=${2:-}
# One executable alone is measured once.
[[ -n "$program_path" && -n "$rounds" ]] && usage
rounds=${rounds:-1}
IFS=, read -ra late_starts <<<"$late"
starts=("$early")
for start in "${late_starts[@]}"; do
    if ! [[ "$start" =~ ^[0-9]+$ && "$start" -ge $((${starts[-1]} + window_seconds)) ]]; then
        usage
    fi
    starts+=("$start")
done

if ! on_private_display; then
    if [[ -n "$program_path" ]]; then
        scripts/install-deps.sh xvfb xdotool
    else
        # The benchmarks' build needs Google Benchmark, though these two do not use it.
        scripts/install-deps.sh xvfb xdotool libbenchmark-dev
        release_build build/release projectiles >/dev/null
        release_build build/bench literal_drawing -DPROJECTILES_BENCHMARKS=ON >/dev/null
        release_build build/bench clear_swap_floor -DPROJECTILES_BENCHMARKS=ON >/dev/null
    fi
    rerun_on_private_display "${arguments[@]}"
fi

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

# Runs the command, presses Space in its window, prints "A-B FRAMES" for each counted window,
# then quits it with Esc and waits until its window has gone; returns the command's status, or 1
# when it could not be measured. Called in a subshell of its own, where the failures are
# checked one by one: a command substitution does not stop at the first, as the script does.
count_frames() { # COMMAND...
    output=$(mktemp)
    "$@" >"$output" &
    program=$!
    trap 'kill "$program" 2>/dev/null || true; rm -f "$output"' EXIT

    local window begin end start status=0
    window=$(program_window "$program") || return 1
    xdotool windowfocus --sync "$window" key space || return 1
    space=$(date +%s.%N)
    for start in "${starts[@]}"; do
        begin=$(items_at "$start") || return 1
        end=$(items_at $((start + window_seconds))) || return 1
        echo "$start-$((start + window_seconds)) $(((end - begin) / projectiles))"
    done
    xdotool windowfocus --sync "$window" key Escape || return 1
    wait "$program" || status=$?
    trap - EXIT
    rm -f "$output"
    # The server takes the window down when it sees the program's connection close, which may
    # be a moment after the program has ended; the next one's window is found by its name.
    for _ in $(seq 1 100); do
        xdotool getwindowname "$window" >/dev/null 2>&1 || break
        sleep 0.1
    done
    return "$status"
}

if [[ -n "$program_path" ]]; then
    status=0
    frames=$(count_frames "$program_path") || status=$?
    while read -r window count; do
        [[ -n "$window" ]] && echo "frames $window s after Space: $count"
    done <<<"$frames"
    awk -v fe="$(head -n 1 <<<"$frames" | cut -d ' ' -f 2)" \
        -v fl="$(tail -n 1 <<<"$frames" | cut -d ' ' -f 2)" \
        'BEGIN { if (fe > 0) printf "late / early: %.2f\n", fl / fe }'
    exit "$status"
fi

# Every round's frames as "ROUND WHO A-B FRAMES".
table=$(mktemp)
trap 'rm -f "$table"' EXIT
seconds=$((${starts[-1]} + window_seconds + 5))
status=0
for ((round = 1; round <= rounds; round++)); do
    for who in literal fallback program floor; do
        echo "Round $round of $rounds: $who (about $seconds s)" >&2
        case "$who" in
        literal) command=("$literal_drawing") ;;
        fallback) command=(env MESA_GL_VERSION_OVERRIDE=2.1 "$release_program") ;;
        program) command=("$release_program") ;;
        floor) command=("$clear_swap_floor") ;;
        esac
        frames=$(count_frames "${command[@]}") || {
            echo "the $who run failed (status $?)" >&2
            status=1
        }
        if [[ -n "$frames" ]]; then
            sed "s/^/$round $who /" <<<"$frames" >>"$table"
        fi
    done
done

echo "Frames drawn in each ${window_seconds}-s window after Space, by turns on a private Xvfb server"
echo "(Mesa's llvmpipe): literal = every sphere whole from glutSolidSphere, fallback = the"
echo "program with MESA_GL_VERSION_OVERRIDE=2.1, program = as it runs, floor = clear and swap only"
awk -v runs="$rounds" -v runName=round -v columns="literal fallback program floor" \
    -v ratios="program/literal fallback/literal" -v goals="$goals" \
    -f scripts/lib/rate-table.awk "$table"
exit "$status"
