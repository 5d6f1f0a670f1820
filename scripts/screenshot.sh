#!/usr/bin/env bash
# Makes the README's picture: builds the program, starts it on a private Xvfb server, presses
# Space, waits a moment so that the arcs are drawn, and writes the window to docs/screenshot.png.
# Usage: screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."

picture=${1:-docs/screenshot.png}
flight_seconds=1

if [[ "${SCREENSHOT_ON_PRIVATE_DISPLAY:-}" != 1 ]]; then
    scripts/install-deps.sh --test
    # xwd reads the window from the X server; ImageMagick turns its dump into a PNG.
    missing=()
    for package in imagemagick x11-apps; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [[ ${#missing[@]} -gt 0 ]]; then
        if [[ $(id -u) -eq 0 ]]; then
            echo "Installing ${missing[*]}"
            export DEBIAN_FRONTEND=noninteractive
            apt-get update -qq
            apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
        else
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them with:" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build build/release --parallel "$(nproc)" --target projectiles >/dev/null
    mkdir -p "$(dirname "$picture")"
    SCREENSHOT_ON_PRIVATE_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$picture"
fi

build/release/src/app/projectiles >/dev/null &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name '^Projectiles\.\.\.$' 2>/dev/null | head -n 1 ||
        true)
    [[ -n "$window" ]] && break
    kill -0 "$program" 2>/dev/null || { echo "the program ended before its window opened" >&2; exit 1; }
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the program's window did not appear" >&2; exit 1; }

# Without a window manager keys reach the window only once it has the input focus.
xdotool windowfocus --sync "$window" key space
sleep "$flight_seconds"
xwd -silent -id "$window" | convert xwd:- "png:$picture"
xdotool windowfocus --sync "$window" key Escape
wait "$program"
trap - EXIT
echo "Wrote $picture"
