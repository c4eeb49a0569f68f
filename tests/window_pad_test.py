#!/usr/bin/env python3
"""The gamepad in the window, under a virtual X display: a pad attached
after the start (SDL's virtual joystick, driven through --virtual-pad)
plays a puzzle exactly as the keys it stands for do. The same steps run
once by the pad and once by the keys (xdotool), from the same seed, and
the window's pictures after each step are the same, and each step changed
the picture. With no pad attached, before one comes and after it goes,
the idle window's loop is not woken.

    window_pad_test.py GAME   (on a virtual display of its own)
"""
import os
import subprocess
import sys
import time

from harness import laid, xwindow
from harness.checks import Checks

W, H = 450, 800
SETTLE_S = 0.8  # a step's slides and sounds are over by then
# The audio device closes this long after the last sound, which wakes the
# loop: the idle window is measured after it.
AUDIO_CLOSE_S = 2.8
HINT_SETTLE_S = 2.6  # the hint's arrow runs along its line three times, then rests

# Each step: its name, the pad's lines (a pause in seconds between lines
# where a number stands), the keys it stands for and, when it is not
# SETTLE_S, how long its picture takes to come to rest.
STEPS = [
    ("the d-pad, then A, enter the focused stage", ["press dpdown", "release dpdown", "press a", "release a"],
     ["Tab", "Return"]),
    ("Start is START", ["press start", "release start"], ["space"]),
    ("the d-pad shows the cursor", ["press dpdown", "release dpdown"], ["Down"]),
    ("a held direction repeats", ["press dpdown", 0.7, "release dpdown"], ["Down", "Down"]),
    ("A with a direction turns the line", ["press a", "press dpright", "release dpright", "release a"],
     ["shift+Right"]),
    ("A held turns a column", ["press a", "press dpup", "release dpup", "release a"], ["shift+Up"]),
    ("X is Undo", ["press x", "release x"], ["u"]),
    ("Y is Hint", ["press y", "release y"], ["h"], HINT_SETTLE_S),
    ("B is Go Back", ["press b", "release b"], ["Escape"]),
]


def grab(mask):
    """The window's pixels, the boxes in `mask` (the timer, whose seconds the
    two runs need not share) blanked."""
    raw = bytearray(xwindow.grab(0, 0, W, H))
    for x, y, w, h in mask:
        for row in range(max(0, int(y)), min(H, int(y + h) + 1)):
            lo, hi = max(0, int(x)), min(W, int(x + w) + 1)
            raw[(row * W + lo) * 3:(row * W + hi) * 3] = bytes((hi - lo) * 3)
    return bytes(raw)


def differing(a, b):
    """The share of pixels that differ between two pictures."""
    n = len(a) // 3
    return sum(1 for i in range(n) if a[i * 3:i * 3 + 3] != b[i * 3:i * 3 + 3]) / n


def switches(pid):
    """How often the game's main thread has gone to sleep and woken."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches"):
                return int(line.split()[1])
    return 0


def idle_wakeups(pid, seconds=2.0):
    before = switches(pid)
    time.sleep(seconds)
    return switches(pid) - before


def play(game, scratch, by_pad, check, mask):
    """The steps by the pad or by the keys; the picture after each, and
    the one before the first."""
    env = xwindow.scratch_env(os.path.join(scratch, "pad" if by_pad else "keys"))
    args = ["--seed", "3", "--ads", "off"] + (["--virtual-pad"] if by_pad else [])
    pictures = []
    with xwindow.Window(game, *args, env=env, stdin=subprocess.PIPE if by_pad else None) as w:
        def send(line):
            w.proc.stdin.write((line + "\n").encode())
            w.proc.stdin.flush()

        time.sleep(3.5)  # the splash, then the menu, at rest
        if by_pad:
            time.sleep(AUDIO_CLOSE_S)
            n = idle_wakeups(w.pid)
            check("with no pad the idle window is not woken", n <= 2, f"{n} wakeups in 2 s")
            send("attach")  # a pad that comes after the start
            time.sleep(0.3)
        else:
            w.focus()
        pictures.append(grab(mask))
        for _, lines, keys, *settle in STEPS:
            if by_pad:
                for line in lines:
                    if isinstance(line, float):
                        time.sleep(line)
                    else:
                        send(line)
                        time.sleep(0.05)
            else:
                for k in keys:
                    w.key(k)
                    time.sleep(0.1)
            time.sleep(settle[0] if settle else SETTLE_S)
            pictures.append(grab(mask))
        if by_pad:
            send("detach")
            time.sleep(AUDIO_CLOSE_S)
            n = idle_wakeups(w.pid)
            check("once the pad is gone the idle window is not woken", n <= 2, f"{n} wakeups in 2 s")
            check("the game runs on after the pad went", w.alive())
    return pictures


def test(game, scratch):
    check = Checks()
    stage = laid.layout(game, W, H, "st3b_room", "press 350 980\nrelease 350 980\nframes 5\n")
    mask = [stage["timer"]] if "timer" in stage else []
    by_keys = play(game, scratch, False, check, mask)
    by_pad = play(game, scratch, True, check, mask)
    for i, (name, *_) in enumerate(STEPS):
        d = differing(by_pad[i + 1], by_keys[i + 1])
        check(f"{name}: the pad's picture is the keys'", d < 0.002, f"{d:.2%} of the pixels differ")
        changed = differing(by_keys[i + 1], by_keys[i])
        check(f"{name}: the step changed the picture", changed > 0.0005, f"{changed:.3%} changed")
    return check.status()


if __name__ == "__main__":
    sys.exit(xwindow.run(lambda scratch: test(sys.argv[1], scratch)))
