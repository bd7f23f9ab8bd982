# Sourced by the tests of run.sh and test.sh with the script under test and its name:
#   source sandbox.sh <script> <name>
# Makes a sandbox folder, removed at exit, holding repo/ (a copy of the script under that name and an
# empty scripts/ folder for its stubbed package step), bin/ for stub commands the test puts first on
# PATH, and caller/, a folder to run the script from. stub FILE BODY writes a /bin/sh program.
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
repo="$sandbox/repo"
mkdir -p "$repo/scripts" "$sandbox/bin" "$sandbox/caller"
cp "$1" "$repo/$2" && chmod +x "$repo/$2"
stub() { mkdir -p "$(dirname "$1")" && printf '#!/bin/sh\n%s\n' "$2" > "$1" && chmod +x "$1"; }
