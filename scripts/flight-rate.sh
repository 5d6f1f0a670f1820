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
# With --turning it measures the literal drawing, the fallback and the program with the camera
# still and again while a drag changes the view in every frame, by turns: from a second before
# each counted window to its end, a mouse button is held at the window's middle and the pointer
# moves by one pixel every 5 ms, as a mouse sends its motion, 20 pixels right and back again,
# over and over; between the windows the camera stands still, so the trails grow as they would
# for a user who watches and then turns the view.
# Usage: flight-rate.sh [--turning [--button B]] [--rounds N] [late-starts [program]]
#   --turning:   still and dragged by turns, as above, in place of the four;
#   --button B:  the button that drags, left (turns the view, the default), middle (pans) or
#                right (zooms);
#   --rounds N:  N rounds of the four (default 1), each about 4 x 80 s, or with --turning of the
#                six, about 6 x 80 s;
#   late-starts: where the late window starts (default 70, at least 10), or several starts
#                separated by commas, each at least 5 s after the one before, e.g. 35,70;
#   program:     measures this executable alone, once, in place of the four (with --turning,
#                dragged), and prints the frames of each window and the ratio of the last
#                window's to the early one's.
#
# Frames are counted from the console output: each frame prints one "%f\t" item per flying
# projectile, and all 14 fly from Space to the end.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

window_width=1680 # pixels, the program's window
window_height=1050

projectiles=14
window_seconds=5 # length of each counted window
early=5          # seconds after Space where the early window starts
literal_drawing=build/bench/benchmarks/literal_drawing
clear_swap_floor=build/bench/benchmarks/clear_swap_floor
# The ratios the program's drawing is to reach: "A/B:first|last:GOAL", A's frames over B's in
# the early or the late window.
goals="program/literal:first:6 program/literal:last:12 fallback/literal:first:1.4"
# With --turning: the program's dragged frames against its still ones and the fallback's dragged.
turning_goals="program-drag/program:first:0.5 program-drag/program:last:0.5
    program-drag/fallback-drag:first:2 program-drag/fallback-drag:last:2"

# The drag: its lead before each counted window, the pointer's step, the time between two
# motion events and the steps of a sweep each way.
drag_lead=1         # seconds
drag_step=1         # pixels
drag_interval=0.005 # seconds
drag_sweep=20       # steps

usage() {
    echo "usage: $0 [--turning [--button left|middle|right]] [--rounds N]" \
        "[late-starts [program]]   (late starts in whole seconds, at least 10, in order and" \
        "${window_seconds} s apart, separated by commas)" >&2
    exit 2
}

arguments=("$@")
turning=
button=
if [[ "${1:-}" == --turning ]]; then
    turning=1
    shift
    if [[ "${1:-}" == --button ]]; then
        button=${2:-}
        shift 2 || usage
    fi
fi
case "${button:-left}" in
left) button_number=1 ;;
middle) button_number=2 ;;
right) button_number=3 ;;
*) usage ;;
esac
button=${button:-left}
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

# Sleeps until the given number of seconds after Space.
sleep_until() {
    local pause
    pause=$(awk -v s="$space" -v t="$1" -v now="$(date +%s.%N)" \
        'BEGIN { p = s + t - now; printf "%.3f", (p > 0 ? p : 0) }')
    sleep "$pause"
}

# Whether the given number of seconds after Space has passed.
past() {
    awk -v s="$space" -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { exit !(now >= s + t) }'
}

# The commands of one sweep, right and back, with the given pause after each motion event.
sweep_commands() { # PAUSE
    local k
    for ((k = 0; k < drag_sweep; k++)); do
        printf 'mousemove_relative -- %d 0\nsleep %s\n' "$drag_step" "$1"
    done
    for ((k = 0; k < drag_sweep; k++)); do
        printf 'mousemove_relative -- %d 0\nsleep %s\n' "-$drag_step" "$1"
    done
}

# Holds the drag's button down at the middle of the window and sweeps the pointer right and back
# by one step every drag_interval, sweep after sweep, until the given number of seconds after
# Space; then releases the button and says on standard error how often the motion came. One
# xdotool reads each sweep's commands, so that no process starts between two motion events; the
# pause after each event is what is left of the interval once the time that the last sweep took
# beyond its pauses, xdotool's own and that between two sweeps, is taken off, spread over its
# events.
drag_until() { # WINDOW SECONDS
    local window=$1 until=$2 pause=$drag_interval begin sweep_begin now sweeps=0
    xdotool mousemove --window "$window" "$((window_width / 2))" "$((window_height / 2))" \
        mousedown "$button_number" || return 1
    begin=$(date +%s.%N)
    sweep_begin=$begin
    until past "$until"; do
        xdotool - <<<"$(sweep_commands "$pause")" || return 1
        sweeps=$((sweeps + 1))
        now=$(date +%s.%N)
        pause=$(awk -v b="$sweep_begin" -v e="$now" -v n="$((2 * drag_sweep))" \
            -v p="$pause" -v want="$drag_interval" \
            'BEGIN { p = want - ((e - b) / n - p); printf "%.6f", (p > 0 ? p : 0) }')
        sweep_begin=$now
    done
    xdotool mouseup "$button_number" || return 1
    awk -v n="$((sweeps * 2 * drag_sweep))" -v b="$begin" -v e="$(date +%s.%N)" \
        'BEGIN { printf "  %d motion events, one every %.2f ms\n", n, (e - b) * 1000 / n }' >&2
}

# Sleeps until the given number of seconds after Space, then prints the items written so far.
items_at() {
    sleep_until "$1"
    kill -0 "$program" 2>/dev/null || {
        echo "the program ended on its own" >&2
        exit 1
    }
    items_in "$output"
}

# Runs the command, presses Space in its window, prints "A-B FRAMES" for each counted window,
# with the camera still or, for drag, dragged through each window from drag_lead before it; then
# quits it with Esc and waits until its window has gone; returns the command's status, or 1 when
# it could not be measured. Called in a subshell of its own, where the failures are checked one
# by one: a command substitution does not stop at the first, as the script does.
count_frames() { # still|drag COMMAND...
    local mode=$1
    shift
    output=$(mktemp)
    "$@" >"$output" &
    program=$!
    dragger=
    trap 'kill "$program" ${dragger:+"$dragger"} 2>/dev/null || true; rm -f "$output"' EXIT

    local window begin end start previous_end=0 status=0
    window=$(program_window "$program") || return 1
    xdotool windowfocus --sync "$window" key space || return 1
    space=$(date +%s.%N)
    for start in "${starts[@]}"; do
        if [[ "$mode" == drag ]]; then
            sleep_until $((start - drag_lead > previous_end ? start - drag_lead : previous_end))
            drag_until "$window" $((start + window_seconds)) &
            dragger=$!
        fi
        begin=$(items_at "$start") || return 1
        end=$(items_at $((start + window_seconds))) || return 1
        echo "$start-$((start + window_seconds)) $(((end - begin) / projectiles))"
        if [[ -n "$dragger" ]]; then
            wait "$dragger" || return 1
            dragger=
        fi
        previous_end=$((start + window_seconds))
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
    mode=still
    [[ -n "$turning" ]] && mode=drag
    frames=$(count_frames "$mode" "$program_path") || status=$?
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
# The executables measured, in the order of their turns; "-drag" marks one measured dragged.
if [[ -n "$turning" ]]; then
    columns="literal literal-drag fallback fallback-drag program program-drag"
else
    columns="literal fallback program floor"
fi
for ((round = 1; round <= rounds; round++)); do
    for who in $columns; do
        echo "Round $round of $rounds: $who (about $seconds s)" >&2
        case "$who" in
        literal*) command=("$literal_drawing") ;;
        fallback*) command=(env MESA_GL_VERSION_OVERRIDE=2.1 "$release_program") ;;
        program*) command=("$release_program") ;;
        floor) command=("$clear_swap_floor") ;;
        esac
        mode=still
        [[ "$who" == *-drag ]] && mode=drag
        frames=$(count_frames "$mode" "${command[@]}") || {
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
if [[ -n "$turning" ]]; then
    echo "program with MESA_GL_VERSION_OVERRIDE=2.1, program = as it runs; -drag = the same with a"
    echo "$button drag, a motion event every ${drag_interval} s, from ${drag_lead} s before each" \
        "window to its end"
    ratios="program-drag/program program-drag/fallback-drag fallback-drag/fallback"
    goals=$turning_goals
else
    echo "program with MESA_GL_VERSION_OVERRIDE=2.1, program = as it runs, floor = clear and swap only"
    ratios="program/literal fallback/literal"
fi
awk -v runs="$rounds" -v runName=round -v columns="$columns" -v ratios="$ratios" \
    -v goals="$goals" -f scripts/lib/rate-table.awk "$table"
exit "$status"
