# The table of scripts/web.sh --rate, from lines "RUN desktop|page WINDOW FRAMES" (WINDOW as
# "A-B", in seconds after Space), for runs from 1 to the variable runs: each run's frames per
# window and the page's over the desktop program's, each one's last window over its first; for
# several runs, the medians too.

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

function row(run, label, desktop, page, pageOverDesktop, line) {
    line = sprintf("%-7s %-13s %8s %8s %13s", run, label, desktop, page, pageOverDesktop)
    sub(/ +$/, "", line)
    print line
}

{
    frames[$1, $2, $3] = $4
    if (!($3 in known)) {
        known[$3] = 1
        window[++windows] = $3
    }
}

END {
    first = window[1]
    last = window[windows]
    lateOverEarly = last " / " first
    row("run", "window (s)", "desktop", "page", "page/desktop")
    for (r = 1; r <= runs; r++) {
        for (w = 1; w <= windows; w++) {
            d = frames[r, "desktop", window[w]]
            p = frames[r, "page", window[w]]
            row(r, window[w], d, p, ratio(p, d))
        }
        desktopRatio[r] = ratio(frames[r, "desktop", last], frames[r, "desktop", first])
        pageRatio[r] = ratio(frames[r, "page", last], frames[r, "page", first])
        row(r, lateOverEarly, desktopRatio[r], pageRatio[r], "")
    }
    if (runs < 2)
        exit
    for (w = 1; w <= windows; w++) {
        for (r = 1; r <= runs; r++) {
            desktops[r] = frames[r, "desktop", window[w]]
            pages[r] = frames[r, "page", window[w]]
        }
        d = median(desktops, runs)
        p = median(pages, runs)
        row("median", window[w], d, p, ratio(p, d))
    }
    row("median", lateOverEarly, sprintf("%.2f", median(desktopRatio, runs)),
        sprintf("%.2f", median(pageRatio, runs)), "")
}
