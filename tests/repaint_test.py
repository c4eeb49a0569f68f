#!/usr/bin/env python3
"""The window repaints truly after resizes: a 3x3 puzzle started in a
1280x720 window, resized to 900x500, 450x800 and back to 1280x720 while
its timer runs, then shows the same pixels as the runner's picture of the
same screen at that size (the timer's box aside), and the timer's box
shows one clean number: it matches the runner's picture of some count.

    xvfb-run -a -s "-screen 0 1400x1000x24" repaint_test.py GAME
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import laid  # noqa: E402

W, H = 1280, 720


def pixels(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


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


def main():
    game = sys.argv[1]
    if not shutil.which("xdotool") or not shutil.which("import") or not os.environ.get("DISPLAY"):
        print("needs xdotool, ImageMagick's import and a display")
        return 77
    tmp = tempfile.mkdtemp()
    menu = laid.layout(game, W, H, "menu_room")
    stage = laid.layout(game, W, H, "st3b_room")
    # Folders of its own: a puzzle another test left on 3x3 would be continued, not the fresh one compared.
    proc = subprocess.Popen([game, "--ads", "off", "--seed", "1", "--window", f"{W}x{H}"], stderr=subprocess.DEVNULL,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=f"{tmp}/state",
                                     XDG_DATA_HOME=f"{tmp}/data"))
    try:
        wid = subprocess.run(["xdotool", "search", "--sync", "--pid", str(proc.pid)],
                             capture_output=True, text=True).stdout.split()[0]
        sh = lambda *a: subprocess.run(["xdotool", *a], check=True)
        sh("windowmove", "--sync", wid, "0", "0")
        time.sleep(2.8)
        sh("mousemove", "--window", wid, *laid.middle(menu["card_3x3"]), "click", "1")
        time.sleep(0.5)
        sh("mousemove", "--window", wid, *laid.middle(stage["start"]), "click", "1")
        sh("mousemove", "--window", wid, "3", "3")
        time.sleep(1.2)
        for w, h in ((900, 500), (450, 800), (W, H)):
            sh("windowsize", "--sync", wid, str(w), str(h))
            time.sleep(1.1)
        time.sleep(4.5)  # the tutorial's arrow at rest, the timer ticking on
        window = f"{tmp}/window.png"
        subprocess.run(["import", "-window", "root", "-crop", f"{W}x{H}+0+0", window], check=True)
    finally:
        proc.kill()
        proc.wait()
    # The runner's pictures of the same screen, a count of seconds each.
    script = "frames 1\npress 350 980\nframes 200\n"
    for count in range(0, 20):
        script += f"screenshot {tmp}/runner{count}.png\nframes 30\n"
    subprocess.run([game, "--headless", "--seed", "1", "--room", "st3b_room", "--display", f"{W}x{H}"],
                   input=script.encode(), check=True, stdout=subprocess.DEVNULL)
    timer = laid.layout(game, W, H, "st3b_room", "press 350 980\nframes 5\n")["timer"]
    shown = pixels(window)
    fails = 0
    rest = differing(shown, pixels(f"{tmp}/runner0.png"), timer, inside=False)
    if rest > 0.002 * W * H:
        fails += 1
        print(f"FAILED: after the resizes {rest} pixels outside the timer differ from a fresh picture")
    best = min(differing(shown, pixels(f"{tmp}/runner{c}.png"), timer, inside=True) for c in range(0, 20))
    if best > 20:
        fails += 1
        print(f"FAILED: the timer's box matches no clean count ({best} pixels off at best)")
    shutil.rmtree(tmp)
    print(f"{2 - fails} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
