#!/usr/bin/env bash
# Ferlow beside its floor on this machine. The floor is bench/floor's window program: the least an
# SDL2 + EGL + OpenGL ES 3 program does to show a picture (the same 540 × 960 window, one textured
# quad), so what it costs is what this stack costs any program, and the game's figures are printed
# as ratios to it. Under an Xvfb of the script's own whose screen makes the game open the floor's
# window size, in interleaved rounds: exec -> first paint of the title screen, resident memory on
# the title screen and in level 9, CPU of the window at rest (title, level 9, level 23 with snow).
# Then the level benchmark's 7x7 frame at both sizes beside its synthetic floor (the same
# triangles and draw calls, drawn in the same run). Medians, their ratios, and the goals.
#
#   bench/side-by-side.sh [ROUNDS]      (default 5)
#   BUILD=build/default (the build tree), FERLOW=..., FLOOR=..., FRAMES=0 skips the frame benchmark
# Needs: scripts/install-deps tools (xvfb, x11-apps), python3, a build with benchmarks (make build).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
build="${BUILD:-build/default}"
ferlow="${FERLOW:-$build/app/ferlow}"
floor="${FLOOR:-$build/bench/floor/floor-window}"
frames="${FRAMES:-1}"
levelbench="$build/bench/bench_levelscreen"
for tool in Xvfb xwd xwininfo python3 "$ferlow" "$floor"; do
  command -v "$tool" >/dev/null || { echo "side-by-side: $tool not found (scripts/install-deps tools; make build)" >&2; exit 2; }
done
if [ "$frames" != 0 ] && [ ! -x "$levelbench" ]; then
  echo "side-by-side: $levelbench not found (make build), or FRAMES=0" >&2
  exit 2
fi

work="$(mktemp -d)"
exec 3>"$work/display"
# 1280 × 1000 with the 40 pixels the game keeps for a title bar: its largest 9:16 window is 540 × 960.
Xvfb -displayfd 3 -screen 0 1280x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

# run NAME TITLE SETTLE COMMAND...: appends one JSON line to results.jsonl with the first paint
# (title screen and floor only: a level's first picture is its loader) with the CPU spent until
# then (all threads: a busy machine stretches the wall time more than it), the resident memory after
# SETTLE seconds, the CPU over the 5 seconds after (all threads, from the scheduler's nanosecond
# counts, so a tenth of a percent shows) and the window's size. One Python process per run starts
# the program and watches it, so no interpreter starts inside the timed part: the first paint is
# checked every few milliseconds (xwininfo, then xwd of the largest top-level window with the
# title; painted = more than a handful of colours). A program that dies during its run has no
# figures: the run says so, with the program's last words, rather than count zeros.
run() {
  local name="$1" title="$2" settle="$3"
  shift 3
  local paint=0
  if [ "$name" = floor ] || [ "$name" = title ]; then paint=1; fi
  python3 - "$work" "$name" "$title" "$settle" "$paint" "$@" <<'PY'
import glob, json, os, struct, subprocess, sys, time
work, name, title, settle, want_paint, cmd = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5] == "1", sys.argv[6:]
log = os.path.join(work, name + ".log")

def window():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    best = None
    for line in tree.splitlines():
        f = line.split()
        if len(f) > 3 and f[1] == '"%s":' % title:
            w, h = f[-2].split("+")[0].split("x")
            if best is None or int(w) * int(h) > best[0]:
                best = (int(w) * int(h), f[0], "%sx%s" % (w, h))
    return best and best[1:]

def painted(win):
    d = subprocess.run(["xwd", "-silent", "-id", win], capture_output=True).stdout
    if len(d) < 100:
        return False
    header = struct.unpack(">25I", d[:100])
    pixels = d[header[0] + header[19] * 12:]
    return len({pixels[i:i + 4] for i in range(0, len(pixels) - 3, 4 * 97)}) > 16

def cpu_ns():
    total = 0
    for stat in glob.glob("/proc/%d/task/*/schedstat" % proc.pid):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended between the listing and the read
    return total

def ended():
    if proc.poll() is None:
        return False
    with open(log, errors="replace") as f:
        last = f.read().splitlines()[-5:]
    print("side-by-side: the run of %s ended early (exit %s):" % (cmd[0], proc.returncode), *last, sep="\n",
          file=sys.stderr)
    return True

t0 = time.monotonic()
proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=open(log, "w"))
paint, paint_cpu, win = -1, 0, None
while want_paint and time.monotonic() - t0 < 10 and proc.poll() is None:
    win = win or window()
    if win and painted(win[0]):
        paint = (time.monotonic() - t0) * 1000
        paint_cpu = cpu_ns() / 1e6
        break
    time.sleep(0.003)
ok = not ended() and not (want_paint and paint < 0)
if ok:
    time.sleep(settle)
    ok = not ended()
if ok:
    with open("/proc/%d/status" % proc.pid) as f:
        rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS"))
    size = (window() or (None, "none"))[1]
    c0, w0 = cpu_ns(), time.monotonic()
    time.sleep(5)
    c1, w1 = cpu_ns(), time.monotonic()
    ok = not ended()
elif want_paint and paint < 0 and proc.poll() is None:
    print("side-by-side: %s never painted its window" % cmd[0], file=sys.stderr)
if proc.poll() is None:
    proc.terminate()
    proc.wait()
if not ok:
    sys.exit(1)
with open(os.path.join(work, "results.jsonl"), "a") as out:
    print(json.dumps({"name": name, "paint": paint, "paint_cpu": paint_cpu, "rss": rss, "size": size,
                      "cpu": (c1 - c0) / ((w1 - w0) * 1e9) * 100}), file=out)
PY
}

data="$work/data"
for r in $(seq "$rounds"); do
  run floor Floor 3 "$floor" || exit 1
  run title Ferlow 3 "$ferlow" --data-dir "$data" --offline || exit 1
  run level Ferlow 6 "$ferlow" --data-dir "$data" --offline --level 9 || exit 1
  run snow Ferlow 6 "$ferlow" --data-dir "$data" --offline --level 23 || exit 1
  echo "round $r of $rounds done" >&2
done
load_windows="$(cut -d' ' -f1-3 /proc/loadavg)"

# The 7x7 frame and its synthetic floor, interleaved frame by frame inside the benchmark.
if [ "$frames" != 0 ]; then
  "$levelbench" --benchmark_filter='BM_LevelScreen_MidPlay7x7' --benchmark_repetitions="$rounds" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/frames.json" 2>"$work/frames.log" || {
    echo "side-by-side: the frame benchmark failed:" >&2
    tail -5 "$work/frames.log" >&2
    exit 1
  }
fi

python3 - "$work" "$rounds" "$(nproc)" "$load_before" "$load_windows" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, os, statistics, sys
work, rounds, cores, load0, load1, load2 = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
runs = {}
with open(os.path.join(work, "results.jsonl")) as f:
    for line in f:
        r = json.loads(line)
        runs.setdefault(r["name"], []).append(r)
med = lambda name, key: statistics.median(r[key] for r in runs[name])
sizes = {name: sorted({r["size"] for r in rs}) for name, rs in runs.items()}
print("medians of %s interleaved rounds on %s cores; load average %s before, %s after the windows, %s at the end"
      % (rounds, cores, load0, load1, load2))
print("window sizes: " + ", ".join("%s %s" % (n, "/".join(s)) for n, s in sizes.items()))
fmt = "%-42s %10s %10s %7s %9s  %s"
print(fmt % ("figure", "ferlow", "floor", "ratio", "goal", ""))
def row(label, value, floor, goal, unit="%.1f"):
    ratio = value / floor if floor else None
    status = "met" if (ratio is not None and ratio <= goal) else "ABOVE"
    print(fmt % (label, unit % value, unit % floor, "%.2f" % ratio if ratio else "-", "<= %.2f" % goal, status))
def info(label, value, floor):
    print(fmt % (label, "%.1f" % value, "%.1f" % floor, "%.2f" % (value / floor) if floor else "-", "", ""))
def absolute(label, value, floor, limit):
    status = "met" if value <= limit else "ABOVE"
    print(fmt % (label, "%.2f" % value, "%.2f" % floor, "-", "<= %g %%" % limit, status))
row("exec -> first paint, title (ms)", med("title", "paint"), med("floor", "paint"), 1.10)
info("CPU to first paint, title (ms)", med("title", "paint_cpu"), med("floor", "paint_cpu"))
row("resident memory, title (MiB)", med("title", "rss") / 1024, med("floor", "rss") / 1024, 1.15)
row("resident memory, level 9 (MiB)", med("level", "rss") / 1024, med("floor", "rss") / 1024, 1.30)
absolute("CPU at rest, title (% of a core)", med("title", "cpu"), med("floor", "cpu"), 2)
absolute("CPU at rest, level 9 (% of a core)", med("level", "cpu"), med("floor", "cpu"), 2)
absolute("CPU at rest, level 23 snow (% of a core)", med("snow", "cpu"), med("floor", "cpu"), 5)
frames = os.path.join(work, "frames.json")
if os.path.exists(frames):
    with open(frames) as f:
        found = {}  # run name -> the median over the repetitions (a single run has none)
        for b in json.load(f)["benchmarks"]:
            if b.get("aggregate_name", "median") == "median":
                found[b["run_name"]] = b
    for run_name, b in found.items():
        w, h = run_name.split("/")[1:3]
        row("7x7 frame, %sx%s (ms)" % (w, h), b["real_time"], b["floor_ms"], 1.30, "%.2f")
if len({s for n in sizes for s in sizes[n]}) > 1:
    print("side-by-side: the windows differ in size; the comparison is not like for like", file=sys.stderr)
    sys.exit(1)
PY
