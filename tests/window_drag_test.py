#!/usr/bin/env python3
"""The window's feel under a virtual X display, driven with xdotool.

Opens the 3x3 board and checks by the window's own pixels: a slow drag
shows its row moved toward the pointer while the button is still down;
the release turns that row by one cell; a slanted swipe turns one column
only; flicks released past the board's edge and outside the window still
turn their row; the keyboard's arrows and Shift turn the cursor's lines;
a drag lost to an unmapped window turns nothing; and H marks a hint's line.

    window_drag_test.py GAME   (on a virtual display of its own)
"""
import sys
import time

from harness import laid, xwindow
from harness.checks import Checks

W, H = 450, 800                  # the window's default size
LEFT, TOP, CELL, N = 200, 400, 100, 3  # the 3x3 board's left, top, cell pitch, size (room pixels)


def grab():
    """The window's pixels, as rows of (r, g, b)."""
    raw = xwindow.grab(0, 0, W, H)
    return [[tuple(raw[(y * W + x) * 3:(y * W + x) * 3 + 3]) for x in range(W)] for y in range(H)]


BOARD = None  # the board as the layout puts it in the window (laid.Board)


def line(img, axis, index):
    """The pixels along a row or column of the board, through the lower
    part of its tiles (under the symbols), across the whole board."""
    if axis == "row":
        y = int(BOARD.point(LEFT, TOP + index * CELL + 78)[1])
        lo, hi = int(BOARD.point(LEFT, 0)[0]), int(BOARD.point(LEFT + N * CELL, 0)[0])
        return [img[y][i] for i in range(lo, hi)]
    x = int(BOARD.point(LEFT + index * CELL + 78, TOP)[0])
    lo, hi = int(BOARD.point(0, TOP)[1]), int(BOARD.point(0, TOP + N * CELL)[1])
    return [img[i][x] for i in range(lo, hi)]


def ring_distance(after, before, cells):
    """Mean colour difference of `after` against `before` turned round the
    ring by `cells` cells (a cell is 62.5 points, so both roundings count)."""
    n, shift = len(before), cells * CELL * BOARD.k
    total = 0
    for i, p in enumerate(after):
        best = min(sum(abs(a - b) for a, b in zip(p, before[int(i - s) % n]))
                   for s in (shift - 0.5, shift, shift + 0.5))
        total += best
    return total / n


def room(x, y):
    """A room point of the 3x3 board in window points."""
    return BOARD.window(x, y)


def test(game, scratch):
    global BOARD
    menu = laid.layout(game, W, H, "menu_room")
    stage = laid.layout(game, W, H, "st3b_room")
    BOARD = laid.Board(stage["board"], LEFT, TOP, N)
    check = Checks()
    # Folders of its own, so no puzzle another test left changes its menu.
    with xwindow.Window(game, "--seed", "3", "--ads", "off", env=xwindow.scratch_env(scratch)) as w:
        time.sleep(2.8)  # the splash, then the menu
        w.click(*laid.middle(menu["card_3x3"]))
        time.sleep(0.5)
        w.click(*laid.middle(stage["start"]))
        time.sleep(1.6)
        before = grab()

        def turned(after, before, axis, index, cells, name):
            a, b = line(after, axis, index), line(before, axis, index)
            want, still = ring_distance(a, b, cells), ring_distance(a, b, 0)
            check(name, want < 10 and still > 3 * want, f"turned {want:.1f}, unturned {still:.1f}")

        def unchanged(after, before, axis, index, name):
            d = ring_distance(line(after, axis, index), line(before, axis, index), 0)
            check(name, d < 3, f"difference {d:.1f}")

        # A slow drag on row 2: mid-drag the row stands 60 room pixels on.
        w.down(*room(250, 550))
        for dx in (4, 8, 16, 30, 45, 60):
            w.move(*room(250 + dx, 552))
            time.sleep(0.05)
        time.sleep(0.3)
        mid = grab()
        turned(mid, before, "row", 1, 0.6, "mid-drag the row follows the pointer")
        unchanged(mid, before, "row", 0, "mid-drag the other rows stay")
        w.up()
        time.sleep(0.5)
        after = grab()
        turned(after, before, "row", 1, 1, "the release turns the dragged row")
        unchanged(after, before, "row", 2, "the release leaves the other rows")

        def swipe(points, pause, release_screen=None):
            """Presses at the first room point, moves through the rest, and
            releases there (or at a screen point); the window afterwards."""
            w.down(*room(*points[0]))
            for p in points[1:]:
                w.move(*room(*p))
                time.sleep(pause)
            if release_screen:
                xwindow.xdo("mousemove", *release_screen)
                time.sleep(0.05)
            w.up()
            time.sleep(0.5)
            return grab()

        # A slanted swipe down column 1, a third as far to the right.
        before = after
        after = swipe([(240, 430)] + [(240 + s // 3, 430 + s) for s in (3, 6, 12, 20, 30, 40, 55, 70)], 0.03)
        turned(after, before, "column", 0, 1, "a slanted swipe turns its column")
        unchanged(after, before, "column", 1, "a slanted swipe turns no row")

        # A flick on row 3 released past the board's edge, inside the window.
        before = after
        after = swipe([(x, 650) for x in (250, 270, 320, 400, 500, 600, 700)], 0.02)
        turned(after, before, "row", 2, 1, "a flick released past the board turns its row")

        # A flick on row 1 released outside the window.
        before = after
        after = swipe([(x, 450) for x in (250, 270, 320, 400, 500, 600, 700)], 0.02, ("700", "420"))
        turned(after, before, "row", 0, 1, "a flick released outside the window turns its row")

        # The keyboard: the first arrow shows the cursor on row 1, two more
        # move it to row 3, Shift+Right turns that row; Right moves it to
        # column 2 and Shift+Down turns that column.
        w.focus()
        before = after
        for k in ("Down", "Down", "Down", "shift+Right"):
            w.key(k)
            time.sleep(0.1)
        time.sleep(0.4)
        after = grab()
        turned(after, before, "row", 2, 1, "Shift+Right turns the cursor's row")
        unchanged(after, before, "row", 1, "and no other row")
        before = after
        for k in ("Right", "shift+Down"):
            w.key(k)
            time.sleep(0.1)
        time.sleep(0.4)
        after = grab()
        turned(after, before, "column", 1, 1, "Shift+Down turns the cursor's column")

        # A drag under a window that is unmapped mid-drag never gets its
        # release: it is cancelled, and a click on empty ground afterwards
        # turns nothing.
        w.click(W // 2, 30)  # empty ground: hides the keyboard's cursor
        time.sleep(0.3)
        before = grab()
        w.down(*room(250, 450))
        for dx in (10, 30, 60):
            w.move(*room(250 + dx, 452))
            time.sleep(0.05)
        xwindow.xdo("windowunmap", "--sync", w.wid)
        w.up()
        time.sleep(0.3)
        xwindow.xdo("windowmap", "--sync", w.wid)
        time.sleep(0.5)
        w.click(W // 2, 30)
        time.sleep(0.5)
        after = grab()
        for r in range(N):
            unchanged(after, before, "row", r, f"a drag lost to an unmapped window turns nothing (row {r + 1})")

        # H marks a next move in the hint's sky blue.
        w.key("h")
        time.sleep(0.5)
        after = grab()
        blue = sum(1 for row in after for (r, g, b) in row if abs(r - 0x7d) < 24 and abs(g - 0xd3) < 24 and b > 220)
        check("H marks a line of the board", blue > 200, f"{blue} pixels of the mark")
    return check.status()


if __name__ == "__main__":
    sys.exit(xwindow.run(lambda scratch: test(sys.argv[1], scratch)))
