"""What the window tests and the scripts that drive the game share:

- `display`: a virtual X display of its own for each test, on a free number;
- `xwindow`: the game launched in a window on it, found, driven with xdotool
  and grabbed as pixels;
- `laid`: where the runner lays the parts of a screen out.

A test in tests/ imports it as `harness`; scripts/harness is a link to this
folder, so a script in scripts/ imports the same package the same way.
"""
