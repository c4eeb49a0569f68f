#!/usr/bin/env bash
# What each purpose of scripts/deps.sh installs: playing needs no test,
# browser or fuzzing tool; testing needs everything playing needs.
set -u
deps=$1/scripts/deps.sh
fails=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; fails=$((fails + 1)); fi; }

play=$(bash "$deps" --list play)
test=$(bash "$deps" --list test)
web=$(bash "$deps" --list web)
screenshots=$(bash "$deps" --list screenshots)
package=$(bash "$deps" --list package)
forbidden='^(clang.*|libclang.*|llvm.*|libgtest-dev|libgmock-dev|libbenchmark-dev|valgrind|xvfb|xauth|xdotool|imagemagick|chromium.*|emscripten|nodejs|npm|fonttools|time)$'
check "play names no test, browser or fuzzing tool" '! grep -Eq "$forbidden" <<<"$play"'
check "play has the SDL family and a compiler" 'grep -qx libsdl2-ttf-dev <<<"$play" && grep -qx build-essential <<<"$play"'
check "test has everything every other purpose has" \
  '[ -z "$(comm -23 <(printf "%s\n" "$play" "$web" "$screenshots" "$package" | sort -u) <(sort -u <<<"$test"))" ]'
check "screenshots and package have everything play has" \
  '[ -z "$(comm -23 <(sort -u <<<"$play") <(sort -u <<<"$screenshots"))" ] && [ -z "$(comm -23 <(sort -u <<<"$play") <(sort -u <<<"$package"))" ]'
check "every purpose has CMake and its build program" \
  '(for l in "$play" "$web" "$screenshots" "$package" "$test"; do grep -qx cmake <<<"$l" && grep -qx make <<<"$l" || exit 1; done)'
check "web has no SDL and no test tool" '! grep -Eq "^libsdl2|^libgtest|^valgrind|^xvfb" <<<"$web"'
bash "$deps" --list nonsense >/dev/null 2>&1
rc=$?
check "an unknown purpose is refused with status 2" '[ $rc -eq 2 ]'
echo "$((7 - fails)) passed, $fails failed"
exit $fails
