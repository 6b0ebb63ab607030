#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY, or a private Xvfb (1024x768x24) stopped when the
# command ends. Xvfb chooses a free display number itself, so runs side by side never share one.
# -noreset: the server must not restart (and refuse connections) each time its last client leaves.
# Software OpenGL (Mesa llvmpipe) draws into it.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 200); do
  [[ -s "$display_file" ]] && break
  sleep 0.05
done
number=$(head -n 1 "$display_file")
if [[ -z "$number" ]]; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
