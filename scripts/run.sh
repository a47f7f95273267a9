#!/usr/bin/env bash
# Installs what is needed, builds, and starts the demo: the simulated analysis server on loopback and
# the application. It prints what to type on the sign-in screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build="${AMBRELIX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target ambrelix ambrelix-sim

AMBRELIX_BUILD_DIR="$build" exec bash scripts/demo.sh "$@"
