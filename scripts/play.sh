#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it in a window.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
bash scripts/build.sh default game
exec build/quorvane "$@"
