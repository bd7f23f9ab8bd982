#!/usr/bin/env bash
# test.sh builds in and runs ctest on BUILD_DIR (build/test beside the script when unset; an absolute
# name, or a relative one taken from the folder the user ran the script from) with JOBS parallel jobs.
# The copy under test runs in a sandbox whose package step, cmake and ctest are stubs that log.
set -euo pipefail
source "$(dirname "$0")/sandbox.sh" "$1" test.sh
stub "$repo/scripts/install-deps.sh" 'exit 0'
# Each stub logs its arguments, a folder given relative to where it was started made absolute.
logged='out=""
prev=""
for a; do
  case "$prev" in -B | --build | --test-dir) case "$a" in /*) ;; *) a="$PWD/$a" ;; esac ;; esac
  out="$out $a"
  prev="$a"
done
echo "$(basename "$0")$out" >> "$LOG"'
stub "$sandbox/bin/cmake" "$logged"
stub "$sandbox/bin/ctest" "$logged"

failed=0
# BUILD_DIR ("-" unset, ABS an absolute name), JOBS ("-" unset), the build folder expected (relative
# to the sandbox) and the jobs expected ("-": any).
while read -r build jobs expected want_jobs; do
  [ "$build" = "ABS" ] && build="$sandbox/abs-build"
  rm -f "$sandbox/log"
  env=(PATH="$sandbox/bin:$PATH" LOG="$sandbox/log")
  [ "$build" != "-" ] && env+=(BUILD_DIR="$build")
  [ "$jobs" != "-" ] && env+=(JOBS="$jobs")
  (cd "$sandbox/caller" && env -u BUILD_DIR -u JOBS "${env[@]}" ../repo/test.sh -R Foo) > /dev/null 2>&1 || true
  dir="$sandbox/$expected"
  log="$(cat "$sandbox/log" 2> /dev/null)"
  j="${want_jobs/-/[0-9]*}"
  if ! grep -q -- "^cmake -S \. -B $dir " <<< "$log" || ! grep -q -- "^cmake --build $dir -j $j\$" <<< "$log" \
    || ! grep -q -- "^ctest --test-dir $dir --output-on-failure -j $j -R Foo\$" <<< "$log"; then
    echo "BUILD_DIR='$build' JOBS='$jobs': expected $dir with $want_jobs jobs; ran:"
    echo "$log" | sed 's/^/  | /'
    failed=1
  fi
done << 'CASES'
- - repo/build/test -
mybuild 3 caller/mybuild 3
../up/b - caller/../up/b -
ABS 2 abs-build 2
CASES
exit "$failed"
