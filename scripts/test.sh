#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice, once
# plain and once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# gives each fuzzer a bounded run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
for preset in default asan fuzz; do
  echo "== $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset"
done
