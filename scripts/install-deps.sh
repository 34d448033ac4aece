#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with (run as root).
set -euo pipefail
packages=(
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  iproute2 xvfb xauth python3
  lintian desktop-file-utils appstream man-db dpkg-dev file
  g++-mingw-w64-x86-64-posix googletest wine wine64 zip xdotool fonts-wine x11-apps imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
