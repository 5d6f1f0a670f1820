#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in Release and runs them on a private Xvfb
# server. Arguments go to the benchmark, e.g. --benchmark_filter=drawFrames/points:10000.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

scripts/install-deps.sh libbenchmark-dev xvfb
release_build build/bench fleet_draw_benchmark -DPROJECTILES_BENCHMARKS=ON
scripts/with-xvfb.sh build/bench/benchmarks/fleet_draw_benchmark "$@"
