#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Uses sudo only when not running as root.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libftdi1-dev
          libgtest-dev libgmock-dev clang-format fonts-dejavu-core
          clang libclang-rt-14-dev
          umockdev libumockdev-dev
          ola libola-dev
          dpkg-dev file desktop-file-utils libglib2.0-bin)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
