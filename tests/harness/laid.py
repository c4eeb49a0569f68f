"""Where the game lays its parts out on a screen of a given size: the
scripted runner's `layout` line at that display size, for the tests that
drive a real window of the same size."""
import json
import subprocess


def layout(game, width, height, room, script=""):
    """The named boxes ({name: (x, y, w, h)}, in points) of `room` on a
    width x height screen after `script` (runner lines) has run."""
    out = subprocess.run([game, "--headless", "--seed", "1", "--room", room, "--display", f"{width}x{height}"],
                         input=("frames 1\n" + script + "layout\n").encode(), check=True, capture_output=True).stdout
    last = json.loads(out.decode().strip().splitlines()[-1])
    return {i["name"]: tuple(i["box"]) for i in last["items"]}


def middle(box):
    x, y, w, h = box
    return str(round(x + w / 2)), str(round(y + h / 2))


class Board:
    """A stage's board as a box lays it out: room points of its cells to
    window points (the box is its well: the cells and a 12-pixel rim)."""

    def __init__(self, box, left, top, n):
        self.x, self.y, self.w, _ = box
        self.left, self.top, self.n = left, top, n
        self.k = self.w / (n * 100 + 24)

    def point(self, x, y):
        return self.x + (x - self.left + 12) * self.k, self.y + (y - self.top + 12) * self.k

    def window(self, x, y):
        px, py = self.point(x, y)
        return str(round(px)), str(round(py))
