#!/usr/bin/env python3
"""Writes the Markdown of one run of bench/measure-all.sh from that run's raw output.

    python3 bench/measure-report.py RAW_DIR OUT.md

Every figure is read from the files in RAW_DIR (benchmark JSON, the soak's and the test suite's logs);
what a file does not hold is written as "not measured" with the reason, never filled in. The goals
are the project's; the verdicts compare the measured figure with them.
"""
import glob
import json
import os
import re
import statistics
import sys

raw, out_path = sys.argv[1], sys.argv[2]


def read_facts():
    facts = {}
    with open(os.path.join(raw, "facts.tsv"), encoding="utf-8") as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("\t")
            facts[key] = value
    return facts


F = read_facts()
QUICK = F.get("quick") == "1"

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def entries(path):
    """name -> [benchmark entries], one per repetition, in the order they ran; errors left out."""
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return {}
    # A tool run around the benchmark (heaptrack) prints its own lines before and after the JSON.
    start = 0 if text.startswith("{") else text.find("\n{") + 1
    try:
        data, _ = json.JSONDecoder().raw_decode(text[start:])
    except ValueError:
        return {}
    found = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        found.setdefault(b["name"], []).append(b)
    return found


def metric(entry, name):
    if name == "time_ms":
        return entry["real_time"] * UNIT_MS.get(entry.get("time_unit", "ns"), 1e-6)
    value = entry.get(name)
    return float(value) if isinstance(value, (int, float)) and not isinstance(value, bool) else None


def pick(found, pattern):
    """The entries of the first benchmark whose name matches (the names may carry suffixes such as
    /iterations:1 or /manual_time)."""
    rx = re.compile(pattern)
    for name in sorted(found):
        if rx.search(name):
            return found[name]
    return []


def values(found, pattern, name):
    return [v for v in (metric(e, name) for e in pick(found, pattern)) if v is not None]


# The baseline comparison: side -> name -> [entries, one per repetition in the order of the runs].
def compare_runs():
    sides = {"old": {}, "new": {}}
    paths = glob.glob(os.path.join(raw, "compare", "*-*-*.json"))

    def order(p):
        base = os.path.basename(p)[:-5]
        side, rest = base.split("-", 1)
        exe, _, r = rest.rpartition("-")
        return (side, exe, int(r) if r.isdigit() else 0)

    for path in sorted(paths, key=order):
        side = os.path.basename(path).split("-", 1)[0]
        if side not in sides:
            continue
        for name, es in entries(path).items():
            sides[side].setdefault(name, []).extend(es)
    return sides


CMP = compare_runs()


def fmt(x, digits=3):
    if x is None:
        return "–"
    if x == int(x) and abs(x) < 1e15:
        return f"{int(x):,}"
    a = abs(x)
    if a >= 1000:
        return f"{x:,.0f}"
    decimals = max(0, digits - 1 - int(f"{a:e}".split("e")[1]))
    return f"{x:.{decimals}f}"


def spread(vals, unit="", digits=3):
    """Median, with the lowest and highest when there are several."""
    if not vals:
        return None
    med = statistics.median(vals)
    text = fmt(med, digits) + unit
    if len(vals) > 1:
        text += f" ({fmt(min(vals), digits)}–{fmt(max(vals), digits)})"
    return text


def ratio(pattern, name):
    """new / old of one metric: the median over the repetitions of repetition r against repetition r
    (they ran next to each other), its lowest and highest, and both sides' medians."""
    old = values(CMP["old"], pattern, name)
    new = values(CMP["new"], pattern, name)
    k = min(len(old), len(new))
    pairs = sorted(new[i] / old[i] for i in range(k) if old[i])
    if not pairs:
        return None
    return {
        "ratio": statistics.median(pairs),
        "low": pairs[0],
        "high": pairs[-1],
        "old": statistics.median(old),
        "new": statistics.median(new),
        "n": len(pairs),
    }


def ratio_text(r, unit=""):
    if r is None:
        return None
    text = f"{fmt(r['ratio'])} × ("
    if r["n"] > 1:
        text += f"{fmt(r['low'])}–{fmt(r['high'])}; "
    return text + f"{fmt(r['old'])} → {fmt(r['new'])}{unit})"


MISSING = "not measured"


def cell(value):
    """What a table shows for a value: the text, or MISSING when the figure was not found."""
    if value is None or value is False or (isinstance(value, list) and not value):
        return MISSING
    return str(value)


def verdict(ok):
    if ok is None:
        return "–"
    return "met" if ok else "missed"


lines = []


def add(text=""):
    lines.append(text)


def table(header, rows):
    add("| " + " | ".join(header) + " |")
    add("|" + "---|" * len(header))
    for row in rows:
        add("| " + " | ".join(cell(c) for c in row) + " |")
    add()


def step_line(name):
    if f"step_{name}_seconds" not in F:
        return None
    status = F.get(f"step_{name}_status", "?")
    return [
        f"`{name}`",
        F[f"step_{name}_seconds"] + " s",
        "ok" if status == "0" else f"exit status {status}",
        load_of(F.get(f"step_{name}_uptime_start", "")),
        load_of(F.get(f"step_{name}_uptime_end", "")),
    ]


def load_of(uptime):
    m = re.search(r"load average: (.*)$", uptime)
    return m.group(1) if m else uptime


# ---- header
add("# Measurements")
add()
add(
    "Every figure below comes from one run of `bash bench/measure-all.sh` on one machine, read from that "
    "run's own output; the README's sections cite these rows. Absolute times on this shared machine "
    "vary 1.5–2 × from run to run, so the goals are ratios taken inside this run; the load is stated. "
    "\"Not measured\" marks a figure this run's output does not hold (a step that failed or a benchmark "
    "that is not built; its log is in the raw output)."
)
add()
if QUICK:
    add(
        "**A trial run (`--quick`)**: one repetition of each comparison, one round of the averaging "
        "benchmark and a short soak. Its figures show that the run works end to end; quote those of a "
        "full run."
    )
    add()
add(f"- Run: {F.get('started', '?')} to {F.get('finished', '?')} (UTC)")
dirty = " (with uncommitted changes)" if F.get("dirty") == "yes" else ""
add(f"- Commit: `{F.get('commit', '?')}`{dirty}, \"{F.get('commit_subject', '')}\"")
add(f"- Machine: {F.get('cores', '?')} cores ({F.get('cpu', '?')}); benchmarks pinned to core {F.get('core', '?')}")
add(f"- Load at the start (`uptime`): {load_of(F.get('uptime_start', ''))}")
add(f"- Load at the end: {load_of(F.get('uptime_end', ''))}")
add(
    f"- Repetitions of the comparison and of the repeated benchmarks: {F.get('repeat', '?')}; rounds of the "
    f"averaging benchmark: {F.get('sweep_rounds', '?')}; soak: {F.get('soak_polls', '?')} polls "
    f"(heaptrack's short run {F.get('soak_short', '?')})"
)
add()
add("The steps ran one after the other, none of them beside another; the load is the whole machine's, "
    "whatever else ran on it:")
add()
table(
    ["step", "wall time", "outcome", "load at its start", "at its end"],
    [r for r in (step_line(n) for n in ["compare", "field_measures", "sweep_views", "hold_rule", "recording",
                                        "recording_share_polling", "idle", "oversized_reply", "soak", "tests",
                                        "strokeink"]) if r],
)

# ---- the performance goals
add(f"## Performance goals against {F.get('baseline', 'the baseline')}")
add()
add(
    f"`bash bench/compare.sh {F.get('baseline', '')} --repeat {F.get('repeat', '?')} --filter "
    f"'{F.get('compare_filter', '')}'`: the baseline built in a scratch worktree with this tree's benchmark "
    "code, both sides run interleaved and pinned to one core, software renderer. Each ratio is new / old, "
    "the median over the repetitions with the lowest and highest, then both sides' medians; ratios to "
    "peers and to the floor are taken inside one executable."
)
add()

cpu100 = ratio(r"^idle_poll/software/polling/2x100000@", "cpu_ms_per_cycle")
cpu100_poll = ratio(r"^poll_cycle/software/2x100000(/|$)", "cpu_ms_per_cycle")
gui100 = ratio(r"^idle_poll/software/polling/2x100000@", "gui_ms_per_cycle")
gui100_p95 = ratio(r"^idle_poll/software/polling/2x100000@", "gui_ms_per_cycle_p95")
tick100 = ratio(r"^poll_cycle/software/2x100000(/|$)", "p50_ms")
cpu1200 = ratio(r"^idle_poll/software/polling/2x1200@", "cpu_ms_per_cycle")
readout = ratio(r"^readout/realistic/2x100000", "p95_us")
readout_own = values(CMP["new"], r"^readout/realistic/2x100000", "p95_over_p50")
readout_p50 = values(CMP["new"], r"^readout/realistic/2x100000", "p50_us")
times_ours_new = values(CMP["new"], r"^qtcharts_frame/raster/2x100000", "times_ours")
times_ours_old = values(CMP["old"], r"^qtcharts_frame/raster/2x100000", "times_ours")
frame = ratio(r"^chart_frame/software/2x100000", "p50_ms")
floor_new = values(CMP["new"], r"^decode/floor/strided/100000", "decode_over_floor")
floor_old = values(CMP["old"], r"^decode/floor/strided/100000", "decode_over_floor")
sealed = ratio(r"^decode/app_path/sealed/100000", "p50_ms") or ratio(r"^decode/app_path/sealed/100000", "time_ms")
dynamic = ratio(r"^decode/app_path/anonymous_dynamic/100000", "p50_ms") or ratio(
    r"^decode/app_path/anonymous_dynamic/100000", "time_ms")
peer = values(CMP["new"], r"^decode/peer/amf3ts/100000", "ratio")
peer_theirs = values(CMP["new"], r"^decode/peer/amf3ts/100000", "amf3ts_median_ms")
peer_ours = values(CMP["new"], r"^decode/peer/amf3ts/100000", "ours_median_ms")


def within(pattern_big, pattern_small, name):
    big = values(CMP["new"], pattern_big, name)
    small = values(CMP["new"], pattern_small, name)
    k = min(len(big), len(small))
    return sorted(big[i] / small[i] for i in range(k) if small[i])


scale_cpu = within(r"^idle_poll/software/polling/2x200000@", r"^idle_poll/software/polling/2x100000@",
                   "cpu_ms_per_cycle")
scale_tick = within(r"^poll_cycle/software/2x200000(/|$)", r"^poll_cycle/software/2x100000(/|$)", "p50_ms")

ink = []
try:
    for line in open(os.path.join(raw, "strokeink.log"), encoding="utf-8", errors="replace"):
        m = re.search(r"\(([^()]*)\)\s+([0-9.]+) % of the inked pixels differ \((\d+) against (\d+) inked\)", line)
        if m:
            ink.append((m.group(1).split(",")[0], float(m.group(2)), int(m.group(3)), int(m.group(4))))
except OSError:
    pass


def both(ok1, ok2):
    return None if ok1 is None or ok2 is None else ok1 and ok2


rows = []
rows.append([
    "whole-application CPU per poll cycle, 2 × 100,000 (`idle_poll …/polling/2x100000@300ms`, `cpu_ms_per_cycle`)",
    "≤ 0.5 ×",
    ratio_text(cpu100, " ms") and ratio_text(cpu100, " ms") + (
        f"; `poll_cycle` every thread, tick to frame: {ratio_text(cpu100_poll, ' ms')}" if cpu100_poll else ""),
    verdict(cpu100 and cpu100["ratio"] <= 0.5),
])
rows.append([
    "interface-thread time per poll cycle, 2 × 100,000 (`idle_poll`, `gui_ms_per_cycle`; "
    "`poll_cycle/software/2x100000`, tick to frame `p50_ms`)",
    "≤ 0.35 ×",
    ratio_text(gui100, " ms") and ratio_text(gui100, " ms") + (
        f"; its p95 {fmt(gui100_p95['ratio'])} ×" if gui100_p95 else "") + (
        f"; tick to frame {ratio_text(tick100, ' ms')}" if tick100 else ""),
    verdict(both(gui100 and gui100["ratio"] <= 0.35, tick100 and tick100["ratio"] <= 0.35)),
])
rows.append([
    "whole-application CPU per poll cycle, 2 × 1,200 at 300 ms (`idle_poll …/polling/2x1200@300ms`)",
    "≤ 0.5 ×",
    ratio_text(cpu1200, " ms"),
    verdict(cpu1200 and cpu1200["ratio"] <= 0.5),
])
rows.append([
    "read-out move, p95 over the realistic sequence (`readout/realistic/2x100000`, `p95_us`)",
    "≤ 0.1 ×, and ≤ 1.5 × its own p50",
    ratio_text(readout, " µs") and ratio_text(readout, " µs") + (
        f"; p95 = {spread(readout_own, ' ×')} its p50" if readout_own else "") + (
        f" ({fmt(statistics.median(readout_p50))} µs)" if readout_p50 else ""),
    verdict(both(readout and readout["ratio"] <= 0.1,
                 statistics.median(readout_own) <= 1.5 if readout_own else None)),
])
rows.append([
    "chart frame vs Qt Charts, 2 × 100,000 (`qtcharts_frame/raster/2x100000`, `times_ours`)",
    "≥ 25 ×",
    spread(times_ours_new, " ×") and spread(times_ours_new, " ×") + (
        f" ({F.get('baseline')} in the same run: {spread(times_ours_old, ' ×')})" if times_ours_old else "") + (
        f"; our frame (`chart_frame/software/2x100000`, `p50_ms`) {ratio_text(frame, ' ms')}" if frame else ""),
    verdict(statistics.median(times_ours_new) >= 25 if times_ours_new else None),
])
rows.append([
    "sealed decode of 100,000 points vs the strided read of the same reply (`decode/floor/strided/100000`, "
    "`decode_over_floor`)",
    "≤ 4 ×",
    spread(floor_new, " ×") and spread(floor_new, " ×") + (
        f" ({F.get('baseline')} in the same run: {spread(floor_old, ' ×')})" if floor_old else "") + (
        f"; the app's sealed decode {ratio_text(sealed, ' ms')}" if sealed else "") + (
        f"; anonymous dynamic {ratio_text(dynamic, ' ms')}" if dynamic else ""),
    verdict(statistics.median(floor_new) <= 4 if floor_new else None),
])
rows.append([
    "ink difference against the full polyline's inked pixels (`tst_strokeink`)",
    "< 1 % for both lines",
    "; ".join(f"{name}: {share:.2f} % ({differing} of {inked:,} inked pixels)"
              for name, share, differing, inked in ink) if ink else None,
    verdict(all(share < 1 for _, share, _, _ in ink) if ink else None),
])
rows.append([
    "2 × 200,000 cycle vs 2 × 100,000 cycle (this tree alone)",
    "≤ 2.05 ×",
    (f"{spread(scale_cpu, ' ×')} whole-application CPU" if scale_cpu else "") + (
        f", {spread(scale_tick, ' ×')} tick to frame" if scale_tick else "") or None,
    verdict(both(statistics.median(scale_cpu) <= 2.05 if scale_cpu else None,
                 statistics.median(scale_tick) <= 2.05 if scale_tick else None)),
])
rows.append([
    "`amf3-ts` on identical bytes, after warm-up (`decode/peer/amf3ts/100000`, `ratio`)",
    "≥ 100 ×",
    spread(peer, " ×") and spread(peer, " ×") + (
        f" ({fmt(statistics.median(peer_theirs))} ms against our {fmt(statistics.median(peer_ours))} ms)"
        if peer_theirs and peer_ours else ""),
    verdict(statistics.median(peer) >= 100 if peer else None),
])
table(["figure", "goal", "measured", ""], rows)

# ---- field measures
add("## Field measures")
add()
fm = entries(os.path.join(raw, "field_measures.json"))
add(
    "`bench/field_measures` (software renderer, pinned): the levels, tilt, peak table and verdict of both "
    "lines beside the rest of the chart's part of a poll cycle; medians over the repetitions with the "
    "lowest and highest."
)
add()
rows = []
for n, label in (("100000", "2 × 100,000"), ("1200", "2 × 1,200")):
    pat = rf"^field_measures/software/2x{n}(/|$)"
    r = values(fm, pat, "ratio_p50")
    rows.append([
        label,
        spread(values(fm, pat, "measures_p50_ms"), " ms"),
        spread(values(fm, pat, "measures_p95_ms"), " ms"),
        spread(values(fm, pat, "cycle_p50_ms"), " ms"),
        spread(r),
        "< 0.10",
        verdict(max(r) < 0.10 if r else None),
    ])
table(["sweeps", "measures p50", "measures p95", "rest of the cycle p50", "ratio (p50)", "goal", ""], rows)

# ---- averaging and waterfall
add("## Averaging and the waterfall")
add()
sv = entries(os.path.join(raw, "sweep_views.json"))
pat = r"^poll_cycle_sweep_views/software/2x100000/avg16_waterfall"
add(
    f"`bench/sweep_views` (software renderer, pinned, `--rounds {F.get('sweep_rounds', '?')}`): the whole "
    "application's 2 × 100,000 poll cycle with averaging over 16 sweeps and the waterfall on, and with both "
    "off, in alternating blocks of one run; then the parts alone."
)
add()
cycles = values(sv, pat, "cycles_each")
r50 = values(sv, pat, "ratio_p50")
r95 = values(sv, pat, "ratio_p95")
table(
    ["figure", "measured", "goal", ""],
    [
        ["cycles each way", fmt(cycles[0]) if cycles else None, "", ""],
        ["both off, p50 / p95", values(sv, pat, "base_p50_ms") and
         f"{fmt(values(sv, pat, 'base_p50_ms')[0])} ms / {fmt(values(sv, pat, 'base_p95_ms')[0])} ms", "", ""],
        ["averaging 16 and waterfall on, p50 / p95", values(sv, pat, "p50_ms") and
         f"{fmt(values(sv, pat, 'p50_ms')[0])} ms / {fmt(values(sv, pat, 'p95_ms')[0])} ms", "", ""],
        ["on / off, p50", spread(r50), "< 1.10", verdict(r50[0] < 1.10 if r50 else None)],
        ["on / off, p95", spread(r95), "< 1.10", verdict(r95[0] < 1.10 if r95 else None)],
        ["one line's average, 100,000 points, N = 16 (`sweep_average/16/100000`)",
         spread(values(sv, r"^sweep_average/16/100000", "time_ms"), " ms"), "", ""],
        ["one waterfall row, 100,000 points (`waterfall_row/100000`)",
         spread(values(sv, r"^waterfall_row/100000", "time_ms"), " ms"), "", ""],
    ],
)

# ---- recording
add("## Recording")
add()
rec = entries(os.path.join(raw, "recording.json"))
share_poll = entries(os.path.join(raw, "recording_share_polling.json"))
add(
    "`bench/recording` on sweeps of the simulator's two modems (1,200 points), then, straight after on the "
    "same core, the whole application polling two 1,200-point lines at 300 ms (`idle_poll`), as "
    "`bench/recording/share.sh` takes the share."
)
add()
hour_mb = values(rec, r"^recording/hour/", "megabytes")
hour_raw = values(rec, r"^recording/hour/", "raw_megabytes")
hour_sweeps = values(rec, r"^recording/hour/", "sweeps")
writer_cpu = values(rec, r"^recording/cycle/", "cpu_us_per_cycle")
writer_p50 = values(rec, r"^recording/cycle/", "p50_ms")
poll_cpu = values(share_poll, r"^idle_poll/software/polling/2x1200@", "cpu_ms_per_cycle")
share = 100 * writer_cpu[0] / (1000 * poll_cpu[0]) if writer_cpu and poll_cpu and poll_cpu[0] else None
table(
    ["figure", "measured", "goal", ""],
    [
        ["one hour of two 1,200-point lines at 1 s", hour_mb and (
            f"{fmt(hour_mb[0])} MB ({fmt(hour_sweeps[0]) if hour_sweeps else '?'} sweeps, "
            f"{fmt(1000 * hour_mb[0] / hour_sweeps[0]) if hour_sweeps else '?'} KB a sweep; the amplitudes and "
            f"levels alone, uncompressed, {fmt(hour_raw[0]) if hour_raw else '?'} MB)"),
         "< 50 MB", verdict(hour_mb[0] < 50 if hour_mb else None)],
        ["the writer's CPU for one poll cycle of two lines (both sweeps encoded, deflated, written)",
         writer_cpu and f"{fmt(writer_cpu[0])} µs a cycle" + (
             f" (p50 {fmt(1000 * writer_p50[0])} µs)" if writer_p50 else ""), "", ""],
        ["one sweep's body (`recording/sweep_body/1200`) / its frame deflated (`recording/deflate_frame/1200`)",
         values(rec, r"^recording/sweep_body/", "time_ms") and values(rec, r"^recording/deflate_frame/", "time_ms")
         and f"{fmt(1000 * values(rec, r'^recording/sweep_body/', 'time_ms')[0])} µs / "
             f"{fmt(1000 * values(rec, r'^recording/deflate_frame/', 'time_ms')[0])} µs", "", ""],
        ["the application polling two lines at 300 ms, CPU per cycle (every thread)",
         poll_cpu and f"{fmt(poll_cpu[0])} ms", "", ""],
        ["recording's share of polling", share is not None and f"{share:.1f} %" or None, "< 5 %",
         verdict(share < 5 if share is not None else None)],
    ],
)

# ---- hold rule
add("## The hold rule")
add()
hr = entries(os.path.join(raw, "hold_rule.json"))
add("`bench/hold_rule` (pinned): the hold rule over one 100,000-point sweep; medians over the repetitions.")
add()
table(
    ["mode", "time", "per point"],
    [[mode, spread(values(hr, rf"^hold_rule/{mode}/100000", "time_ms"), " ms"),
      spread([t * 1e6 / 100000 for t in values(hr, rf"^hold_rule/{mode}/100000", "time_ms")], " ns")]
     for mode in ("live", "min", "max")],
)

# ---- idle
add("## Idle")
add()
idle = entries(os.path.join(raw, "idle.json"))
pct = values(idle, r"^idle_poll/software/idle", "cpu_percent_idle")
fps = values(idle, r"^idle_poll/software/idle", "frames_per_second")
add("`bench/idle_poll` (software renderer, pinned): the signed-in home screen with no line on.")
add()
table(
    ["figure", "measured"],
    [
        ["CPU of the client (every thread) per wall time", pct and f"{pct[0]:.4f} % of a core "
         f"({pct[0] * 100:.2f} ms of CPU in 10 s)"],
        ["frames drawn per second", fps and fmt(fps[0])],
    ],
)

# ---- oversized replies
add("## Oversized replies")
add()
ov = entries(os.path.join(raw, "oversized_reply.json"))
add(
    "`bench/oversized_reply` (not pinned: its server runs on a thread of its own): a connect ping answered "
    "with 1 GiB; the peak growth of the resident set during the exchange and the time to the refusal (one "
    "run each; MB are MiB)."
)
add()
rows = []
for framing, label in (("declared", "declared length"), ("chunked", "chunked"),
                       ("close_delimited", "ended by closing"), ("gzip_bomb", "gzip, inflating to 1 GiB")):
    row = [label]
    for scheme in ("http", "https"):
        pat = rf"^oversized_reply/{scheme}/{framing}(/|$)"
        g = values(ov, pat, "peak_rss_growth_mib")
        t = values(ov, pat, "time_ms")
        row.append(g and t and f"+{fmt(g[0])} MB, {fmt(t[0])} ms")
    rows.append(row)
limit = values(ov, r"^oversized_reply/", "limit_mib")
worst = max([v for e in ov.values() for v in [metric(e[0], "growth_over_limit_mib")] if v is not None],
            default=None)
table(["1 GiB reply", "HTTP", "HTTPS"], rows)
if worst is not None and limit:
    add(f"The largest growth is the limit ({fmt(limit[0])} MiB) plus {fmt(worst)} MiB (goal: plus 8 MiB at most): "
        f"{verdict(worst <= 8)}.")
    add()

# ---- soak
add("## Soak")
add()
soak = os.path.join(raw, "soak")
add(
    f"`bash scripts/soak.sh build {F.get('soak_polls', '?')} 1`: both lines against the simulator, 1,200-point "
    "sweeps, the refresh period injected at 1 ms, 1,000 polls of warm-up; natively, then under heaptrack "
    f"for {F.get('soak_short', '?')} polls and for the full number."
)
add()


def heaptrack_summary(name):
    text = ""
    try:
        text = open(os.path.join(soak, f"{name}.summary.txt"), encoding="utf-8", errors="replace").read()
    except OSError:
        return {}
    found = {}
    for key, rx in (("calls", r"^calls to allocation functions: (\d+)"),
                    ("peak", r"^peak heap memory consumption: (\S+)"),
                    ("leaked", r"^total memory leaked: (\S+)")):
        m = re.search(rx, text, re.M)
        if m:
            found[key] = m.group(1)
    return found


rows = []
for name, label in (("native", "native"), ("short", "heaptrack"), ("long", "heaptrack")):
    s = entries(os.path.join(soak, f"{name}.json"))
    e = next(iter(s.values()), [None])[0] if s else None
    if not e:
        rows.append([label, None, None, None, None, None, None])
        continue
    rows.append([
        label,
        fmt(metric(e, "polls")),
        fmt(metric(e, "ms_per_poll")) + " ms",
        fmt(metric(e, "rss_start_kb")) + " KB",
        fmt(metric(e, "rss_end_kb")) + " KB",
        fmt(metric(e, "rss_growth_kb")) + " KB",
        fmt(metric(e, "failed_fetches")),
    ])
table(["run", "polls", "a poll", "resident set after warm-up", "at the end", "growth", "failed fetches"], rows)
hs, hl = heaptrack_summary("short"), heaptrack_summary("long")
if hs or hl:
    add(
        "heaptrack, still allocated at exit: "
        f"{hs.get('leaked', '?')} after {F.get('soak_short', '?')} polls and {hl.get('leaked', '?')} after "
        f"{F.get('soak_polls', '?')}; peak heap {hs.get('peak', '?')} and {hl.get('peak', '?')}; "
        f"{fmt(int(hl['calls'])) if 'calls' in hl else '?'} calls to allocation functions in the long run."
    )
    add()
soak_log = ""
try:
    soak_log = open(os.path.join(raw, "soak.log"), encoding="utf-8", errors="replace").read()
except OSError:
    pass
fails = re.findall(r"^FAIL: .*$", soak_log, re.M)
if F.get("step_soak_status") is not None:
    add("The soak's own limits (resident set growth ≤ 1 MB, leaked bytes growing by ≤ 64 KB with the polls): "
        + ("passed." if F.get("step_soak_status") == "0" and not fails else "; ".join(fails) or
           f"exit status {F.get('step_soak_status')}") )
    add()

# ---- tests
add("## Test suite")
add()
test_log = ""
try:
    test_log = open(os.path.join(raw, "tests.log"), encoding="utf-8", errors="replace").read()
except OSError:
    pass
m = re.search(r"(\d+)% tests passed, (\d+) tests? failed out of (\d+)", test_log)
t = re.search(r"Total Test time \(real\) =\s*([0-9.]+) sec", test_log)
failed = re.findall(r"^\s*\d+ - (\S+) \((\w+)\)", test_log.split("The following tests FAILED:")[-1], re.M) \
    if "The following tests FAILED:" in test_log else []
add("`bash scripts/with-keyring.sh ctest --test-dir build -j3`, the CTest part of `bash scripts/test.sh`:")
add()
table(
    ["figure", "measured"],
    [
        ["tests", m and f"{m.group(3)}: {int(m.group(3)) - int(m.group(2))} passed, {m.group(2)} failed"],
        ["CTest's time", t and f"{float(t.group(1)):.0f} s"],
        ["load at its start / end", f"{load_of(F.get('step_tests_uptime_start', ''))} / "
                                    f"{load_of(F.get('step_tests_uptime_end', ''))}"
         if F.get("step_tests_uptime_start") else None],
        ["failed", ", ".join(f"{n} ({why})" for n, why in failed) if failed else ("none" if m else None)],
    ],
)

add("## Not measured by this run")
add()
add(
    "- The fuzzing table (README, \"Reliability\"): long runs of hours, added up over sessions; "
    "`bash fuzz/run.sh --long` continues them."
)
add("- The colour contrasts and distances (README, \"Looks and text size\"): fixed by the palettes, not by "
    "the machine; `tst_themepalette` prints and checks them in the test suite above.")
add("- `amfcall decode`'s memory on a 94,000-point reply: no such reply is kept in the repository.")
add()

with open(out_path, "w", encoding="utf-8") as f:
    f.write("\n".join(lines).rstrip("\n") + "\n")
