#!/usr/bin/env bash
# Builds the fuzz targets with clang and sanitizers (ASan, UBSan) and fuzzes every decoder of outside
# bytes: the AMF packet reader (packet), the point-list reader of fetch results (pointlist) and the
# settings file as the local store reads it (settings).
#   run.sh [SECONDS]          one worker, SECONDS in all (default 60: two thirds to the packet reader,
#                             a sixth to each of the others), on a copy of the committed corpus; what
#                             CI runs: a crash, a leak, a hang or undefined behaviour fails it.
#   run.sh --long [SECONDS]   all cores (or $AMBRELIX_FUZZ_JOBS), SECONDS in all (default 4 hours, split
#                             as above), resumable: each target starts from fuzz/corpus/<target> plus what
#                             earlier long runs kept in $build/corpus-long/<target>; at the end the inputs
#                             that add coverage are merged into fuzz/corpus/<target> (commit them).
# Build directory: $AMBRELIX_FUZZ_BUILD, or build-fuzz at the top of the repository.
set -euo pipefail

long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi
if [ "$long" = 1 ]; then seconds="${1:-14400}"; else seconds="${1:-60}"; fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${AMBRELIX_FUZZ_BUILD:-$(dirname "$here")/build-fuzz}"

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_packet fuzz_pointlist fuzz_settings
mkdir -p "$build/artifacts" "$build/logs"

# target, share of the time (of 6), longest input
targets=("packet 4 65536" "pointlist 1 65536" "settings 1 8192")
jobs="${AMBRELIX_FUZZ_JOBS:-$(nproc)}"
status=0

for entry in "${targets[@]}"; do
  read -r name share maxlen <<<"$entry"
  budget=$((seconds * share / 6))
  [ "$budget" -ge 1 ] || budget=1
  seeds="$here/corpus/$name"
  options=(-rss_limit_mb=2048 -timeout=10 -max_len="$maxlen" -print_final_stats=1
           -artifact_prefix="$build/artifacts/$name-")
  if [ "$long" = 0 ]; then
    # The fuzzer adds what it finds to its corpus: give it a copy, never the committed seeds.
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    cp "$seeds"/* "$corpus"/
    echo "== $name: $budget s"
    "$build/fuzz_$name" "$corpus" -max_total_time="$budget" "${options[@]}" || status=$?
    continue
  fi
  work="$build/corpus-long/$name"
  mkdir -p "$work"
  cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  echo "== $name: $jobs workers for $budget s, corpus of $(ls "$work" | wc -l) inputs"
  log="$build/logs/long-$name.log"
  ( cd "$build/logs" && "$build/fuzz_$name" "$work" -fork="$jobs" -ignore_crashes=0 \
      -max_total_time="$budget" "${options[@]}" ) >"$log" 2>&1 || status=$?
  grep -E "^#[0-9]+: cov" "$log" | tail -1 || true
  grep -E "ERROR|SUMMARY" "$log" || true
  # Keep what adds coverage in the committed corpus.
  merged="$build/corpus-merged/$name"
  rm -rf "$merged" && mkdir -p "$merged"
  "$build/fuzz_$name" -merge=1 "$merged" "$seeds" "$work" "${options[@]}" >"$build/logs/merge-$name.log" 2>&1 || true
  added=0
  for f in "$merged"/*; do
    [ -e "$f" ] || continue
    if [ ! -e "$seeds/$(basename "$f")" ]; then cp "$f" "$seeds/"; added=$((added + 1)); fi
  done
  echo "   fuzz/corpus/$name: $(ls "$seeds" | wc -l) inputs ($added new)"
done
exit "$status"
