#!/usr/bin/env bash
# The README's part "How the code is laid out" names only what the tree holds: every path it quotes
# (a name with a "/"; a file name alone, in some folder) exists, and every other quoted name (a class,
# function, macro, variable or program) appears in a source or build file. A name that moves must be
# changed there in the same commit; this fails until it is.
set -euo pipefail
root="$1"
part="$(awk '/^## How the code is laid out/ { on = 1; next } /^## / { on = 0 } on' "$root/README.md")"
if [ -z "$part" ]; then
  echo "README.md has no part \"How the code is laid out\""
  exit 1
fi
sources="$(cd "$root" && git ls-files -- '*.h' '*.cpp' '*.cmake' '*CMakeLists.txt' 2> /dev/null ||
  find . -name '*.h' -o -name '*.cpp' -o -name '*.cmake' -o -name CMakeLists.txt)"
failed=0
checked=0
while IFS= read -r name; do
  case "$name" in
    *"<"* | *"…"* | *" "* | *'"'*) continue ;; # a pattern (platform/<layer>/, tbl_…) or a call written out
  esac
  name="${name%(*)}"
  if [[ "$name" == */* ]]; then
    [ -e "$root/${name%/}" ] || { echo "README names $name, which the tree does not hold"; failed=1; }
  elif [[ "$name" =~ \.(h|cpp|cmake|txt|md)$ ]]; then
    [ -n "$(find "$root" -path "$root/build*" -prune -o -name "$name" -print -quit)" ] ||
      { echo "README names $name, which no folder of the tree holds"; failed=1; }
  else
    word="${name##*::}"
    word="${word%&}"
    (cd "$root" && printf '%s\n' "$sources" | xargs grep -lqw -- "$word" 2> /dev/null) ||
      { echo "README names $name, which no source or build file mentions"; failed=1; }
  fi
  checked=$((checked + 1))
done < <(printf '%s\n' "$part" | grep -o '`[^`]*`' | tr -d '`' | sort -u)
[ "$checked" -gt 20 ] || { echo "only $checked names found in the part: is it still there?"; failed=1; }
exit "$failed"
