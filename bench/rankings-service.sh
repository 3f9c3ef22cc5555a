#!/usr/bin/env bash
# The rankings service on loopback, each figure beside its anchor from the same run:
# - GetRankings (the top 100, about 6.5 kB) against nginx serving the very same bytes over TLS
#   with the same certificate and suites, on the same CPUs, driven by the same wrk;
# - durable UpdatePlayer (each request a new device's first, committed before the
#   answer) against the figures of the last measurement campaign (no program here does the
#   same work);
# - GetRankings from one address while another holds 400 idle connections (the goal: answered
#   within 1 s).
# On SQLite and on PostgreSQL (a throw-away cluster with fsync on, made and removed here). The
# service, its database and nginx share CPUs 0-3; wrk runs on the next four. Each run lasts
# DURATION seconds (default 10); the whole script stops by itself.
#
# ROUNDS (default 1) repeats the measurement, each round on a fresh database, with the service's
# and nginx's GetRankings runs taking turns, and prints the median of the rounds (their range
# beside it): on a shared machine one run says little, and a tail latency less.
#   ROUNDS=5 bash bench/rankings-service.sh [sqlite|postgresql]...
set -euo pipefail
cd "$(dirname "$0")/.."
# SERVICE and SERVICE_ARGS measure another build (an older one may not know the newer options).
service="${SERVICE:-$PWD/build/default/server/ferlow-rankings}"
service_args=(${SERVICE_ARGS---max-per-client 10000 --metrics-listen off})
duration="${DURATION:-10}"
rounds="${ROUNDS:-1}"
connections=64
server_cpus=0-3
client_cpus=4-7
# Durable updates a second in the last campaign (same machine kind, same CPUs and load).
declare -A campaign_updates=([sqlite]=14200 [postgresql]=9800)
[ -x "$service" ] || { echo "build the service first (make build)" >&2; exit 1; }
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    { echo "$tool is missing: bash scripts/install-deps run test" >&2; exit 1; }
done
nginx_bin="$(command -v nginx || echo /usr/sbin/nginx)"

work="$(mktemp -d "${TMPDIR:-/tmp}/ferlow-bench-XXXXXX")"
service_pid=""
pg_pid=""
nginx_pid=""
idle_pid=""
stop() {  # pid-variable signal
  local pid="${!1}"
  [ -n "$pid" ] || return 0
  kill "-$2" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf -v "$1" ''
}
cleanup() {
  stop idle_pid TERM
  stop service_pid TERM
  stop nginx_pid QUIT
  stop pg_pid INT
  rm -rf "$work"
}
trap cleanup EXIT
"$service" --make-dev-cert "$work/certs" >/dev/null
# As root, PostgreSQL and nginx's workers run as other users: they may pass through the folder.
chmod 711 "$work"

# Each request of the update run is a new device's first, so every one is a real write (a later
# update of a device would need the secret its first one was given).
cat >"$work/update.lua" <<'LUA'
local counter = 0
function setup(thread) counter = counter + 1; thread:set("id", counter) end
function init() math.randomseed(id * 7919); n = 0 end
function request()
  n = n + 1
  local device = string.format("bench-%d-%d", id, n)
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
  # setpriv becomes the server (it execs, where runuser would stay in between as its parent and
  # keep our signals from reaching it), so stopping the server is one kill.
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres "$work/pg"
    as=(setpriv --reuid=postgres --regid=postgres --init-groups --)
  fi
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

answering() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
wait_for() {
  for _ in $(seq 100); do answering "$1" && return 0; sleep 0.1; done
  echo "nothing answers on port $1" >&2
  return 1
}

# The same TLS as the service: its certificate and its suites.
start_nginx() {  # port body-file
  mkdir -p "$work/nginx/tmp" "$work/www"
  cp "$2" "$work/www/rankings.json"
  chmod -R a+rX "$work/www"
  cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 4;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 10000000;
  keepalive_timeout 60s;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  ssl_protocols TLSv1.2 TLSv1.3;
  ssl_ciphers ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305;
  ssl_conf_command Ciphersuites TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256;
  server {
    listen 127.0.0.1:$1 ssl;
    ssl_certificate $work/certs/cert.pem;
    ssl_certificate_key $work/certs/key.pem;
    location = /api/GetRankings { default_type application/json; alias $work/www/rankings.json; }
  }
}
CONF
  taskset -c "$server_cpus" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>"$work/nginx/stderr.log" &
  nginx_pid=$!
  wait_for "$1"
}

# Nanoseconds the threads of the given processes ran, and waited runnable for a CPU, so far.
cpu_times() {  # pid...
  local pid
  for pid in "$@"; do cat "/proc/$pid/task/"*/schedstat 2>/dev/null || true; done |
    awk '{ ran += $1; waited += $2 } END { printf "%.0f %.0f\n", ran, waited }'
}

# Sets rps, p50, p99, worst and errors from one wrk run, and `waited`: how long the threads of
# the processes in `serving` waited for a CPU, as a share of how long they ran. Other work on
# the machine shows there first, and it sets a tail latency more than anything the server does.
serving=""
run_wrk() {  # url connections [script]
  local out before after
  before="$(cpu_times $serving)"
  out="$(taskset -c "$client_cpus" wrk -t4 -c"$2" -d"${duration}s" --latency ${3:+-s "$3"} "$1")"
  after="$(cpu_times $serving)"
  waited="$(awk -v b="$before" -v a="$after" 'BEGIN { split(b, x, " "); split(a, y, " ")
    printf "%.2f", (y[1] > x[1] ? (y[2] - x[2]) / (y[1] - x[1]) : 0) }')"
  rps="$(awk '/Requests\/sec/ {print $2}' <<<"$out")"
  p50="$(awk '$1 == "50%" {print $2}' <<<"$out")"
  p99="$(awk '$1 == "99%" {print $2}' <<<"$out")"
  worst="$(awk '$1 == "Latency" {print $4}' <<<"$out")"
  errors="$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr '\n' ' ' || true)"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# The median of the numbers given, and their range when there are several: "N" or "N (LOW-HIGH)".
# wrk writes latencies with their unit (850.00us, 2.21ms, 1.05s); they come out in ms.
median() {
  tr ' ' '\n' <<<"$*" | awk 'NF { v = $1
      if (v ~ /us$/) v = v / 1000; else if (v ~ /ms$/) v = v + 0; else if (v ~ /s$/) v = v * 1000
      print v + 0 }' | sort -g | awk '{ a[++n] = $1 }
    END { if (!n) { print "-"; exit } m = n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      f = m >= 100 ? "%.0f" : "%.2f"; printf f, m; if (n > 1) printf " (" f "-" f ")", a[1], a[n]; print "" }'
}
first() { awk '{print $1}' <<<"$1"; }
load_before="$(cut -d' ' -f1 /proc/loadavg)"

printf '%-11s %-28s %26s %26s %6s  %s\n' database figure service anchor ratio notes
for db_name in ${@:-sqlite postgresql}; do
  case "$db_name" in
    sqlite) ;;
    postgresql) start_postgres ;;
    *) echo "unknown database $db_name" >&2; exit 2 ;;
  esac
  u_rps="" u_p99="" g_rps="" g_p99="" n_rps="" n_p99="" rps_ratios="" p99_ratios="" g_waited="" n_waited=""
  errors_seen=""
  for round in $(seq "$rounds"); do
    case "$db_name" in
      sqlite) url="sqlite:$work/rankings-$round.sqlite3" ;;
      postgresql)
        "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)/createdb" -h "$work/pg/sock" -p 5432 \
          -U postgres "bench$round"
        url="postgresql:///bench$round?host=$work/pg/sock&port=5432&user=postgres" ;;
    esac
    port=$((20000 + RANDOM % 20000))
    taskset -c "$server_cpus" "$service" --listen "127.0.0.1:$port" --db "$url" --state-dir "$work" \
      --cert "$work/certs/cert.pem" --key "$work/certs/key.pem" --rate 0 --threads 128 \
      "${service_args[@]}" --log-level warning &
    service_pid=$!
    wait_for "$port"

    run_wrk "https://127.0.0.1:$port/api/UpdatePlayer" "$connections" "$work/update.lua"
    u_rps+=" $rps" u_p99+=" $p99" errors_seen+="$errors"

    curl -s --cacert "$work/certs/ca.pem" "https://localhost:$port/api/GetRankings" >"$work/rankings.json"
    body_bytes="$(wc -c <"$work/rankings.json")"
    nginx_port=$((port + 1))
    start_nginx "$nginx_port" "$work/rankings.json"
    # Turn about, so that a burst of load elsewhere on the machine falls on neither alone.
    if ((round % 2)); then order="service nginx"; else order="nginx service"; fi
    for who in $order; do
      if [ "$who" = service ]; then
        serving=$service_pid
        run_wrk "https://127.0.0.1:$port/api/GetRankings" "$connections"
        g_rps+=" $rps" g_p99+=" $p99" g_waited+=" $waited" s_rps=$rps s_p99=$p99
      else
        serving="$(pgrep -P "$nginx_pid" | tr '\n' ' ')"  # its workers
        run_wrk "https://127.0.0.1:$nginx_port/api/GetRankings" "$connections"
        n_rps+=" $rps" n_p99+=" $p99" n_waited+=" $waited" a_rps=$rps a_p99=$p99
      fi
      serving=""
      errors_seen+="$errors"
    done
    # Each round's own ratios: its two runs met the same load, which the medians above mix.
    rps_ratios+=" $(ratio "$s_rps" "$a_rps")"
    p99_ratios+=" $(ratio "$(median "$s_p99")" "$(median "$a_p99")")"
    stop nginx_pid QUIT

    if [ "$round" = "$rounds" ]; then
      # Another address holds 400 connections that send nothing, opened again as they are closed.
      python3 - "$port" <<'PY' &
import socket, sys, time
port, held = int(sys.argv[1]), []
end = time.time() + 600
while time.time() < end:
    held = [s for s in held if s.fileno() >= 0]
    while len(held) < 400:
        s = socket.socket()
        s.bind(("127.0.0.2", 0))
        try:
            s.connect(("127.0.0.1", port))
        except OSError:
            s.close()
            break
        held.append(s)
    for s in list(held):
        s.setblocking(False)
        try:
            if s.recv(1) == b"":
                s.close()
        except BlockingIOError:
            pass
        except OSError:
            s.close()
    time.sleep(0.05)
PY
      idle_pid=$!
      sleep 1
      run_wrk "https://127.0.0.1:$port/api/GetRankings" 4
      stop idle_pid TERM
      i_rps=$rps i_p99=$p99 i_worst=$worst i_errors=$errors
    fi
    stop service_pid TERM
  done

  campaign="${campaign_updates[$db_name]}"
  printf '%-11s %-28s %24s/s %24s/s %6s  %s\n' "$db_name" "UpdatePlayer (durable)" "$(median $u_rps)" \
    "$campaign" "$(ratio "$(first "$(median $u_rps)")" "$campaign")" \
    "anchor: the last campaign's figure; p99 $(median $u_p99) ms"
  printf '%-11s %-28s %24s/s %24s/s %6s  %s\n' "$db_name" "GetRankings ($body_bytes B)" "$(median $g_rps)" \
    "$(median $n_rps)" "$(first "$(median $rps_ratios)")" \
    "anchor: nginx; the ratio is the median of the rounds' own ($(median $rps_ratios)); goal >= 0.8"
  printf '%-11s %-28s %24sms %24sms %6s  %s\n' "$db_name" "GetRankings p99" "$(median $g_p99)" \
    "$(median $n_p99)" "$(first "$(median $p99_ratios)")" "the rounds' own: $(median $p99_ratios); goal <= 1.0"
  printf '%-11s %-28s %26s %26s %6s  %s\n' "$db_name" "waited for a CPU / ran" "$(median $g_waited)" \
    "$(median $n_waited)" "-" "the server's threads during its GetRankings runs: other load on its CPUs"
  printf '%-11s %-28s %24s/s %26s %6s  %s\n' "$db_name" "GetRankings, 400 idle held" "$i_rps" "-" "-" \
    "p99 $i_p99, worst $i_worst (goal: worst < 1 s) $i_errors"
  [ -z "$errors_seen" ] || echo "$db_name: errors: $errors_seen"
  stop pg_pid INT
done
printf '%s rounds of %s s runs; load average %s before, %s after\n' "$rounds" "$duration" "$load_before" \
  "$(cut -d' ' -f1 /proc/loadavg)"
