#!/usr/bin/env bash
# Builds the Debian package, build-package/package/quorvane_VERSION_ARCH.deb,
# with Debian's own hardening flags, and prints its path. Install it with
#   sudo apt install ./build-package/package/quorvane_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
mkdir -p build-logs
log=build-logs/package.log
: >"$log"
echo "package: building (log: $log)"
werror=()
[ "${CI:-}" = true ] && werror=(-DQUORVANE_WERROR=ON)  # a compiler warning fails CI
if ! { cmake --preset package "${werror[@]}" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$cflags" \
         -DCMAKE_EXE_LINKER_FLAGS="$ldflags" &&
       cmake --build --preset package -j"$(nproc)" &&
       (cd build-package && cpack -G DEB); } >>"$log" 2>&1; then
  cat "$log" >&2
  echo "package.sh: the package build failed; its whole log is above and in $log" >&2
  exit 1
fi
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log" | tail -n 1)
echo "package: $deb"
