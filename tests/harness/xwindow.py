"""The game in a window on the current X display, driven with xdotool and
seen through ImageMagick's import: how every window test and the scripts
that measure the window launch it, find its window, press, drag, type and
grab its pixels.

    with xwindow.Window(game, "--seed", "1", env=xwindow.scratch_env(tmp)) as w:
        w.click(*laid.middle(box))
        pixels = xwindow.grab(0, 0, 450, 800)
"""
import os
import re
import shutil
import subprocess
import tempfile

from harness import display

TOOLS = ("Xvfb", "xdotool", "import", "convert")
FIND_S = 30  # seconds a window may take to appear


def run(test, screen="1280x1024x24", tools=TOOLS):
    """`test(scratch)` on a virtual display of its own, with a scratch folder
    that is removed after; its status, or 77 (skipped) when a tool is missing."""
    gone = [t for t in tools if not shutil.which(t)]
    if gone:
        print("skipped: needs " + ", ".join(gone))
        return 77
    with display.virtual(screen), tempfile.TemporaryDirectory(prefix="quorvane-window-") as scratch:
        return test(scratch)


def xdo(*args, check=True):
    """One xdotool command (a chain of them); its output."""
    return subprocess.run(["xdotool", *map(str, args)], check=check, capture_output=True, text=True).stdout


def find(pid, timeout=FIND_S):
    """The id of the first window of process `pid`, waiting for it to be mapped."""
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid)], capture_output=True, text=True,
                             timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        raise RuntimeError(f"no window of process {pid} after {timeout} s") from None
    if not out.split():
        raise RuntimeError(f"no window of process {pid}")
    return out.split()[0]


def origin(wid):
    """Where the window stands on the screen (its top left corner)."""
    geo = dict(re.findall(r"(\w+)=(\d+)", xdo("getwindowgeometry", "--shell", wid)))
    return int(geo["X"]), int(geo["Y"])


def scratch_env(folder, **extra):
    """The environment of a game whose records and puzzles in progress stay
    in `folder`, not in the real home, and that plays no sound."""
    return dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=os.path.join(folder, "data"),
                XDG_STATE_HOME=os.path.join(folder, "state"), **extra)


def grab(x, y, w, h):
    """The screen's pixels in a box, as RGB bytes, row by row."""
    return subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True).stdout


def shoot(path, w, h):
    """The screen's top left w x h written as a PNG."""
    subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+0+0", path], check=True)


def pixels(png):
    """A PNG's pixels as RGB bytes."""
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout


class Window:
    """The game started with `args`, its window found and (with `at_origin`)
    moved to the screen's top left corner, so its points are the screen's.
    The game is killed when the block ends, if it is still running."""

    def __init__(self, game, *args, env=None, stderr=subprocess.DEVNULL, at_origin=True, stdin=None):
        self.proc = subprocess.Popen([game, *map(str, args)], env=env, stderr=stderr, stdin=stdin)
        try:
            self.wid = find(self.proc.pid)
            if at_origin:
                xdo("windowmove", "--sync", self.wid, 0, 0)
        except BaseException:
            self.kill()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.kill()

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def move(self, x, y):
        xdo("mousemove", "--window", self.wid, x, y)

    def click(self, x, y):
        xdo("mousemove", "--window", self.wid, x, y, "click", 1)

    def down(self, x, y):
        xdo("mousemove", "--window", self.wid, x, y, "mousedown", 1)

    def up(self):
        xdo("mouseup", 1)

    def key(self, *keys):
        xdo("key", *keys)

    def focus(self):
        xdo("windowfocus", "--sync", self.wid)

    def size(self, w, h):
        xdo("windowsize", "--sync", self.wid, w, h)

    def wait(self, timeout):
        """The game's exit status, once it has ended within `timeout` seconds (None if not)."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self, sig=None, timeout=20):
        """Ends the game as the window manager's close does (SIGTERM, or
        `sig`); its exit status and standard error (when it was piped)."""
        if sig is None:
            self.proc.terminate()
        else:
            self.proc.send_signal(sig)
        _, err = self.proc.communicate(timeout=timeout)
        return self.proc.returncode, (err or b"").decode(errors="replace")

    def kill(self):
        """Ends the game at once, if it is still running."""
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        if self.proc.stderr:
            self.proc.stderr.close()
