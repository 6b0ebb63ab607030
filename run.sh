#!/usr/bin/env bash
# Builds Korvane and starts a game on this machine: a local server on a free unprivileged port in the
# background (accounts in build/Data/Users/, console in build/korvane-server.log) and the client connected
# to it. Closing the client stops that server. Client flags pass through: ./run.sh --windowed
#
#   ./run.sh --server [flags]   only the dedicated server, in the foreground (./run.sh --server --port 7890)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

if [[ "${1:-}" == "--server" ]]; then
    shift
    scripts/build.sh build -- server
    cd build
    exec ./korvane-server "$@"
fi

scripts/build.sh build -- server client game_data
cd build

# The first port from 7890 up that nothing answers on.
port=7890
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((port + 1))
done

./korvane-server --port "$port" --bind 127.0.0.1 >korvane-server.log 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat korvane-server.log; echo "The local server did not start." >&2; exit 1; }
    sleep 0.1
done
echo "Local server on 127.0.0.1 port $port (console: build/korvane-server.log). Press Connect to play."
./korvane-client --port "$port" "$@"
