#!/usr/bin/env bash
# Installs what is needed, builds, and starts the demo: the simulated analysis server on loopback and
# the application. It prints what to type on the sign-in screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build="${AMBRELIX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Everything, so that every program README.md names is there (the application, the simulator, the
# chart gallery, amfcall, the benchmarks); a list of targets would miss the next one added.
cmake --build "$build" -j"$(nproc)"

AMBRELIX_BUILD_DIR="$build" exec bash scripts/demo.sh "$@"
