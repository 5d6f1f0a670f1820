# The frame-rate table of scripts/flight-rate.sh and scripts/web.sh --rate, from lines
# "RUN WHO WINDOW FRAMES" (WINDOW as "A-B", in seconds after Space), for runs from 1 to the
# variable runs. Further variables:
#   columns  the WHOs, in the table's order, separated by spaces;
#   ratios   ratio columns, each "A/B", A's frames over B's, separated by spaces;
#   goals    optional, ratios with a goal, each "A/B:first:GOAL" or "A/B:last:GOAL" for the first
#            or the last window, or frames with a goal, each "A:first:GOAL" or "A:last:GOAL",
#            separated by spaces;
#   runName  what the first column calls a run (default "run").
# It prints each run's frames per window with the ratio columns, each column's last window over
# its first; for several runs, the medians too (the ratios then of the medians); and the goals,
# each with its ratio or frames (from the medians for several runs) and whether it is met.

function ratio(a, b) {
    return b > 0 ? sprintf("%.2f", a / b) : "-"
}

function median(values, count, i, j, swap) {
    for (i = 2; i <= count; i++)
        for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; j--) {
            swap = values[j]
            values[j] = values[j - 1]
            values[j - 1] = swap
        }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
}

# One line of the table: the run, the window, then the cells of every column (frames, ratios).
function row(run, label, cells, c, line) {
    line = sprintf("%-7s %-13s", run, label)
    for (c = 1; c <= cellCount; c++)
        line = line sprintf(" %" width[c] "s", cells[c])
    sub(/ +$/, "", line)
    print line
}

# The frames of every column and the ratio columns of one run (or the medians) in one window,
# from frames[key, who].
function windowCells(frames, key, cells, c) {
    for (c = 1; c <= whoCount; c++)
        cells[c] = frames[key, who[c]]
    for (c = 1; c <= ratioCount; c++)
        cells[whoCount + c] = ratio(frames[key, over[c]], frames[key, under[c]])
}

BEGIN {
    if (runName == "")
        runName = "run"
    whoCount = split(columns, who, " ")
    ratioCount = split(ratios, ratioName, " ")
    cellCount = whoCount + ratioCount
    for (c = 1; c <= whoCount; c++)
        heading[c] = who[c]
    for (c = 1; c <= ratioCount; c++) {
        split(ratioName[c], pair, "/")
        over[c] = pair[1]
        under[c] = pair[2]
        heading[whoCount + c] = ratioName[c]
    }
    for (c = 1; c <= cellCount; c++)
        width[c] = length(heading[c]) > 8 ? length(heading[c]) : 8
}

{
    frames[$1, $3, $2] = $4
    if (!($3 in known)) {
        known[$3] = 1
        window[++windows] = $3
    }
}

END {
    first = window[1]
    last = window[windows]
    lateOverEarly = last " / " first
    row(runName, "window (s)", heading)
    for (r = 1; r <= runs; r++) {
        for (w = 1; w <= windows; w++) {
            windowCells(frames, r SUBSEP window[w], cells)
            row(r, window[w], cells)
            for (c = 1; c <= ratioCount; c++)
                shown[r, window[w], ratioName[c]] = cells[whoCount + c]
        }
        split("", cells)
        for (c = 1; c <= whoCount; c++) {
            held[r, who[c]] = ratio(frames[r, last, who[c]], frames[r, first, who[c]])
            cells[c] = held[r, who[c]]
        }
        row(r, lateOverEarly, cells)
    }
    if (runs >= 2) {
        for (w = 1; w <= windows; w++) {
            for (c = 1; c <= whoCount; c++) {
                for (r = 1; r <= runs; r++)
                    values[r] = frames[r, window[w], who[c]]
                medians["median", window[w], who[c]] = median(values, runs)
            }
            windowCells(medians, "median" SUBSEP window[w], cells)
            row("median", window[w], cells)
            for (c = 1; c <= ratioCount; c++)
                shown["median", window[w], ratioName[c]] = cells[whoCount + c]
        }
        split("", cells)
        for (c = 1; c <= whoCount; c++) {
            for (r = 1; r <= runs; r++)
                values[r] = held[r, who[c]]
            cells[c] = sprintf("%.2f", median(values, runs))
        }
        row("median", lateOverEarly, cells)
    }
    goalCount = split(goals, goal, " ")
    if (goalCount == 0)
        exit
    from = runs >= 2 ? "median" : 1
    print ""
    goalWidth = 21
    for (g = 1; g <= goalCount; g++) {
        split(goal[g], part, ":")
        if (length(part[1]) > goalWidth)
            goalWidth = length(part[1])
    }
    printf "%-" goalWidth "s %-13s %8s %8s  %s\n", "goal", "window (s)", "at least", "value", "met"
    for (g = 1; g <= goalCount; g++) {
        split(goal[g], part, ":")
        at = part[2] == "last" ? last : first
        if (index(part[1], "/") == 0)
            value = runs >= 2 ? medians["median", at, part[1]] : frames[1, at, part[1]]
        else
            value = shown[from, at, part[1]]
        if (value == "")
            value = "-"
        met = value == "-" ? "-" : (value + 0 >= part[3] + 0 ? "yes" : "no")
        printf "%-" goalWidth "s %-13s %8s %8s  %s\n", part[1], at, part[3], value, met
    }
}
