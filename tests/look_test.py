#!/usr/bin/env python3
"""One look everywhere: the menu and the 3x3 stage (before START) as the
scripted runner's screenshot, the desktop window under Xvfb and chromium
draw them, all at the room's own size (720x1280) with no ads. Prints, for
each pair, the share of pixels that differ by more than 16 levels in any
channel, and fails when a share passes 1% (text is drawn by two different
rasterisers, so its edges may differ by a little).

    look_test.py GAME WEB_SHOTS_DIR   (the browser test leaves look_*.png there)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from harness import display, laid, xwindow

W, H = 720, 1280
LIMIT = 0.01


def pixels(png):
    r = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True)
    if r.returncode != 0:
        sys.exit(f"{png}: convert failed: {r.stderr.decode(errors='replace').strip()}")
    raw = r.stdout
    if len(raw) != W * H * 3:
        sys.exit(f"{png}: not {W}x{H}")
    return raw


def share(a, b):
    differ = 0
    for i in range(0, len(a), 3):
        if abs(a[i] - b[i]) > 16 or abs(a[i + 1] - b[i + 1]) > 16 or abs(a[i + 2] - b[i + 2]) > 16:
            differ += 1
    return differ / (W * H)


def runner_shots(game, out):
    script = (f"frames 70\nscreenshot {out}/menu.png\npress 360 540\nrelease 360 540\n"
              f"frames 10\nscreenshot {out}/stage.png\n")
    subprocess.run([game, "--headless"], input=script.encode(), check=True)


def window_shots(game, out):
    card = laid.middle(laid.layout(game, W, H, "menu_room")["card_3x3"])
    with display.virtual(f"{W + 80}x{H + 80}x24"), xwindow.Window(game, "--ads", "off",
                                                                  env=xwindow.scratch_env(out)) as w:
        w.size(W, H)
        w.move(5, 5)
        time.sleep(3)
        xwindow.shoot(f"{out}/menu.png", W, H)
        w.click(*card)
        time.sleep(0.8)
        xwindow.shoot(f"{out}/stage.png", W, H)


def main():
    game, web = sys.argv[1], sys.argv[2]
    for tool in ("convert", "compare", "import", "xdotool", "Xvfb"):
        if not shutil.which(tool):
            print(f"needs {tool}")
            return 77
    with tempfile.TemporaryDirectory(prefix="quorvane-look-") as tmp:
        return compare(game, web, tmp)


def compare(game, web, tmp):
    os.makedirs(f"{tmp}/runner")
    os.makedirs(f"{tmp}/window")
    runner_shots(game, f"{tmp}/runner")
    window_shots(game, f"{tmp}/window")
    fails = passes = 0
    for screen in ("menu", "stage"):
        shots = {"runner": f"{tmp}/runner/{screen}.png", "window": f"{tmp}/window/{screen}.png",
                 "browser": f"{web}/look_{screen}.png"}
        px = {k: pixels(v) for k, v in shots.items()}
        for a, b in (("runner", "window"), ("runner", "browser"), ("window", "browser")):
            s = share(px[a], px[b])
            print(f"{screen}: {a} against {b}: {100 * s:.2f}% of pixels differ by more than 16 levels")
            if s > LIMIT:
                fails += 1
                keep = os.path.join(web, f"look_{screen}_{a}_{b}_diff.png")
                subprocess.run(["compare", shots[a], shots[b], keep])
                print(f"FAILED: {screen} {a}/{b}; difference picture {keep}")
            else:
                passes += 1
    print(f"{passes} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
