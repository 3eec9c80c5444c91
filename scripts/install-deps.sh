#!/usr/bin/env bash
# Installs the Debian packages that building and testing ZOV need; does nothing
# when they are all present. Runs as root (or through sudo when available).
set -euo pipefail

PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev qt6-multimedia-dev libgl1-mesa-dev libgtest-dev
          zlib1g-dev libjpeg-dev libminizip-dev libxcb1-dev libxcb-xkb-dev ccache fonts-liberation2
          poppler-utils texlive-latex-base texlive-fonts-recommended
          libreoffice-writer-nogui libreoffice-calc-nogui python3-uno octave)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null && SUDO="sudo" || { echo "install-deps: need root for: ${missing[*]}" >&2; exit 1; }
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/zov-apt.log 2>&1; then
  $SUDO apt-get update -qq >/dev/null 2>&1 || true
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/zov-apt.log 2>&1 \
    || { cat /tmp/zov-apt.log >&2; exit 1; }
fi
