#!/usr/bin/env bash
# Instructions per poll cycle of the whole client under callgrind: bench_idle_poll signs in to the
# simulator (its own process, not traced), switches both lines on (two modems, 300 ms, 1,200-point
# sweeps) and runs a fixed number of poll cycles with callgrind's instrumentation on (every thread).
# It does so twice, for LOW and HIGH cycles, and divides the difference of the two counts by the
# difference of the cycles, so what a measurement costs once (its first frame, the instrumentation's
# start) drops out.
#
#   bash bench/callgrind_poll.sh [BUILD_DIR] [--cycles LOW HIGH] [--points N]
#                                [--renderer software|opengl] [--keep DIR] [--annotate]
#
# --points N asks for sweeps of N points (1,200, the client's own, by default; 100,000 and 200,000 as
# bench_idle_poll serves them);
# --keep DIR keeps the callgrind files there (otherwise a temporary folder, removed at the end);
# --annotate prints callgrind_annotate's inclusive top of the HIGH run.
set -euo pipefail
build=build
low=10
high=50
points=1200
renderer=software
keep=""
annotate=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cycles) low="$2"; high="$3"; shift 3 ;;
    --points) points="$2"; shift 2 ;;
    --renderer) renderer="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --annotate) annotate=1; shift ;;
    *) build="$1"; shift ;;
  esac
done
if [ "$high" -le "$low" ]; then
  echo "callgrind_poll: HIGH ($high) must be above LOW ($low)" >&2
  exit 2
fi
exe="$build/bench/idle_poll/bench_idle_poll"
[ -x "$exe" ] || { echo "callgrind_poll: $exe is not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "callgrind_poll: valgrind not found" >&2; exit 1; }

if [ -n "$keep" ]; then
  out="$keep"
  mkdir -p "$out"
else
  out="$(mktemp -d -t callgrind-poll.XXXXXX)"
  trap 'rm -rf "$out"' EXIT
fi

display=()
if [ "$renderer" = opengl ]; then
  command -v xvfb-run >/dev/null || { echo "callgrind_poll: xvfb-run not found" >&2; exit 1; }
  display=(xvfb-run -a -s "-screen 0 1280x800x24")
fi

# Prints the instructions of the instrumented window of a run of N cycles.
count() {
  local n="$1" file="$out/callgrind.$renderer.$1"
  rm -f "$file" "$file".*
  "${display[@]}" valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" \
    "$exe" --renderer="$renderer" --cycles "$n" --points "$points" >"$out/run.$renderer.$n.log" 2>&1 \
    || { echo "callgrind_poll: the run of $n cycles failed:" >&2; tail -5 "$out/run.$renderer.$n.log" >&2; exit 1; }
  # The dump at the window's end is part 1; its totals line counts every thread.
  awk '/^totals:/ { print $2 }' "$file.1"
}

ir_low="$(count "$low")"
ir_high="$(count "$high")"
echo "renderer: $renderer"
grep -h '^cycles' "$out/run.$renderer.$low.log" "$out/run.$renderer.$high.log"
echo "instructions, $low cycles: $ir_low"
echo "instructions, $high cycles: $ir_high"
awk -v a="$ir_low" -v b="$ir_high" -v n="$low" -v m="$high" \
  'BEGIN { printf "instructions per poll cycle: %.0f\n", (b - a) / (m - n) }'
if [ "$annotate" = 1 ]; then
  callgrind_annotate --inclusive=yes "$out/callgrind.$renderer.$high.1" | head -80
fi
