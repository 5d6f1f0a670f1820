#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$(nproc)" --target projectiles
exec build/release/src/app/projectiles "$@"
