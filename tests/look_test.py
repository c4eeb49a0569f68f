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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import laid  # noqa: E402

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
    drive = f"""
XDG_DATA_HOME="{out}/data" XDG_STATE_HOME="{out}/state" SDL_AUDIODRIVER=dummy "{game}" --ads off 2>/dev/null &
pid=$!
wid=$(xdotool search --sync --pid $pid | head -1)
xdotool windowmove --sync $wid 0 0
xdotool windowsize --sync $wid {W} {H}
xdotool mousemove --window $wid 5 5
sleep 3
import -window root -crop {W}x{H}+0+0 {out}/menu.png
xdotool mousemove --window $wid {card[0]} {card[1]} click 1
sleep 0.8
import -window root -crop {W}x{H}+0+0 {out}/stage.png
kill $pid
"""
    subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {W + 80}x{H + 80}x24", "bash", "-c", drive], check=True,
                   timeout=60)


def main():
    game, web = sys.argv[1], sys.argv[2]
    for tool in ("convert", "import", "xdotool", "xvfb-run"):
        if not shutil.which(tool):
            print(f"needs {tool}")
            return 77
    tmp = tempfile.mkdtemp()
    os.makedirs(f"{tmp}/runner")
    os.makedirs(f"{tmp}/window")
    runner_shots(game, f"{tmp}/runner")
    window_shots(game, f"{tmp}/window")
    fails = 0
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
    shutil.rmtree(tmp)
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
