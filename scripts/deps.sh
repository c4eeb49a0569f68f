#!/usr/bin/env bash
# Installs, on Debian 12, what one purpose needs, and only what is missing:
#   play         the game in a window: a C++ compiler, make, CMake, the SDL2
#                family, JSON, the font
#   web          the browser build alone
#   screenshots  all of play, plus what scripts/screenshots.sh uses
#                (GoogleTest for its script maker, ImageMagick for the GIF)
#   package      all of play, plus what scripts/package.sh uses (the icons'
#                drawing, dpkg-shlibdeps, file)
#   test         all of these, plus everything the tests use (sanitizers,
#                fuzzers, valgrind, a virtual X server, chromium, the
#                package's checkers)
# `deps.sh --list PURPOSE` prints the packages and installs nothing.
# apt's output goes to build-logs/deps.log; each step prints one line.
set -euo pipefail

play=(build-essential make cmake pkg-config
      libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      nlohmann-json3-dev fonts-dejavu-core)
# emscripten's CMake needs a build program too; --no-install-recommends
# would leave make out.
web=(make cmake nlohmann-json3-dev fonts-dejavu-core emscripten fonttools python3 python3-brotli librsvg2-bin pngquant
     terser)
screenshots_only=(libgtest-dev libgmock-dev imagemagick)
package_only=(librsvg2-bin dpkg-dev file gzip)
test_only=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
           xvfb xauth xdotool libxtst-dev libxdamage-dev imagemagick valgrind time chromium sox
           desktop-file-utils appstream lintian man-db)

list=false
if [ "${1:-}" = "--list" ]; then list=true; shift; fi
purpose=${1:-}
case $purpose in
  play) packages=("${play[@]}") ;;
  web) packages=("${web[@]}") ;;
  screenshots) packages=("${play[@]}" "${screenshots_only[@]}") ;;
  package) packages=("${play[@]}" "${package_only[@]}") ;;
  test)
    packages=("${play[@]}" "${test_only[@]}" "${web[@]}" "${screenshots_only[@]}" "${package_only[@]}")
    # Node.js and npm drive the browser test; a machine may already have
    # them from elsewhere (its own nodejs package bundles npm), so ask only
    # for what is missing.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "deps.sh: the purpose must be play, web, screenshots, package or test, not '${purpose}'" >&2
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
if [ -n "$sudo" ] && ! command -v sudo >/dev/null; then
  echo "deps.sh: ${#missing[@]} packages are missing (${missing[*]}); install sudo, or run this as root" >&2
  exit 1
fi
logs="$(cd "$(dirname "$0")/.." && pwd)/build-logs"
mkdir -p "$logs"
log=$logs/deps.log
: >"$log"
export DEBIAN_FRONTEND=noninteractive
step() {
  local what=$1
  shift
  echo "deps: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "deps.sh: $what failed; the last lines of the log:" >&2
    tail -n 15 "$log" >&2
    echo "deps.sh: the full log is in $log" >&2
    exit 1
  fi
}
step "updating the package lists" $sudo apt-get update -q
step "installing ${#missing[@]} packages (${missing[*]})" \
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "deps: done (the log is in $log)"
