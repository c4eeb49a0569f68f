#!/usr/bin/env python3
"""Measures the game against a bare SDL2 program, side by side, under Xvfb.

For each program, over several runs (medians printed):
  - time from launch to the window being shown, and to the first frame
    presented, against the bare program twice: with SDL's default renderer
    and with the software renderer the game picks on a machine like this
    (the fair floor; its ratio is the headline)
  - peak resident memory (from /usr/bin/time -v)
  - CPU used over 10 seconds idle (utime + stime from /proc, in clock ticks,
    and the scheduler's own count from /proc/PID/task/*/schedstat), and how
    often the main thread woke (its context switches): on the menu, and on a
    4x4 stage with the puzzle timer running
  - CPU used over 10 seconds while the mouse, its button down, drags back
    and forth over a 4x4 board's row (the line follows it); the bare program
    gets the same motion over its window
  - CPU used over 3 seconds with a line held still, button down, against
    dragging it for as long
  - input to pixels: a drag's pointer step to the window's next presented
    picture, from the X server's damage events (build/latency_probe)

Run from the project's root after building:  python3 scripts/compare.py [--runs N]
It starts its own Xvfb (xvfb-run) and needs xdotool to press START.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests"))
import laid  # noqa: E402
BUILD = os.environ.get("QUORVANE_BUILD", os.path.join(ROOT, "build"))  # another build to measure
GAME = os.path.join(BUILD, "quorvane")
PROBE = os.path.join(BUILD, "latency_probe")
BARE = os.path.join(BUILD, "bare_sdl")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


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


def idle_ticks(cmd, setup=None, settle=3.5, seconds=10, during=None):
    """CPU ticks, scheduler milliseconds and the main thread's wakeups over `seconds`, after `setup`;
    `during(pid, seconds)`, when given, runs over those seconds."""
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        if setup:
            setup(p.pid)
        a, an, aw = cpu_ticks(p.pid), cpu_ns(p.pid), main_wakeups(p.pid)
        if during:
            during(p.pid, seconds)
        else:
            time.sleep(seconds)
        return cpu_ticks(p.pid) - a, (cpu_ns(p.pid) - an) / 1e6, main_wakeups(p.pid) - aw
    finally:
        p.kill()
        p.wait()


def window_origin(pid):
    wid = subprocess.run(["xdotool", "search", "--sync", "--pid", str(pid)], capture_output=True,
                         text=True).stdout.split()[0]
    geo = dict(re.findall(r"(\w+)=(\d+)", subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                                          capture_output=True, text=True).stdout))
    return int(geo["X"]), int(geo["Y"])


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


def press_start_on_4x4(pid):
    """From the menu: the 4x4 button, then START, where the layout puts them in the 450x800 window."""
    ox, oy = window_origin(pid)
    menu = laid.layout(GAME, 450, 800, "menu_room")
    stage = laid.layout(GAME, 450, 800, "st4b_room")
    for box in (menu["card_4x4"], stage["start"]):
        x, y = laid.middle(box)
        subprocess.run(["xdotool", "mousemove", str(ox + int(x)), str(oy + int(y)), "click", "1"])
        time.sleep(0.4)


def drag_latency():
    """Median and worst milliseconds from a drag's pointer step to the picture."""
    p = subprocess.Popen([GAME], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        press_start_on_4x4(p.pid)
        time.sleep(5)
        wid = subprocess.run(["xdotool", "search", "--sync", "--pid", str(p.pid)], capture_output=True,
                             text=True).stdout.split()[0]
        x, y = BOARD4.point(350, 450)
        out = subprocess.run([PROBE, wid, str(round(x)), str(round(y)), "200", "3", "0"], capture_output=True,
                             text=True).stdout
        m = re.search(r"median ([0-9.]+) ms, worst ([0-9.]+) ms", out)
        return (float(m.group(1)), float(m.group(2))) if m else (float("nan"), float("nan"))
    finally:
        p.kill()
        p.wait()


def row(name, game, bare, unit):
    ratio = game / bare if bare else float("nan")
    print(f"{name:<34} {game:>10.1f} {bare:>10.1f} {ratio:>8.2f}  {unit}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("compare.py: needs a display or xvfb-run")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    for exe in (GAME, BARE):
        if not os.access(exe, os.X_OK):
            sys.exit(f"compare.py: {exe} is missing; build first (bash scripts/build.sh)")
    if not shutil.which("xdotool"):
        sys.exit("compare.py: needs xdotool")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    # The records and the puzzles left in progress go to a scratch folder, not the player's.
    scratch = tempfile.mkdtemp(prefix="quorvane-compare-")
    os.environ["XDG_DATA_HOME"] = os.environ["XDG_STATE_HOME"] = scratch
    global BOARD4
    BOARD4 = laid.Board(laid.layout(GAME, 450, 800, "st4b_room")["board"], 200, 300, 4)

    keys = ("shown", "first", "rss", "menu", "timer", "menu_ms", "timer_ms", "menu_wakes", "timer_wakes", "drag",
            "drag_ms", "held_ms", "swung_ms", "latency", "latency_worst")
    figures = {k: {"game": [], "bare": [], "soft": []} for k in keys}
    for run in range(args.runs):
        for who, cmd in (("game", [GAME]), ("bare", [BARE]), ("soft", [BARE])):
            env = dict(os.environ, SDL_RENDER_DRIVER="software") if who == "soft" else None
            if env:
                os.environ["SDL_RENDER_DRIVER"] = "software"
            t = launch_times(cmd)
            figures["shown"][who].append(t.get("window-shown", float("nan")))
            figures["first"][who].append(t.get("first-frame", float("nan")))
            if who != "soft":
                figures["rss"][who].append(peak_rss_mb(cmd))
            os.environ.pop("SDL_RENDER_DRIVER", None)
        # On the stage, after the first-steps hint's few glides (then it rests).
        for key, setup in (("menu", None), ("timer", lambda pid: (press_start_on_4x4(pid), time.sleep(5)))):
            ticks, ms, wakes = idle_ticks([GAME], setup=setup)
            figures[key]["game"].append(ticks)
            figures[key + "_ms"]["game"].append(ms)
            figures[key + "_wakes"]["game"].append(wakes)
        ticks, ms, wakes = idle_ticks([BARE])
        for key in ("menu", "timer"):
            figures[key]["bare"].append(ticks)
            figures[key + "_ms"]["bare"].append(ms)
            figures[key + "_wakes"]["bare"].append(wakes)
        for who, cmd, setup in (("game", GAME, lambda pid: (press_start_on_4x4(pid), time.sleep(1.5))),
                                ("bare", BARE, None)):
            ticks, ms, _ = idle_ticks([cmd], setup=setup, during=drag_back_and_forth)
            figures["drag"][who].append(ticks)
            figures["drag_ms"][who].append(ms)
        # A line held still, then swung, for 3 seconds each.
        for key, swing in (("held_ms", 0), ("swung_ms", 60)):
            _, ms, _ = idle_ticks([GAME], setup=lambda pid: (press_start_on_4x4(pid), time.sleep(5)), seconds=3,
                               during=lambda pid, secs, swing=swing: drag_back_and_forth(pid, secs, swing))
            figures[key]["game"].append(ms)
        if os.access(PROBE, os.X_OK):
            median, worst = drag_latency()
            figures["latency"]["game"].append(median)
            figures["latency_worst"]["game"].append(worst)
        print(f"run {run + 1} of {args.runs} done", file=sys.stderr)

    med = {k: {w: statistics.median(v) if v else float("nan") for w, v in d.items()} for k, d in figures.items()}
    print(f"{'medians of ' + str(args.runs) + ' runs':<34} {'game':>10} {'bare SDL':>10} {'ratio':>8}")
    row("first frame, against the bare software program", med["first"]["game"], med["first"]["soft"], "ms")
    row("window shown after launch", med["shown"]["game"], med["shown"]["bare"], "ms")
    row("first frame presented", med["first"]["game"], med["first"]["bare"], "ms")
    row("peak resident memory", med["rss"]["game"], med["rss"]["bare"], "MB")
    row("idle CPU, menu, 10 s", med["menu"]["game"], med["menu"]["bare"], f"ticks of 1/{TICKS} s")
    row("idle CPU, stage with timer, 10 s", med["timer"]["game"], med["timer"]["bare"], f"ticks of 1/{TICKS} s")
    row("  the same from the scheduler, menu", med["menu_ms"]["game"], med["menu_ms"]["bare"], "ms of CPU in 10 s")
    row("  the same from the scheduler, timer", med["timer_ms"]["game"], med["timer_ms"]["bare"], "ms of CPU in 10 s")
    row("main thread wakeups, menu, 10 s", med["menu_wakes"]["game"], med["menu_wakes"]["bare"], "context switches")
    row("main thread wakeups, timer, 10 s", med["timer_wakes"]["game"], med["timer_wakes"]["bare"], "context switches")
    row("CPU while dragging a line, 10 s", med["drag_ms"]["game"], med["drag_ms"]["bare"], "ms of CPU in 10 s")
    for k in ("menu", "timer", "drag"):
        pct = med[k + "_ms"]["game"] / 10000 * 100
        print(f"  game {k}: {pct:.2f}% of one core (scheduler time)")
    held, swung = med["held_ms"]["game"], med["swung_ms"]["game"]
    print(f"  game, a drag's pointer step to its picture: median {med['latency']['game']:.2f} ms, "
          f"worst {med['latency_worst']['game']:.2f} ms (medians over the runs)")
    print(f"  game, a line held still 3 s: {held:.1f} ms of CPU, {100 * held / swung if swung else float('nan'):.0f}% "
          f"of dragging it ({swung:.1f} ms)")


if __name__ == "__main__":
    main()
