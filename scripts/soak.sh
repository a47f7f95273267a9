#!/usr/bin/env bash
# Soak, run by hand (it takes minutes, not a CTest test): both lines against the simulator with
# 1,200-point sweeps for POLLS polls at an injected refresh period, once natively (resident-set growth)
# and twice under heaptrack, short and long, so that a leak shows as leaked bytes that grow with the
# number of polls (what is still allocated at exit in both runs is the process's own, not a leak).
#
#   bash scripts/soak.sh [BUILD_DIR] [POLLS] [REFRESH_MS]     # defaults: build 100000 1
#
# Fails when the resident set grew by more than 1 MB or the leaked bytes grew by more than 64 KB.
# SOAK_SHORT_POLLS sets the short heaptrack run's polls (default 5000); SOAK_OUT=DIR keeps the runs'
# JSON, logs and heaptrack files (with heaptrack_print's summaries) there instead of deleting them.
set -euo pipefail

build=${1:-build}
polls=${2:-100000}
refresh=${3:-1}
short=${SOAK_SHORT_POLLS:-5000}
bench="$build/bench/soak/bench_soak"
[[ -x $bench ]] || { echo "no $bench: build first (cmake --build $build)" >&2; exit 2; }
command -v heaptrack >/dev/null || { echo "heaptrack is missing (apt-get install heaptrack)" >&2; exit 2; }

if [[ -n ${SOAK_OUT:-} ]]; then
  out=$SOAK_OUT
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
export QT_QPA_PLATFORM=offscreen

counter() { # file name
  python3 -c 'import json,sys; print(int(json.load(open(sys.argv[1]))["benchmarks"][0][sys.argv[2]]))' "$1" "$2"
}
leaked_bytes() { # heaptrack data file; its summary is kept beside it
  heaptrack_print -f "$1" 2>/dev/null | tee "${1%.zst}.summary.txt" | sed -n 's/^total memory leaked: //p' | python3 -c '
import sys
text = sys.stdin.read().strip()
units = {"B": 1, "K": 1e3, "M": 1e6, "G": 1e9}
print(int(float(text[:-1]) * units[text[-1]]) if text and text[-1] in units else int(float(text or 0)))'
}

echo "native: $polls polls at $refresh ms"
"$bench" --polls "$polls" --refresh-ms "$refresh" --benchmark_format=json >"$out/native.json"
echo "heaptrack: $short polls"
heaptrack -o "$out/short" "$bench" --polls "$short" --refresh-ms "$refresh" --benchmark_format=json \
  >"$out/short.json" 2>"$out/short.log"
echo "heaptrack: $polls polls"
heaptrack -o "$out/long" "$bench" --polls "$polls" --refresh-ms "$refresh" --benchmark_format=json \
  >"$out/long.json" 2>"$out/long.log"

growth=$(counter "$out/native.json" rss_growth_kb)
start=$(counter "$out/native.json" rss_start_kb)
end=$(counter "$out/native.json" rss_end_kb)
failed=$(counter "$out/native.json" failed_fetches)
leak_short=$(leaked_bytes "$out"/short.zst)
leak_long=$(leaked_bytes "$out"/long.zst)
leak_growth=$((leak_long - leak_short))

printf '| polls | refresh | RSS after warm-up | RSS at end | growth | failed fetches | leaked at exit, %s polls | leaked at exit, %s polls |\n' "$short" "$polls"
printf '|---|---|---|---|---|---|---|---|\n'
printf '| %s | %s ms | %s KB | %s KB | %s KB | %s | %s B | %s B |\n' \
  "$polls" "$refresh" "$start" "$end" "$growth" "$failed" "$leak_short" "$leak_long"

status=0
if ((growth > 1024)); then echo "FAIL: the resident set grew by $growth KB (> 1 MB)"; status=1; fi
if ((leak_growth > 65536)); then echo "FAIL: leaked bytes grew by $leak_growth B with the polls"; status=1; fi
exit $status
