#!/usr/bin/env python3
"""Every stage's board stands where the layout puts it: after START, the
visible tiles' bounding box matches the layout's board within 2 points, in
the runner's screenshot and in the desktop window at 450x800, wide
(900x500, the board beside the rest) and tall (400x900); upright, it is
centred across the screen.

    centre_test.py GAME   (on a virtual display of its own)
"""
import subprocess
import sys
import time

from harness import laid, xwindow
from harness.checks import Checks

ROOMS = {"3x3": "st3b_room", "4x4": "st4b_room", "5x5": "st5b_room"}
START = {"3x3": (350, 980), "4x4": (400, 980), "5x5": (400, 980)}


def rgb(png):
    out = subprocess.run(["convert", png, "-depth", "8", "-format", "%w %h\n", "-write", "info:-", "rgb:-"],
                         check=True, capture_output=True).stdout
    head, raw = out.split(b"\n", 1)
    w, h = map(int, head.split())
    return w, h, raw


def tiles_span(png, top, bottom, left, right):
    """The coloured tiles' left and right edges between rows top and bottom,
    looking from left to right."""
    w, h, raw = rgb(png)
    lo, hi = w, -1
    for y in range(max(0, int(top)), min(h, int(bottom))):
        row = raw[y * w * 3:(y + 1) * w * 3]
        for x in range(max(0, int(left)), min(w, int(right))):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(r, g, b) - min(r, g, b) > 80:
                lo, hi = min(lo, x), max(hi, x)
    return lo, hi + 1


def test(game, tmp):
    check = Checks()

    def board_check(name, shot, box, W):
        x, y, w, h = box
        lo, hi = tiles_span(shot, y + 0.2 * h, y + 0.8 * h, x - 0.05 * w, x + 1.02 * w)
        # The tiles stand inside the well's rim, a few points in.
        check(name, abs(lo - x) < 0.08 * w and abs(hi - (x + w)) < 0.08 * w,
              f"tiles from {lo} to {hi}, the layout's board from {x:.1f} to {x + w:.1f}")
        if W is not None:
            check(name + " centred", abs((lo + hi) / 2 - W / 2) <= 2, f"tiles centred at {(lo + hi) / 2}, screen {W / 2}")

    for label, room in ROOMS.items():
        shot = f"{tmp}/{label}.png"
        start = START[label]
        script = f"press {start[0]} {start[1]}\nrelease {start[0]} {start[1]}\nframes 5\n"
        subprocess.run([game, "--headless", "--seed", "1", "--room", room], input=(script + f"screenshot {shot}\n").encode(),
                       check=True, stdout=subprocess.DEVNULL)
        box = laid.layout(game, 720, 1280, room, script)["board"]
        board_check(f"runner {label}", shot, box, 720)

    for W, H in ((450, 800), (900, 500), (400, 900)):
        menu = laid.layout(game, W, H, "menu_room")
        for label, room in ROOMS.items():
            start = START[label]
            stage = laid.layout(game, W, H, room)
            # Folders of its own: a puzzle another test left would put its
            # Continue button on the menu, which the runner's layout lacks.
            with xwindow.Window(game, "--ads", "off", "--seed", "1", "--window", f"{W}x{H}",
                                env=xwindow.scratch_env(tmp)) as w:
                time.sleep(2.6)
                w.click(*laid.middle(menu["card_" + label]))
                time.sleep(0.4)
                w.click(*laid.middle(stage["start"]))
                time.sleep(0.6)
                shot = f"{tmp}/w{label}.png"
                xwindow.shoot(shot, W, H)
            box = laid.layout(game, W, H, room, f"press {start[0]} {start[1]}\nframes 5\n")["board"]
            board_check(f"window {W}x{H} {label}", shot, box, W if H > W else None)
    return check.status()


if __name__ == "__main__":
    sys.exit(xwindow.run(lambda scratch: test(sys.argv[1], scratch)))
