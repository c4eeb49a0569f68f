#!/usr/bin/env bash
# The windowed game opens under a virtual display, runs a second and ends;
# without any display it fails with a message that points at --headless.
set -u
bin=$1
if ! command -v xvfb-run >/dev/null; then echo "xvfb-run not installed"; exit 77; fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --quit-after-frames 30 || { echo "FAILED: windowed run"; exit 1; }
out=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$bin" --quit-after-frames 5 2>&1)
status=$?
if [ $status -eq 0 ] || ! grep -q -- --headless <<<"$out"; then
  echo "FAILED: no display gave status $status and: $out"; exit 1
fi
echo "2 passed, 0 failed"
