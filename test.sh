#!/usr/bin/env bash
# Installs what is missing, checks the style, builds, and runs every test: first the normal build, then the Debian
# packages, then the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzzing runs of
# both ends of the protocol and of the admin console.
#   ./test.sh                   everything
#   ./test.sh --no-sanitizers   the normal build only (no sanitizer build, no fuzzing)
#   ./test.sh -L unit           extra arguments go to ctest (here: only the unit tests)
# Tests that draw get a private Xvfb display unless DISPLAY is set.
set -euo pipefail
cd "$(dirname "$0")"

sanitizers=1
ctest_args=()
for argument in "$@"; do
  case "$argument" in
    --no-sanitizers) sanitizers=0 ;;
    *) ctest_args+=("$argument") ;;
  esac
done

scripts/install-deps.sh

echo "== style (.clang-format)"
scripts/check-format.sh

echo "== normal build (the shipped build's flags, so that the packages' build below comes from the compiler cache)"
mapfile -t release_flags < <(scripts/release-flags.sh)
scripts/build.sh build "${release_flags[@]}" -DKORVANE_TESTS=ON -DKORVANE_SANITIZE=OFF -DKORVANE_FUZZ=OFF
echo "== names (.clang-tidy, docs/conventions.md)"
scripts/check-naming.sh build
scripts/with-xvfb.sh ctest --test-dir build --output-on-failure --no-tests=error -j2 "${ctest_args[@]}"

echo "== Debian packages (build-package/: built, checked with lintian, unpacked and run)"
scripts/test-packages.sh

if [[ $sanitizers -eq 1 ]]; then
  echo "== sanitizer build (address, undefined)"
  scripts/build.sh build-asan -DKORVANE_TESTS=ON -DKORVANE_SANITIZE=ON
  # The system's OpenGL and X libraries keep some memory until exit; only our own leaks count.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
    scripts/with-xvfb.sh ctest --test-dir build-asan --output-on-failure --no-tests=error -j2 "${ctest_args[@]}"

  echo "== fuzzing the server's requests, the client's reading of replies and the admin console (clang, libFuzzer; 30 s each)"
  CXX=clang++ scripts/build.sh build-fuzz -DKORVANE_FUZZ=ON
  ctest --test-dir build-fuzz --output-on-failure --no-tests=error -L fuzz
fi
echo "All tests passed."
