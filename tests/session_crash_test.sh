#!/usr/bin/env bash
# Kills a program that keeps a puzzle in progress in the session file as
# fast as it can with SIGKILL at random moments, 200 times. After every kill
# the session file parses whole or is absent, and the records file beside it
# is never touched.
# Usage: session_crash_test.sh SESSION_STRESS [KILLS]
set -u
stress=$1
kills=${2:-200}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
records=$tmp/records.json
session=$tmp/state/session.json
"$stress" --records "$records" || { echo "FAILED: could not write the records"; exit 1; }
sum=$(sha256sum <"$records")
stamp=$(stat -c %Y.%s "$records")
seen=0
for ((i = 1; i <= kills; i++)); do
  "$stress" "$records" "$session" 2>/dev/null &
  pid=$!
  sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
  kill -KILL $pid
  wait $pid 2>/dev/null
  got=$("$stress" --check "$session") || { echo "FAILED: after kill $i the session is $got"; exit 1; }
  [ "$got" != missing ] && seen=$((seen + 1))
  if [ "$(sha256sum <"$records")" != "$sum" ] || [ "$(stat -c %Y.%s "$records")" != "$stamp" ]; then
    echo "FAILED: after kill $i the records file changed"
    exit 1
  fi
done
left=$(find "$tmp" -name '*.tmp-*' | wc -l)
echo "$kills kills: the session always parsed or was absent ($seen times a whole one), the records untouched," \
     "$left temporary files left by kills"
[ "$seen" -gt 0 ] || { echo "FAILED: no session was ever written"; exit 1; }
