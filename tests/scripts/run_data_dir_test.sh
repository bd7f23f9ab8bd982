#!/usr/bin/env bash
# run.sh starts Lumidex in the data directory: ./lumidex-data beside the script by default, the folder
# LUMIDEX_DATA names otherwise, a relative name taken from the folder the user ran the script from (the
# script changes into its own folder first). It builds into and starts from BUILD_DIR, build/release
# beside the script by default, a relative name again taken from the user's folder. The copy under test
# runs in a sandbox whose package step, cmake, lumidex-mkdata and Lumidex are stubs; the Lumidex stub
# writes the folder it was started in and its own path, the cmake stub the build folder it was given.
set -euo pipefail
source "$(dirname "$0")/sandbox.sh" "$1" run.sh
stub "$repo/scripts/install-deps.sh" 'exit 0'
stub "$sandbox/bin/cmake" '[ "$1" = "-S" ] || exit 0
case "$4" in /*) echo "$4" ;; *) echo "$PWD/$4" ;; esac > "$CONFIGURED"'
for build in repo/build/release caller/mybuild abs-build; do
  stub "$sandbox/$build/tools/mkdata/lumidex-mkdata" 'mkdir -p "$1" && touch "$1/made"'
  stub "$sandbox/$build/app/Lumidex" 'pwd -P > "$STARTED_IN"; echo "$0" > "$STARTED_AS"'
done
real() { (cd "$1" && pwd -P); }

failed=0
# LUMIDEX_DATA, BUILD_DIR, then the folder Lumidex must start in and the build folder (relative to the
# sandbox). "-" is unset, ABS an absolute name in the sandbox.
while read -r data build expected expected_build; do
  [ "$data" = "-" ] && data=""
  [ "$data" = "ABS" ] && data="$sandbox/abs"
  [ "$build" = "ABS" ] && build="$sandbox/abs-build"
  rm -rf "$sandbox/caller/mydata" "$sandbox/caller/sub" "$repo/lumidex-data" "$sandbox/abs" "$sandbox/up" \
    "$sandbox/started" "$sandbox/started_as" "$sandbox/configured"
  env=(PATH="$sandbox/bin:$PATH" DISPLAY=:99 LUMIDEX_DATA="$data" STARTED_IN="$sandbox/started"
    STARTED_AS="$sandbox/started_as" CONFIGURED="$sandbox/configured")
  [ "$build" != "-" ] && env+=(BUILD_DIR="$build")
  (cd "$sandbox/caller" && env -u BUILD_DIR "${env[@]}" ../repo/run.sh) > /dev/null 2>&1 || true
  want="$(real "$sandbox")/$expected"
  want_build="$(real "$sandbox")/$expected_build"
  got="$(cat "$sandbox/started" 2> /dev/null || echo "(not started)")"
  got_as="$(cat "$sandbox/started_as" 2> /dev/null || echo "(not started)")"
  got_build="$(cat "$sandbox/configured" 2> /dev/null || echo "(not configured)")"
  [ -d "$got_build" ] && got_build="$(real "$got_build")"
  if [ "$got" != "$want" ] || [ ! -f "$want/made" ]; then
    echo "LUMIDEX_DATA='$data': Lumidex started in $got, expected $want (made by lumidex-mkdata)"
    failed=1
  fi
  if [ "$got_build" != "$want_build" ] || [ "$(real "$(dirname "$got_as")/..")" != "$want_build" ]; then
    echo "BUILD_DIR='$build': built in $got_build and started $got_as, expected $want_build"
    failed=1
  fi
done << 'CASES'
- - repo/lumidex-data repo/build/release
mydata - caller/mydata repo/build/release
sub/dir - caller/sub/dir repo/build/release
../up - up repo/build/release
ABS - abs repo/build/release
- mybuild repo/lumidex-data caller/mybuild
mydata ABS caller/mydata abs-build
CASES
if [ -n "$(ls -A "$repo" | grep -vx -e scripts -e build -e run.sh -e lumidex-data)" ]; then
  echo "run.sh left files in its own folder: $(ls -A "$repo" | tr "\n" " ")"
  failed=1
fi
exit "$failed"
