#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested,
# and only those that are missing, so that a second run is fast and offline.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n qt6-qpa-plugins
  libsdl2-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes: clang only recommends them
  gnome-cards-data
  fonts-liberation2 fonts-wine
  xvfb xauth openbox imagemagick
  appstream desktop-file-utils dpkg-dev
  lintian shared-mime-info libglib2.0-bin man-db xdotool x11-utils  # the package's checks and its install test
  devscripts  # hardening-check, on the packaged program
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
