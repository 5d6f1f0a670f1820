#!/usr/bin/env bash
# Long run: starts the program on a private Xvfb server, presses Space once (the 14 projectiles
# then fly until the end, since nothing stops a flight but Enter) and reports every few seconds
# the frame rate, the trail points so far and the resident memory, then quits with Esc. It does
# so for each back end in turn, the batched one as the program runs and then the fixed-function
# fallback, which MESA_GL_VERSION_OVERRIDE=2.1 forces, and ends with each one's growth of
# resident memory over the second half of its run, per trail point added then, and the same for
# each quarter of that half on its own.
# Usage: soak.sh [--back-end batched|fallback] [seconds]
#   --back-end: that back end alone;
#   seconds:    each run's length (default 300; SOAK_EVERY sets the report interval, default 5 s).
#
# Both rates come from the console output: every "%f\t" item is one update of one projectile,
# that is one trail point, and each frame prints one item per projectile.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

usage() {
    echo "usage: $0 [--back-end batched|fallback] [seconds]   (whole seconds; SOAK_EVERY, if" \
        "set, too)" >&2
    exit 2
}

arguments=("$@")
back_ends=(batched fallback)
if [[ "${1:-}" == --back-end ]]; then
    case "${2:-}" in
    batched | fallback) back_ends=("$2") ;;
    *) usage ;;
    esac
    shift 2
fi
[[ $# -le 1 ]] || usage
# Mesa's renderer holds each batch of spheres sent until its threads have drawn it, and its
# memory rises in steps to the most it has held at once; the fallback's did so over about the
# first two minutes of the runs measured, later only on a very busy machine, and those steps must
# fall before the second half.
seconds=${1:-300}
every=${SOAK_EVERY:-5}
if ! [[ "$seconds" =~ ^[0-9]+$ && "$every" =~ ^[0-9]+$ && "$every" -gt 0 ]]; then
    usage
fi

if ! on_private_display; then
    scripts/install-deps.sh xvfb xdotool
    release_build build/release projectiles >/dev/null
    rerun_on_private_display "${arguments[@]}"
fi

projectiles=14

now() { date +%s.%N; }

# Soaks the program with the back end named, printing its reports as it goes, and last a line
# "BACK_END MIB POINTS BYTES THIRD FOURTH FEWEST" with its growth over the second half: the
# resident memory's in MiB, the trail points added and the bytes per point, then the bytes per
# point over the third and over the fourth quarter of the run alone, and the trail points of the
# quarter that added fewer; a byte figure is "-" where the memory did not grow. Growth per point
# shows in both quarters; a one-off step of the renderer's working set in one of them alone.
# Returns the program's status after Esc, or 1 when it could not be measured. Called in a subshell
# of its own, where the failures are checked one by one: a command substitution does not stop at
# the first, as the script does.
soak() { # BACK_END
    local command=("$release_program")
    [[ "$1" == fallback ]] && command=(env MESA_GL_VERSION_OVERRIDE=2.1 "$release_program")
    output=$(mktemp)
    "${command[@]}" >"$output" &
    program=$!
    trap 'kill "$program" 2>/dev/null || true; rm -f "$output"' EXIT

    local window before start t n rss
    window=$(program_window "$program") || return 1
    resident() { awk '/^VmRSS:/ { print $2 }' "/proc/$program/status"; }

    before=$(resident)
    xdotool windowfocus --sync "$window" key space || return 1
    start=$(now)
    echo "Soaking the $1 back end for $seconds s: all $projectiles projectiles in flight;" \
        "resident before Space: $((before / 1024)) MiB" >&2
    printf '%9s %10s %14s %14s\n' "seconds" "frames/s" "trail points" "resident MiB" >&2

    local last_time=$start last_items=0 half_items="" half_resident=""
    local quarter_items="" quarter_resident="" low_items low_resident
    # The last three reports, newest last. Each mark of the run takes the one of them with the
    # least resident memory, and its trail points: allocations of 1 MiB and more, which glibc
    # maps on their own, come and go from frame to frame, and one report alone may catch one.
    local recent_items=() recent_resident=()
    lowest_recent() {
        local i
        low_resident=""
        for i in "${!recent_resident[@]}"; do
            if [[ -z "$low_resident" || "${recent_resident[i]}" -le "$low_resident" ]]; then
                low_items=${recent_items[i]}
                low_resident=${recent_resident[i]}
            fi
        done
    }
    while :; do
        sleep "$every"
        if ! kill -0 "$program" 2>/dev/null; then
            echo "the program ended on its own" >&2
            return 1
        fi
        t=$(now)
        n=$(items_in "$output")
        rss=$(resident)
        awk -v t="$t" -v s="$start" -v lt="$last_time" -v n="$n" -v ln="$last_items" \
            -v p="$projectiles" -v rss="$rss" \
            'BEGIN { printf "%9.1f %10.1f %14d %14.1f\n", t - s, (n - ln) / p / (t - lt), n,
                rss / 1024 }' >&2
        recent_items+=("$n")
        recent_resident+=("$rss")
        if [[ ${#recent_items[@]} -gt 3 ]]; then
            recent_items=("${recent_items[@]:1}")
            recent_resident=("${recent_resident[@]:1}")
        fi
        lowest_recent
        # The renderer's working set grows over the first minutes, with what it has yet to draw;
        # from halfway on, in a run long enough, what memory still grows by is the trails'.
        if [[ -z "$half_items" ]] &&
            awk -v t="$t" -v s="$start" -v limit="$seconds" \
                'BEGIN { exit !(2 * (t - s) >= limit) }'; then
            half_items=$low_items
            half_resident=$low_resident
        fi
        if [[ -z "$quarter_items" ]] &&
            awk -v t="$t" -v s="$start" -v limit="$seconds" \
                'BEGIN { exit !(4 * (t - s) >= 3 * limit) }'; then
            quarter_items=$low_items
            quarter_resident=$low_resident
        fi
        last_time=$t
        last_items=$n
        awk -v t="$t" -v s="$start" -v limit="$seconds" 'BEGIN { exit !(t - s >= limit) }' && break
    done

    xdotool windowfocus --sync "$window" key Escape || return 1
    local status=0
    wait "$program" || status=$?
    trap - EXIT
    rm -f "$output"
    awk -v n="$low_items" -v hn="$half_items" -v qn="$quarter_items" -v rss="$low_resident" \
        -v hrss="$half_resident" -v qrss="$quarter_resident" -v before="$before" -v name="$1" \
        'function perPoint(grown, points) {
            # Resident memory moves by whole pages and can fall as the system reclaims some.
            return points > 0 && grown > 0 ? sprintf("%.0f", grown * 1024 / points) : "-"
        }
        BEGIN {
            printf "Resident memory: %+.1f MiB since Space", (rss - before) / 1024 > "/dev/stderr"
            printf "; over the second half %+.1f MiB for %d more trail points", (rss - hrss) / 1024,
                n - hn > "/dev/stderr"
            printf " (%+.1f MiB for %d, then %+.1f MiB for %d)\n", (qrss - hrss) / 1024, qn - hn,
                (rss - qrss) / 1024, n - qn > "/dev/stderr"
            printf "%s %.1f %d %s %s %s %d\n", name, (rss - hrss) / 1024, n - hn,
                perPoint(rss - hrss, n - hn), perPoint(qrss - hrss, qn - hn),
                perPoint(rss - qrss, n - qn), qn - hn < n - qn ? qn - hn : n - qn
        }'
    echo "Exit status after Esc: $status" >&2
    # The server takes the window down when it sees the program's connection close, which may be
    # a moment after the program has ended; the next one's window is found by its name.
    for _ in $(seq 1 100); do
        xdotool getwindowname "$window" >/dev/null 2>&1 || break
        sleep 0.1
    done
    return "$status"
}

summary=()
status=0
for back_end in "${back_ends[@]}"; do
    line=$(soak "$back_end") || {
        echo "the $back_end run failed (status $?)" >&2
        status=1
    }
    [[ -n "$line" ]] && summary+=("$line")
done

echo
echo "Resident memory over the second half of each $seconds-s run, at each end the least of three"
echo "reports, and bytes per point over each quarter of that half (growth per point shows in"
echo "both, a one-off step in one alone):"
printf '%-9s %12s %14s %16s %14s %14s\n' "back end" "growth MiB" "trail points" \
    "bytes per point" "third quarter" "last quarter"
# The trails take memory a block of 4096 points at a time, all 14 at about the same update, so
# a quarter must hold a few such lumps before its figure can tell a slope from a step.
lump_points=$((projectiles * 4096))
short=()
for line in ${summary[@]+"${summary[@]}"}; do
    read -r name mib points per_point third fourth fewest <<<"$line"
    [[ "$per_point" == - ]] && per_point="no growth measurable"
    printf '%-9s %12s %14s %16s %14s %14s\n' "$name" "$mib" "$points" "$per_point" "$third" \
        "$fourth"
    [[ "$fewest" -lt $((2 * lump_points)) ]] && short+=("$name")
done
for name in ${short[@]+"${short[@]}"}; do
    echo "The $name back end's quarters held fewer than $((2 * lump_points)) trail points: the" \
        "$projectiles trails"
    echo "take memory $lump_points points at a time, too coarse there to tell a slope from a step."
done
exit "$status"
