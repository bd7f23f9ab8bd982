#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test through ctest.
# Benchmarks whose libraries are missing are skipped (LUMIDEX_BENCH=AUTO; `scripts/install-deps.sh bench`).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh test
BUILD_DIR="${BUILD_DIR:-build/test}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDEX_TESTS=ON -DLUMIDEX_WERROR=ON \
  -DLUMIDEX_BENCH="${LUMIDEX_BENCH:-AUTO}"
cmake --build "$BUILD_DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
