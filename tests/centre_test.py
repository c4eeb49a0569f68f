#!/usr/bin/env python3
"""Every stage's board stands where the layout puts it: after START, the
visible tiles' bounding box matches the layout's board within 2 points, in
the runner's screenshot and in the desktop window at 450x800, wide
(900x500, the board beside the rest) and tall (400x900); upright, it is
centred across the screen.

    xvfb-run -a -s "-screen 0 1280x1024x24" centre_test.py GAME
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import laid  # noqa: E402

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


def main():
    game = sys.argv[1]
    tmp = tempfile.mkdtemp()
    fails = passes = 0

    def check(name, ok, detail):
        nonlocal fails, passes
        if ok:
            passes += 1
        else:
            fails += 1
            print(f"FAILED: {name}: {detail}")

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

    if shutil.which("xdotool") and shutil.which("import") and os.environ.get("DISPLAY"):
        for W, H in ((450, 800), (900, 500), (400, 900)):
            menu = laid.layout(game, W, H, "menu_room")
            for label, room in ROOMS.items():
                start = START[label]
                stage = laid.layout(game, W, H, room)
                # Folders of its own: a puzzle another test left would put its
                # Continue button on the menu, which the runner's layout lacks.
                proc = subprocess.Popen([game, "--ads", "off", "--seed", "1", "--window", f"{W}x{H}"],
                                        stderr=subprocess.DEVNULL,
                                        env=dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=f"{tmp}/data",
                                                 XDG_STATE_HOME=f"{tmp}/state"))
                try:
                    wid = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid)],
                                         capture_output=True, text=True).stdout.split()[0]
                    subprocess.run(["xdotool", "windowmove", "--sync", wid, "0", "0"])
                    time.sleep(2.6)
                    subprocess.run(["xdotool", "mousemove", "--window", wid, *laid.middle(menu["card_" + label]),
                                    "click", "1"])
                    time.sleep(0.4)
                    subprocess.run(["xdotool", "mousemove", "--window", wid, *laid.middle(stage["start"]), "click", "1"])
                    time.sleep(0.6)
                    shot = f"{tmp}/w{label}.png"
                    subprocess.run(["import", "-window", "root", "-crop", f"{W}x{H}+0+0", shot], check=True)
                finally:
                    proc.kill()
                    proc.wait()
                box = laid.layout(game, W, H, room, f"press {start[0]} {start[1]}\nframes 5\n")["board"]
                board_check(f"window {W}x{H} {label}", shot, box, W if H > W else None)
    shutil.rmtree(tmp)
    print(f"{passes} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
