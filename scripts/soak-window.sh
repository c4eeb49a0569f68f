#!/usr/bin/env bash
# The windowed game under Xvfb for a long scripted play with xdotool:
# drags on the board, presses of the stage cards, START and Go Back, and
# window resizes. Reports the game's resident memory (VmRSS) at the start
# and the end (at the same window size) and the longest pass of its loop's
# work; fails if memory grew by more than 4 MB or a pass took longer than
# 50 ms.
# Usage: scripts/soak-window.sh [SECONDS]   (default 1800; not part of CI)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
bin=build/quorvane
[ -x "$bin" ] || bash scripts/build.sh default game
for tool in xvfb-run xdotool; do command -v $tool >/dev/null || { echo "soak-window.sh: needs $tool" >&2; exit 2; }; done
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1600x1400x24" bash "$0" "$@"; fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
state=$(mktemp -d)  # the puzzles it leaves in progress are kept here, not in the real home
trap 'rm -rf "$log" "$state"' EXIT
SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$state" "$bin" --timing --records "$(mktemp -u)" --quit-after-frames $((seconds * 60 + 600)) 2>"$log" &
pid=$!
wid=$(xdotool search --sync --pid $pid | head -1)
sleep 3
rss() { awk '/^VmRSS/ {print $2}' /proc/$pid/status; }
start=$(rss)
end_at=$((SECONDS + seconds))
w=450 h=800
at() {  # room point to window point, for the room's centre view
  local s
  s=$(awk -v w=$w -v h=$h 'BEGIN { s = w / 720; if (h / 1280 < s) s = h / 1280; print s }')
  awk -v w=$w -v h=$h -v s="$s" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d\n", w / 2 + (x - 360) * s, h / 2 + (y - 640) * s }'
}
while [ $SECONDS -lt $end_at ] && kill -0 $pid 2>/dev/null; do
  case $((RANDOM % 8)) in
    0) read -r x y < <(at 360 $((540 + 190 * (RANDOM % 3)))); xdotool mousemove --window "$wid" "$x" "$y" click 1 ;;
    1) read -r x y < <(at 380 980); xdotool mousemove --window "$wid" "$x" "$y" click 1 ;;
    2) read -r x y < <(at 380 1120); xdotool mousemove --window "$wid" "$x" "$y" click 1 ;;
    3) w=$((300 + RANDOM % 900)) h=$((400 + RANDOM % 900)); xdotool windowsize "$wid" $w $h ;;
    *)  # a drag along a row or a column of the board
      read -r x y < <(at $((250 + 100 * (RANDOM % 4))) $((350 + 100 * (RANDOM % 4))))
      dx=$(( (RANDOM % 2) * 2 - 1 )); axis=$((RANDOM % 2))
      xdotool mousemove --window "$wid" "$x" "$y" mousedown 1
      for i in 1 2 3 4 5 6; do
        if [ $axis = 0 ]; then xdotool mousemove --window "$wid" $((x + dx * i * 8)) "$y"; else xdotool mousemove --window "$wid" "$x" $((y + dx * i * 8)); fi
        sleep 0.02
      done
      xdotool mouseup 1 ;;
  esac
  sleep 0.$((RANDOM % 4 + 1))
done
# The same size as at the start: a window's surface is as large as the window.
xdotool windowsize --sync "$wid" 450 800 || true
sleep 2
end=$(rss)
kill $pid 2>/dev/null || true  # SIGTERM: the game quits cleanly and prints its longest pass
wait $pid 2>/dev/null || true
longest=$(awk '/^longest-tick/ {print $2}' "$log")
echo "window soak, ${seconds} s: VmRSS ${start} kB at the start, ${end} kB at the end; longest pass ${longest:-?} ms"
grow=$((end - start))
[ $grow -le 4096 ] || { echo "FAILED: memory grew by $grow kB"; exit 1; }
awk -v l="${longest:-999}" 'BEGIN { exit !(l <= 50) }' || { echo "FAILED: a pass took ${longest} ms"; exit 1; }
