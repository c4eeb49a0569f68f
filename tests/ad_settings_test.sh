#!/usr/bin/env bash
# The configure step refuses advertising settings of the wrong form.
set -u
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
expect_refused() {  # setting=value, the message that must name it
  if out=$(cmake -S "$src" -B "$tmp/b$RANDOM" -D"$1" 2>&1); then
    echo "FAILED: $1 was accepted"; fails=$((fails + 1))
  elif ! grep -q -- "$2" <<<"$out"; then
    echo "FAILED: $1 did not say '$2':"; echo "$out" | tail -5; fails=$((fails + 1))
  fi
}
expect_refused "QUORVANE_AD_SERVICE_ID=no-slash" "QUORVANE_AD_SERVICE_ID: 'no-slash' is not of the form ACCOUNT/NUMBER"
expect_refused "QUORVANE_BANNER_UNIT_ID=acct/12x" "QUORVANE_BANNER_UNIT_ID: 'acct/12x' is not of the form"
expect_refused "QUORVANE_BANNER_UNIT_ID=other-account/5" "names another account"
[ $fails -eq 0 ] && echo "3 passed, 0 failed"
exit $fails
