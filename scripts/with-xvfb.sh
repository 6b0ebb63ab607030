#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY, or a private Xvfb (1024x768x24) on a free display
# number, stopped when the command ends. Software OpenGL (Mesa llvmpipe) draws into it.
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
number=90
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
  number=$((number + 1))
done
Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$number ]] && break
  sleep 0.05
done
export DISPLAY=":$number"
"$@"
