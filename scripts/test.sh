#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice:
# once plain, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
for preset in default asan; do
  echo "== $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset"
done
