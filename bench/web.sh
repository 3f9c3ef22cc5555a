#!/usr/bin/env bash
# The browser build's figures beside their floor (bench/web.mjs says which): the build in
# build/web/ and the minimal WebGL 2 page of bench/floor-web/ served by our rankings service on
# loopback, played in Debian's Chromium headless on SwiftShader.
#   bench/web.sh [ROUNDS]        (after make web; ROUNDS of interleaved first pictures, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
service=build/default/server/ferlow-rankings
[ -x "$service" ] || { echo "bench/web.sh: build $service first (make build)" >&2; exit 2; }
[ -f build/web/index.html ] || { echo "bench/web.sh: build the browser build first (make web)" >&2; exit 2; }
(cd tests/browser && npm ci --no-audit --no-fund --loglevel=error)

work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
cp -r build/web "$work/root"
cp -r bench/floor-web "$work/root/floor"
"$service" --listen 127.0.0.1:0 --plain-http --web-root "$work/root" --state-dir "$work/state" \
  --db "sqlite:$work/state.sqlite3" --metrics-listen off 2>"$work/service.log" &
pid=$!
url=""
for _ in $(seq 200); do
  url="$(grep -o 'http://127\.0\.0\.1:[0-9]*' "$work/service.log" | head -n 1 || true)"
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/service.log" >&2; exit 1; }
  sleep 0.05
done
url="${url/127.0.0.1/localhost}"

size() { stat -c %s "$1"; }
wasm="$(ls build/web/ferlow.*.wasm | head -1)"
data="$(ls build/web/assets.*.data | head -1)"
echo "wasm: $(size "$wasm") bytes, gzip $(size "$wasm.gz"), brotli $(size "$wasm.br") (goal 2 MB gzipped)"
echo "assets, first package: $(size "$data") bytes, brotli $(size "$data.br")"
for later in build/web/*.data; do
  [ "$later" = "$data" ] && continue
  echo "assets, later package $(basename "${later%%.*}"): $(size "$later") bytes, brotli $(size "$later.br")"
done
node bench/web.mjs "$url" "$rounds" tests/browser/node_modules/playwright-core
