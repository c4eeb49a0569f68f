"""A virtual X display (Xvfb) of a test's own, on the first free number.

Each number is tried by starting Xvfb on it: the server takes the number's
lock file and its sockets itself, and exits at once when another server
has any of them, so two tests (or any other X server on the machine) never
share a display, however many start at once. The numbers are tried from
QUORVANE_TEST_DISPLAY (a number, with or without its colon) upward, or from
:10 upward when it is not set. The server tells when it is ready the way X
servers tell the program that started them: by SIGUSR1.

    with display.virtual("1280x1024x24") as name:   # DISPLAY is set inside
        ...
"""
import contextlib
import os
import signal
import subprocess
import tempfile
import time

FIRST = 10    # the first number tried when QUORVANE_TEST_DISPLAY is not set
TRIES = 200   # numbers tried before giving up
READY_S = 20  # seconds a server may take to become ready


def first_number():
    value = os.environ.get("QUORVANE_TEST_DISPLAY", "").strip()
    if not value:
        return FIRST
    number = value[1:] if value.startswith(":") else value
    if not number.isdigit() or int(number) > 65535:
        raise SystemExit(f"QUORVANE_TEST_DISPLAY must be a display number such as 42 or :42, not '{value[:40]}'")
    return int(number)


def _start(number, screen, log, ready):
    """Xvfb on :number, ready; None when the number is taken. `ready` fills
    as SIGUSR1 comes."""
    del ready[:]
    # SIGUSR1 ignored in the server is what asks it to signal when ready;
    # -noreset keeps it from starting over (and signalling again) when its
    # last client leaves.
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                              stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                              preexec_fn=lambda: signal.signal(signal.SIGUSR1, signal.SIG_IGN))
    deadline = time.monotonic() + READY_S
    while not ready:
        if server.poll() is not None:
            return None
        if time.monotonic() > deadline:
            server.kill()
            server.wait()
            raise RuntimeError(f"Xvfb on :{number} was not ready after {READY_S} s")
        time.sleep(0.01)
    return server


@contextlib.contextmanager
def virtual(screen="1280x1024x24"):
    """A fresh Xvfb with one screen of `screen` (WIDTHxHEIGHTxDEPTH); its name
    (":N") is yielded and set as DISPLAY until the block ends, then the
    server is stopped and DISPLAY put back."""
    start = first_number()
    ready = []
    # Caught, not ignored, while the server runs: a program started meanwhile
    # gets SIGUSR1's default as usual.
    earlier_handler = signal.signal(signal.SIGUSR1, lambda *_: ready.append(True))
    try:
        with tempfile.TemporaryFile() as log:
            server = None
            for number in range(start, min(start + TRIES, 65536)):
                server = _start(number, screen, log, ready)
                if server:
                    break
            if not server:
                log.seek(0)
                raise RuntimeError(f"no free X display from :{start} to :{start + TRIES - 1}; the last server "
                                   "said:\n" + log.read().decode(errors="replace")[-2000:])
        earlier = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = f":{number}"
        try:
            yield f":{number}"
        finally:
            if earlier is None:
                os.environ.pop("DISPLAY", None)
            else:
                os.environ["DISPLAY"] = earlier
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
    finally:
        signal.signal(signal.SIGUSR1, earlier_handler)
