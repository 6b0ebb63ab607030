#!/usr/bin/env bash
# Installs the Debian packages Korvane needs to build, run and test. Quiet when everything is present.
set -euo pipefail

packages=(
  cmake g++ pkg-config ccache
  libode-dev libgl-dev libglu1-mesa-dev freeglut3-dev libopenal-dev libsndfile1-dev
  libfreetype-dev fonts-dejavu-core libpng-dev libsodium-dev libsystemd-dev libcpp-httplib-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick libgl1-mesa-dri prometheus
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14
  dpkg-dev file lintian desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
