#!/usr/bin/env bash
# What recording adds to polling: the writer's CPU per poll cycle of two 1,200-point lines against the
# whole application's CPU per poll cycle (two lines at 300 ms), both pinned to one core, one after the
# other. Usage: bash bench/recording/share.sh [build] [core]
set -euo pipefail
build=${1:-build}
core=${2:-2}
uptime
rec=$(taskset -c "$core" "$build/bench/recording/bench_recording" --benchmark_filter='recording/cycle' \
  --benchmark_format=json | python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["cpu_us_per_cycle"])')
poll=$(taskset -c "$core" "$build/bench/idle_poll/bench_idle_poll" --benchmark_filter=polling \
  --benchmark_format=json | python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["cpu_ms_per_cycle"])')
python3 -c "r=$rec; p=$poll; print(f'writer {r:.1f} us a cycle, polling {p:.2f} ms a cycle: recording adds {100*r/(1000*p):.1f} % (goal < 5 %)')"
uptime
