#!/usr/bin/env bash
# run.sh without a display to show Lumidex on stops at once, before the package step and the build,
# with a plain message that names xvfb-run; with one (X, Wayland, or a Qt platform that needs none)
# it goes on. The copy under test runs in a sandbox whose package step and cmake are stubs that log.
set -euo pipefail
source "$(dirname "$0")/sandbox.sh" "$1" run.sh
stub "$repo/scripts/install-deps.sh" 'echo install-deps >> "$LOG"'
stub "$sandbox/bin/cmake" 'echo cmake >> "$LOG"'

failed=0
# DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM ("-" unset), then whether run.sh stops.
while read -r display wayland platform stops; do
  rm -f "$sandbox/log"
  env=(PATH="$sandbox/bin:$PATH" LOG="$sandbox/log")
  [ "$display" != "-" ] && env+=(DISPLAY="$display")
  [ "$wayland" != "-" ] && env+=(WAYLAND_DISPLAY="$wayland")
  [ "$platform" != "-" ] && env+=(QT_QPA_PLATFORM="$platform")
  rc=0
  out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${env[@]}" "$repo/run.sh" 2>&1)" || rc=$?
  what="DISPLAY=$display WAYLAND_DISPLAY=$wayland QT_QPA_PLATFORM=$platform"
  if [ "$stops" = yes ]; then
    if [ "$rc" = 0 ] || [ -e "$sandbox/log" ] || [[ "$out" != *"graphical session"* ]] \
      || [[ "$out" != *"xvfb-run -a ./run.sh"* ]]; then
      echo "$what: expected a stop before anything ran; exit $rc, ran: $(cat "$sandbox/log" 2> /dev/null | tr '\n' ' ')"
      echo "$out" | sed 's/^/  | /'
      failed=1
    fi
  elif ! grep -qx cmake "$sandbox/log" 2> /dev/null; then
    echo "$what: expected the build to go on; exit $rc"
    echo "$out" | sed 's/^/  | /'
    failed=1
  fi
done << 'CASES'
- - - yes
- - xcb yes
- - wayland yes
:0 - - no
- wayland-0 - no
- - offscreen no
CASES
exit "$failed"
