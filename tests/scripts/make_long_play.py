#!/usr/bin/env python3
"""Writes long_play.txt: a long, fixed, scripted play over every screen.

The script visits the menu and every stage, plays a real win on each (the
win_*.txt solutions), scrambles with random drags of every length, presses
START mid-puzzle and during the win flash, goes back and forth, and feeds
the advertising service every kind of load result. Its frame-by-frame trace
is the regression guard in trace_test.cpp, so once the trace is recorded
this script must not change; to cover more, add another script.
"""
import pathlib
import random

HERE = pathlib.Path(__file__).parent
rng = random.Random(20261223)
out = ["# Long fixed play for the state-trace regression test; made by make_long_play.py."]

STAGES = {  # menu card y, START x, first column x, first row y, size
    3: (540, 350, 200, 400, 3),
    4: (730, 400, 200, 300, 4),
    5: (920, 400, 150, 300, 5),
}


def frames(n):
    out.append(f"frames {n}")


def win_lines(stage):
    lines = (HERE / f"win_{stage}x{stage}.txt").read_text().splitlines()
    return [l for l in lines if l and not l.startswith("#") and l != "state"]


def random_drags(stage, count):
    _, _, x0, y0, n = STAGES[stage]
    for _ in range(count):
        row = rng.random() < 0.5
        line = rng.randrange(n)
        along = rng.randrange(n)
        d = rng.choice([-150, -60, -51, -50, -49, -30, -26, -25, -24, 0, 24, 25, 26, 30, 49, 50, 51, 60, 150])
        x = x0 + (along if row else line) * 100 + 50
        y = y0 + (line if row else along) * 100 + 50
        out.append(f"press {x} {y}")
        if rng.random() < 0.15:
            frames(rng.randint(1, 4))  # press and release in different frames
        out.append(f"release {x + d if row else x} {y if row else y + d}")
        frames(rng.choice([1, 1, 2, 5]))
        if rng.random() < 0.05:  # a stray press or release anywhere
            out.append(f"{rng.choice(['press', 'release'])} {rng.randrange(720)} {rng.randrange(1280)}")
            frames(1)


def visit(stage, wins):
    card_y, start_x, _, _, _ = STAGES[stage]
    out.append(f"press 360 {card_y}")
    frames(3)
    random_drags(stage, 4)  # before any START
    for w in range(wins):
        out.append(f"press {start_x} 980")
        frames(1)
        out.append(f"random {rng.randint(1, 9)}")
        out.append(f"random {rng.randint(1, 4)}")
        frames(40)
        random_drags(stage, 12)  # an abandoned puzzle
        out.extend(win_lines(stage))
        if w == 1:
            out.append(f"press {start_x} 980")  # START during the flash
            frames(3)
            out.extend(win_lines(stage))
        frames(rng.randint(12, 70))
        random_drags(stage, 3)  # frozen board
    out.append(f"press {start_x} 1120")  # Go Back
    frames(5)


frames(11)
out.append("ad-result interstitial_load true")
frames(20)
out.append("ad-result banner_load true 320 50")
out.append("ad-result banner_load false")
frames(40)
out.append("press 10 10")
out.append("release 700 1270")
frames(3)
for stage, wins in [(3, 3), (4, 2), (5, 2), (3, 1), (4, 1)]:
    visit(stage, wins)
    out.append(rng.choice(["ad-result interstitial_load true", "ad-result interstitial_load false",
                           "ad-result something_else true 1 2", "ad-result banner_load true 468 60"]))
    frames(rng.randint(1, 30))
frames(35)

# Back mid-puzzle and in again by the card: the stage is as fresh as on its
# first entry, whatever a kept puzzle holds. Fixed, with no draws from rng, so
# the lines above stay as they were recorded.
for stage, layout, pattern in [(4, 5, 2), (3, 7, 4)]:
    card_y, start_x, x0, y0, _ = STAGES[stage]
    out.append(f"press 360 {card_y}")
    frames(3)
    out.append(f"press {start_x} 980")
    frames(1)
    out.append(f"random {layout}")
    out.append(f"random {pattern}")
    frames(40)
    for line in range(2):  # two rows turned right, a column turned down
        out.append(f"press {x0 + 50} {y0 + line * 100 + 50}")
        out.append(f"release {x0 + 130} {y0 + line * 100 + 50}")
        frames(2)
    out.append(f"press {x0 + 150} {y0 + 50}")
    out.append(f"release {x0 + 150} {y0 + 130}")
    frames(35)
    out.append(f"press {start_x} 1120")  # Go Back mid-puzzle
    frames(5)
    out.append(f"press 360 {card_y}")  # the same stage again, by its card
    frames(40)
    out.append(f"press {x0 + 50} {y0 + 50}")  # a drag on the fresh stage's empty board
    out.append(f"release {x0 + 130} {y0 + 50}")
    frames(5)
    out.append(f"press {start_x} 1120")
    frames(5)
frames(10)

(HERE / "long_play.txt").write_text("\n".join(out) + "\n")
