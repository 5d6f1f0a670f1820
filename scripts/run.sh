#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

scripts/install-deps.sh
release_build build/release projectiles
exec "$release_program" "$@"
