#!/usr/bin/env bash
# A stranger against a player, on a local server with --stats: a pilot's world updates a second before and during a
# flood of empty logins from 200 connections of another address (the same server run), and the player's login
# waits (median, longest) while strangers sign up new names from one address on 16 connections, then from 40
# addresses. The strangers use loopback addresses of their own (127.0.0.2 and up). Run after a build:
#   bench/strangers.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../build"
seconds=${1:-20}
work=$(mktemp -d)
mkdir -p "$work/Data/Users"

port=7990
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
./korvane-server --port "$port" --bind 127.0.0.1 --data "$work" --stats >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

pilot() { ./korvane-bot --port "$port" --bots 1 --seconds "$seconds" --seed 5 --quiet 2>&1 | grep '^\[total\]'; }
echo "A pilot alone:"
pilot
echo "The same pilot during the flood:"
./bench/korvane-strangers flood "$port" $((seconds + 5)) &
flood=$!
sleep 2
pilot
wait $flood

echo "The player's logins alone:"
./bench/korvane-strangers login-waits "$port" 5 bea pw
for storm in "1 16" "40 1"; do
    echo "The player's logins during sign-ups from $storm (addresses, connections each):"
    ./bench/korvane-strangers sign-ups "$port" "$seconds" $storm &
    storm_pid=$!
    sleep 1
    ./bench/korvane-strangers login-waits "$port" $((seconds - 2)) bea pw
    wait $storm_pid
done
echo "The server's status lines:"
grep '^Stats: ' "$work/server.log" | tail -n 3
