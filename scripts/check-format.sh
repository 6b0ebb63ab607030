#!/usr/bin/env bash
# Checks every C++ file of the repository against .clang-format; with --fix, formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
# One version for everyone: another clang-format may lay out the same code differently.
formatter=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$formatter" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -E '^[^ ].*: error:' "$report" | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
  echo "Run scripts/check-format.sh --fix to format them." >&2
  exit 1
fi
