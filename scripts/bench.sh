#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in Release and runs them on a private Xvfb
# server. Arguments go to the benchmark, e.g. --benchmark_filter=drawFrames/points:10000.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh libbenchmark-dev xvfb
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF \
    -DPROJECTILES_BENCHMARKS=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)" --target fleet_draw_benchmark
scripts/with-xvfb.sh build/bench/benchmarks/fleet_draw_benchmark "$@"
