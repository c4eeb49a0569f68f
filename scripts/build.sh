#!/usr/bin/env bash
# Configures and builds one CMake preset (default: "default").
# `build.sh default game` builds the game alone: no tests, benchmarks or
# fuzzers, and nothing that needs their packages.
# The compiler's output goes to build-logs/PRESET.log and the build prints a
# short summary; QUORVANE_VERBOSE=1 (or CI=true) shows it all as it comes.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
what=${2:-all}
case $what in
  all) configure=(cmake --preset "$preset")
       build=(cmake --build --preset "$preset" -j"$(nproc)") ;;
  game) configure=(cmake --preset "$preset" -DQUORVANE_TESTS=OFF)
        build=(cmake --build --preset "$preset" -j"$(nproc)" --target quorvane) ;;
  *) echo "build.sh: the second word must be all or game, not '$what'" >&2; exit 2 ;;
esac
if [ "${QUORVANE_VERBOSE:-}" = 1 ] || [ "${CI:-}" = true ]; then
  "${configure[@]}" >/dev/null
  "${build[@]}"
  exit 0
fi
mkdir -p build-logs
log=build-logs/$preset.log
started=$SECONDS
run() {
  if ! "$@" >>"$log" 2>&1; then
    echo "build.sh: '$*' failed; the last lines of the log:" >&2
    grep -E -m 20 'error|Error|ERROR' "$log" >&2 || tail -n 20 "$log" >&2
    echo "build.sh: the full log is in $log" >&2
    exit 1
  fi
}
echo "build: configuring and building the $preset preset ($what; log: $log)"
: >"$log"
run "${configure[@]}"
run "${build[@]}"
warnings=$(grep -c 'warning:' "$log" || true)
dir=$(sed -n 's/^-- Build files have been written to: //p' "$log" | tail -n 1)
echo "build: done in $((SECONDS - started)) s, $warnings compiler warnings, in ${dir:-its build folder}"
