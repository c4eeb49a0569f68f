#!/usr/bin/env bash
# Valgrind memcheck over headless games that each play a win, one per
# stage, and take a screenshot: no errors and no definite leaks.
set -u
bin=$1
scripts=$2
command -v valgrind >/dev/null || { echo "valgrind not installed"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
for stage in 3x3 4x4 5x5; do
  room=st${stage%%x*}b_room
  { cat "$scripts/win_$stage.txt"; echo "screenshot $tmp/$stage.png"; } >"$tmp/script.txt"
  if ! valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
      "$bin" --headless --seed 1 --room "$room" --script "$tmp/script.txt" >"$tmp/out.txt" 2>"$tmp/err.txt"; then
    echo "FAILED: $stage"; cat "$tmp/err.txt"; fails=$((fails + 1))
  elif ! grep -q '"win_s"' "$tmp/out.txt"; then
    echo "FAILED: $stage did not win"; fails=$((fails + 1))
  fi
done
[ $fails -eq 0 ] && echo "3 passed, 0 failed"
exit $fails
