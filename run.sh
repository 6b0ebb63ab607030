#!/usr/bin/env bash
# Builds Korvane and starts the dedicated server from build/ (port 789 unless --port says otherwise).
# Flags pass through to the server: ./run.sh --port 7890
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build -- server
[[ "${1:-}" == "--server" ]] && shift
cd build
exec ./korvane-server "$@"
