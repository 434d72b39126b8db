"""A user who presses keys, clicks, drags and resizes at random. Sooner or later that saves a file under some name or
opens the shell, so start the browser with CONFINED and harmless_children()."""

import random
import sys
from pathlib import Path

from emulator import key_sequence
from harness import DRAG, LEFT, RIGHT

KEYS = [
    *"Up Down Left Right Home End PgUp PgDn Ins Del Backspace Space Shift-Tab Shift-Left Shift-Down Ctrl-Right".split(),
    *"Ctrl-PgDn Ctrl-Y F1 F2 F3 Shift-F3 Alt-F3 F4 Alt-F4 F5 Alt-F5 F6 F7 F9 F10 Ctrl-F10".split(),
    *(f"Alt-{letter}" for letter in "ABCDEFGHLMNOPRSTUVW123"),
    *"hjklz179acdot./*é",
    *["Enter", "Tab", "j"] * 8,
    *["Esc"] * 4,
]
# Chance alone seldom gets out of a dialog and as far as a link, so some input is a whole errand.
ERRANDS = ["Enter"] * 8 + ["Enter a Alt-O", "Enter Alt-S", "h", "Alt-R", "Alt-G Up Enter", "Alt-W l", "Alt-W t", "F9"]
SIZES = [(80, 25)] * 4 + [(80, 24), (1, 1), (5, 3), (21, 9), (40, 12), (132, 43), (500, 4), (12, 120), (500, 120)]

CONFINED = {"prefix": [sys.executable, "-B", Path(__file__).with_name("confine.py")]}


def harmless_children(directory):
    """The environment in which the shell and the viewer end at once."""
    (directory / "bin").mkdir()
    (directory / "bin/RURURER").symlink_to("/bin/true")
    return {"SHELL": "/bin/true", "PATH": f"{directory}/bin:/usr/bin:/bin"}


def keys(names):
    # The byte behind Esc spares the program the wait for the rest of a sequence.
    return "".join("\x1b\0" if name == "Esc" else key_sequence(name) for name in names.split())


class Monkey:
    def __init__(self, seed):
        self.random = random.Random(seed)

    def play(self, browser, steps):
        """Gives the number of steps that remain when it has hit on Exit."""
        while steps > 0 and browser.process.poll() is None:
            # Some input comes in bursts, and so meets a load under way.
            burst = self.random.choice([1, 1, 1, 2, 10])
            if self.random.random() < 0.02:
                browser.resize(*self.random.choice(SIZES))
            if self.random.random() < 0.2:
                browser.type(keys("Esc " * 3 + "j " * self.random.randrange(32) + self.random.choice(ERRANDS)))
            browser.send("".join(self.key_or_mouse(browser.screen) for _ in range(burst)))
            browser.settle()
            steps -= burst
        return steps

    def key_or_mouse(self, screen):
        if self.random.random() < 0.75:
            return keys(self.random.choice(KEYS))

        button = self.random.choice([LEFT] * 15 + [RIGHT])
        start = end = self.place(screen)
        reports = f"\x1b[<{button};{start}M"
        if self.random.random() < 0.4:
            end = self.place(screen)
            reports += f"\x1b[<{button + DRAG};{end}M"
        return f"{reports}\x1b[<{button};{end}m" * self.random.choice([1, 1, 2])

    def place(self, screen):
        """Often on the edge of the desktop, where the frames are."""
        column, row = self.random.randint(1, screen.columns), self.random.randint(1, screen.lines)
        column = self.random.choice([column] * 4 + [screen.columns])
        row = self.random.choice([row] * 6 + [2, max(screen.lines - 1, 1)])
        return f"{column};{row}"
