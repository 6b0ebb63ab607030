#!/usr/bin/env bash
# Builds the Debian packages korvane-server and korvane in build-package/ (a Release build without the tests) and
# prints their paths; lintian checks them when it is installed.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-package}

# The shipped build's flags (scripts/release-flags.sh). Warnings fail this build as they fail the normal one; fortify
# checks more ignored results.
mapfile -t flags < <(scripts/release-flags.sh)
nice -n 19 scripts/build.sh "$build_dir" "${flags[@]}" -DKORVANE_TESTS=OFF -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF \
  -- packaged >&2

rm -rf "$build_dir/packages"
(cd "$build_dir" && cpack -G DEB >/dev/null)
mapfile -t debs < <(find "$build_dir/packages" -maxdepth 1 -name '*.deb' | sort)
if [[ ${#debs[@]} -eq 0 ]]; then
  echo "cpack made no package" >&2
  exit 1
fi
printf '%s\n' "${debs[@]}"

if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.
  lintian --fail-on error "${debs[@]}" >&2
fi
