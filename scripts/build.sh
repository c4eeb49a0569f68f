#!/usr/bin/env bash
# Configures and builds one CMake preset (default: "default").
# `build.sh default game` builds the game alone: no tests, benchmarks or
# fuzzers, and nothing that needs their packages.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
what=${2:-all}
case $what in
  all) cmake --preset "$preset" >/dev/null
       cmake --build --preset "$preset" -j"$(nproc)" ;;
  game) cmake --preset "$preset" -DQUORVANE_TESTS=OFF >/dev/null
        cmake --build --preset "$preset" -j"$(nproc)" --target quorvane ;;
  *) echo "build.sh: the second word must be all or game, not '$what'" >&2; exit 2 ;;
esac
