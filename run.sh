#!/usr/bin/env bash
# Builds Korvane and starts a game on this machine: a local server on a free unprivileged port in the
# background (accounts in build/Data/Users/, console in build/korvane-server.log) and the client connected
# to it. Closing the client stops that server. Client flags pass through: ./run.sh --windowed
#
#   ./run.sh --server [flags]   only the dedicated server, in the foreground (./run.sh --server --port 7890)
#   ./run.sh --bots N [flags]   also N headless pilots flying on that server (log: build/korvane-bot.log),
#                               stopped with it
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

if [[ "${1:-}" == "--server" ]]; then
    shift
    scripts/build.sh build -- server
    cd build
    exec ./korvane-server "$@"
fi

bots=0
client_flags=()
while [[ $# -gt 0 ]]; do
    if [[ "$1" == "--bots" ]]; then
        [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "--bots takes a number of pilots" >&2; exit 1; }
        bots=$2
        shift 2
    else
        client_flags+=("$1")
        shift
    fi
done

scripts/build.sh build -- server client game_data bot
cd build

# The first port from 7890 up that nothing answers on.
port=7890
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((port + 1))
done

./korvane-server --port "$port" --bind 127.0.0.1 >korvane-server.log 2>&1 &
server_pid=$!
bot_pid=
stop_all() {
    [[ -n "$bot_pid" ]] && { kill "$bot_pid" 2>/dev/null; wait "$bot_pid" 2>/dev/null || true; }
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null || true
}
trap stop_all EXIT
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat korvane-server.log; echo "The local server did not start." >&2; exit 1; }
    sleep 0.1
done
echo "Local server on 127.0.0.1 port $port (console: build/korvane-server.log). Press Connect to play."
if [[ "$bots" -gt 0 ]]; then
    # A week is the longest a pilot flies; they stop with the server anyway.
    ./korvane-bot --port "$port" --bots "$bots" --seconds 604800 --seed "$port" >korvane-bot.log 2>&1 &
    bot_pid=$!
    echo "$bots bots flying (summary every 10 s in build/korvane-bot.log)."
fi
# The address box points at the local server, not at a server remembered from an earlier game.
host_flag=(--host 127.0.0.1)
for flag in "${client_flags[@]}"; do
    [[ "$flag" == "--host" ]] && host_flag=()
done
./korvane-client "${host_flag[@]}" --port "$port" "${client_flags[@]}"
