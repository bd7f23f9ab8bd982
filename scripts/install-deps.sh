#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Idempotent: packages already present are skipped; apt-get runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # build tools
  cmake ninja-build g++ clang pkg-config ccache git
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev libxkbcommon-dev
  # image, archive, raw and scanner libraries
  libjpeg62-turbo-dev libtiff-dev zlib1g-dev libraw-dev libzip-dev libsane-dev libicu-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libsqlite3-dev libexiv2-dev libclang-rt-14-dev
  libimage-exiftool-perl python3-dbfread poppler-utils imagemagick xvfb xauth
  # fonts for reports (metric-compatible with Arial)
  fonts-liberation fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
