#!/usr/bin/env bash
# Configures and builds one build folder:
#   scripts/build.sh BUILD_DIR [cmake options...] [-- targets...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
shift
options=()
targets=()
while [[ $# -gt 0 ]]; do
  if [[ "$1" == "--" ]]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
if [[ ${#targets[@]} -eq 0 ]]; then
  cmake --build "$build_dir" -j"$(nproc)"
else
  cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
fi
