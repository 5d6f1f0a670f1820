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
"$@"
