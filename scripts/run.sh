#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it. What the set-up and the
# build print goes to standard error, so that standard output holds only the program's intervals.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

{
    scripts/install-deps.sh
    release_build build/release projectiles
} >&2
exec "$release_program" "$@"
