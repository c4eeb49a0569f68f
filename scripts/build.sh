#!/usr/bin/env bash
# Configures and builds one CMake preset (default: "default").
# `build.sh default game` builds the game alone: no tests, benchmarks or
# fuzzers, and nothing that needs their packages.
# The compiler's output goes to build-logs/PRESET.log and the build prints a
# one-line summary, or the whole log when it fails; QUORVANE_VERBOSE=1 shows
# it all as it comes. Where CI=true, a compiler warning is an error.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
what=${2:-all}
werror=()
[ "${CI:-}" = true ] && werror=(-DQUORVANE_WERROR=ON)
case $what in
  all) configure=(cmake --preset "$preset" "${werror[@]}")
       build=(cmake --build --preset "$preset" -j"$(nproc)") ;;
  game) configure=(cmake --preset "$preset" "${werror[@]}" -DQUORVANE_TESTS=OFF)
        build=(cmake --build --preset "$preset" -j"$(nproc)" --target quorvane) ;;
  *) echo "build.sh: the second word must be all or game, not '$what'" >&2; exit 2 ;;
esac
if [ "${QUORVANE_VERBOSE:-}" = 1 ]; then
  "${configure[@]}" >/dev/null
  "${build[@]}"
  exit 0
fi
mkdir -p build-logs
log=build-logs/$preset.log
started=$SECONDS
run() {
  if ! "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    echo "build.sh: '$*' failed; its whole log is above and in $log" >&2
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
# Each warning is shown with its place (the log has the whole of each).
[ "$warnings" -eq 0 ] || grep 'warning:' "$log" | head -n 20
