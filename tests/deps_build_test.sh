#!/usr/bin/env bash
# Each purpose's package list is enough to build: for each, a small target
# of its own is configured and built with nothing on PATH but the
# programs of the packages that the list pulls in (as apt resolves it for
# an empty machine, without recommends, as deps.sh installs it) and of Debian's essential and
# required packages. A list that leaves out a program the build needs (make,
# say) fails here as it would on a fresh machine. Skipped where a package of
# a list is not installed on this machine.
#   deps_build_test.sh SOURCE_DIR
set -u
src=$1
deps=$src/scripts/deps.sh
fails=0
passes=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "skipped: no apt-get or dpkg-query here"
  exit 77
fi

# The packages a purpose brings onto a fresh machine, and what every Debian has.
closure() {
  {
    # apt's own choice among alternatives, as on a machine with nothing installed
    apt-get -s -o Dir::State::status=/dev/null install --no-install-recommends "$@" 2>/dev/null |
      awk '/^Inst / { print $2 }'
    dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }'
  } | sed 's/:.*//' | sort -u
}

# A folder of links to every program of those packages that is installed.
programs() {
  local dir=$1; shift
  mkdir -p "$dir"
  local missing=()
  for p in $(bash "$deps" --list "$@"); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then echo "${missing[*]}"; return 1; fi
  for p in $(closure $(bash "$deps" --list "$@")); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || continue
    dpkg -L "$p" 2>/dev/null | grep -E '^(/usr)?/s?bin/[^/]+$' | while read -r f; do
      [ -x "$f" ] && ln -sf "$f" "$dir/"
    done
  done
  return 0
}

build() {  # purpose, target, then cmake's configure arguments
  local purpose=$1 target=$2; shift 2
  local bin=$tmp/$purpose-bin
  if ! missing=$(programs "$bin" "$purpose"); then
    echo "skipped: $purpose (not installed here: $missing)"
    return
  fi
  # CMake looks for programs in the system's folders as well as on PATH:
  # those are ignored, so that only the list's programs are found.
  if env -i HOME="${HOME:-$tmp}" PATH="$bin" cmake -S "$src" -B "$tmp/$purpose-build" -DQUORVANE_TESTS=OFF \
       "-DCMAKE_IGNORE_PATH=/usr/local/bin;/usr/local/sbin;/usr/bin;/usr/sbin;/bin;/sbin;/usr/games" "$@" \
       >"$tmp/$purpose.log" 2>&1 &&
     env -i HOME="${HOME:-$tmp}" PATH="$bin" cmake --build "$tmp/$purpose-build" --target "$target" \
       >>"$tmp/$purpose.log" 2>&1; then
    echo "ok: the $purpose list builds $target"
    passes=$((passes + 1))
  else
    echo "FAILED: the $purpose list is not enough to build; the build's output:"
    tail -n 30 "$tmp/$purpose.log"
    fails=$((fails + 1))
  fi
}

build play engine
build web engine -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
build screenshots solution_script -DQUORVANE_TESTS=ON
build package install_icons
build test engine -DQUORVANE_TESTS=ON
echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
