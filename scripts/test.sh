#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice, once
# plain and once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# gives each fuzzer a bounded run; then builds the browser page and plays it
# in chromium, as a phone and with a mouse (axe-core and Lighthouse
# included); builds the Debian package and checks it (lintian included);
# last, holds the runner's, the window's and the browser's pictures of the
# same screens against each other.
# A passing run prints a line for each step and each group of tests, and
# the count of all of them at the end; a group that fails prints its whole
# output, and every group's output is kept in build-logs/. QUORVANE_VERBOSE=1
# shows everything as it comes.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in the tree
verbose=false
[ "${QUORVANE_VERBOSE:-}" = 1 ] && verbose=true
mkdir -p build-logs
passed=0
failed=0
skipped=0

# A group's own count, from its closing "N passed, M failed" line.
count() {  # log
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed' "$1" | tail -n 1) || true
  if [ -z "$line" ]; then passed=$((passed + 1)); return; fi  # a group with no count of its own
  passed=$((passed + $(awk '{ print $1 }' <<<"$line")))
  failed=$((failed + $(awk '{ print $3 }' <<<"$line" | tr -d ',;')))
}

# Runs one group of tests with its output in build-logs/NAME.log: one line
# when it passes, the whole log when it fails (then the run stops).
group() {  # name, then the command
  local name=$1 log=build-logs/$1.log started=$SECONDS
  shift
  if $verbose; then
    if "$@" 2>&1 | tee "$log"; then count "$log"; return; fi
    echo "test.sh: $name failed" >&2
    exit 1
  fi
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "test.sh: $name failed (its output is above and in $log)" >&2
    exit 1
  fi
  count "$log"
  echo "$name: $(grep -E '^[0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1 | sed 's/;.*//') in $((SECONDS - started)) s"
}

# ctest prints a line for each test: a passing run is summed up in one
# line, a failing one prints every test that did not pass with its output.
suite() {  # preset
  local preset=$1 log=build-logs/ctest-$1.log started=$SECONDS status=0
  if $verbose; then
    ctest --preset "$preset" --output-on-failure -V 2>&1 | tee "$log" || status=$?
  else
    ctest --preset "$preset" --output-on-failure >"$log" 2>&1 || status=$?
  fi
  local total bad skips
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  skips=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | paste -sd, - | sed 's/,/, /g')
  if [ "$status" -ne 0 ] || [ -z "$total" ]; then
    if ! $verbose; then
      # Every test's block that did not pass: its status line and its output.
      awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 !~ / Passed /) }
           /^ *Start +[0-9]+: / { show = 0 }
           /tests passed, .* tests failed out of/ { show = 1 }
           show' "$log"
    fi
    echo "test.sh: ctest of the $preset build failed (the whole output is in $log)" >&2
    exit 1
  fi
  local n_skipped=0
  [ -n "$skips" ] && n_skipped=$(tr ',' '\n' <<<"$skips" | wc -l)
  passed=$((passed + total - bad - n_skipped))
  failed=$((failed + bad))
  skipped=$((skipped + n_skipped))
  echo "ctest $preset: $((total - n_skipped)) passed, $bad failed${skips:+, skipped: $skips} in $((SECONDS - started)) s"
}

bash scripts/deps.sh test
# Whatever a step puts in the temporary folder (a compiler's, a browser's,
# a test's) goes in one of the run's own, removed at its end.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
for preset in default asan fuzz; do
  bash scripts/build.sh "$preset"
  suite "$preset"
done

bash scripts/build.sh web
# npm's output is kept in the log; a warning it gives is shown.
if ! (cd tests/web && npm ci --no-audit --no-fund --no-update-notifier) >build-logs/npm.log 2>&1; then
  cat build-logs/npm.log
  echo "test.sh: npm ci failed (its output is above and in build-logs/npm.log)" >&2
  exit 1
fi
grep -i '^npm warn' build-logs/npm.log || true
group web-test bash -c 'cd tests/web && node web_test.mjs'

bash scripts/package.sh
version=$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
group package-test bash tests/package_test.sh . build-package "$version" build-package/package/quorvane_"$version"_*.deb
group one-look python3 tests/look_test.py build/quorvane build-web

if [ "$skipped" -gt 0 ]; then
  echo "total: $passed passed, $failed failed, $skipped skipped"
else
  echo "total: $passed passed, $failed failed"
fi
