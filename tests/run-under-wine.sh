#!/usr/bin/env bash
# Runs one Windows test executable under Wine for CTest, which lists and runs the Windows build's
# tests through it. Under load, Wine has been seen to end a start at once, with a failure status
# and not a byte of output, before the executable ran: every executable here that runs writes
# something (GoogleTest's report, a test list, the determinism output). Only such a start is
# made again, so a test that ran and failed still fails at its first run.
# Usage: run-under-wine.sh WINE EXECUTABLE [ARGS...]
set -u

wine=$1
shift
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT

attempts=3
for ((attempt = 1; ; ++attempt)); do
    # The report streams through, so a test that CTest stops at its time limit still shows what
    # it wrote; only the rarely used error stream waits for the end.
    "$wine" "$@" 2>"$errors" | tee "$output"
    status=${PIPESTATUS[0]}
    cat "$errors" >&2
    if ((status == 0)) || [[ -s $output || -s $errors ]] || ((attempt == attempts)); then
        break
    fi
    echo "run-under-wine.sh: Wine ended with status $status and no output before" \
        "$(basename "$1") ran; starting it again" >&2
done
exit "$status"
