#!/usr/bin/env bash
# The program's command line and the runner through a real pipe.
set -u
bin=$1
fails=0
passes=0
check() {  # name, then a command that must succeed
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); return; fi
  echo "FAILED: $name"
  fails=$((fails + 1))
  # The last run's standard error, where it was kept.
  if [ -s "$tmp/err" ]; then echo "its standard error:"; head -c 4000 "$tmp/err"; fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$bin" --help >"$tmp/help"; check "--help exits 0" test $? -eq 0
check "--help lists --headless" grep -q -- --headless "$tmp/help"
check "--version" bash -c "'$bin' --version | grep -q '^quorvane [0-9]'"

"$bin" --bogus 2>"$tmp/err"; check "unknown option exits 2" test $? -eq 2
check "unknown option is named" grep -q -- "unknown option '--bogus'" "$tmp/err"
"$bin" --seed x 2>"$tmp/err"; check "bad --seed exits 2" test $? -eq 2
"$bin" --headless --room nowhere </dev/null 2>"$tmp/err"; check "unknown room exits 2" test $? -eq 2
check "unknown room lists the rooms" grep -q "the rooms are:" "$tmp/err"
"$bin" --headless --script "$tmp/none.txt" 2>"$tmp/err"; check "unreadable script exits 2" test $? -eq 2
check "unreadable script is named" grep -q "none.txt" "$tmp/err"

printf 'frames 5\nstate\n' | "$bin" --headless --seed 1 >"$tmp/out"; check "piped script exits 0" test $? -eq 0
check "one line of output" test "$(wc -l <"$tmp/out")" -eq 1
check "the line is the state object" grep -q '^{"frame":5,"room":"splash_room","global":{' "$tmp/out"

printf 'frames 1\nstate\nfly 2\nstate\n' | "$bin" --headless >"$tmp/out" 2>"$tmp/err"
check "bad line exits 2" test $? -eq 2
check "bad line message" grep -qx "script:3: unknown command 'fly'" "$tmp/err"
check "output before the bad line stands" test "$(wc -l <"$tmp/out")" -eq 1

printf 'frames 3\nstate\n' >"$tmp/s.txt"
"$bin" --headless --seed 3 --script "$tmp/s.txt" >"$tmp/out"; check "--script FILE" grep -q '"frame":3' "$tmp/out"

# The driver can answer what it reads: write a line, read the state, go on.
coproc RUN { "$bin" --headless --seed 1; }
echo "frames 2" >&"${RUN[1]}"; echo "state" >&"${RUN[1]}"
read -r -t 10 line <&"${RUN[0]}"; check "state arrives while the pipe stays open" grep -q '"frame":2' <<<"$line"
exec {RUN[1]}>&-
wait "$RUN_PID"; check "closing the pipe ends the run cleanly" test $? -eq 0

# A reader that goes away mid-run: a message and status 1, not a signal.
{ printf 'frames 1\nstate\n'; sleep 0.5; for i in $(seq 200); do printf 'frames 1\nstate\n'; done; } |
  "$bin" --headless --seed 1 2>"$tmp/err" | head -c 10 >/dev/null
status=${PIPESTATUS[1]}
check "closed output exits 1" test "$status" -eq 1
check "closed output is explained" grep -q "cannot write standard output.*the reader closed it" "$tmp/err"

# A missing font stops the windowed game before it opens anything.
"$bin" --font "$tmp/no-font.ttf" 2>"$tmp/err"; check "missing font exits 2" test $? -eq 2
check "missing font is named" grep -q "no-font.ttf" "$tmp/err"

# Bad input exits 2, a refusal of the system around the program exits 1;
# each with the start of its message.
bad() {  # status, message start, then the command (stdin from /dev/null)
  local want=$1 message=$2; shift 2
  "$@" </dev/null >/dev/null 2>"$tmp/bad"
  local got=$?
  check "$* exits $want" test "$got" -eq "$want"
  check "$* says: $message" grep -qF -- "$message" "$tmp/bad"
}
bad 2 "--seed: '18446744073709551616' is too large" "$bin" --seed 18446744073709551616
bad 2 "--room: the room name is empty" "$bin" --headless --room ''
bad 2 "--records: the file name is empty" "$bin" --headless --records ''
bad 2 "--records and --no-records contradict" "$bin" --headless --records x --no-records
bad 2 "the script '.' is a folder" "$bin" --headless --script .
bad 2 "the script '/dev/null' is a device" "$bin" --headless --script /dev/null
bad 2 "cannot read the font file '$tmp'" "$bin" --font "$tmp"
bad 1 "cannot write standard output: No space left on device" bash -c "'$bin' --help >/dev/full"
printf 'frames 1\nscreenshot /dev/full\n' >"$tmp/full.txt"
bad 1 "quorvane: cannot write '/dev/full': No space left on device" "$bin" --headless --script "$tmp/full.txt"
printf 'frames 1\nstate\n' >"$tmp/state.txt"
bad 1 "cannot write standard output at script line 2: No space left on device" \
  bash -c "'$bin' --headless --script '$tmp/state.txt' >/dev/full"
head -c 1048576 /dev/zero | tr '\0' 'q' >"$tmp/long.txt"
bad 2 "script:1: the line is longer than 65536 bytes" "$bin" --headless --script "$tmp/long.txt"
check "a long command is cut in its message" test "$(wc -c <"$tmp/bad")" -lt 200

# --help into a pipe whose reader has gone: a message and status 1, not SIGPIPE.
{ sleep 0.3; "$bin" --help 2>"$tmp/err"; echo $? >"$tmp/status"; } | true
sleep 0.5
check "--help into a closed pipe exits 1" test "$(cat "$tmp/status")" -eq 1
check "--help into a closed pipe says so" grep -q "cannot write standard output" "$tmp/err"

# Nowhere to keep records: the window says so, once, and plays on.
env -u HOME -u XDG_DATA_HOME "$bin" --quit-after-frames 2 2>"$tmp/err" >/dev/null
check "no HOME: the window says where records are not kept" test "$(grep -c 'nowhere to keep the records' "$tmp/err")" -eq 1

# A relative base folder is ignored, and said so by name.
env -u HOME XDG_DATA_HOME=rel/data XDG_STATE_HOME=rel/state "$bin" --quit-after-frames 2 2>"$tmp/err" >/dev/null
check "a relative XDG_DATA_HOME is named and ignored" \
  grep -q "XDG_DATA_HOME is 'rel/data', not an absolute path, so it is ignored" "$tmp/err"
check "a relative XDG_STATE_HOME is named and ignored" grep -q "XDG_STATE_HOME is 'rel/state', not an absolute" "$tmp/err"
check "and the records are said to be kept nowhere" grep -q 'nowhere to keep the records' "$tmp/err"
check "nothing was made under the relative folder" test ! -e rel

# A records file no one may write is never replaced: the save is said to fail.
printf '{"version":2,"muted":false,"stages":{}}\n' >"$tmp/ro.json"
chmod 0444 "$tmp/ro.json"
printf 'frames 1\nkey m\nframes 1\n' >"$tmp/mute.txt"
bad 1 "the file is read-only" "$bin" --headless --records "$tmp/ro.json" --script "$tmp/mute.txt"
check "the read-only records are as they were" grep -q '"muted":false' "$tmp/ro.json"
check "and still read-only" test "$(stat -c %a "$tmp/ro.json")" = 444

# A records save that fails ends the run with 1, said at the end.
printf 'frames 1\nkey m\nframes 1\n' >"$tmp/mute.txt"
bad 1 "the records were not all saved during this run" \
  "$bin" --headless --records /proc/quorvane-no/records.json --script "$tmp/mute.txt"
printf 'frames 2\rstate\r' | "$bin" --headless >"$tmp/out"
check "lone CR line endings" grep -q '"frame":2' "$tmp/out"

# A lock another copy holds past two seconds is not waited for: the save is
# said to have failed, the run ends with 1, and it ends soon.
flock "$tmp/held.json.lock" sleep 8 &
holder=$!
sleep 0.3
started=$SECONDS
bad 1 "has not let go for 2 s" "$bin" --headless --records "$tmp/held.json" --script "$tmp/mute.txt"
check "a held lock is waited for about two seconds" test $((SECONDS - started)) -le 5
kill $holder 2>/dev/null
wait $holder 2>/dev/null

# A save or a screenshot to standard output writes through, whether it is a
# pipe or a file, and never replaces the file standard output is sent to.
printf 'frames 2\nstate\nsave /dev/stdout\n' | "$bin" --headless --seed 1 | cat >"$tmp/piped"
check "a save to /dev/stdout through a pipe" test "$(grep -c '"format":"quorvane-snapshot"' "$tmp/piped")" -eq 1
: >"$tmp/kept"
before=$(stat -c %i "$tmp/kept")
printf 'frames 2\nstate\nsave /dev/stdout\nscreenshot /dev/stdout\n' | "$bin" --headless --seed 1 >>"$tmp/kept"
check "a save to /dev/stdout sent to a file keeps the file" test "$(stat -c %i "$tmp/kept")" = "$before"
check "and what was printed before it" grep -q '^{"frame":2,"room":"splash_room"' "$tmp/kept"
check "and adds the snapshot and the picture after it" bash -c "grep -q quorvane-snapshot '$tmp/kept' && grep -qa PNG '$tmp/kept'"
printf 'frames 2\nstate\nsave /dev/stdout\nstate\n' | "$bin" --headless --seed 1 >"$tmp/fresh"
check "a save to /dev/stdout comes between what is printed before and after it" \
  bash -c "test \"\$(wc -l <'$tmp/fresh')\" -eq 3 && sed -n 2p '$tmp/fresh' | grep -q '^{\"format\":\"quorvane-snapshot\"' && sed -n 3p '$tmp/fresh' | grep -q '^{\"frame\":2'"

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
