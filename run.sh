#!/usr/bin/env bash
# Installs what the programs need, builds them (Release, no tests) and starts Lumidex in the data directory.
set -euo pipefail
# A relative LUMIDEX_DATA names a folder under the one the script was started from.
START_DIR="$PWD"
cd "$(dirname "$0")"
./scripts/install-deps.sh build
BUILD_DIR="${BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDEX_TESTS=OFF -DLUMIDEX_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target programs
DATA_DIR="${LUMIDEX_DATA:-$PWD/lumidex-data}"
case "$DATA_DIR" in
  /*) ;;
  *) DATA_DIR="$START_DIR/$DATA_DIR" ;;
esac
mkdir -p "$DATA_DIR"
if [ -x "$BUILD_DIR/tools/mkdata/lumidex-mkdata" ]; then
  "$BUILD_DIR/tools/mkdata/lumidex-mkdata" "$DATA_DIR"
fi
cd "$DATA_DIR"
exec "$OLDPWD/$BUILD_DIR/app/Lumidex" "$@"
