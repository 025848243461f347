#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package that building, testing, benchmarking, the
# end-to-end harness and the Debian package need. Installs only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format lld
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libssl-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-xfixes0-dev libx11-dev
  libwayland-dev libwayland-bin qt6-wayland
  libbenchmark-dev
  xvfb openbox trayer xclip xdotool x11-utils imagemagick procps python3 dbus
  fonts-dejavu-core
  librsvg2-bin scdoc
  dpkg-dev fakeroot file lintian appstream desktop-file-utils man-db
  sway wl-clipboard grim util-linux xwayland wtype
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  at-spi2-core gir1.2-atspi-2.0 python3-gi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
