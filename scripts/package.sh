#!/usr/bin/env bash
# Builds the Debian packages korvane-server and korvane in build-package/ (a Release build without the tests) and
# prints their paths; lintian checks them when it is installed.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-package}

# Debian's own compiler and linker flags with every hardening (fortify, stack protector, read-only relocations bound
# at start). Warnings fail this build as they fail the normal one; fortify checks more ignored results.
flags=()
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if command -v dpkg-buildflags >/dev/null; then
  flags=(-DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
         -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DKORVANE_TESTS=OFF \
  -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF "${flags[@]}" >/dev/null
nice -n 19 cmake --build "$build_dir" -j"$(nproc)" --target packaged >&2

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
