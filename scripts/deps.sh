#!/usr/bin/env bash
# Installs, on Debian 12, what one purpose needs, and only what is missing:
#   play  the game in a window: a C++ compiler, CMake, the SDL2 family, JSON, the font
#   test  all of play, plus everything the tests use (sanitizers, fuzzers,
#         valgrind, a virtual X server, and the browser build with chromium)
#   web   the browser build alone
# `deps.sh --list PURPOSE` prints the packages and installs nothing.
set -euo pipefail

play=(build-essential cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      nlohmann-json3-dev fonts-dejavu-core)
web=(cmake nlohmann-json3-dev fonts-dejavu-core emscripten fonttools python3 python3-brotli librsvg2-bin pngquant terser)
test_only=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
           xvfb xauth xdotool imagemagick valgrind time chromium sox)

list=false
if [ "${1:-}" = "--list" ]; then list=true; shift; fi
purpose=${1:-}
case $purpose in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  test)
    packages=("${play[@]}" "${test_only[@]}" "${web[@]}")
    # Node.js and npm drive the browser test; a machine may already have
    # them from elsewhere (its own nodejs package bundles npm), so ask only
    # for what is missing.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "deps.sh: the purpose must be play, test or web, not '${purpose}'" >&2
    exit 2
    ;;
esac
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
