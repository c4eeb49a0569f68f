#!/usr/bin/env python3
"""The windowed game under a display for a long scripted play with xdotool:
presses of the stage cards, START and Go Back, drags on the board, and
window resizes up to 450x800 (each one a whole redraw at the new size).

Prints the game's resident memory (VmRSS) after the first minute and at
the end, both at 450x800, its peak (VmHWM) on the menu before play and at
the end, and the longest pass of its loop's work (every
pass, the redraws after each resize included), and fails when memory grew
by more than 1 MB or a pass took longer than 16 ms.

Usage: python3 scripts/soak_window.py [SECONDS]   (default 600; not part of CI)
It builds the game first if there is none, and plays it on a virtual
display of its own (Xvfb) unless DISPLAY names one.
"""
import contextlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from harness import display, laid, xwindow

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME = os.environ.get("QUORVANE_GAME", os.path.join(ROOT, "build", "quorvane"))  # another build to soak
SIZE = (450, 800)
MEMORY_BOUND_KB = 1024
PASS_BOUND_MS = 16.0
_laid = {}


def boxes(w, h, room):
    if (w, h, room) not in _laid:
        _laid[(w, h, room)] = laid.layout(GAME, w, h, room)
    return _laid[(w, h, room)]


def xdo(*args):
    xwindow.xdo(*args, check=False)


def rss_kb(pid, field="VmRSS"):
    """Resident memory now (VmRSS), or at its peak so far (VmHWM)."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(field))


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and not sys.argv[1].isdigit()):
        sys.exit("usage: soak_window.py [SECONDS]")
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 600
    gone = [t for t in ("xdotool",) + (() if os.environ.get("DISPLAY") else ("Xvfb",)) if not shutil.which(t)]
    if gone:
        sys.exit("soak_window.py: needs " + ", ".join(gone))
    if not os.access(GAME, os.X_OK):
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "build.sh"), "default", "game"], check=True)
    # The records and the puzzles it leaves in progress are kept in a scratch folder, not the player's.
    with tempfile.TemporaryDirectory(prefix="quorvane-soak-") as scratch, tempfile.TemporaryFile() as err, \
            (contextlib.nullcontext() if os.environ.get("DISPLAY") else display.virtual("1600x1400x24")):
        return soak(seconds, scratch, err)


def soak(seconds, scratch, err):
    rng = random.Random(2026)
    records = os.path.join(scratch, "records.json")
    game = xwindow.Window(GAME, "--timing", "--records", records, "--window", "%dx%d" % SIZE,
                          env=xwindow.scratch_env(scratch), stderr=err, at_origin=False)
    try:
        return play(game, seconds, rng, err)
    finally:
        game.kill()


def play(window, seconds, rng, err):
    game, wid = window.proc, window.wid
    time.sleep(2)
    menu_peak = rss_kb(game.pid, "VmHWM")
    w, h = SIZE
    room = "menu_room"
    stage = "st4b_room"
    first_minute = None
    start = time.monotonic()

    def click(box):
        x, y = laid.middle(box)
        xdo("mousemove", "--window", wid, x, y, "click", 1)

    def resize(nw, nh):
        nonlocal w, h
        w, h = nw, nh
        xdo("windowsize", "--sync", wid, w, h)

    while time.monotonic() - start < seconds and game.poll() is None:
        if first_minute is None and time.monotonic() - start >= 60:
            resize(*SIZE)
            time.sleep(2)
            first_minute = rss_kb(game.pid)
        act = rng.randrange(10)
        b = boxes(w, h, room)
        if act == 0:
            resize(rng.randrange(300, SIZE[0] + 1), rng.randrange(480, SIZE[1] + 1))
        elif room == "menu_room":
            stage = rng.choice(["st3b_room", "st4b_room", "st5b_room"])
            click(b["card_" + {"st3b_room": "3x3", "st4b_room": "4x4", "st5b_room": "5x5"}[stage]])
            room = stage
        elif act == 1:
            click(b["go_back"])
            room = "menu_room"
        elif act in (2, 3):
            click(b["start"])
        else:  # a drag along a row or a column of the board
            x, y, bw, bh = b["board"]
            px, py = x + bw * rng.uniform(0.2, 0.8), y + bh * rng.uniform(0.2, 0.8)
            step = rng.choice([-1, 1]) * bw / 40
            along = rng.randrange(2)
            chain = ["mousemove", "--window", wid, int(px), int(py), "mousedown", 1]
            for i in range(1, 7):
                chain += ["mousemove", "--window", wid, int(px + step * i * (along == 0)),
                          int(py + step * i * (along == 1)), "sleep", "0.02"]
            xdo(*chain, "mouseup", 1)
        time.sleep(rng.uniform(0.1, 0.4))
    resize(*SIZE)
    time.sleep(2)
    end = rss_kb(game.pid)
    peak = rss_kb(game.pid, "VmHWM")
    game.terminate()  # the game quits cleanly and prints its longest pass
    game.wait(timeout=20)
    err.seek(0)
    lines = err.read().decode().splitlines()
    longest = next((float(line.split()[1]) for line in lines if line.startswith("longest-tick")), float("nan"))
    for line in [line for line in lines if line.startswith("long-pass")][:10]:
        print("  " + line)
    if first_minute is None:
        first_minute = end
    grew = end - first_minute
    print(f"window soak, {seconds} s: VmRSS {first_minute} kB after the first minute, {end} kB at the end "
          f"({grew:+d} kB); peak {menu_peak} kB on the menu, {peak} kB after play ({peak - menu_peak:+d} kB); "
          f"longest pass {longest:.1f} ms")
    failed = []
    if grew > MEMORY_BOUND_KB:
        failed.append(f"memory grew by {grew} kB (bound {MEMORY_BOUND_KB})")
    if not longest <= PASS_BOUND_MS:
        failed.append(f"a pass took {longest:.1f} ms (bound {PASS_BOUND_MS:g})")
    for f in failed:
        print("FAILED: " + f)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
