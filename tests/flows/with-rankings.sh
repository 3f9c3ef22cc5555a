#!/usr/bin/env bash
# Runs a command beside a rankings service of its own:
#   with-rankings.sh SERVICE WORK [--before PROBE ARGS... --]... COMMAND [ARGS...]
# The service (ferlow-rankings) gets a throw-away certificate, database and log in WORK/service
# and answers on a free port of 127.0.0.1; each --before command (the backend probe) runs first
# with --backend-url and --ca-file for it put before its ARGS, then COMMAND runs with them added,
# and the service is stopped when COMMAND ends. The exit code is COMMAND's.
set -euo pipefail
service=$1
work=$2
shift 2
dir="$work/service"
rm -rf "$dir"
mkdir -p "$dir"
"$service" --make-dev-cert "$dir/cert" >/dev/null
"$service" --listen 127.0.0.1:0 --state-dir "$dir" --cert "$dir/cert/cert.pem" --key "$dir/cert/key.pem" \
  --db "sqlite:$dir/rankings.sqlite3" --metrics-listen off 2>"$dir/service.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 200); do
  url=$(grep -o 'https://127\.0\.0\.1:[0-9]*' "$dir/service.log" | head -n 1 || true)
  [ -n "$url" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the rankings service did not start:" >&2
    cat "$dir/service.log" >&2
    exit 1
  fi
  sleep 0.05
done
[ -n "$url" ] || { echo "the rankings service did not say where it answers" >&2; exit 1; }
# A proxy set in the environment must not see the loopback service.
export NO_PROXY=127.0.0.1,localhost no_proxy=127.0.0.1,localhost
while [ "${1:-}" = --before ]; do
  shift
  before=()
  while [ "$1" != -- ]; do
    before+=("$1")
    shift
  done
  shift
  "${before[0]}" --backend-url "$url" --ca-file "$dir/cert/ca.pem" --data-dir "$dir/other-device" \
    "${before[@]:1}" >"$dir/other-device.out" 2>&1 || { cat "$dir/other-device.out" >&2; exit 1; }
done
"$@" --backend-url "$url" --ca-file "$dir/cert/ca.pem"
