#!/usr/bin/env bash
# Checks the names in the folders that follow docs/conventions.md with clang-tidy's identifier-naming check
# (.clang-tidy), using the compile commands of a configured build folder:
#   scripts/check-naming.sh [BUILD_DIR]
# A folder joins the list once its names follow the convention.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
folders=(server common/GameData common/Network common/Platform tools/admin tools/bot tools/delayproxy tools/health tools/list)
tidy=clang-tidy-14
[[ -f "$build_dir/compile_commands.json" ]] || { echo "No $build_dir/compile_commands.json: configure $build_dir first." >&2; exit 1; }
mapfile -t files < <(git ls-files "${folders[@]/%//*.cpp}")
headers=$(IFS='|'; echo "/(${folders[*]})/")
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# Two at a time: the machines we build on have two cores.
if ! printf '%s\n' "${files[@]}" |
  xargs -P 2 -n 8 "$tidy" -p "$build_dir" --quiet --header-filter="$headers" >"$report" 2>/dev/null; then
  grep -E 'error:' "$report" | sort -u >&2
  echo "Names that do not follow docs/conventions.md (above)." >&2
  exit 1
fi
