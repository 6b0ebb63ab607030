# Sourced by the benchmark scripts (from build/): start_delay_proxy SERVER_PORT ONE_WAY_MS starts
# korvane-delay-proxy on the next free port after the server's, sets proxy_port and proxy_pid, and returns once the
# proxy listens.
start_delay_proxy() {
    proxy_port=$(($1 + 1))
    while (exec 3<>"/dev/tcp/127.0.0.1/$proxy_port") 2>/dev/null; do proxy_port=$((proxy_port + 1)); done
    ./korvane-delay-proxy --server-port "$1" --one-way-ms "$2" --port "$proxy_port" >"$work/proxy.log" 2>&1 &
    proxy_pid=$!
    for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$proxy_port") 2>/dev/null && break; sleep 0.1; done
}
