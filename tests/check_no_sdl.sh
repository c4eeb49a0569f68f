#!/usr/bin/env bash
# The engine and game libraries must not call SDL (or any of its libraries):
# everything outside reaches the game through the engine or the ads interface.
set -u
status=0
for lib in "$@"; do
  hits=$(nm -u -C "$lib" | grep -E '\b(SDL|IMG|TTF|Mix)_' || true)
  if [ -n "$hits" ]; then
    echo "$lib calls SDL:"
    echo "$hits"
    status=1
  fi
done
[ $status -eq 0 ] && echo "no SDL symbols in: $*"
exit $status
