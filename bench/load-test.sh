#!/usr/bin/env bash
# The server under load: a local server with --stats, N headless pilots flying and fighting for S seconds,
# optionally with extra connections held open and idle (players sitting in the hangar). Prints the server's
# status lines, its resident memory and the pilots' summary. The pilots are veterans: each account already holds a
# Cheetah (the shop's 20 would leave most of 50 new pilots in the hangar). With delay_ms set, the pilots reach the
# server through korvane-delay-proxy, that far away each way, as distant players would; window=N fixes the
# requests each keeps in flight (else sized from the round trip). With scrape_every=S the server serves its metrics
# page (--metrics) and curl scrapes /metrics every S seconds, as Prometheus would; the scrapes' times are summed up.
# Run after a build:
#   [delay_ms=D] [window=N] [scrape_every=S] bench/load-test.sh [pilots] [seconds] [idle connections]
set -euo pipefail
cd "$(dirname "$0")/../build"
source ../bench/delay-proxy.sh
pilots=${1:-50}
seconds=${2:-60}
idle=${3:-0}
work=$(mktemp -d)
mkdir -p "$work/Data/Users"

port=7990
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done

# The bots' names and password follow from their seed, the port here.
for i in $(seq 0 "$pilots"); do
    {
        printf 'USER DATA\nPASSWD\t: kv%d\nLEVEL\t: 1\nEXPERIENCE\t: 0\nCREDITS\t: 5000\nATTACK\t: 0\nDEFENCE\t: 0\n' $((port % 100000))
        printf 'SPEED\t: 0\nMISSION\t: 0\nMISSION STATE\t: 0\nMISSION OBJECT\t: 0\nHANGAR DATA\n'
        for slot in 0 1 2; do
            printf 'SHIP #%d\nTYPE\t: %d\nHEALTH\t: 1.000000\nSHIELD\t: 1.000000\nCELLS\t: 1.000000\n' $slot $((slot == 0 ? 11 : 0))
            printf 'PRI WEAPON TYPE\t: 0\nPRI WEAPON COUNT\t: 0\nSEC WEAPON TYPE\t: 0\nSEC WEAPON COUNT\t: 0\n'
        done
        printf 'HANGAR SLOT\t: 0\n'
    } >"$work/Data/Users/bot${port}_$i.kvn"
done
${server_cpus:+taskset -c $server_cpus} ./korvane-server --port "$port" --bind 127.0.0.1 --data "$work" --stats \
    ${scrape_every:+--metrics 127.0.0.1:0} >"$work/server.log" 2>&1 &
server=$!
holder=
proxy=
scraper=
trap 'kill $holder $proxy $scraper $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
if [[ -n "${scrape_every:-}" ]]; then
    page_port=$(sed -n 's|^Serving metrics on http://127.0.0.1:\([0-9]*\)/metrics.*|\1|p' "$work/server.log")
    ( while kill -0 $server 2>/dev/null; do
          curl -s -o /dev/null -w '%{time_total}\n' "http://127.0.0.1:$page_port/metrics" >>"$work/scrapes" || true
          sleep "$scrape_every"
      done ) &
    scraper=$!
fi
pilot_port=$port
if [[ "${delay_ms:-0}" -gt 0 ]]; then
    start_delay_proxy "$port" "$delay_ms"
    pilot_port=$proxy_port
    proxy=$proxy_pid
fi

if [[ "$idle" -gt 0 ]]; then
    # A shell that opens the idle connections and keeps them until it is stopped.
    bash -c 'for i in $(seq '"$idle"'); do exec {fd}<>/dev/tcp/127.0.0.1/'"$port"'; done; sleep 100000' &
    holder=$!
fi

peak=0
( while kill -0 $server 2>/dev/null; do
      rss=$(awk '/VmRSS/ {print $2}' /proc/$server/status 2>/dev/null || echo 0)
      echo "$rss" >>"$work/rss"
      sleep 1
  done ) &
${bot_cpus:+taskset -c $bot_cpus} ./korvane-bot --port "$pilot_port" --bots "$pilots" --seconds "$seconds" --seed "$port" \
    ${window:+--window $window} --quiet >"$work/bots.log" 2>&1 || true

echo "Server status lines:"
grep '^Stats:' "$work/server.log" || true
echo "Turned away: $(grep -c 'Turned away' "$work/server.log" || true) lines"
peak=$(sort -n "$work/rss" | tail -1)
echo "Server resident memory, highest: $((peak / 1024)) MiB"
echo "Pilots:"
grep -v '^Starting Client' "$work/bots.log" | tail -3
if [[ -n "${scrape_every:-}" ]]; then
    sort -n "$work/scrapes" | awk '{ t[NR] = $1 * 1000 } END {
        p99 = int(NR * 0.99); if (p99 < NR * 0.99) p99++; if (p99 < 1) p99 = 1
        printf "Scrapes of /metrics: %d, time p50 %.2f ms, p99 %.2f ms, slowest %.2f ms\n", NR, t[int((NR + 1) / 2)],
            t[p99], t[NR] }'
fi
