#!/usr/bin/env bash
# Builds the fuzz targets with clang and sanitizers and fuzzes the packet reader for the given number of
# seconds (default 60). Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour.
# Build directory: $AMBRELIX_FUZZ_BUILD, or build-fuzz at the top of the repository.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${AMBRELIX_FUZZ_BUILD:-$(dirname "$here")/build-fuzz}"

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j2 --target fuzz_packet

# The fuzzer adds what it finds to its corpus: give it a copy, never the committed seeds.
corpus="$build/corpus/packet"
mkdir -p "$corpus" "$build/artifacts"
cp "$here"/corpus/packet/* "$corpus"/

"$build/fuzz_packet" "$corpus" \
  -max_total_time="$seconds" \
  -rss_limit_mb=2048 \
  -timeout=10 \
  -max_len=65536 \
  -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/"
