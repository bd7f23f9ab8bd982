#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test through ctest.
# Benchmarks whose libraries are missing are skipped (LUMIDEX_BENCH=AUTO; `scripts/install-deps.sh bench`).
# BUILD_DIR (default build/test beside the script) may be absolute or relative to the folder the script
# was started from; JOBS sets the parallel jobs of the build and of ctest (default: every core).
set -euo pipefail
START_DIR="$PWD"
cd "$(dirname "$0")"
BUILD_DIR="${BUILD_DIR:-$PWD/build/test}"
case "$BUILD_DIR" in
  /*) ;;
  *) BUILD_DIR="$START_DIR/$BUILD_DIR" ;;
esac
JOBS="${JOBS:-$(nproc)}"
./scripts/install-deps.sh test
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDEX_TESTS=ON -DLUMIDEX_WERROR=ON \
  -DLUMIDEX_BENCH="${LUMIDEX_BENCH:-AUTO}"
cmake --build "$BUILD_DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
