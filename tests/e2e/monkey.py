"""A user who presses keys, clicks, drags and resizes at random.

Sooner or later that saves a file under some name, so the browser can write to its own directory only. Run as a
program, this file sets that up and executes the command in its arguments.
"""

import ctypes
import os
import random
import struct
import sys

from emulator import key_sequence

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
LEFT, RIGHT, DRAG = 0, 2, 32

# What Browser needs to start a program that can do no harm.
CONFINED = {"prefix": [sys.executable, "-B", __file__]}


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


def confine():
    """Makes everything but the current directory read-only, and every device unusable."""
    clone_newns, ms_bind, ms_rec, ms_private = 0x20000, 0x1000, 0x4000, 0x40000
    mount_setattr, at_fdcwd, at_recursive, read_only, no_devices = 442, -100, 0x8000, 1, 4
    libc = ctypes.CDLL(None)

    def set_attributes(path, flags, on, off):
        attributes = struct.pack("4Q", on, off, 0, 0)
        return libc.syscall(mount_setattr, at_fdcwd, path, flags, attributes, ctypes.c_size_t(len(attributes)))

    here = os.getcwdb()
    if (
        libc.unshare(clone_newns)
        or libc.mount(None, b"/", None, ms_rec | ms_private, None)
        or libc.mount(here, here, None, ms_bind, None)
        or set_attributes(b"/", at_recursive, read_only | no_devices, 0)
        or set_attributes(here, 0, 0, read_only)
    ):
        sys.exit("cannot confine the browser")
    os.chdir(here)


if __name__ == "__main__":
    confine()
    os.execv(sys.argv[1], sys.argv[1:])
