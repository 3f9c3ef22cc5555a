#!/usr/bin/env bash
# Throughput and latency of the rankings service on loopback: GetRankings and durable
# UpdatePlayer with 64 connections, on SQLite and on PostgreSQL (a throw-away cluster with fsync
# on, made and removed here). The service and its database share CPUs 0-3; wrk runs on the next
# four. Each run lasts DURATION seconds (default 10); the whole script stops by itself.
#   bash bench/rankings-service.sh [sqlite|postgresql]...
set -euo pipefail
cd "$(dirname "$0")/.."
service="$PWD/build/default/server/ferlow-rankings"
duration="${DURATION:-10}"
connections=64
server_cpus=0-3
client_cpus=4-7
[ -x "$service" ] || { echo "build the service first (make build)" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing: bash scripts/install-deps run test" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/ferlow-bench-XXXXXX")"
service_pid=""
pg_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null || true
  [ -n "$pg_pid" ] && kill -INT "$pg_pid" 2>/dev/null && wait "$pg_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$service" --make-dev-cert "$work/certs" >/dev/null

# Each request of the update run is a new device or a higher score, so every one is a real write.
cat >"$work/update.lua" <<'LUA'
local counter = 0
function setup(thread) counter = counter + 1; thread:set("id", counter) end
function init() math.randomseed(id * 7919); n = 0 end
function request()
  n = n + 1
  local device = string.format("bench-%d-%d", id, math.random(1, 20000))
  local body = string.format('{"Player":{"DeviceId":"%s","Nickname":"B%dx%d","Score":%d}}',
                             device, id, n, math.random(0, 86800))
  return wrk.format("POST", "/api/UpdatePlayer", {["Content-Type"] = "application/json"}, body)
end
LUA

start_postgres() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)"
  mkdir -p "$work/pg/sock"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then chmod 711 "$work"; chown -R postgres "$work/pg"; as=(runuser -u postgres --); fi
  "${as[@]}" "$bin/initdb" -D "$work/pg/data" -U postgres -A trust -E UTF8 --no-locale >"$work/pg/initdb.log"
  taskset -c "$server_cpus" "${as[@]}" "$bin/postgres" -D "$work/pg/data" -c listen_addresses= \
    -k "$work/pg/sock" -p 5432 -c max_connections=100 -c shared_buffers=256MB >"$work/pg/server.log" 2>&1 &
  pg_pid=$!
  for _ in $(seq 200); do
    "$bin/pg_isready" -q -h "$work/pg/sock" -p 5432 && return 0
    sleep 0.1
  done
  echo "PostgreSQL did not start" >&2
  return 1
}

run_wrk() {  # name path [script]
  local load out
  load="$(cut -d' ' -f1-3 /proc/loadavg)"
  out="$(taskset -c "$client_cpus" wrk -t4 -c"$connections" -d"${duration}s" --latency ${3:+-s "$3"} \
    "https://127.0.0.1:$port$2")"
  local rps p50 p99 errors
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p50="$(awk '$1 == "50%" {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  errors="$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr '\n' ' ' || true)"
  printf '%-11s %-13s %10s req/s  p50 %8s  p99 %8s  load %s %s\n' "$db_name" "$1" "$rps" "$p50" "$p99" "$load" "$errors"
}

for db_name in "${@:-sqlite postgresql}"; do
  for db_name in $db_name; do
    case "$db_name" in
      sqlite) url="sqlite:$work/rankings.sqlite3" ;;
      postgresql) start_postgres; url="postgresql:///postgres?host=$work/pg/sock&port=5432&user=postgres" ;;
      *) echo "unknown database $db_name" >&2; exit 2 ;;
    esac
    port=$((20000 + RANDOM % 20000))
    taskset -c "$server_cpus" "$service" --listen "127.0.0.1:$port" --db "$url" --state-dir "$work" \
      --cert "$work/certs/cert.pem" --key "$work/certs/key.pem" --rate 0 --threads 128 --log-level warning &
    service_pid=$!
    for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
    run_wrk UpdatePlayer /api/UpdatePlayer "$work/update.lua"
    run_wrk GetRankings /api/GetRankings
    kill "$service_pid"; wait "$service_pid" || true; service_pid=""
    if [ -n "$pg_pid" ]; then kill -INT "$pg_pid"; wait "$pg_pid" || true; pg_pid=""; fi
  done
done
