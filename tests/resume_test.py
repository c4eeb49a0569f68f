#!/usr/bin/env python3
"""A puzzle in progress survives Go Back and closing the window: five moves
on 4x4, Go Back, the 4x4 card (a fresh stage), Go Back, its Continue button
(the board and the moves as they were); then the window closed, the game
launched again, the 4x4 card (fresh again) and Continue: the board, the
moves and the timer show as they did when the window closed; the session
file held five moves. Each signal that ends a program ends the window as a
close does, keeping the puzzle; a session file of any shape is dropped with
one line; --no-records keeps no session.

    resume_test.py GAME   (on a virtual display of its own)
"""
import json
import os
import signal
import subprocess
import sys
import time

from harness import laid, xwindow
from harness.checks import Checks

W, H = 450, 800
LEFT, TOP, N = 200, 300, 4  # the 4x4 board's left and top (room pixels) and size


def alike(a, b):
    """The same picture: a part drawn alone and the same drawn with the whole
    window may differ by a level where a scaled glyph meets its clip."""
    return len(a) == len(b) and all(abs(x - y) <= 2 for x, y in zip(a, b))


def grab(box):
    """The pixels of a box of the window (which stands at 0, 0)."""
    x, y, w, h = (int(round(v)) for v in box)
    return xwindow.grab(x, y, w, h)


def test(game, tmp):
    menu = laid.layout(game, W, H, "menu_room")
    # The menu with a 4x4 puzzle left on it: where its Continue button stands.
    offered = laid.layout(game, W, H, "menu_room", "press 360 730\nframes 2\npress 400 980\nframes 1\nrandom 5\n"
                       "random 2\nframes 40\npress 250 350\nrelease 330 350\nframes 5\npress 400 1120\nframes 5\n")
    stage = laid.layout(game, W, H, "st4b_room", "press 400 980\nframes 5\n")
    board = laid.Board(stage["board"], LEFT, TOP, N)
    env = xwindow.scratch_env(tmp)
    session = f"{tmp}/state/quorvane/session.json"
    check = Checks()

    def launch(*extra):
        """The game from the splash to the 4x4 card pressed on the menu."""
        w = xwindow.Window(game, "--seed", "2", "--ads", "off", *extra, env=env, stderr=subprocess.PIPE)
        try:
            time.sleep(2.8)  # the splash, then the menu
            w.click(*laid.middle(menu["card_4x4"]))
        except BaseException:
            w.kill()
            raise
        return w

    def click(w, box, wait=0.5):
        w.click(*laid.middle(box))
        time.sleep(wait)
        w.move(5, 5)  # over nothing
        time.sleep(0.15)

    def fresh(what):
        """The stage as a first entry shows it: no moves, the board as laid before START."""
        shown = {p: grab(stage[p]) for p in ("board", "moves")}
        check(f"{what}: the card enters a fresh stage", not alike(shown["board"], before["board"]) and
              not alike(shown["moves"], before["moves"]))

    def close(w):
        status, err = w.close()  # as the window manager's close: the game ends its loop
        check("the window ends cleanly", status == 0, f"status {status}: {err[-300:]}")
        return err

    parts = ("board", "moves", "timer")
    with launch() as w:
        time.sleep(0.5)
        w.click(*laid.middle(stage["start"]))
        time.sleep(0.6)
        for _ in range(5):  # row 2 to the right, a cell at a time
            w.down(*board.window(250, 450))
            for dx in (5, 10, 20, 40, 60, 80):
                w.move(*board.window(250 + dx, 452))
                time.sleep(0.02)
            w.up()
            time.sleep(0.35)
        w.move(5, 5)  # over nothing
        # Close just after the timer ticks, so the shot and the close see one second.
        last, deadline = grab(stage["timer"]), time.time() + 3
        while grab(stage["timer"]) == last and time.time() < deadline:
            time.sleep(0.03)
        time.sleep(0.1)  # the tick's picture drawn whole
        before = {p: grab(stage[p]) for p in parts}
        # Go Back, then the card: fresh. Go Back, then Continue: as it was.
        click(w, stage["go_back"])
        click(w, menu["card_4x4"])
        fresh("after Go Back")
        click(w, stage["go_back"])
        check("the menu offers to continue", "continue_4x4" in offered)
        click(w, offered["continue_4x4"])
        for p in ("board", "moves"):
            check(f"Continue puts the {p} back", alike(grab(stage[p]), before[p]))
        # Close just after the timer ticks again, for the relaunch's comparison.
        last, deadline = grab(stage["timer"]), time.time() + 3
        while grab(stage["timer"]) == last and time.time() < deadline:
            time.sleep(0.03)
        time.sleep(0.1)
        before = {p: grab(stage[p]) for p in parts}
        close(w)
    try:
        with open(session) as f:
            kept = json.load(f)
        puzzles = kept["puzzles"]
        check("the session file holds the 4x4 with five moves",
              len(puzzles) == 1 and puzzles[0]["room"] == "st4b_room" and len(puzzles[0]["puzzle"]["done"]) == 5,
              json.dumps(kept)[:200])
    except (OSError, ValueError, KeyError) as e:
        check("the session file was written", False, str(e))

    with launch() as w:
        time.sleep(0.25)
        w.move(5, 5)
        time.sleep(0.15)
        fresh("after a relaunch")
        click(w, stage["go_back"])
        click(w, offered["continue_4x4"], 0.25)
        after = {p: grab(stage[p]) for p in parts}
        for p in parts:
            check(f"the {p} shows as it did when the window closed", alike(after[p], before[p]))
        # START there begins a new puzzle as always: nothing is kept once won or restarted.
        w.click(*laid.middle(stage["start"]))
        time.sleep(0.5)
        close(w)
    with open(session) as f:
        check("a new START is kept in place of the old puzzle", len(json.load(f)["puzzles"][0]["puzzle"]["done"]) == 0)

    # Each signal that ends a program ends the window as a close does: the
    # puzzle in progress is kept, and the window ends cleanly.
    for sig in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1):
        if os.path.exists(session):
            os.unlink(session)
        with launch() as w:
            time.sleep(0.5)
            click(w, stage["start"])
            w.down(*board.window(250, 350))
            for dx in (10, 40, 80):
                w.move(*board.window(250 + dx, 352))
                time.sleep(0.02)
            w.up()
            time.sleep(0.4)
            status, err = w.close(sig)
        check(f"{sig.name}: the window ends cleanly", status == 0, f"status {status}: {err[-300:]}")
        try:
            with open(session) as f:
                done = json.load(f)["puzzles"][0]["puzzle"]["done"]
            check(f"{sig.name}: the puzzle in progress is kept", len(done) == 1, str(done))
        except (OSError, ValueError, KeyError, IndexError) as e:
            check(f"{sig.name}: the puzzle in progress is kept", False, str(e))

    # --no-records keeps no session: the file stays as it was, nothing offered.
    mtime = os.stat(session).st_mtime_ns
    with launch("--no-records") as w:
        time.sleep(0.5)
        close(w)
    check("--no-records leaves the session file alone", os.stat(session).st_mtime_ns == mtime)

    # A corrupt session, or one of any other shape, is dropped with one line,
    # and play starts fresh: a second start finds nothing to refuse.
    for text in ('{"format":"quorvane-session","version":1,"puzzles":[{"trunc', '{"format":5}', '{"format":null}',
                 '{"format":"quorvane-session","version":"1"}', '[' * 5000 + ']' * 5000):
        with open(session, "w") as f:
            f.write(text)
        for run in ("first", "second"):
            with launch() as w:
                time.sleep(0.5)
                err = close(w)
            said = err.count("dropped the saved puzzles")
            check(f"{text[:30]}: said once, at the {run} start only", said == (run == "first"), err[-300:])
            check(f"{text[:30]}: and is gone", not os.path.exists(session))

    return check.status()


if __name__ == "__main__":
    sys.exit(xwindow.run(lambda scratch: test(sys.argv[1], scratch)))
