#!/usr/bin/env bash
# Remakes the README's pictures with the scripted runner, each laid out for
# a device: the menu and a 4x4 puzzle in play on a notched phone upright
# (390x844) and on a desktop (1280x720), a won 5x5 puzzle on the same phone, the 5x5 in play on a phone
# on its side (844x390), and docs/swipe.gif, a row of the 3x3 board sliding
# frame by frame after a swipe. Installs what it needs first (GoogleTest
# for the tests' script maker, ImageMagick for the GIF).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh screenshots
bin=build/quorvane
solution=build/tests/solution_script
[ -x "$bin" ] && [ -x "$solution" ] || bash scripts/build.sh default
phone=(--display 390x844 --safe-area 0,47,0,34)
printf 'frames 61\nscreenshot docs/menu.png\n' | "$bin" --headless --seed 1 "${phone[@]}"
# The collection and the statistics of a player some way in: a records file of theirs.
records=$(mktemp)
python3 - "$records" <<'RECORDS'
import json, sys
puzzles = {}
for s, n in (("3x3", 30), ("4x4", 14), ("5x5", 5)):
    puzzles[s] = {f"{1 + i // 4}-{1 + i % 4}": {"in_par": i % 3 != 2, "fewest_moves": 9, "best_seconds": 40}
                  for i in range(n)}
json.dump({"version": 3, "muted": False, "help_seen": True,
           "stages": {"3x3": {"best_seconds": 9, "fewest_moves": 3, "solved": 41, "in_par": 27, "over_par": [27, 9, 3, 1, 1]},
                      "4x4": {"best_seconds": 38, "fewest_moves": 7, "solved": 17, "in_par": 9, "over_par": [9, 4, 2, 1, 1]},
                      "5x5": {"best_seconds": 161, "fewest_moves": 15, "solved": 6, "in_par": 3, "over_par": [3, 1, 0, 1, 1]}},
           "puzzles": puzzles, "daily": {"day": "2027-01-03", "solved": ["4x4"], "streak": 6, "best_streak": 11}},
          open(sys.argv[1], "w"))
RECORDS
for shot in "puzzles 7" "statistics 8"; do
  { printf 'frames 61\n'; for _ in $(seq "${shot#* }"); do printf 'key tab\n'; done
    printf 'key enter\nframes 1\nscreenshot docs/%s.png\n' "${shot%% *}"; } |
    "$bin" --headless --seed 1 --today 2027-01-03 --records "$records" "${phone[@]}"
done
rm -f "$records"
# A 4x4 puzzle a few swipes in: on the phone, and on a desktop's screen
# for the installed app's wide screenshot.
for shot in "stage ${phone[*]}" "wide --display 1280x720"; do
  # shellcheck disable=SC2086  # the display's options, split as words
  "$bin" --headless --seed 7 --room st4b_room ${shot#* } <<SCRIPT
press 400 980
frames 40
press 350 350
release 420 350
frames 1
press 250 450
release 250 520
frames 1
frames 5
screenshot docs/${shot%% *}.png
SCRIPT
done
# A 5x5 puzzle played to its win: the flash, the solved board, then its card risen.
{ "$solution" 5x5 6; printf 'frames 40\nscreenshot docs/win.png\n'; } |
  "$bin" --headless --seed 1 --room st5b_room "${phone[@]}"
# The same puzzle a few turns in, on a phone on its side.
{ "$solution" 5x5 6 | head -n 20; printf 'frames 10\nscreenshot docs/landscape.png\n'; } |
  "$bin" --headless --seed 1 --room st5b_room --display 844x390
# The first swipe of a 3x3 puzzle: the board, then each frame of its slide.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
  "$solution" 3x3 | awk '/^release/ { print; exit } { print }'
  printf 'frames 1\n'
  for i in 0 1 2 3 4 5; do printf 'screenshot %s/f%d.png\nframes 1\n' "$tmp" "$i"; done
} | "$bin" --headless --seed 1 --room st3b_room
# The board's box as the layout puts it, for the crop.
crop=$(printf 'frames 1\nlayout\n' | "$bin" --headless --room st3b_room |
  python3 -c 'import json,sys; b=[i["box"] for i in json.load(sys.stdin)["items"] if i["name"]=="board"][0]; print("%dx%d+%d+%d" % (b[2], b[3], b[0], b[1]))')
convert -delay 60 "$tmp/f0.png" -delay 4 "$tmp/f1.png" "$tmp/f2.png" "$tmp/f3.png" "$tmp/f4.png" -delay 90 "$tmp/f5.png" \
  -crop "$crop" +repage -resize 216x -loop 0 docs/swipe.gif
echo "wrote docs/menu.png docs/puzzles.png docs/statistics.png docs/stage.png docs/win.png docs/landscape.png docs/swipe.gif"
