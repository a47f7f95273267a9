#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Third-party AMF implementations, used as test oracles only.
if [ -f tests/interop/package.json ]; then
  (cd tests/interop && if [ -f package-lock.json ]; then npm ci --no-audit --no-fund --loglevel=error; \
    else npm install --no-audit --no-fund --loglevel=error; fi)
fi

build="${AMBRELIX_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMBRELIX_WERROR=ON
cmake --build "$build" -j"$(nproc)"

# Tests that store the password need a Secret Service; they all run inside one private session.
bash scripts/with-keyring.sh ctest --test-dir "$build" --output-on-failure --timeout 600

# The Debian package: built, installed into a scratch root, and the installed binary checked.
AMBRELIX_BUILD_DIR="$build" bash scripts/package-check.sh

# A short fuzzing run of the AMF packet reader.
if [ -f fuzz/run.sh ]; then
  bash fuzz/run.sh "${AMBRELIX_FUZZ_SECONDS:-60}"
fi
