#!/usr/bin/env bash
# Kills a program that saves records as fast as it can with SIGKILL at
# random moments, 1,000 times. After every kill the file parses, and holds
# the records of one whole save: never fewer wins than after the kill
# before.
# Usage: records_crash_test.sh RECORDS_STRESS [KILLS]
set -u
stress=$1
kills=${2:-1000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
file=$tmp/records.json
last=0
for ((i = 1; i <= kills; i++)); do
  "$stress" "$file" 2>/dev/null &
  pid=$!
  sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
  kill -KILL $pid
  wait $pid 2>/dev/null
  got=$("$stress" --check "$file") || { echo "FAILED: after kill $i the file is $got"; exit 1; }
  if [ "$got" = missing ]; then got=0; fi
  if [ "$got" -lt "$last" ]; then echo "FAILED: after kill $i the file went back from $last to $got wins"; exit 1; fi
  last=$got
done
echo "$kills kills: the file always parsed and never went back ($last wins at the end)"
