#!/usr/bin/env bash
# Pictures the program in flight: builds it, starts it on a private Xvfb server, presses Space,
# waits a moment so that the arcs are drawn, and writes the window as a PNG, by default to
# projectiles-screenshot.png in the temporary folder; --readme writes the README's picture,
# docs/screenshot.png, instead.
# Usage: screenshot.sh [--readme | OUTPUT.png]
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)

case "${1:-}" in
--readme) picture=$repository/docs/screenshot.png ;;
-*)
    echo "usage: $0 [--readme | OUTPUT.png]" >&2
    exit 2
    ;;
# A path given is taken from where the command was typed.
*) picture=$(realpath -m "${1:-${TMPDIR:-/tmp}/projectiles-screenshot.png}") ;;
esac
cd "$repository"
source scripts/lib/program.sh
flight_seconds=1

if ! on_private_display; then
    # xwd reads the window from the X server; ImageMagick turns its dump into a PNG.
    scripts/install-deps.sh xvfb xdotool imagemagick x11-apps
    release_build build/release projectiles >/dev/null
    mkdir -p "$(dirname "$picture")"
    rerun_on_private_display "$picture"
fi

"$release_program" >/dev/null &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

window=$(program_window "$program")

# Without a window manager keys reach the window only once it has the input focus.
xdotool windowfocus --sync "$window" key space
sleep "$flight_seconds"
xwd -silent -id "$window" | convert xwd:- "png:$picture"
xdotool windowfocus --sync "$window" key Escape
wait "$program"
trap - EXIT
echo "Wrote $picture"
