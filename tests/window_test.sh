#!/usr/bin/env bash
# The windowed game under a virtual display: it runs and ends; it survives
# being minimised, restored and squeezed to a tiny window; with no sound
# card it plays silent and says so once; with no display at all it fails
# with a message that points at --headless; its class names the menu
# entry, and Ctrl+Q and Escape on the menu quit it; a dragged line follows the
# pointer and swipes turn one line (window_drag_test.py); the boards stand
# where the layout puts them (centre_test.py); a resized window repaints
# truly (repaint_test.py); a puzzle in progress survives closing the window
# (resume_test.py).
set -u
bin=$1
if ! command -v xvfb-run >/dev/null; then echo "xvfb-run not installed"; exit 77; fi
fails=0
passes=0
check() {
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); return; fi
  echo "FAILED: $name"
  fails=$((fails + 1))
  # The last run's standard error, where it was kept.
  if [ -s "$tmp/err" ]; then echo "its standard error:"; head -c 4000 "$tmp/err"; fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The windows keep their records and puzzles here, not in the real home.
export XDG_DATA_HOME="$tmp/data" XDG_STATE_HOME="$tmp/state"

xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --quit-after-frames 30 2>"$tmp/err"
check "windowed run ends cleanly" test $? -eq 0

# The splash opens the menu with a sound at frame 60: a try to play each.
SDL_AUDIODRIVER=no-such-driver xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --quit-after-frames 70 2>"$tmp/err"
check "no sound card still runs" test $? -eq 0
check "no sound card is said once" test "$(grep -c 'playing silent' "$tmp/err")" -eq 1

if command -v xdotool >/dev/null; then
  cat >"$tmp/drive.sh" <<'DRIVE'
"$1" --quit-after-frames 150 2>"$2" &
pid=$!
wid=$(xdotool search --sync --pid $pid | head -1)
xdotool windowminimize --sync "$wid"; sleep 0.5
xdotool windowmap --sync "$wid"; sleep 0.3
xdotool windowsize --sync "$wid" 3 3; sleep 0.3
xdotool mousemove --window "$wid" 1 1 click 1; sleep 0.2
xdotool windowsize --sync "$wid" 900 500; sleep 0.3
wait $pid
DRIVE
  timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/drive.sh" "$bin" "$tmp/err"
  check "minimised, restored and tiny window" test $? -eq 0

  # The window's class names the menu entry; Ctrl+Q quits on every screen,
  # Escape quits on the menu and goes back from a stage.
  cat >"$tmp/quit.sh" <<'QUIT'
bin=$1 tmp=$2
alive() { kill -0 "$1" 2>/dev/null; }
ended() { for _ in $(seq 50); do alive "$1" || { wait "$1"; return; }; sleep 0.1; done; return 1; }
"$bin" --quit-after-frames 900 2>>"$tmp/err" &
pid=$!
wid=$(xdotool search --sync --pid $pid | head -1)
xdotool search --class '^org\.quorvane\.Quorvane$' | grep -qx "$wid" || { echo "no window of class org.quorvane.Quorvane"; exit 1; }
xdotool windowfocus --sync "$wid"; sleep 0.3
xdotool key ctrl+q
ended $pid || { echo "Ctrl+Q on the splash did not quit"; exit 1; }
"$bin" --room st3b_room --quit-after-frames 900 2>>"$tmp/err" &
pid=$!
wid=$(xdotool search --sync --pid $pid | head -1)
xdotool windowfocus --sync "$wid"; sleep 0.5
xdotool key Escape; sleep 1
alive $pid || { echo "Escape on a stage quit"; exit 1; }
xdotool key Escape
ended $pid || { echo "Escape on the menu did not quit"; exit 1; }
QUIT
  timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/quit.sh" "$bin" "$tmp"
  check "the window's class, Ctrl+Q and Escape on the menu" test $? -eq 0

  # Drags by the window's pixels: the line follows, slanted and overlong swipes.
  timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$(dirname "$0")/window_drag_test.py" "$bin"
  check "drags in the window" test $? -eq 0

  # Every stage's board where the layout puts it, in the runner's screenshot and the window.
  timeout 150 xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$(dirname "$0")/centre_test.py" "$bin"
  check "boards where the layout puts them" test $? -eq 0

  # A puzzle in progress survives closing the window.
  timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$(dirname "$0")/resume_test.py" "$bin"
  check "a puzzle in progress survives closing the window" test $? -eq 0

  # After resizes with the timer running, the window shows a fresh picture.
  timeout 120 xvfb-run -a -s "-screen 0 1400x1000x24" python3 "$(dirname "$0")/repaint_test.py" "$bin"
  check "the window repaints truly after resizes" test $? -eq 0
fi

out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$bin" --quit-after-frames 5 2>&1)
status=$?
check "no display fails" test $status -ne 0
check "no display points at --headless" grep -q -- --headless <<<"$out"

echo "$passes passed, $fails failed"
[ $fails -eq 0 ]
