#!/usr/bin/env bash
# Installs what the programs need, builds them (Release, no tests) and starts Lumidex in the data directory.
# BUILD_DIR (default build/release) and LUMIDEX_DATA (default lumidex-data beside the script) may be
# absolute or relative; a relative name is taken from the folder the script was started from, except
# the defaults, which lie beside the script. JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail

# Lumidex is a desktop program: without a display Qt stops it only after the build, in English.
needs_display() {
  case "${QT_QPA_PLATFORM:-}" in
    "" | xcb* | wayland*) [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] ;;
    *) return 1 ;; # a platform the user chose that needs no display (offscreen, vnc, ...)
  esac
}
if needs_display; then
  cat >&2 << 'MSG'
Lumidex needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.
Start ./run.sh from a terminal of your desktop, or, on a machine without one, under a virtual
X server as the tests do (the xvfb package):
    xvfb-run -a ./run.sh
MSG
  exit 1
fi

# A relative name is taken from the folder the script was started from.
START_DIR="$PWD"
absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$START_DIR/$1" ;;
  esac
}
cd "$(dirname "$0")"
ROOT="$PWD"
BUILD_DIR="$(absolute "${BUILD_DIR:-$ROOT/build/release}")"
DATA_DIR="$(absolute "${LUMIDEX_DATA:-$ROOT/lumidex-data}")"
JOBS="${JOBS:-$(nproc)}"

./scripts/install-deps.sh build
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIDEX_TESTS=OFF -DLUMIDEX_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$JOBS" --target programs
mkdir -p "$DATA_DIR"
if [ -x "$BUILD_DIR/tools/mkdata/lumidex-mkdata" ]; then
  "$BUILD_DIR/tools/mkdata/lumidex-mkdata" "$DATA_DIR"
fi
cd "$DATA_DIR"
exec "$BUILD_DIR/app/Lumidex" "$@"
