#!/usr/bin/env bash
# Every figure the README quotes, measured in one run on one machine, and written to one Markdown file
# with the date, the commit and the machine's load (`uptime`) at the start and end of the run and of
# each step. Each figure in that file is read from this run's own output (the benchmarks' JSON, the
# soak's and the test suite's logs); the raw output is kept beside it for checking.
#
#   bash bench/measure-all.sh [BUILD_DIR] [--out FILE] [--raw DIR] [--quick] [--scratch DIR]
#                             [--core N] [--repeat N] [--soak-polls N] [--jobs N]
#
# BUILD_DIR         the build tree (default build); built first with --jobs (default 5)
# --out FILE        the Markdown written (default docs/measurements.md)
# --raw DIR         where the raw output goes (default a new folder under ${TMPDIR:-/tmp}); kept
# --quick           a trial: one repetition of everything, short benchmark rounds and a short soak
#                   (its figures say so); the default run took 26 minutes here at load 11-30
# --scratch DIR     the scratch worktree of the baseline commit for bench/compare.sh (kept between
#                   runs, so only the first run builds it)
# --core N          the core the benchmarks are pinned to (default 2)
# --repeat N        repetitions of the baseline comparison and of the repeated benchmarks (default 3)
# --soak-polls N    polls of the soak's long runs (default 30000; the README's soak table used 100000)
#
# Steps, one after the other (nothing else of this script runs meanwhile): the comparison with the
# commit the performance work started from (bench/compare.sh), the benchmarks of this build alone
# (field measures, averaging and waterfall, recording and its share of polling, the hold rule, idle,
# oversized replies), the soak (scripts/soak.sh), the test suite (ctest -j3 in a private keyring), and
# the ink test's figures.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
baseline=c47e666
build=build
out=docs/measurements.md
raw=""
quick=0
scratch=""
core=2
repeat=3
soak_polls=30000
jobs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --raw) raw="$2"; shift 2 ;;
    --quick) quick=1; shift ;;
    --scratch) scratch="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --soak-polls) soak_polls="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    -*) echo "measure-all.sh: unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
cd "$here"
build="$(realpath "$build")"
out="$(realpath -m "$out")"
[ -f "$build/CMakeCache.txt" ] || { echo "measure-all.sh: $build is no configured build tree" >&2; exit 2; }
[ -n "$raw" ] || raw="$(mktemp -d "${TMPDIR:-/tmp}/ambrelix-measure.XXXXXX")"
mkdir -p "$raw"
raw="$(realpath "$raw")"

# Short rounds for a trial; the default ones are those the README's figures were taken with.
sweep_rounds=6
soak_short=5000
if [ "$quick" = 1 ]; then
  repeat=1
  sweep_rounds=1
  soak_polls=2000
  soak_short=1000
fi

pin=(taskset -c "$core")
export QT_QPA_PLATFORM=offscreen

# The run's facts, one "key<TAB>value" a line, for the report.
facts="$raw/facts.tsv"
: >"$facts"
fact() { printf '%s\t%s\n' "$1" "$2" >>"$facts"; }
stamp() { date -u +%Y-%m-%dT%H:%M:%SZ; }

fact started "$(stamp)"
fact uptime_start "$(uptime)"
fact commit "$(git rev-parse --short HEAD)"
fact commit_subject "$(git log -1 --format=%s HEAD)"
if git diff --quiet HEAD --; then fact dirty no; else fact dirty yes; fi
fact branch "$(git rev-parse --abbrev-ref HEAD)"
fact cores "$(nproc)"
fact cpu "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
fact quick "$quick"
fact repeat "$repeat"
fact sweep_rounds "$sweep_rounds"
fact soak_polls "$soak_polls"
fact soak_short "$soak_short"
fact core "$core"
fact baseline "$baseline"
echo "== $(uptime)"
echo "== raw output in $raw"

# A step: its name, then the command; its wall time and the load at its start and end are kept.
step() {
  local name="$1"; shift
  local t0 t1 status=0
  echo "== $name: $*"
  fact "step_${name}_uptime_start" "$(uptime)"
  t0=$(date +%s.%N)
  "$@" >"$raw/$name.log" 2>&1 || status=$?
  t1=$(date +%s.%N)
  fact "step_${name}_seconds" "$(python3 -c "print(f'{$t1 - $t0:.1f}')")"
  fact "step_${name}_status" "$status"
  fact "step_${name}_uptime_end" "$(uptime)"
  [ "$status" = 0 ] || echo "   (exit status $status; see $raw/$name.log)"
}

echo "== building $build"
cmake --build "$build" -j"$jobs" >"$raw/build.log" 2>&1 || { echo "the build failed: $raw/build.log" >&2; exit 1; }

# The node peer of the decoder's comparison needs the test oracles' packages.
if [ ! -d tests/interop/node_modules/amf3-ts ] && command -v npm >/dev/null; then
  (cd tests/interop && npm ci --no-audit --no-fund --loglevel=error) >"$raw/npm.log" 2>&1 || true
fi

# 1. The performance goals: this tree against the commit the work started from, interleaved, pinned.
filter='polling/2x(1200|100000|200000)@|poll_cycle/software/2x(100000|200000)|chart_frame/software/2x100000|qtcharts_frame/raster/2x100000|readout/realistic|decode/'
fact compare_filter "$filter"
step compare bash bench/compare.sh "$baseline" --build "$build" --repeat "$repeat" --core "$core" \
  --jobs "$jobs" --filter "$filter" --json "$raw/compare" ${scratch:+--scratch "$scratch"}

# 2. The benchmarks of this build alone, each pinned to the same core, one after the other.
bench() { # name executable args...
  local name="$1" exe="$2"; shift 2
  if [ ! -x "$build/bench/$exe" ]; then
    echo "   $exe is not built: left out"
    return 0
  fi
  step "$name" "${pin[@]}" "$build/bench/$exe" --benchmark_format=json --benchmark_out="$raw/$name.json" \
    --benchmark_out_format=json "$@"
}
bench field_measures field_measures/bench_field_measures --renderer=software \
  --benchmark_repetitions="$repeat"
bench sweep_views sweep_views/bench_sweep_views --renderer=software --rounds "$sweep_rounds"
bench hold_rule hold_rule/bench_hold_rule --benchmark_repetitions="$repeat" --benchmark_min_time=0.1
# What recording adds to polling, as bench/recording/share.sh takes it: the writer, then the whole
# application polling two 1,200-point lines at 300 ms, straight after on the same core.
bench recording recording/bench_recording
bench recording_share_polling idle_poll/bench_idle_poll --renderer=software --benchmark_filter='polling/2x1200@'
bench idle idle_poll/bench_idle_poll --renderer=software --benchmark_filter='idle_poll/software/idle'
# Not pinned: its hostile server runs on a thread of its own.
if [ -x "$build/bench/oversized_reply/bench_oversized_reply" ]; then
  step oversized_reply "$build/bench/oversized_reply/bench_oversized_reply" --benchmark_format=json \
    --benchmark_out="$raw/oversized_reply.json" --benchmark_out_format=json
fi

# 3. The soak: natively, then under heaptrack, short and long.
mkdir -p "$raw/soak"
step soak env SOAK_OUT="$raw/soak" SOAK_SHORT_POLLS="$soak_short" bash scripts/soak.sh "$build" "$soak_polls" 1
rm -f "$raw"/soak/*.zst # heaptrack's data: large, and its summaries are kept

# 4. The test suite, as the test command runs its CTest part, and the ink test's figures.
step tests bash scripts/with-keyring.sh ctest --test-dir "$build" -j3 --output-on-failure
ink="$(find "$build/tests" -type f -name tst_strokeink -perm -u+x | head -1)"
[ -n "$ink" ] && step strokeink "$ink"

fact uptime_end "$(uptime)"
fact finished "$(stamp)"
echo "== $(uptime)"
mkdir -p "$(dirname "$out")"
python3 "$here/bench/measure-report.py" "$raw" "$out"
echo "== written: $out (raw output: $raw)"
# Every figure is written whatever a step gave; a step that failed still fails the run.
failed="$(sed -n 's/^step_\(.*\)_status\t\([1-9][0-9]*\)$/\1 (exit status \2)/p' "$facts" | paste -sd ' ')"
[ -z "$failed" ] || { echo "measure-all.sh: steps that failed: $failed" >&2; exit 1; }
