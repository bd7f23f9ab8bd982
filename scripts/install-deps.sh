#!/usr/bin/env bash
# Installs the Debian packages a task needs:
#   scripts/install-deps.sh build   the build tools, libraries and run-time files of the programs (./run.sh)
#   scripts/install-deps.sh test    build, plus GoogleTest and the tools the tests call (./test.sh; the default)
#   scripts/install-deps.sh bench   build, plus the peers the benchmarks under bench/ compare with
#   scripts/install-deps.sh fuzz    build, plus clang and its fuzzer runtime for the targets under fuzz/
# Several tasks may be named at once (`install-deps.sh test bench`).
# Idempotent: packages already present are skipped; apt-get runs only when something is missing.
set -euo pipefail

BUILD=(
  # build tools
  cmake ninja-build g++ pkg-config ccache
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  qt6-webengine-dev       # the map page
  qt6-translations-l10n   # Qt's own dialogs and menus in Hungarian (qtbase_hu.qm)
  # image, raw, text and zip libraries
  libjpeg62-turbo-dev libtiff-dev zlib1g-dev libraw-dev libicu-dev libzip-dev
  # scanners (libsane1 comes with it and ships the `test` backend the tests use)
  libsane-dev
  # the map page: Leaflet's files, loaded from the disk
  libjs-leaflet
  # fonts for reports (metric-compatible with Arial)
  fonts-liberation fonts-dejavu-core
  fonts-wine              # "MS Sans Serif" at its 13-pixel size: the memo lines of the text exports
  xdg-utils               # xdg-open: photos, the user guide, web and mail addresses open in the desktop's programs
)
TEST=(
  libgtest-dev libgmock-dev
  libimage-exiftool-perl # exiftool writes the metadata test files
  python3-dbfread        # a second dBASE reader checks the tables we write
  poppler-utils          # pdfinfo counts the pages of the PDF reports
  zip unzip p7zip-full   # other zip programs read and write the archives the backup tests check
  libreoffice-calc-nogui # Calc reads back the CSV exports
  xvfb                   # xvfb-run: the windows on a real X server for screenshots
  clang-format           # the layout check of the sources
)
BENCH=(
  libsqlite3-dev   # bench/dbase: the table engine against SQLite
  libexiv2-dev     # bench/metadata: the metadata reader against exiv2
  imagemagick      # bench/imaging: thumbnails and previews against ImageMagick
  libvips-tools    # bench/imaging: ... and against vipsthumbnail
  libxcb1-dev xvfb # bench/startup: the programs' windows on a display without a GPU
  xdotool          # bench/startup: ... and the answer to the exit question
)
FUZZ=(
  clang libclang-rt-14-dev # libFuzzer and the sanitizer runtimes
)

usage() {
  echo "usage: $0 [build|test|bench|fuzz]..." >&2
  exit 2
}

[ $# -gt 0 ] || set -- test
PACKAGES=("${BUILD[@]}")
for task in "$@"; do
  case "$task" in
    build) ;;
    test) PACKAGES+=("${TEST[@]}") ;;
    bench) PACKAGES+=("${BENCH[@]}") ;;
    fuzz) PACKAGES+=("${FUZZ[@]}") ;;
    *) usage ;;
  esac
done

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
