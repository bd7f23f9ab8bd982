#!/usr/bin/env bash
# Runs the whole set of the shared-table sequences (every sequence of up to four steps of a holder, a
# second opener and another program, with and without a change log; ctest runs a fixed sample of it)
# in parts at once, from a test build (./test.sh, or `cmake --build build/test --target dbase_test`):
#   scripts/sharing-sequences.sh [parts]    (default 4; BUILD_DIR as for ./test.sh)
# Each part writes its log to $BUILD_DIR/sharing-sequences-<part>.log; the exit status is 1 when a
# sequence fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build/test}"
PARTS="${1:-4}"
TEST="$BUILD_DIR/platform/dbase/tests/dbase_test"
[ -x "$TEST" ] || { echo "no $TEST: build the tests first" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen LUMIDEX_SHARING_SEQUENCES=all
pids=()
for ((i = 0; i < PARTS; i++)); do
  LUMIDEX_SHARING_PART="$i/$PARTS" "$TEST" --gtest_filter='SharingSequences.*' \
    >"$BUILD_DIR/sharing-sequences-$i.log" 2>&1 &
  pids+=("$!")
done
status=0
for ((i = 0; i < PARTS; i++)); do
  if wait "${pids[$i]}"; then result=passed; else result=FAILED; status=1; fi
  echo "part $i of $PARTS: $result, $(grep -h 'sequences run' "$BUILD_DIR/sharing-sequences-$i.log" || echo 'no count')"
done
exit "$status"
