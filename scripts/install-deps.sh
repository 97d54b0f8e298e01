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

# Debian's ola package starts a system-wide olad at once (and at every boot) with all its plugins
# on, Art-Net and sACN among them, which send on the network. The tests start a private olad of
# their own on the loopback address, so keep the system one from starting while installing
# (policy-rc.d, the usual way for a chroot or a container) and from starting at boot.
new_ola=0
case " ${missing[*]} " in *" ola "*) new_ola=1 ;; esac
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ "$new_ola" -eq 1 ] && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by LUMIVEX scripts/install-deps.sh while installing; removed after.\nexit 101\n' |
        "${as_root[@]}" tee "$policy" >/dev/null
    "${as_root[@]}" chmod 755 "$policy"
    own_policy=1
fi
rc=0
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || rc=$?
[ "$own_policy" -eq 0 ] || "${as_root[@]}" rm -f "$policy"
[ "$rc" -eq 0 ] || exit "$rc"
if [ "$new_ola" -eq 1 ] && [ -x /etc/init.d/olad ]; then
    "${as_root[@]}" update-rc.d olad disable >/dev/null 2>&1 || true
    if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
        "${as_root[@]}" systemctl disable --now olad >/dev/null 2>&1 || true
    fi
    echo "olad (package ola) installed but not started, and kept from starting at boot;" \
        "'sudo systemctl enable --now olad' (or 'update-rc.d olad enable') starts the system one."
fi
