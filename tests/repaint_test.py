#!/usr/bin/env python3
"""The window repaints truly after resizes: a 3x3 puzzle started in a
1280x720 window, resized to 900x500, 450x800 and back to 1280x720 while
its timer runs, then shows the same pixels as the runner's picture of the
same screen at that size (the timer's box aside), and the timer's box
shows one clean number: it matches the runner's picture of some count.
The first picture after each resize is drawn at the new size.

    repaint_test.py GAME   (on a virtual display of its own)
"""
import subprocess
import sys
import time

from harness import laid, xwindow
from harness.xwindow import pixels

W, H = 1280, 720
SCREEN = "1400x1000x24"


def differing(a, b, box=None, inside=True):
    """How many pixels differ by more than 16 levels, inside or outside `box`."""
    n = 0
    for i in range(0, min(len(a), len(b)), 3):
        x, y = (i // 3) % W, (i // 3) // W
        if box:
            bx, by, bw, bh = box
            within = bx - 2 <= x < bx + bw + 2 and by - 2 <= y < by + bh + 2
            if within != inside:
                continue
        if max(abs(a[i + k] - b[i + k]) for k in range(3)) > 16:
            n += 1
    return n


def test(game, tmp):
    menu = laid.layout(game, W, H, "menu_room")
    stage = laid.layout(game, W, H, "st3b_room")
    # Folders of its own: a puzzle another test left on 3x3 would be continued, not the fresh one compared.
    timing = open(f"{tmp}/timing.txt", "w+")
    with xwindow.Window(game, "--ads", "off", "--seed", "1", "--window", f"{W}x{H}", "--timing",
                        env=xwindow.scratch_env(tmp), stderr=timing) as win:
        time.sleep(2.8)
        win.click(*laid.middle(menu["card_3x3"]))
        time.sleep(0.5)
        win.click(*laid.middle(stage["start"]))
        win.move(3, 3)
        time.sleep(1.2)
        for w, h in ((900, 500), (450, 800), (W, H)):
            win.size(w, h)
            time.sleep(1.1)
        time.sleep(4.5)  # the tutorial's arrow at rest, the timer ticking on
        window = f"{tmp}/window.png"
        xwindow.shoot(window, W, H)
    # The runner's pictures of the same screen, a count of seconds each.
    script = "frames 1\npress 350 980\nframes 200\n"
    for count in range(0, 20):
        script += f"screenshot {tmp}/runner{count}.png\nframes 30\n"
    subprocess.run([game, "--headless", "--seed", "1", "--room", "st3b_room", "--display", f"{W}x{H}"],
                   input=script.encode(), check=True, stdout=subprocess.DEVNULL)
    timer = laid.layout(game, W, H, "st3b_room", "press 350 980\nframes 5\n")["timer"]
    shown = pixels(window)
    fails = 0
    # The first picture after each new size is drawn at that size, not the old one stretched or cut.
    timing.seek(0)
    drawn = [line.split() for line in timing if line.startswith("resize-drawn ")]
    sizes = [d[4] for d in drawn]
    sizes = [s for k, s in enumerate(sizes) if k == 0 or s != sizes[k - 1]]
    wanted = ["900x500", "450x800", f"{W}x{H}"]
    if sizes[-3:] != wanted:
        fails += 1
        print(f"FAILED: the first pictures after the resizes were drawn at {sizes}, not {wanted}")
    stale = [" ".join(d) for d in drawn if d[8] != d[4]]
    if stale:
        fails += 1
        print("FAILED: a picture after a resize laid out for another size: " + "; ".join(stale))
    print("first picture after each resize: " + ", ".join(f"{d[4]} in {d[1]} ms" for d in drawn))
    rest = differing(shown, pixels(f"{tmp}/runner0.png"), timer, inside=False)
    if rest > 0.002 * W * H:
        fails += 1
        print(f"FAILED: after the resizes {rest} pixels outside the timer differ from a fresh picture")
    best = min(differing(shown, pixels(f"{tmp}/runner{c}.png"), timer, inside=True) for c in range(0, 20))
    if best > 20:
        fails += 1
        print(f"FAILED: the timer's box matches no clean count ({best} pixels off at best)")
    print(f"{4 - fails} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(xwindow.run(lambda scratch: test(sys.argv[1], scratch), SCREEN))
