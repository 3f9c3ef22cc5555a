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

now_ms() { date +%s%3N; }
window_of() {  # the largest top-level window called "$1"
  xwininfo -root -tree 2>/dev/null | awk -v n="\"$1\":" '$2 == n {print $1, $(NF-1)}' |
    awk '{split($2, s, "[x+]"); print s[1] * s[2], $1}' | sort -n | tail -1 | cut -d' ' -f2
}
painted() {  # a window whose picture has more than a handful of colours (xwd: header, then pixels)
  xwd -silent -id "$1" 2>/dev/null | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
if len(d) < 100: sys.exit(1)
header = struct.unpack(">25I", d[:100])
pixels = d[header[0] + header[19] * 12:]
sys.exit(0 if len({pixels[i:i + 4] for i in range(0, len(pixels) - 3, 4 * 97)}) > 16 else 1)'
}
# A program that died during its run has no figures: say so (with its last words) rather than
# count zeros into the medians.
alive() {
  kill -0 "$1" 2>/dev/null && [ -r "/proc/$1/stat" ] && return 0
  wait "$1" 2>/dev/null; local code=$?
  echo "side-by-side: the $2 run ended early (exit $code):" >&2
  tail -n 5 "$work/$2.log" >&2
  return 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

# run NAME TITLE SETTLE COMMAND...: prints "first_paint_ms rss_kb cpu_percent" (first paint
# only for the title screen and the peer: a level's first picture is its loader)
run() {
  local name="$1" title="$2" settle="$3"
  shift 3
  local t0 pid win="" paint=-1 tries=400
  [ "$name" = net ] || [ "$name" = title ] || tries=0
  t0=$(now_ms)
  "$@" >/dev/null 2>"$work/$name.log" &
  pid=$!
  for _ in $(seq "$tries"); do
    [ -z "$win" ] && win=$(window_of "$title")
    if [ -n "$win" ] && painted "$win"; then paint=$(( $(now_ms) - t0 )); break; fi
    sleep 0.005
  done
  if [ "$tries" -gt 0 ] && [ "$paint" -lt 0 ]; then
    echo "side-by-side: the $name run never painted its window" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    tail -n 5 "$work/$name.log" >&2
    return 1
  fi
  sleep "$settle"
  local rss c0 c1
  alive "$pid" "$name" || return 1
  rss=$(rss_kb "$pid")
  c0=$(cpu_ticks "$pid"); sleep 5; c1=$(cpu_ticks "$pid")
  alive "$pid" "$name" || return 1
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo "$paint $rss $(( (c1 - c0) * 100 / 500 ))"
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
