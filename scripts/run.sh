#!/usr/bin/env bash
# Installs what is needed, builds, and starts the demo: the simulated analysis server on loopback and
# the application. It prints what to type on the sign-in screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build="${AMBRELIX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Everything README.md names: the application, the simulator, the chart gallery, the AMF command-line
# client and the benchmarks.
cmake --build "$build" -j"$(nproc)" --target ambrelix ambrelix-sim chart-gallery amfcall \
  bench_amf_decode bench_chart_render bench_hold_rule bench_trace_csv

AMBRELIX_BUILD_DIR="$build" exec bash scripts/demo.sh "$@"
