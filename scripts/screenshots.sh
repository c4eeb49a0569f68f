#!/usr/bin/env bash
# Remakes the README's screenshots with the scripted runner.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/quorvane
[ -x "$bin" ] || bash scripts/build.sh default
printf 'frames 61\nscreenshot docs/menu.png\n' | "$bin" --headless --seed 1
# A 4x4 puzzle a few swipes in.
"$bin" --headless --seed 7 --room st4b_room <<'SCRIPT'
press 400 980
frames 40
press 350 350
release 420 350
frames 1
press 250 450
release 250 520
frames 1
frames 5
screenshot docs/stage.png
SCRIPT
echo "wrote docs/menu.png docs/stage.png"
