#!/usr/bin/env bash
# Players log in at the same moment on a local server with --stats (50 unless told): how long the last one waits
# for his answer (every login checks a memory-hard password hash, a few at a time), and the server's tick rate,
# tick work and memory meanwhile. Run after a build:
#   bench/login-storm.sh [logins]
set -euo pipefail
cd "$(dirname "$0")/../build"
logins=${1:-50}
work=$(mktemp -d)

port=7990
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
./korvane-server --port "$port" --bind 127.0.0.1 --data "$work" --stats >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

stats_lines() { grep -c '^Stats: ' "$work/server.log" || true; }
./bench/korvane-login-storm sign-up "$port" "$logins"
# The storm starts as a status window does, so that the next line covers it.
before=$(stats_lines)
while [[ $(stats_lines) -eq $before ]]; do sleep 0.05; done
./bench/korvane-login-storm login "$port" "$logins"
before=$(stats_lines)
while [[ $(stats_lines) -eq $before ]]; do sleep 0.05; done
echo "The server's status line over the storm:"
grep '^Stats: ' "$work/server.log" | tail -n 1
grep VmHWM "/proc/$server/status"
