#!/usr/bin/env bash
# Prints, one per line, the CMake options of the build that ships: Release, installed under /usr, with Debian's own
# compiler and linker flags and every hardening (fortify, stack protector, read-only relocations bound at start).
# The packages are built with them, and so is ./test.sh's normal build: the tests run what ships, and the package
# build finds every object it shares with the tests in the compiler cache.
set -euo pipefail
echo "-DCMAKE_BUILD_TYPE=Release"
echo "-DCMAKE_INSTALL_PREFIX=/usr"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if command -v dpkg-buildflags >/dev/null; then
  echo "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  echo "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
fi
