#!/usr/bin/env bash
# The folders under src/ include only the folders the layers allow them,
# written out below, and so in one direction only (no loop).
# A folder is the first level under src/, or the second under src/platform/.
# Usage: check_layers.sh SRC_DIR
set -u
src=$1

# Each folder, and the folders it may include. The game (core and the four
# subsystems, the art, the solver) sees only the engine and itself; the
# presentation sees the game; the session sees the presentation; each
# backend sees the session and the platform's shared parts; the app sees
# the backends.
declare -A allowed=(
  [engine]=""
  [core]="engine"
  [board]="engine core"
  [play]="engine core board ads"
  [screens]="engine core"
  [ads]="engine core"
  [assets]="engine core board play"
  [solver]="core board play"
  [game]="engine core board play screens ads assets"
  [present]="engine core board play screens ads assets solver"
  [session]="engine core board play ads present"
  [platform/render]="engine present"
  [platform/shared]="engine core ads session"
  [platform/desktop]="engine core ads present session platform/shared platform/render"
  [platform/headless]="engine core ads game present session platform/shared platform/render"
  [platform/web]="engine core ads game present session platform/shared"
  [app]="core ads game play solver platform/desktop platform/headless platform/shared"
)

folder() {  # src-relative path -> its folder
  case $1 in
    platform/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
  esac
}
edges=$(cd "$src" && grep -rHoE '^#include "[a-z_]+/[a-z_/]+\.hpp"' --include='*.cpp' --include='*.hpp' . |
  while IFS=: read -r file inc; do
    from=$(folder "${file#./}")
    target=${inc#\#include \"}
    to=$(folder "${target%\"}")
    [ -n "$from" ] && [ -n "$to" ] && [ "$from" != "$to" ] && echo "$from $to"
  done | sort -u)

bad=0
while read -r from to; do
  [ -z "$from" ] && continue
  if [ -z "${allowed[$from]+set}" ]; then
    echo "src/$from is a folder the layers do not name; add it to check_layers.sh"
    bad=1
  elif ! [[ " ${allowed[$from]} " == *" $to "* ]]; then
    echo "src/$from includes src/$to, which its layer may not"
    bad=1
  fi
done <<<"$edges"
if ! out=$(echo "$edges" | tsort 2>&1 >/dev/null) || [ -n "$out" ]; then
  echo "folders include each other in a loop:"
  echo "$out"
  bad=1
fi
# Within a folder, the modules (a header and its source, by name) include
# each other in one direction only too.
loops=0
while read -r dir; do
  mods=$(cd "$src/$dir" && grep -HoE '^#include "[a-z_/]+\.hpp"' -- *.cpp *.hpp 2>/dev/null |
    while IFS=: read -r file inc; do
      target=${inc#\#include \"}
      target=${target%\"}
      [ "${target%/*}" = "$dir" ] || continue
      from=${file%.*}
      to=${target##*/}
      to=${to%.hpp}
      [ "$from" != "$to" ] && echo "$from $to"
    done | sort -u)
  [ -z "$mods" ] && continue
  if ! out=$(echo "$mods" | tsort 2>&1 >/dev/null) || [ -n "$out" ]; then
    echo "the modules of src/$dir include each other in a loop:"
    echo "$out"
    bad=1
  fi
done < <(cd "$src" && find . -name '*.hpp' -printf '%h\n' | sed 's|^\./||' | sort -u)
[ $bad -eq 0 ] || exit 1
echo "folder includes follow the layers: $(echo "$edges" | wc -l) edges, all allowed, no loop among folders or among the modules of one"
