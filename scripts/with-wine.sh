#!/usr/bin/env bash
# Runs a command with Wine set up for the Windows build's executables: the private prefix in
# build/windows, no debug chatter, and one Wine server kept up for the whole command, so each
# executable starts in a fraction of a second and none holds the output of a test open.
# Usage: with-wine.sh COMMAND [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build/windows/wine-prefix
export WINEDEBUG=-all
# The server starts in the prefix's folder, so the folder comes first on a clean build.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first start sets up the prefix, and Wine's own services stay up with the server.
wine cmd /c exit </dev/null >/dev/null 2>&1
# Wine starts its desktop process (explorer.exe) with the first program that needs it, handing it
# that program's standard output, and ends it a few seconds after the last such program leaves.
# Started by a test, it would hold the test's output open, and CTest would wait for that test
# until every other one had ended. A command prompt that waits on its input for the whole run
# keeps the desktop process up from here, where it has no output to hold.
# shellcheck disable=SC2034 # named only so that it can be a compound command
coproc desktopHolder { wine cmd >/dev/null 2>&1; }
"$@"
