#!/usr/bin/env bash
# The windowed game under Xvfb for a long scripted play (scripts/soak_window.py):
# prints its memory after the first minute and at the end, and its longest
# pass, and fails past 1 MB of growth or a 16 ms pass.
# Usage: scripts/soak-window.sh [SECONDS]   (default 600; not part of CI)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/quorvane ] || bash scripts/build.sh default game
for tool in xvfb-run xdotool python3; do command -v $tool >/dev/null || { echo "soak-window.sh: needs $tool" >&2; exit 2; }; done
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1600x1400x24" bash "$0" "$@"; fi
exec python3 scripts/soak_window.py "$@"
