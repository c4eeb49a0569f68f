#!/usr/bin/env python3
"""One look everywhere: the menu and the 3x3 stage (before START) as the
scripted runner's screenshot, the desktop window under Xvfb and chromium
draw them, all at the room's own size (720x1280) with no ads. Prints, for
each pair, the share of pixels that differ by more than 16 levels in any
channel, and fails when a share passes 1%. The runner and the window draw
through one renderer, so their pixels are compared as they are. Against the
browser, which rasterises text and curves its own way (a glyph or an edge a
pixel or three from where SDL puts it), a pixel counts only when nothing
within 3 pixels of it in the other picture matches it, either way: a
missing or misplaced part still counts whole, and the limit is 1.5%.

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
LIMIT = 0.01          # between the runner and the window
BROWSER_LIMIT = 0.015  # against the browser, edges forgiven within
REACH = 3              # pixels


def pixels(png):
    r = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True)
    if r.returncode != 0:
        sys.exit(f"{png}: convert failed: {r.stderr.decode(errors='replace').strip()}")
    raw = r.stdout
    if len(raw) != W * H * 3:
        sys.exit(f"{png}: not {W}x{H}")
    return raw


def close(a, i, b, j):
    return abs(a[i] - b[j]) <= 16 and abs(a[i + 1] - b[j + 1]) <= 16 and abs(a[i + 2] - b[j + 2]) <= 16


def matched_near(a, i, b, reach):
    """Whether pixel i of a has a match in b within `reach` pixels of it."""
    y, x = divmod(i // 3, W)
    for yy in range(max(0, y - reach), min(H, y + reach + 1)):
        for xx in range(max(0, x - reach), min(W, x + reach + 1)):
            if close(a, i, b, (yy * W + xx) * 3):
                return True
    return False


def share(a, b, reach=0):
    differ = 0
    for i in range(0, len(a), 3):
        if not close(a, i, b, i) and not (reach and matched_near(a, i, b, reach) and matched_near(b, i, a, reach)):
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
            browser = b == "browser"
            s = share(px[a], px[b], REACH if browser else 0)
            near = f" with nothing matching within {REACH} pixels" if browser else ""
            print(f"{screen}: {a} against {b}: {100 * s:.2f}% of pixels differ by more than 16 levels{near}")
            if s > (BROWSER_LIMIT if browser else LIMIT):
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
