#!/usr/bin/env python3
"""The windowed game under a virtual display, one group of cases at a time
(each a test of its own, on a display of its own):

  runs      it runs and ends; with no sound card it plays silent and says
            so once; with no display at all it fails with a message that
            points at --headless
  squeezed  it survives being minimised, restored and squeezed to a tiny
            window
  quits     its class names the menu entry; Ctrl+Q quits it on the splash,
            Escape goes back from a stage and quits on the menu

    window_test.py GAME runs|squeezed|quits
"""
import os
import subprocess
import sys
import time

from harness import xwindow
from harness.checks import Checks

SCREEN = "1280x1024x24"
APP_ID = "org.quorvane.Quorvane"



def runs(game, scratch, check):
    env = xwindow.scratch_env(scratch)
    r = subprocess.run([game, "--quit-after-frames", "30"], env=env, capture_output=True, text=True, timeout=60)
    check("windowed run ends cleanly", r.returncode == 0, r.stderr[-4000:])
    # The splash opens the menu with a sound at frame 60: a try to play each.
    r = subprocess.run([game, "--quit-after-frames", "70"], env=dict(env, SDL_AUDIODRIVER="no-such-driver"),
                       capture_output=True, text=True, timeout=60)
    check("no sound card still runs", r.returncode == 0, r.stderr[-4000:])
    check("no sound card is said once", r.stderr.count("playing silent") == 1, r.stderr[-4000:])
    bare = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([game, "--quit-after-frames", "5"], env=dict(bare, SDL_VIDEODRIVER=""), capture_output=True,
                       text=True, timeout=60)
    check("no display fails", r.returncode != 0)
    check("no display points at --headless", "--headless" in r.stdout + r.stderr, r.stderr[-4000:])


def squeezed(game, scratch, check):
    with open(os.path.join(scratch, "err"), "w+b") as err:
        with xwindow.Window(game, "--quit-after-frames", "150", env=xwindow.scratch_env(scratch), stderr=err,
                            at_origin=False) as w:
            xwindow.xdo("windowminimize", "--sync", w.wid)
            time.sleep(0.5)
            xwindow.xdo("windowmap", "--sync", w.wid)
            time.sleep(0.3)
            w.size(3, 3)
            time.sleep(0.3)
            w.click(1, 1)
            time.sleep(0.2)
            w.size(900, 500)
            time.sleep(0.3)
            status = w.wait(60)
        err.seek(0)
        check("minimised, restored and tiny window", status == 0,
              f"status {status}: {err.read().decode(errors='replace')[-4000:]}")


def quits(game, scratch, check):
    env = xwindow.scratch_env(scratch)
    with open(os.path.join(scratch, "err"), "w+b") as err:
        def said():
            err.seek(0)
            return err.read().decode(errors="replace")[-4000:]
        with xwindow.Window(game, "--quit-after-frames", "900", env=env, stderr=err, at_origin=False) as w:
            ours = xwindow.xdo("search", "--class", "^" + APP_ID.replace(".", r"\.") + "$", check=False).split()
            check(f"the window's class is {APP_ID}", w.wid in ours, f"window {w.wid}, of the class: {ours}")
            w.focus()
            time.sleep(0.3)
            w.key("ctrl+q")
            status = w.wait(5)
            check("Ctrl+Q on the splash quits", status == 0, f"status {status}: {said()}")
        with xwindow.Window(game, "--room", "st3b_room", "--quit-after-frames", "900", env=env, stderr=err,
                            at_origin=False) as w:
            w.focus()
            time.sleep(0.5)
            w.key("Escape")
            time.sleep(1)
            check("Escape on a stage goes back, not out", w.alive(), said())
            w.key("Escape")
            status = w.wait(5)
            check("Escape on the menu quits", status == 0, f"status {status}: {said()}")


def main():
    game, case = sys.argv[1], sys.argv[2]
    cases = {"runs": runs, "squeezed": squeezed, "quits": quits}
    if case not in cases:
        sys.exit(f"window_test.py: the case must be one of {', '.join(cases)}, not '{case}'")
    check = Checks()

    def test(scratch):
        cases[case](game, scratch, check)
        return check.status()
    return xwindow.run(test, SCREEN, ("Xvfb", "xdotool") if case != "runs" else ("Xvfb",))


if __name__ == "__main__":
    sys.exit(main())
