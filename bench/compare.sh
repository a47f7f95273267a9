#!/usr/bin/env bash
# Compares the benchmarks of this tree with those of an earlier commit, in one run on one machine:
# builds REV in a scratch worktree, runs the benchmarks both builds have (by name) interleaved (old,
# new, then new, old, ...), each pinned to the same core, repeated, and prints for every benchmark and
# counter the ratio new / old (median over the repetitions, with its lowest and highest).
#
#   bash bench/compare.sh REV [--build DIR] [--scratch DIR] [--repeat N] [--core N] [--jobs N]
#                             [--filter REGEX] [--renderer software|opengl] [--own-benchmarks]
#                             [--json DIR] [-- BENCHMARK_OPTIONS...]
#
# --build DIR       this tree's build directory (default build); its benchmarks are built first
# --scratch DIR     where REV is checked out and built (default ${TMPDIR:-/tmp}/ambrelix-compare-REV);
#                   kept for the next run, whose build then only compiles what changed
# --repeat N        runs of each benchmark executable per build (default 3)
# --filter REGEX    only benchmarks whose name matches (grep -E)
# --own-benchmarks  time REV with its own bench/ sources; by default REV is timed with this tree's
#                   bench/ (the same benchmark code on both sides), and an executable that does not
#                   build against REV is left out
# Options after -- go to every benchmark executable (e.g. --poll-seconds 10 for idle_poll).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rev=""
build="build"
scratch=""
repeat=3
core=2
jobs=5
filter=""
renderer="software"
own=0
json=""
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --scratch) scratch="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --filter) filter="$2"; shift 2 ;;
    --renderer) renderer="$2"; shift 2 ;;
    --own-benchmarks) own=1; shift ;;
    --json) json="$2"; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
    *) rev="$1"; shift ;;
  esac
done
[ -n "$rev" ] || { sed -n '2,20p' "$0" >&2; exit 2; }
cd "$here"
sha="$(git rev-parse --verify "$rev^{commit}")"
short="$(git rev-parse --short "$sha")"
[ -n "$scratch" ] || scratch="${TMPDIR:-/tmp}/ambrelix-compare-$short"
case "$(realpath -m "$scratch")/" in
  "$(realpath "$here")"/*) echo "compare.sh: the scratch tree must lie outside this tree" >&2; exit 2 ;;
esac
[ -n "$json" ] || json="$(mktemp -d "${TMPDIR:-/tmp}/ambrelix-compare-json.XXXXXX")"
mkdir -p "$json"
new_build="$(realpath "$build")"
old_build="$scratch/build"

echo "== $(uptime)"
echo "== new: $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- || echo ' (with uncommitted changes)'), build $new_build"
echo "== old: $short, scratch tree $scratch"

# The scratch tree at REV (reused when it is already one).
if [ -d "$scratch" ] && git -C "$scratch" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$scratch" checkout --quiet --force --detach "$sha"
  git -C "$scratch" clean --quiet -fd -e build
else
  git worktree add --quiet --detach "$scratch" "$sha"
fi
if [ "$own" = 0 ]; then
  rm -rf "$scratch/bench"
  cp -a "$here/bench" "$scratch/bench"
fi

bench_dirs() { # tree
  for d in "$1"/bench/*/; do
    d="$(basename "$d")"
    [ -f "$1/bench/$d/CMakeLists.txt" ] && grep -q "bench_$d" "$1/bench/$d/CMakeLists.txt" && echo "$d"
  done
}

cache_value() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" | head -1; }
launcher="$(cache_value "$new_build" CMAKE_CXX_COMPILER_LAUNCHER)"
build_type="$(cache_value "$new_build" CMAKE_BUILD_TYPE)"
if [ ! -f "$old_build/CMakeCache.txt" ]; then
  cmake -S "$scratch" -B "$old_build" -G Ninja -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" \
    ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher"} >/dev/null
fi

targets() { for d in $(bench_dirs "$1"); do echo "bench_$d"; done; }
echo "== building the benchmarks (new)"
# shellcheck disable=SC2046
cmake --build "$new_build" -j"$jobs" --target $(targets "$here") >/dev/null
echo "== building the benchmarks (old)"
for t in $(targets "$scratch"); do
  rm -f "$old_build/bench/${t#bench_}/$t"
done
# shellcheck disable=SC2046
cmake --build "$old_build" -j"$jobs" --target $(targets "$scratch") -- -k 0 >"$json/old-build.log" 2>&1 ||
  echo "   (some did not build against $short; see $json/old-build.log)"

pin=(taskset -c "$core")
runner=()
renderer_opt=()
if [ "$renderer" = opengl ]; then
  runner=(xvfb-run -a -s "-screen 0 1280x800x24")
  renderer_opt=(--renderer=opengl)
fi

names() { # executable
  "${runner[@]}" "$1" "${renderer_opt[@]}" --benchmark_list_tests=true 2>/dev/null | grep -v '^$' || true
}

regex_quote() { sed 's/[][\.*^$+?(){}|]/\\&/g'; }

executables=()
for d in $(bench_dirs "$here"); do
  [ "$d" = soak ] && continue
  exe="bench_$d"
  new_exe="$new_build/bench/$d/$exe"
  old_exe="$old_build/bench/$d/$exe"
  if [ ! -x "$old_exe" ] || [ ! -x "$new_exe" ]; then
    echo "   $d: only in one build, left out"
    continue
  fi
  names "$new_exe" | sort >"$json/$d.new.names"
  names "$old_exe" | sort >"$json/$d.old.names"
  comm -12 "$json/$d.new.names" "$json/$d.old.names" >"$json/$d.names"
  if [ -n "$filter" ]; then
    grep -E "$filter" "$json/$d.names" >"$json/$d.names.f" || true
    mv "$json/$d.names.f" "$json/$d.names"
  fi
  only="$(comm -3 "$json/$d.new.names" "$json/$d.old.names" | tr -d '\t' | tr '\n' ' ')"
  [ -n "$only" ] && echo "   $d: in one build only, left out: $only"
  [ -s "$json/$d.names" ] || continue
  executables+=("$d")
done

for ((r = 1; r <= repeat; r++)); do
  for d in "${executables[@]}"; do
    pattern="^($(regex_quote <"$json/$d.names" | paste -sd '|'))\$"
    if ((r % 2)); then order=(old new); else order=(new old); fi
    for side in "${order[@]}"; do
      if [ "$side" = new ]; then b="$new_build"; else b="$old_build"; fi
      echo "== run $r/$repeat $d ($side)"
      "${runner[@]}" "${pin[@]}" "$b/bench/$d/bench_$d" "${renderer_opt[@]}" --benchmark_filter="$pattern" \
        --benchmark_out="$json/$side-$d-$r.json" --benchmark_out_format=json "${extra[@]}" >/dev/null ||
        echo "   (exit status $? )"
    done
  done
done
echo "== $(uptime)"

python3 - "$json" "$repeat" <<'EOF'
import glob, json, os, statistics, sys
out, repeat = sys.argv[1], int(sys.argv[2])
# Counts and settings rather than costs: shown by value, no ratio.
plain = {"points", "cycles", "failed_fetches", "iterations", "repetitions", "frames_per_second", "moves"}
runs = {"old": {}, "new": {}}  # side -> name -> metric -> [values, one per repetition]
for path in sorted(glob.glob(os.path.join(out, "*-*-*.json"))):
    side = os.path.basename(path).split("-", 1)[0]
    if side not in runs:
        continue
    try:
        data = json.load(open(path))
    except (OSError, ValueError):
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        m = runs[side].setdefault(b["name"], {})
        m.setdefault("time_" + b.get("time_unit", "ns"), []).append(b["real_time"])
        for k, v in b.items():
            if k in ("real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                     "threads", "family_index", "per_family_instance_index"):
                continue
            if isinstance(v, (int, float)) and not isinstance(v, bool):
                m.setdefault(k, []).append(float(v))
def fmt(x):
    return f"{x:.4g}"
print(f"\n{'benchmark':58} {'metric':26} {'old':>10} {'new':>10}  new/old (low-high over {repeat} runs)")
for name in sorted(set(runs["old"]) & set(runs["new"])):
    old, new = runs["old"][name], runs["new"][name]
    for metric in [k for k in new if k in old]:
        o, n = old[metric], new[metric]
        k = min(len(o), len(n))
        if k == 0:
            continue
        om, nm = statistics.median(o), statistics.median(n)
        if metric in plain or om == 0:
            print(f"{name:58} {metric:26} {fmt(om):>10} {fmt(nm):>10}")
            continue
        # Repetition r of one side against repetition r of the other: they ran next to each other.
        ratios = sorted(n[i] / o[i] for i in range(k) if o[i] != 0)
        print(f"{name:58} {metric:26} {fmt(om):>10} {fmt(nm):>10}  {statistics.median(ratios):.3f} "
              f"({ratios[0]:.3f}-{ratios[-1]:.3f})")
EOF
echo "== results: $json"
