#!/usr/bin/env bash
# Installs the Debian packages a task needs:
#   scripts/install-deps.sh build   the build tools, libraries and run-time files of the programs (./run.sh)
#   scripts/install-deps.sh test    build, plus GoogleTest and the tools the tests call (./test.sh; the default)
#   scripts/install-deps.sh bench   build, plus the peers the benchmarks under bench/ compare with
#   scripts/install-deps.sh fuzz    build, plus clang and its fuzzer runtime for the targets under fuzz/
# Several tasks may be named at once (`install-deps.sh test bench`).
# Idempotent: packages already present are skipped; apt-get runs only when something is missing, so a
# user who has everything needs neither root nor sudo. An entry "a|b" is met by either package (the
# first is installed when neither is there). Nothing present is ever removed: apt-get's plan is read
# first, and when it would remove a package to make room (Debian's Conflicts, as between
# libreoffice-calc and libreoffice-calc-nogui) the script installs nothing, names the packages and
# ends with 1.
set -euo pipefail

BUILD=(
  # build tools
  cmake ninja-build g++ 'pkg-config|pkgconf' ccache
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
  'libreoffice-calc-nogui|libreoffice-calc' # soffice (Calc) reads back the CSV exports
  xvfb                   # xvfb-run: the windows on a real X server for screenshots
  clang-format           # the layout check of the sources
)
BENCH=(
  libsqlite3-dev   # bench/dbase: the table engine against SQLite
  libexiv2-dev     # bench/metadata: the metadata reader against exiv2
  libssl-dev       # bench/maintenance: the AES backup's floor, PBKDF2, AES and HMAC through OpenSSL
  'imagemagick|imagemagick-6.q16' # bench/imaging: thumbnails and previews against ImageMagick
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

# The packages of the lists that are installed, asked of dpkg once.
names=()
for entry in "${PACKAGES[@]}"; do IFS='|' read -r -a choices <<< "$entry" && names+=("${choices[@]}"); done
present=" $(dpkg-query -W -f='${Status} ${Package}\n' "${names[@]}" 2>/dev/null |
  awk '$3 == "installed" { printf "%s ", $4 }' || true)"
installed() { [[ "$present" == *" $1 "* ]]; }

missing=()
for entry in "${PACKAGES[@]}"; do
  IFS='|' read -r -a choices <<< "$entry"
  met=""
  for p in "${choices[@]}"; do
    if installed "$p"; then met=1; break; fi
  done
  if [ -z "$met" ] && [[ " ${missing[*]} " != *" ${choices[0]} "* ]]; then missing+=("${choices[0]}"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "Installing them needs root, and sudo is not installed. Run this as root:" >&2
    echo "  $0 $*" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# apt-get's plan, asked without installing: a package it would remove to make room is the user's.
if ! plan="$(apt-get install -s --no-install-recommends "${missing[@]}" 2>&1)"; then
  printf '%s\n' "$plan" >&2
  echo "apt-get cannot install: ${missing[*]}" >&2
  exit 1
fi
removed="$(printf '%s\n' "$plan" | awk '$1 == "Remv" { printf "%s%s", sep, $2; sep = " " }')"
if [ -n "$removed" ]; then
  echo "Installing ${missing[*]} would remove packages of this machine: $removed" >&2
  echo "Nothing was installed. Install what the task needs by hand in a way that keeps them." >&2
  exit 1
fi
$SUDO apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}"
