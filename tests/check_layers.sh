#!/usr/bin/env bash
# The folders under src/ include each other in one direction only: no folder
# includes a folder that, directly or through others, includes it back.
# A folder is the first level under src/, or the second under src/platform/.
# Usage: check_layers.sh SRC_DIR
set -u
src=$1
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
if ! out=$(echo "$edges" | tsort 2>&1 >/dev/null) || [ -n "$out" ]; then
  echo "folders include each other in a loop:"
  echo "$out"
  exit 1
fi
echo "folder includes run one way: $(echo "$edges" | wc -l) edges, no loop"
