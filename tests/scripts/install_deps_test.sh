#!/usr/bin/env bash
# install-deps.sh installs only what is missing, takes either package of an "a|b" entry as present,
# needs no sudo when nothing is missing, and never installs a package whose installation would remove
# one the machine has. The copy under test runs with dpkg-query, apt-get, sudo and id stubbed: every
# package counts as installed except those named in ABSENT; `apt-get -s` plans the removal of the
# packages REMOVES names; every apt-get and sudo call is logged. PATH holds only the stubs and the
# few tools the script uses, so a missing sudo is really missing.
set -euo pipefail
script="$1"
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
bin="$sandbox/bin"
mkdir -p "$bin"
for tool in bash env grep awk cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
stub() { printf '#!/bin/sh\n%s\n' "$2" > "$bin/$1" && chmod +x "$bin/$1"; }
stub dpkg-query 'for p; do
  case "$p" in -*) continue ;; esac
  case " $ABSENT " in *" $p "*) ;; *) echo "install ok installed $p" ;; esac
done'
stub apt-get 'echo "apt-get $*" >> "$LOG"
if [ "$2" = "-s" ]; then for r in $REMOVES; do echo "Remv $r [1.0]"; done; fi'
stub id 'echo "$STUB_UID"'
sudo_stub='echo "sudo $1" >> "$LOG"; "$@"'

failed=0
# uid, sudo (yes/no), packages absent, packages apt-get would remove, tasks; then the exit status and
# the apt-get and sudo calls expected (in order, ";"-separated; "-" for none).
while IFS='|' read -r uid sudo absent removes tasks want_rc want_calls; do
  [ -z "$uid" ] && continue
  rm -f "$bin/sudo" "$sandbox/log"
  touch "$sandbox/log"
  [ "$sudo" = yes ] && stub sudo "$sudo_stub"
  rc=0
  out="$(PATH="$bin" LOG="$sandbox/log" STUB_UID="$uid" ABSENT="$absent" REMOVES="$removes" \
    bash "$script" $tasks 2>&1)" || rc=$?
  calls="$(awk '{ printf "%s%s", sep, $0; sep = ";" }' "$sandbox/log")"
  [ -z "$calls" ] && calls="-"
  if [ "$rc" != "$want_rc" ] || [ "$calls" != "$want_calls" ]; then
    echo "uid $uid, sudo $sudo, absent '$absent', removes '$removes', tasks '$tasks':"
    echo "  exit $rc (expected $want_rc), calls: $calls"
    echo "  expected calls: $want_calls"
    echo "$out" | sed 's/^/  | /'
    failed=1
  fi
  case "$out" in *"command not found"*)
    echo "tasks '$tasks' as uid $uid: a command was missing: $out"
    failed=1
    ;;
  esac
  if [ "$rc" = 1 ] && [ -n "$removes" ] && [[ "$out" != *"$removes"* ]]; then
    echo "tasks '$tasks': the refusal does not name the package that would be removed ($removes): $out"
    failed=1
  fi
done <<'CASES'
1000|no||||0|-
1000|no|libreoffice-calc-nogui pkg-config imagemagick||test bench|0|-
1000|no|libreoffice-calc-nogui libreoffice-calc||test|1|-
1000|no|libreoffice-calc-nogui libreoffice-calc||build|0|-
1000|yes|libreoffice-calc-nogui libreoffice-calc xvfb||test|0|sudo apt-get;apt-get update -qq;apt-get install -s --no-install-recommends libreoffice-calc-nogui xvfb;sudo apt-get;apt-get install -y -qq --no-install-recommends --no-remove libreoffice-calc-nogui xvfb
0|no|xvfb||test bench|0|apt-get update -qq;apt-get install -s --no-install-recommends xvfb;apt-get install -y -qq --no-install-recommends --no-remove xvfb
0|no|imagemagick imagemagick-6.q16|graphicsmagick-imagemagick-compat|bench|1|apt-get update -qq;apt-get install -s --no-install-recommends imagemagick
1000|yes|libjpeg62-turbo-dev|libjpeg9-dev|build|1|sudo apt-get;apt-get update -qq;apt-get install -s --no-install-recommends libjpeg62-turbo-dev
0|no|||tests|2|-
CASES
exit "$failed"
