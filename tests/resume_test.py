#!/usr/bin/env python3
"""A puzzle in progress survives Go Back and closing the window: five moves
on 4x4, Go Back, the 4x4 card (a fresh stage), Go Back, its Continue button
(the board and the moves as they were); then the window closed, the game
launched again, the 4x4 card (fresh again) and Continue: the board, the
moves and the timer show as they did when the window closed; the session
file held five moves. Each signal that ends a program ends the window as a
close does, keeping the puzzle; a session file of any shape is dropped with
one line; --no-records keeps no session.

    xvfb-run -a -s "-screen 0 1280x1024x24" resume_test.py GAME
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import laid  # noqa: E402

W, H = 450, 800
LEFT, TOP, N = 200, 300, 4  # the 4x4 board's left and top (room pixels) and size


def sh(*args, capture=False):
    return subprocess.run(args, check=True, capture_output=capture).stdout


def alike(a, b):
    """The same picture: a part drawn alone and the same drawn with the whole
    window may differ by a level where a scaled glyph meets its clip."""
    return len(a) == len(b) and all(abs(x - y) <= 2 for x, y in zip(a, b))


def grab(box):
    """The pixels of a box of the window (which stands at 0, 0)."""
    x, y, w, h = (int(round(v)) for v in box)
    return sh("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-", capture=True)


def main():
    game = sys.argv[1]
    if not shutil.which("xdotool") or not shutil.which("import") or not os.environ.get("DISPLAY"):
        print("needs xdotool, ImageMagick's import and a display")
        return 77
    menu = laid.layout(game, W, H, "menu_room")
    # The menu with a 4x4 puzzle left on it: where its Continue button stands.
    offered = laid.layout(game, W, H, "menu_room", "press 360 730\nframes 2\npress 400 980\nframes 1\nrandom 5\n"
                       "random 2\nframes 40\npress 250 350\nrelease 330 350\nframes 5\npress 400 1120\nframes 5\n")
    stage = laid.layout(game, W, H, "st4b_room", "press 400 980\nframes 5\n")
    board = laid.Board(stage["board"], LEFT, TOP, N)
    tmp = tempfile.mkdtemp()
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=f"{tmp}/state", XDG_DATA_HOME=f"{tmp}/data")
    session = f"{tmp}/state/quorvane/session.json"
    fails = passes = 0

    def check(name, ok, detail=""):
        nonlocal fails, passes
        if ok:
            passes += 1
        else:
            fails += 1
            print(f"FAILED: {name} {detail}")

    def launch(*extra):
        proc = subprocess.Popen([game, "--seed", "2", "--ads", "off", *extra], env=env, stderr=subprocess.PIPE)
        wid = sh("xdotool", "search", "--sync", "--pid", str(proc.pid), capture=True).split()[0].decode()
        sh("xdotool", "windowmove", "--sync", wid, "0", "0")
        time.sleep(2.8)  # the splash, then the menu
        sh("xdotool", "mousemove", "--window", wid, *laid.middle(menu["card_4x4"]), "click", "1")
        return proc, wid

    def click(wid, box, wait=0.5):
        sh("xdotool", "mousemove", "--window", wid, *laid.middle(box), "click", "1")
        time.sleep(wait)
        sh("xdotool", "mousemove", "--window", wid, "5", "5")  # over nothing
        time.sleep(0.15)

    def fresh(what):
        """The stage as a first entry shows it: no moves, the board as laid before START."""
        shown = {p: grab(stage[p]) for p in ("board", "moves")}
        check(f"{what}: the card enters a fresh stage", not alike(shown["board"], before["board"]) and
              not alike(shown["moves"], before["moves"]))

    def close(proc):
        proc.terminate()  # as the window manager's close: the game ends its loop
        _, err = proc.communicate(timeout=20)
        check("the window ends cleanly", proc.returncode == 0, f"status {proc.returncode}: {err.decode()[-300:]}")
        return err.decode()

    parts = ("board", "moves", "timer")
    proc, wid = launch()
    try:
        time.sleep(0.5)
        sh("xdotool", "mousemove", "--window", wid, *laid.middle(stage["start"]), "click", "1")
        time.sleep(0.6)
        for _ in range(5):  # row 2 to the right, a cell at a time
            sh("xdotool", "mousemove", "--window", wid, *board.window(250, 450), "mousedown", "1")
            for dx in (5, 10, 20, 40, 60, 80):
                sh("xdotool", "mousemove", "--window", wid, *board.window(250 + dx, 452))
                time.sleep(0.02)
            sh("xdotool", "mouseup", "1")
            time.sleep(0.35)
        sh("xdotool", "mousemove", "--window", wid, "5", "5")  # over nothing
        # Close just after the timer ticks, so the shot and the close see one second.
        last, deadline = grab(stage["timer"]), time.time() + 3
        while grab(stage["timer"]) == last and time.time() < deadline:
            time.sleep(0.03)
        time.sleep(0.1)  # the tick's picture drawn whole
        before = {p: grab(stage[p]) for p in parts}
        # Go Back, then the card: fresh. Go Back, then Continue: as it was.
        click(wid, stage["go_back"])
        click(wid, menu["card_4x4"])
        fresh("after Go Back")
        click(wid, stage["go_back"])
        check("the menu offers to continue", "continue_4x4" in offered)
        click(wid, offered["continue_4x4"])
        for p in ("board", "moves"):
            check(f"Continue puts the {p} back", alike(grab(stage[p]), before[p]))
        # Close just after the timer ticks again, for the relaunch's comparison.
        last, deadline = grab(stage["timer"]), time.time() + 3
        while grab(stage["timer"]) == last and time.time() < deadline:
            time.sleep(0.03)
        time.sleep(0.1)
        before = {p: grab(stage[p]) for p in parts}
        close(proc)
    except Exception:
        proc.kill()
        raise
    try:
        with open(session) as f:
            kept = json.load(f)
        puzzles = kept["puzzles"]
        check("the session file holds the 4x4 with five moves",
              len(puzzles) == 1 and puzzles[0]["room"] == "st4b_room" and len(puzzles[0]["puzzle"]["done"]) == 5,
              json.dumps(kept)[:200])
    except (OSError, ValueError, KeyError) as e:
        check("the session file was written", False, str(e))

    proc, wid = launch()
    try:
        time.sleep(0.25)
        sh("xdotool", "mousemove", "--window", wid, "5", "5")
        time.sleep(0.15)
        fresh("after a relaunch")
        click(wid, stage["go_back"])
        click(wid, offered["continue_4x4"], 0.25)
        after = {p: grab(stage[p]) for p in parts}
        for p in parts:
            check(f"the {p} shows as it did when the window closed", alike(after[p], before[p]))
        # START there begins a new puzzle as always: nothing is kept once won or restarted.
        sh("xdotool", "mousemove", "--window", wid, *laid.middle(stage["start"]), "click", "1")
        time.sleep(0.5)
        close(proc)
    except Exception:
        proc.kill()
        raise
    with open(session) as f:
        check("a new START is kept in place of the old puzzle", len(json.load(f)["puzzles"][0]["puzzle"]["done"]) == 0)

    # Each signal that ends a program ends the window as a close does: the
    # puzzle in progress is kept, and the window ends cleanly.
    for sig in (signal.SIGHUP, signal.SIGTERM, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1):
        if os.path.exists(session):
            os.unlink(session)
        proc, wid = launch()
        try:
            time.sleep(0.5)
            click(wid, stage["start"])
            sh("xdotool", "mousemove", "--window", wid, *board.window(250, 350), "mousedown", "1")
            for dx in (10, 40, 80):
                sh("xdotool", "mousemove", "--window", wid, *board.window(250 + dx, 352))
                time.sleep(0.02)
            sh("xdotool", "mouseup", "1")
            time.sleep(0.4)
            proc.send_signal(sig)
            _, err = proc.communicate(timeout=20)
        except Exception:
            proc.kill()
            raise
        check(f"{sig.name}: the window ends cleanly", proc.returncode == 0, f"status {proc.returncode}: {err.decode()[-300:]}")
        try:
            with open(session) as f:
                done = json.load(f)["puzzles"][0]["puzzle"]["done"]
            check(f"{sig.name}: the puzzle in progress is kept", len(done) == 1, str(done))
        except (OSError, ValueError, KeyError, IndexError) as e:
            check(f"{sig.name}: the puzzle in progress is kept", False, str(e))

    # --no-records keeps no session: the file stays as it was, nothing offered.
    mtime = os.stat(session).st_mtime_ns
    proc, wid = launch("--no-records")
    try:
        time.sleep(0.5)
        close(proc)
    except Exception:
        proc.kill()
        raise
    check("--no-records leaves the session file alone", os.stat(session).st_mtime_ns == mtime)

    # A corrupt session, or one of any other shape, is dropped with one line,
    # and play starts fresh: a second start finds nothing to refuse.
    for text in ('{"format":"quorvane-session","version":1,"puzzles":[{"trunc', '{"format":5}', '{"format":null}',
                 '{"format":"quorvane-session","version":"1"}', '[' * 5000 + ']' * 5000):
        with open(session, "w") as f:
            f.write(text)
        for run in ("first", "second"):
            proc, wid = launch()
            try:
                time.sleep(0.5)
                err = close(proc)
            except Exception:
                proc.kill()
                raise
            said = err.count("dropped the saved puzzles")
            check(f"{text[:30]}: said once, at the {run} start only", said == (run == "first"), err[-300:])
            check(f"{text[:30]}: and is gone", not os.path.exists(session))

    shutil.rmtree(tmp)
    print(f"{passes} passed, {fails} failed")
    return 1 if fails else 0


if __name__ == "__main__":
    sys.exit(main())
