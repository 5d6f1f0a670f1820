#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made from the build folder given: lintian
# finds no error or warning in it, it holds exactly the files that `cmake --install` installs,
# what the software centres read of it is valid (check-software-centre.sh), and the program
# unpacked from it opens its window on the current X display and quits with Esc, status 0.
# Usage: check-package.sh BUILD_FOLDER PACKAGE.deb
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/program.sh

build=$1
deb=$2
work=$(mktemp -d)
program=""
trap '[[ -n "$program" ]] && kill "$program" 2>/dev/null; rm -rf "$work"' EXIT

echo "lintian $deb"
lintian --fail-on error,warning "$deb" 2>/dev/null

# Files and links only: the folders follow from them.
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/installed" && find . ! -type d | sed 's|^\./|/|' | sort) >"$work/installed.list"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort \
    >"$work/packaged.list"
if ! diff -u "$work/installed.list" "$work/packaged.list"; then
    echo "the package's files differ from what cmake --install installs" >&2
    exit 1
fi
echo "dpkg-deb --contents lists the $(wc -l <"$work/packaged.list") files cmake --install installs"

dpkg-deb --extract "$deb" "$work/unpacked"
tests/packaging/check-software-centre.sh "$work/unpacked" "$(dpkg-deb --field "$deb" Version)"
"$work/unpacked/usr/bin/projectiles" >/dev/null &
program=$!
window=$(program_window "$program")
# Without a window manager keys reach the window only once it has the input focus.
xdotool windowfocus --sync "$window" key Escape
status=0
wait "$program" || status=$?
program=""
if [[ $status -ne 0 ]]; then
    echo "the packaged program ended with status $status after Esc" >&2
    exit 1
fi
echo "the packaged program opened its window and quit with Esc, status 0"
