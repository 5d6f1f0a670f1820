#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made from the build folder given: lintian
# finds no error or warning in it, it holds exactly the files that `cmake --install` installs,
# what the software centres read of it is valid (check-software-centre.sh), the program
# unpacked from it opens its window on the current X display and quits with Esc, status 0, and
# apt finds its dependencies to install it with. A package for another architecture is checked
# the same way, its program run through the build's emulator.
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

# apt resolves the dependencies for the package's own architecture, without installing it.
apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >"$work/apt" 2>&1 || {
    cat "$work/apt" >&2
    echo "apt cannot install the package" >&2
    exit 1
}
echo "apt can install it, with $(($(grep -c '^Inst ' "$work/apt") - 1)) packages more that it needs"

dpkg-deb --extract "$deb" "$work/unpacked"
tests/packaging/check-software-centre.sh "$work/unpacked" "$(dpkg-deb --field "$deb" Version)"
# Under an emulator Mesa draws with softpipe, as in the build's checks of the emulated program.
emulator=$(cached_value "$build" PROJECTILES_EMULATOR)
if [[ -n "$emulator" ]]; then
    GALLIUM_DRIVER=softpipe "$emulator" "$work/unpacked/usr/bin/projectiles" >/dev/null &
else
    "$work/unpacked/usr/bin/projectiles" >/dev/null &
fi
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
