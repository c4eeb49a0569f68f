#!/usr/bin/env python3
"""Measures the game against bare SDL2 windows, side by side, under Xvfb.

The floors (build/bare_sdl):
  - a bare window on the software renderer with SDL's accelerated window
    surface off, as the game draws on a machine with no direct GL: the
    floor for start-up;
  - a bare window that presents once per input and otherwise sleeps: the
    floor for idle CPU, a drag's CPU and input to pixels;
  - a bare window on SDL's default renderer, for reference.

For each program, over several runs (medians printed):
  - time from launch to the window being shown, and to the first frame
    presented
  - peak resident memory (from /usr/bin/time -v)
  - CPU used over 10 seconds idle (the scheduler's count from
    /proc/PID/task/*/schedstat), and how often the main thread woke (its
    context switches): on the menu, and on a 4x4 stage with the puzzle
    timer running; and over the 3 seconds right after START, with no input
  - CPU used over 3 seconds while the mouse, its button down, drags back and
    forth over a 4x4 board's row (the line follows it): during the first
    steps' glide (right after START) and after it; the reactive window gets
    the same motion
  - CPU used over 3 seconds with a line held still, button down
  - input to pixels: a drag's pointer step to the window's next picture over
    the pointer, from the X server's damage events (build/latency_probe),
    median and worst over 1,000 steps after the glide, and over the glide's
    first seconds

Run from the project's root after building:  python3 scripts/compare.py [--runs N]
Without a display it starts a virtual one of its own (Xvfb); it needs
xdotool to press START.
"""
import argparse
import contextlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from harness import display, laid, xwindow

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("QUORVANE_BUILD", os.path.join(ROOT, "build"))  # another build to measure
GAME = os.path.join(BUILD, "quorvane")
PROBE = os.path.join(BUILD, "latency_probe")
BARE = os.path.join(BUILD, "bare_sdl")


def cpu_ns(pid):
    """Time on the CPU in nanoseconds, from the scheduler (finer than ticks)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total


def main_wakeups(pid):
    """Times the main thread has gone to sleep and woken (its context switches)."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f if "ctxt_switches" in line)
    return sum(int(v) for v in fields.values())


def launch_times(cmd):
    """Milliseconds from launch to 'window-shown' and 'first-frame'."""
    start = time.monotonic() * 1000
    p = subprocess.run(cmd + ["--timing", "--quit-after-frames", "3"], capture_output=True, text=True, timeout=60)
    marks = dict(re.findall(r"^(window-shown|first-frame) ([0-9.]+)$", p.stderr, re.M))
    return {k: float(v) - start for k, v in marks.items()}


def peak_rss_mb(cmd):
    p = subprocess.run(["/usr/bin/time", "-v"] + cmd + ["--quit-after-frames", "90"],
                       capture_output=True, text=True, timeout=60)
    kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr).group(1))
    return kb / 1024


def cpu_over(cmd, setup=None, settle=3.5, seconds=10, during=None):
    """Scheduler milliseconds of CPU and the main thread's wakeups over `seconds`, after `setup`;
    `during(pid, seconds)`, when given, runs over those seconds."""
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if setup:
            setup(p.pid)
        an, aw = cpu_ns(p.pid), main_wakeups(p.pid)
        if during:
            during(p.pid, seconds)
        else:
            time.sleep(seconds)
        return (cpu_ns(p.pid) - an) / 1e6, main_wakeups(p.pid) - aw
    finally:
        p.kill()
        p.wait()


def window_origin(pid):
    return xwindow.origin(xwindow.find(pid))


BOARD4 = None  # the 4x4 board in the 450x800 window, as the layout puts it


def drag_back_and_forth(pid, seconds, swing=60):
    """Holds the button down on the 4x4 board's row 2 and swings the mouse
    `swing` room pixels either way, 60 moves a second, for `seconds` (0: it
    holds still); one xdotool process does it all, so its own cost stays out
    of the figure."""
    ox, oy = window_origin(pid)

    def to(rx, ry):
        x, y = BOARD4.point(rx, ry) if BOARD4 else (rx * 450 / 720, ry * 800 / 1280)
        return ox + round(x), oy + round(y)
    x0, y0 = to(350, 450)
    chain = ["mousemove", str(x0), str(y0), "mousedown", "1"]
    if swing == 0:  # held still, as a finger is: no motion at all
        subprocess.run(["xdotool"] + chain + ["sleep", str(seconds), "mouseup", "1"])
        return
    for i in range(int(seconds * 60)):
        phase = (i % 60) / 60
        dx = swing * (1 - abs(4 * phase - 2))  # a triangle wave, -swing..swing room pixels, once a second
        x, y = to(350 + dx, 450)
        chain += ["mousemove", str(x), str(y), "sleep", "0.0166"]
    subprocess.run(["xdotool"] + chain + ["mouseup", "1"])


BUTTONS = None  # the 4x4 card on the menu and START on its stage, in the 450x800 window


def press_start_on_4x4(pid, settle):
    """From the menu: the 4x4 card, then START; then `settle` seconds."""
    ox, oy = window_origin(pid)
    for i, (x, y) in enumerate(BUTTONS):
        subprocess.run(["xdotool", "mousemove", str(ox + int(x)), str(oy + int(y)), "click", "1"])
        time.sleep(0.4 if i == 0 else settle)


def probe(pid, steps, quiet, point=None):
    """Median and worst milliseconds from a drag's pointer step to the picture over the pointer."""
    wid = xwindow.find(pid)
    x, y = point or BOARD4.point(350, 450)
    out = subprocess.run([PROBE, wid, str(round(x)), str(round(y)), str(steps), "3", "0", str(quiet)],
                         capture_output=True, text=True).stdout
    m = re.search(r"median ([0-9.]+) ms, worst ([0-9.]+) ms", out)
    return (float(m.group(1)), float(m.group(2))) if m else (float("nan"), float("nan"))


def drag_latency(during_glide):
    """The game's input to pixels on a 4x4 board: over the first steps' glide
    (from 0.3 s after START, steps 20 ms apart), or over 1,000 steps after it."""
    p = subprocess.Popen([GAME], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        press_start_on_4x4(p.pid, settle=0.3 if during_glide else 6)
        return probe(p.pid, 120, 0) if during_glide else probe(p.pid, 1000, 40)
    finally:
        p.kill()
        p.wait()


def bare_latency():
    p = subprocess.Popen([BARE, "--reactive"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        return probe(p.pid, 1000, 40, point=(225, 400))
    finally:
        p.kill()
        p.wait()


def row(name, game, bare, unit):
    ratio = game / bare if bare else float("nan")
    print(f"{name:<44} {game:>9.1f} {bare:>9.1f} {ratio:>7.2f}  {unit}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY") and not shutil.which("Xvfb"):
        sys.exit("compare.py: needs a display or Xvfb")
    for exe in (GAME, BARE, PROBE):
        if not os.access(exe, os.X_OK):
            sys.exit(f"compare.py: {exe} is missing; build first (bash scripts/build.sh)")
    if not shutil.which("xdotool"):
        sys.exit("compare.py: needs xdotool")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    # The records and the puzzles left in progress go to a scratch folder, not the player's.
    with tempfile.TemporaryDirectory(prefix="quorvane-compare-") as scratch, \
            (contextlib.nullcontext() if os.environ.get("DISPLAY") else display.virtual("1280x1024x24")):
        os.environ["XDG_DATA_HOME"] = os.environ["XDG_STATE_HOME"] = scratch
        measure(args.runs)


def measure(runs):
    global BOARD4, BUTTONS
    stage = laid.layout(GAME, 450, 800, "st4b_room")
    BOARD4 = laid.Board(stage["board"], 200, 300, 4)
    BUTTONS = [laid.middle(laid.layout(GAME, 450, 800, "menu_room")["card_4x4"]), laid.middle(stage["start"])]

    figures = {}

    def add(key, who, value):
        figures.setdefault(key, {}).setdefault(who, []).append(value)

    soft, reactive = [BARE, "--software"], [BARE, "--reactive"]
    after_glide = lambda pid: press_start_on_4x4(pid, settle=6)  # noqa: E731
    for run in range(runs):
        for who, cmd in (("game", [GAME]), ("soft", soft), ("bare", [BARE])):
            t = launch_times(cmd)
            add("shown", who, t.get("window-shown", float("nan")))
            add("first", who, t.get("first-frame", float("nan")))
        for who, cmd in (("game", [GAME]), ("soft", soft)):
            add("rss", who, peak_rss_mb(cmd))
        for key, setup in (("menu", None), ("timer", after_glide)):
            ms, wakes = cpu_over([GAME], setup=setup)
            add(key, "game", ms)
            add(key + "_wakes", "game", wakes)
        ms, wakes = cpu_over(reactive)
        for key in ("menu", "timer"):
            add(key, "floor", ms)
            add(key + "_wakes", "floor", wakes)
        ms, _ = cpu_over([GAME], setup=lambda pid: press_start_on_4x4(pid, settle=0), seconds=3)
        add("start", "game", ms)
        for key, setup in (("drag_glide", lambda pid: press_start_on_4x4(pid, settle=0.3)), ("drag", after_glide)):
            ms, _ = cpu_over([GAME], setup=setup, seconds=3, during=drag_back_and_forth)
            add(key, "game", ms)
        ms, _ = cpu_over(reactive, seconds=3, during=drag_back_and_forth)
        for key in ("drag_glide", "drag"):
            add(key, "floor", ms)
        ms, _ = cpu_over([GAME], setup=after_glide, seconds=3,
                         during=lambda pid, secs: drag_back_and_forth(pid, secs, swing=0))
        add("held", "game", ms)
        for key, during in (("latency", False), ("latency_glide", True)):
            median, worst = drag_latency(during)
            add(key, "game", median)
            add(key + "_worst", "game", worst)
        median, worst = bare_latency()
        for key in ("latency", "latency_glide"):
            add(key, "floor", median)
            add(key + "_worst", "floor", worst)
        print(f"run {run + 1} of {runs} done", file=sys.stderr)

    med = {k: {w: statistics.median(v) for w, v in d.items()} for k, d in figures.items()}
    print(f"{'medians of ' + str(runs) + ' runs':<44} {'game':>9} {'floor':>9} {'ratio':>7}")
    print("against the bare software window (accelerated surface off):")
    row("  first frame presented after launch", med["first"]["game"], med["first"]["soft"], "ms")
    row("  window shown after launch", med["shown"]["game"], med["shown"]["soft"], "ms")
    row("  peak resident memory", med["rss"]["game"], med["rss"]["soft"], "MB")
    print("against the bare window that presents once per input:")
    row("  idle CPU, menu", med["menu"]["game"] / 10, med["menu"]["floor"] / 10, "ms of CPU a second")
    row("  idle CPU, stage with the timer", med["timer"]["game"] / 10, med["timer"]["floor"] / 10, "ms of CPU a second")
    row("  idle CPU, the 3 s after START", med["start"]["game"] / 3, med["timer"]["floor"] / 10, "ms of CPU a second")
    row("  main thread wakeups, menu", med["menu_wakes"]["game"] / 10, med["menu_wakes"]["floor"] / 10, "a second")
    row("  main thread wakeups, timer", med["timer_wakes"]["game"] / 10, med["timer_wakes"]["floor"] / 10, "a second")
    row("  CPU dragging a line, after the glide", med["drag"]["game"] / 3, med["drag"]["floor"] / 3, "ms of CPU a second")
    row("  CPU dragging a line, during the glide", med["drag_glide"]["game"] / 3, med["drag_glide"]["floor"] / 3,
        "ms of CPU a second")
    row("  CPU holding a line still", med["held"]["game"] / 3, med["drag"]["floor"] / 3, "ms of CPU a second")
    row("  input to pixels after the glide, median", med["latency"]["game"], med["latency"]["floor"], "ms")
    row("  input to pixels after the glide, worst", med["latency_worst"]["game"], med["latency_worst"]["floor"],
        "ms (of 1,000 steps)")
    row("  input to pixels during the glide, median", med["latency_glide"]["game"], med["latency"]["floor"], "ms")
    row("  input to pixels during the glide, worst", med["latency_glide_worst"]["game"],
        med["latency_worst"]["floor"], "ms (of 120 steps)")
    print("against the bare window on SDL's default renderer, for reference:")
    row("  first frame presented after launch", med["first"]["game"], med["first"]["bare"], "ms")
    glide, after = med["drag_glide"]["game"], med["drag"]["game"]
    print(f"a drag during the glide costs {glide / after if after else float('nan'):.2f}x one after it")


if __name__ == "__main__":
    main()
