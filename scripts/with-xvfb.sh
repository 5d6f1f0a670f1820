#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server of its own, and stops the server
# afterwards, whether the command passes or fails. Usage: with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail

# Wide enough for the program's 1680x1050 window at (0, 0) and the GL tests' window beside it.
screen="3600x1200x24"

ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -nolisten unix -noreset 3>"$ready" \
    >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$ready"' EXIT

for _ in $(seq 1 100); do
    [[ -s "$ready" ]] && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
[[ -s "$ready" ]] || { echo "Xvfb did not report its display" >&2; exit 1; }

DISPLAY=":$(head -n 1 "$ready")"
export DISPLAY
# Mesa's software renderer, the same on every machine.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
"$@"
