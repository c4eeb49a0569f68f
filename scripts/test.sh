#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every test twice, once
# plain and once under AddressSanitizer and UndefinedBehaviorSanitizer, and
# gives each fuzzer a bounded run; then builds the browser page and plays it
# in chromium, as a phone and with a mouse; builds the Debian package and
# checks it (lintian included); last, holds the runner's, the
# window's and the browser's pictures of the same screens against each other.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
for preset in default asan fuzz; do
  echo "== $preset"
  bash scripts/build.sh "$preset"
  ctest --preset "$preset"
done
echo "== web"
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
(cd tests/web && npm ci --no-audit --no-fund >/dev/null && node web_test.mjs)
echo "== package"
bash scripts/package.sh
version=$(sed -n 's/^project(quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash tests/package_test.sh . build-package "$version" build-package/package/quorvane_"$version"_*.deb
echo "== one look: the runner, the window and the browser"
python3 tests/look_test.py build/quorvane build-web
