"""Named checks counted as they pass or fail; a failure is printed with
what was seen, and the count ends the test as "N passed, M failed"."""


class Checks:
    def __init__(self):
        self.passes = self.fails = 0

    def __call__(self, name, ok, detail=""):
        if ok:
            self.passes += 1
        else:
            self.fails += 1
            print(f"FAILED: {name}" + (f": {detail}" if detail else ""))
        return ok

    def status(self):
        """Prints the count; the test's exit status."""
        print(f"{self.passes} passed, {self.fails} failed")
        return 1 if self.fails else 0
