#!/usr/bin/env bash
# Runs every benchmark from a build tree, pinned to one core, the chart benchmarks once with the
# software renderer (offscreen) and once with OpenGL under a virtual display (Xvfb). Without a GPU the
# OpenGL figures are Mesa's llvmpipe, a CPU rasteriser; the benchmark names say which renderer ran.
#
#   bash bench/run.sh [BUILD_DIR] [--json OUT_DIR] [--core N]
set -euo pipefail
build=build
json=""
core=2
while [ $# -gt 0 ]; do
  case "$1" in
    --json) json="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    *) build="$1"; shift ;;
  esac
done
[ -n "$json" ] && mkdir -p "$json"

run() { # name executable args...
  local name="$1"; shift
  echo "== $name"
  if [ -n "$json" ]; then
    "$@" --benchmark_format=json --benchmark_out="$json/$name.json" --benchmark_out_format=json
  else
    "$@"
  fi
}

pin=(taskset -c "$core")
run amf_decode "${pin[@]}" "$build/bench/amf_decode/bench_amf_decode"
run hold_rule "${pin[@]}" "$build/bench/hold_rule/bench_hold_rule"
# Not pinned: its hostile server runs on a thread of its own.
[ -x "$build/bench/oversized_reply/bench_oversized_reply" ] &&
  run oversized_reply "$build/bench/oversized_reply/bench_oversized_reply"
for bench in chart_refresh poll_cycle chart_render idle_poll; do
  exe="$build/bench/$bench/bench_$bench"
  [ -x "$exe" ] || continue
  run "$bench-software" "${pin[@]}" "$exe" --renderer=software
  if command -v xvfb-run >/dev/null; then
    run "$bench-opengl" xvfb-run -a -s "-screen 0 1280x800x24" "${pin[@]}" "$exe" --renderer=opengl
  else
    echo "xvfb-run not found: OpenGL figures left out"
  fi
done
