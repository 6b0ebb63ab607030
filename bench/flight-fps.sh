#!/usr/bin/env bash
# The client's own frame statistics ("FPS: ... Wait: ... Miss: ...") during a 30-second flight near the
# headquarters: a local server, the client in a 1024x768 window on a private Xvfb (software OpenGL), a new
# pilot who buys a Cheetah and takes off, driven with xdotool. With a one-way delay the client reaches the
# server through korvane-delay-proxy, as a player far from it would. Run from the repository after a build:
#   scripts/with-xvfb.sh bench/flight-fps.sh [seconds] [one-way delay ms]
set -euo pipefail
cd "$(dirname "$0")/../build"
source ../bench/delay-proxy.sh
seconds=${1:-30}
delay=${2:-0}
work=$(mktemp -d)
mkdir -p "$work/Data/Users"

port=7990
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
./korvane-server --port "$port" --bind 127.0.0.1 --data "$work" >"$work/server.log" 2>&1 &
server=$!
game_port=$port
proxy=
if [[ "$delay" -gt 0 ]]; then
    start_delay_proxy "$port" "$delay"
    game_port=$proxy_port
    proxy=$proxy_pid
fi
./korvane-client --windowed --port "$game_port" >"$work/client.log" 2>&1 &
client=$!
trap 'kill $client $proxy $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# Menu positions have their origin at the lower left of the 1024x768 window.
click() { xdotool mousemove "$1" $((768 - $2)) mousedown 1 sleep 0.1 mouseup 1; }
sleep 2
click 437 366                                      # Connect
sleep 10                                           # the splash
click 864 126                                      # Signup
sleep 1
click 860 286; xdotool type --delay 60 bench
click 860 256; xdotool type --delay 60 bench
click 870 226                                      # Register
sleep 15                                           # loading
click 954 721; sleep 2                             # Buy Items (the Cheetah first)
click 512 142; sleep 3                             # Buy
click 512 22                                       # Take Off
sleep "$seconds"
xdotool key Escape
sleep 1

echo "FPS lines of the last $seconds seconds of flight:"
grep '^FPS:' "$work/client.log" | tail -n +3 | tee "$work/fps"
# Fields: FPS $2, Wait $4, Miss $6, RTT $11, Window $14, frame interval p50 $17 and p99 $20.
awk '{fps += $2; wait += $4; miss += $6; rtt += $11; window += $14; spread += ($17 > 0 ? $20 / $17 : 0); n++}
     END {if (n) printf "mean over %d lines: FPS %.1f Wait %.1f Miss %.2f RTT %.0f ms Window %.1f frame interval p99/p50 %.2f\n",
                         n, fps / n, wait / n, miss / n, rtt / n, window / n, spread / n}' "$work/fps"
