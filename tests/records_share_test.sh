#!/usr/bin/env bash
# Records shared by copies of the game that run at once, and the faults
# around the records file that only a whole process shows.
# - Two runners on one --records file win 50 puzzles each, turn about: the
#   file counts 100 solved and keeps the better bests. Again with both in
#   pid namespaces of their own, so both have the same pid.
# - A FIFO or a file of notes given as --records stops the run with status
#   2, untouched, at once; a save that fails (a full disk) ends it with 1.
# Usage: records_share_test.sh QUORVANE WIN_SCRIPT
set -u
bin=$1
win=$2
tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$tmp"' EXIT
failures=0
rounds=${ROUNDS:-50}  # puzzles each runner wins
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# One puzzle won: fast, or after a pause (a worse best time).
grep -v -e '^#' -e '^state' "$win" >"$tmp/fast.txt"
{ sed -n '1,5p' "$tmp/fast.txt"; echo "frames 90"; sed -n '6,$p' "$tmp/fast.txt"; } >"$tmp/slow.txt"

# Two runners fed through FIFOs, a puzzle each in turn, each answering a
# `state` line before the other goes on.
share() {  # NAME PREFIX...: the command before each runner (for a namespace)
  local name=$1; shift
  local file=$tmp/$name.json
  rm -f "$file"
  for who in a b; do
    mkfifo "$tmp/$who.in" "$tmp/$who.out"
    "$@" "$bin" --headless --seed 1 --room st3b_room --records "$file" <"$tmp/$who.in" >"$tmp/$who.out" 2>"$tmp/$who.err" &
    pids+=($!)
  done
  exec 3>"$tmp/a.in" 4<"$tmp/a.out" 5>"$tmp/b.in" 6<"$tmp/b.out"
  for ((i = 1; i <= rounds; i++)); do
    { cat "$tmp/slow.txt"; printf 'frames 30\nstate\n'; } >&3
    read -r -t 20 _ <&4 || { fail "$name: runner a gave no state at puzzle $i"; break; }
    { cat "$tmp/fast.txt"; printf 'frames 30\nstate\n'; } >&5
    read -r -t 20 _ <&6 || { fail "$name: runner b gave no state at puzzle $i"; break; }
  done
  exec 3>&- 5>&-
  wait "${pids[@]}"
  pids=()
  exec 4<&- 6<&-
  rm -f "$tmp"/{a,b}.{in,out}
  python3 - "$file" "$name" "$((2 * rounds))" <<'PY' || failures=$((failures + 1))
import json, sys
stage = json.load(open(sys.argv[1]))["stages"]["3x3"]
wins = int(sys.argv[3])
want = {"solved": wins, "in_par": wins, "best_seconds": 0, "fewest_moves": 5}
got = {k: stage.get(k) for k in want}
if got != want:
    print(f"FAILED: {sys.argv[2]}: the file holds {got}, not {want}")
    sys.exit(1)
print(f"{sys.argv[2]}: {wins} wins of two runners, all counted, the better best kept")
PY
  cat "$tmp"/{a,b}.err
}

share two-runners
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  share same-pid unshare --pid --fork
else
  echo "skipped: two runners of one pid (unshare --pid is not permitted here)"
fi

# Files that are not ours are refused at once and left as they were.
mkfifo "$tmp/fifo"
timeout 10 "$bin" --headless --records "$tmp/fifo" </dev/null 2>"$tmp/err"
status=$?
[ $status -eq 2 ] || fail "a FIFO as --records gave status $status (124: it hung)"
grep -q "is not a records file (not a regular file)" "$tmp/err" || fail "a FIFO as --records said: $(cat "$tmp/err")"
printf 'frames 1\nscreenshot %s\n' "$tmp/shot.png" >"$tmp/shot.txt"
timeout 10 "$bin" --headless --font "$tmp/fifo" --script "$tmp/shot.txt" </dev/null >/dev/null 2>"$tmp/err"
status=$?
[ $status -eq 2 ] && grep -q "cannot read the font file.*not a regular file" "$tmp/err" ||
  fail "a FIFO as --font gave status $status (124: it hung): $(cat "$tmp/err")"
printf 'my notes\n' >"$tmp/notes.txt"
"$bin" --headless --records "$tmp/notes.txt" --script "$tmp/fast.txt" 2>"$tmp/err"
status=$?
[ $status -eq 2 ] || fail "a file of notes as --records gave status $status"
[ "$(cat "$tmp/notes.txt")" = "my notes" ] && [ -z "$(ls "$tmp" | grep 'notes.txt.')" ] ||
  fail "the file of notes was touched: $(ls "$tmp")"

# A full disk: the wins cannot be saved, and the run says so with status 1.
if unshare -m true 2>/dev/null; then
  mkdir "$tmp/full"
  unshare -m bash -c '
    mount -t tmpfs -o size=4k tmpfs "$1" || exit 77
    head -c 4096 /dev/zero >"$1/filler" 2>/dev/null
    "$2" --headless --room st3b_room --records "$1/records.json" --script "$3"' _ "$tmp/full" "$bin" "$tmp/fast.txt" \
    >/dev/null 2>"$tmp/err"
  status=$?
  if [ $status -eq 77 ]; then
    echo "skipped: a full disk (no tmpfs may be mounted here)"
  else
    [ $status -eq 1 ] || fail "a full disk gave status $status: $(cat "$tmp/err")"
    grep -q "records were not all saved.*No space left on device" "$tmp/err" ||
      fail "a full disk said: $(cat "$tmp/err")"
  fi
else
  echo "skipped: a full disk (unshare -m is not permitted here)"
fi

[ $failures -eq 0 ] && echo "records shared and refused as they should be"
exit $((failures > 0))
