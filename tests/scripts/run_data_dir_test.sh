#!/usr/bin/env bash
# run.sh starts Lumidex in the data directory: ./lumidex-data beside the script by default, the folder
# LUMIDEX_DATA names otherwise, a relative name taken from the folder the user ran the script from (the
# script changes into its own folder first). The copy under test runs in a sandbox whose package step,
# cmake, lumidex-mkdata and Lumidex are stubs; the Lumidex stub writes the folder it was started in.
set -euo pipefail
script="$1"
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
repo="$sandbox/repo"
mkdir -p "$repo/scripts" "$repo/build/release/app" "$repo/build/release/tools/mkdata" "$sandbox/bin" \
  "$sandbox/caller"
cp "$script" "$repo/run.sh" && chmod +x "$repo/run.sh"
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$1" && chmod +x "$1"; }
stub "$repo/scripts/install-deps.sh" 'exit 0'
stub "$sandbox/bin/cmake" 'exit 0'
stub "$repo/build/release/tools/mkdata/lumidex-mkdata" 'mkdir -p "$1" && touch "$1/made"'
stub "$repo/build/release/app/Lumidex" 'pwd -P > "$STARTED_IN"'

failed=0
# LUMIDEX_DATA, then the folder Lumidex must start in (relative to the sandbox).
while read -r data expected; do
  [ "$data" = "-" ] && data=""
  [ "$data" = "ABS" ] && data="$sandbox/abs"
  rm -rf "$sandbox/caller"/* "$repo/lumidex-data" "$sandbox/abs" "$sandbox/up"
  (cd "$sandbox/caller" && PATH="$sandbox/bin:$PATH" LUMIDEX_DATA="$data" STARTED_IN="$sandbox/started" \
    ../repo/run.sh) > /dev/null
  want="$(cd "$sandbox" && pwd -P)/$expected"
  got="$(cat "$sandbox/started")"
  if [ "$got" != "$want" ] || [ ! -f "$want/made" ]; then
    echo "LUMIDEX_DATA='$data': Lumidex started in $got, expected $want (made by lumidex-mkdata)"
    failed=1
  fi
done <<'CASES'
- repo/lumidex-data
mydata caller/mydata
sub/dir caller/sub/dir
../up up
ABS abs
CASES
if [ -n "$(ls -A "$repo" | grep -vx -e scripts -e build -e run.sh -e lumidex-data)" ]; then
  echo "run.sh left files in its own folder: $(ls -A "$repo" | tr "\n" " ")"
  failed=1
fi
exit "$failed"
