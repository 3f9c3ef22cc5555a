#!/usr/bin/env bash
# Ferlow beside sgt-net (Debian's sgt-puzzles, a GTK rotation puzzle) on this machine, under an
# Xvfb of the script's own, in interleaved runs: exec -> first paint, resident memory on the
# title screen and in a level, and CPU of a window at rest (title, a level without weather, a
# level with snow). Prints each figure's median for both and Ferlow's ratio to the peer.
#
#   bench/side-by-side.sh [ROUNDS]      (FERLOW=path/to/ferlow, default build/default/app/ferlow)
# Needs: scripts/install-deps tools (xvfb, sgt-puzzles, x11-apps) and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
ferlow="${FERLOW:-build/default/app/ferlow}"
net="$(command -v sgt-net || echo /usr/games/sgt-net)"
for tool in Xvfb xwd xwininfo python3 "$net" "$ferlow"; do
  command -v "$tool" >/dev/null || { echo "side-by-side: $tool not found (scripts/install-deps tools; make)" >&2; exit 2; }
done

work="$(mktemp -d)"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"

# run NAME TITLE SETTLE COMMAND...: prints "first_paint_ms rss_kb cpu_percent" (first paint only
# for the title screen and the peer: a level's first picture is its loader). One Python process
# per run starts the program and watches it, so no interpreter starts inside the timed part: the
# first paint is checked every few milliseconds (xwininfo, then xwd of the largest top-level
# window with the title; painted = more than a handful of colours), resident memory is read
# after SETTLE seconds and CPU over the 5 seconds after. A program that dies during its run has
# no figures: the run says so, with the program's last words, rather than count zeros.
run() {
  local name="$1" title="$2" settle="$3"
  shift 3
  local paint=0
  if [ "$name" = net ] || [ "$name" = title ]; then paint=1; fi
  python3 - "$work/$name.log" "$title" "$settle" "$paint" "$@" <<'PY'
import os, struct, subprocess, sys, time
log, title, settle, want_paint, cmd = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4] == "1", sys.argv[5:]

def window():
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    best = None
    for line in tree.splitlines():
        f = line.split()
        if len(f) > 3 and f[1] == '"%s":' % title:
            w, h = f[-2].split("+")[0].split("x")
            if best is None or int(w) * int(h) > best[0]:
                best = (int(w) * int(h), f[0])
    return best and best[1]

def painted(win):
    d = subprocess.run(["xwd", "-silent", "-id", win], capture_output=True).stdout
    if len(d) < 100:
        return False
    header = struct.unpack(">25I", d[:100])
    pixels = d[header[0] + header[19] * 12:]
    return len({pixels[i:i + 4] for i in range(0, len(pixels) - 3, 4 * 97)}) > 16

def ticks():
    with open("/proc/%d/stat" % proc.pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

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
paint, win = -1, None
while want_paint and time.monotonic() - t0 < 10 and proc.poll() is None:
    win = win or window()
    if win and painted(win):
        paint = round((time.monotonic() - t0) * 1000)
        break
    time.sleep(0.003)
ok = not ended() and not (want_paint and paint < 0)
if ok:
    time.sleep(settle)
    ok = not ended()
if ok:
    with open("/proc/%d/status" % proc.pid) as f:
        rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS"))
    c0 = ticks()
    time.sleep(5)
    c1 = ticks()
    ok = not ended()
elif want_paint and paint < 0 and proc.poll() is None:
    print("side-by-side: %s never painted its window" % cmd[0], file=sys.stderr)
if proc.poll() is None:
    proc.terminate()
    proc.wait()
if not ok:
    sys.exit(1)
print(paint, rss, (c1 - c0) * 100 // (5 * os.sysconf("SC_CLK_TCK")))
PY
}

data="$work/data"
declare -A results
for r in $(seq "$rounds"); do
  results[net]+="$(run net Net 3 "$net")"$'\n' || exit 1
  results[title]+="$(run title Ferlow 3 "$ferlow" --data-dir "$data" --offline)"$'\n' || exit 1
  results[level]+="$(run level Ferlow 6 "$ferlow" --data-dir "$data" --offline --level 9)"$'\n' || exit 1
  results[snow]+="$(run snow Ferlow 6 "$ferlow" --data-dir "$data" --offline --level 23)"$'\n' || exit 1
  echo "round $r of $rounds done" >&2
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { printf '%s' "${results[$1]}" | awk -v c="$2" 'NF {print $c}' | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }

np=$(col net 1); nr=$(col net 2); nc=$(col net 3)
tp=$(col title 1); tr=$(col title 2); tc=$(col title 3)
lr=$(col level 2); lc=$(col level 3); sc=$(col snow 3)
echo "medians of $rounds interleaved rounds (sgt-net $(dpkg-query -W -f='${Version}' sgt-puzzles 2>/dev/null))"
printf '%-34s %10s %10s %8s\n' figure ferlow sgt-net ratio
printf '%-34s %10s %10s %8s\n' "exec -> first paint (ms)" "$tp" "$np" "$(ratio "$tp" "$np")"
printf '%-34s %10s %10s %8s\n' "resident memory, title (KiB)" "$tr" "$nr" "$(ratio "$tr" "$nr")"
printf '%-34s %10s %10s %8s\n' "resident memory, level 9 (KiB)" "$lr" "$nr" "$(ratio "$lr" "$nr")"
printf '%-34s %10s %10s %8s\n' "CPU at rest, title (% of a core)" "$tc" "$nc" "-"
printf '%-34s %10s %10s %8s\n' "CPU at rest, level 9 (%)" "$lc" "$nc" "-"
printf '%-34s %10s %10s %8s\n' "CPU at rest, level 23 snow (%)" "$sc" "$nc" "-"
