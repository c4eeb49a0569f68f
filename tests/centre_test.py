#!/usr/bin/env python3
"""Every stage's board stands centred: after START, the visible tiles'
bounding box is centred within 2 pixels of the picture's centre, in the
runner's screenshot and in the desktop window at 450x800, wide (900x500)
and tall (400x900).

    xvfb-run -a -s "-screen 0 1280x1024x24" centre_test.py GAME
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Each stage: its card on the menu, its START, its board's rows (room pixels).
STAGES = [("3x3", (360, 540), (350, 980), (400, 700)),
          ("4x4", (360, 730), (400, 980), (300, 700)),
          ("5x5", (360, 920), (400, 980), (300, 800))]
ROOMS = {"3x3": "st3b_room", "4x4": "st4b_room", "5x5": "st5b_room"}


def rgb(png):
    out = subprocess.run(["convert", png, "-depth", "8", "-format", "%w %h\n", "-write", "info:-", "rgb:-"],
                         check=True, capture_output=True).stdout
    head, raw = out.split(b"\n", 1)
    w, h = map(int, head.split())
    return w, h, raw


def tiles_centre(png, top, bottom):
    """The middle of the coloured tiles' bounding box between rows top and bottom."""
    w, h, raw = rgb(png)
    lo, hi = w, -1
    for y in range(max(0, int(top)), min(h, int(bottom))):
        row = raw[y * w * 3:(y + 1) * w * 3]
        for x in range(w):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(r, g, b) - min(r, g, b) > 80:
                lo, hi = min(lo, x), max(hi, x)
    return (lo + hi + 1) / 2, w


def main():
    game = sys.argv[1]
    tmp = tempfile.mkdtemp()
    fails = passes = 0

    def check(name, centre, width):
        nonlocal fails, passes
        if abs(centre - width / 2) <= 2:
            passes += 1
        else:
            fails += 1
            print(f"FAILED: {name}: tiles centred at {centre:.1f}, the picture's centre is {width / 2:.1f}")

    for label, card, start, (top, bottom) in STAGES:
        shot = f"{tmp}/{label}.png"
        script = f"press {start[0]} {start[1]}\nrelease {start[0]} {start[1]}\nframes 5\nscreenshot {shot}\n"
        subprocess.run([game, "--headless", "--seed", "1", "--room", ROOMS[label]], input=script.encode(), check=True)
        centre, w = tiles_centre(shot, top, bottom)
        check(f"runner {label}", centre, w)

    if shutil.which("xdotool") and shutil.which("import") and os.environ.get("DISPLAY"):
        for W, H in ((450, 800), (900, 500), (400, 900)):
            scale = min(W / 720, H / 1280)
            point = lambda x, y: (str(round(W / 2 + (x - 360) * scale)), str(round(H / 2 + (y - 640) * scale)))
            for label, card, start, (top, bottom) in STAGES:
                proc = subprocess.Popen([game, "--ads", "off", "--seed", "1"], stderr=subprocess.DEVNULL,
                                        env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
                try:
                    wid = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid)],
                                         capture_output=True, text=True).stdout.split()[0]
                    subprocess.run(["xdotool", "windowmove", "--sync", wid, "0", "0"])
                    subprocess.run(["xdotool", "windowsize", "--sync", wid, str(W), str(H)])
                    time.sleep(2.6)
                    subprocess.run(["xdotool", "mousemove", "--window", wid, *point(*card), "click", "1"])
                    time.sleep(0.4)
                    # START stands under the board's middle, whatever the view.
                    view_x = {"3x3": 350, "4x4": 400, "5x5": 400}[label]
                    sx = str(round(W / 2 + (start[0] - view_x) * scale))
                    subprocess.run(["xdotool", "mousemove", "--window", wid, sx, point(*start)[1], "click", "1"])
                    time.sleep(0.6)
                    shot = f"{tmp}/w{label}.png"
                    subprocess.run(["import", "-window", "root", "-crop", f"{W}x{H}+0+0", shot], check=True)
                finally:
                    proc.kill()
                    proc.wait()
                oy = H / 2 - 640 * scale
                centre, _ = tiles_centre(shot, oy + top * scale, oy + bottom * scale)
                check(f"window {W}x{H} {label}", centre, W)
    shutil.rmtree(tmp)
    print(f"{passes} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
