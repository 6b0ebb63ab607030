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
# A compiler cache shared by every build folder: a file compiled with the same flags in another folder (the tests'
# build and the packages') is compiled once.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
# Options given once stay in the folder's cache: `./run.sh` builds with whatever `./test.sh` chose, and rebuilds nothing.
cmake -S . -B "$build_dir" "${launcher[@]}" "${options[@]}" >/dev/null
if [[ ${#targets[@]} -eq 0 ]]; then
  cmake --build "$build_dir" -j"$(nproc)"
else
  cmake --build "$build_dir" -j"$(nproc)" --target "${targets[@]}"
fi
