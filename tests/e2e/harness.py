"""Runs the real program on a pseudo-terminal, and works it as a user would.

    def test_the_file_menu_opens_an_address(start):
        browser = start("page.html", config={"mailaddr": "me@example.test"})
        browser.press("Alt-F", "o")
        browser.wait_for("Open URL")

press(), type() and the mouse wait until the program is idle, before and after, because a load swallows input.
While a load or a child program is meant to be running, use send(). Columns and rows count from 0.
"""

import collections
import fcntl
import os
import platform
import re
import select
import signal
import struct
import subprocess
import termios
import time
from pathlib import Path

from emulator import Screen, Stream, key_sequence

PROGRAM = Path(os.environ.get("QUORVEL_PROGRAM", Path(__file__).parents[2] / "build/quorvel")).resolve()
SANITIZED = b"__asan_init" in PROGRAM.read_bytes()

PATIENCE = 30
POLL_INTERVAL = 0.002
INPUT_PIECE = 256
PPOLL = {"x86_64": "271", "aarch64": "73"}[platform.machine()]
WRITES = {"x86_64": ("1", "20"), "aarch64": ("64", "66")}[platform.machine()]
LEFT, RIGHT, DRAG, WHEEL_UP, WHEEL_DOWN = 0, 2, 32, 64, 65

# Whether the program sleeps outside a write, in which system call, how often it has slept, and how many writes
# it has finished.
Activity = collections.namedtuple("Activity", "asleep call sleeps writes")


class Browser:
    """One run of the program. Under `directory`, which is also its current directory, it has a home and a
    temporary directory of its own.

    config        the settings, as a dict or as the file's text; without it the shipped file serves
    env           variables to add, or with None to remove; pauses take no time unless this says otherwise
    grants_size   whether the terminal obeys the program's request for another size
    prefix        a command that ends by executing the program, such as ["prlimit", "--fsize=4096"]
    watched       whether the screen follows the program's output, which takes most of a long test's time
    """

    def __init__(
        self, directory, *arguments, config=None, env=None, size=(80, 25), grants_size=False, prefix=(), watched=True
    ):
        self.directory = Path(directory)
        self.home = self.directory / "home"
        self.temp = self.directory / "temp"
        self.config_directory = self.home / ".config/quorvel"
        self.config_directory.mkdir(parents=True, exist_ok=True)
        self.temp.mkdir(exist_ok=True)
        if isinstance(config, dict):
            config = "".join(f"{key}={value}\n" for key, value in config.items())
        if config is not None:
            (self.config_directory / "QUORVEL.CFG").write_text(config)

        self.output = bytearray()
        self._watched = watched
        self.screen = Screen(*size, on_size_request=self._set_size if grants_size else lambda *_: None)
        self._stream = Stream(self.screen)
        self._master, self._slave = os.openpty()
        self._set_size(*size)
        self.first_terminal_settings = self.terminal_settings()
        self._exit_expected = False

        variables = {"PATH": os.environ["PATH"], "HOME": self.home, "TMPDIR": self.temp, "SHELL": "/bin/sh"}
        variables |= {"TERM": "xterm-256color", "QUORVEL_PAUSE_PERCENT": 0} | (env or {})
        self._stderr = open(os.memfd_create("stderr"), "a+b", buffering=0)
        self.process = subprocess.Popen(
            ["setsid", "--ctty", *map(str, (*prefix, PROGRAM, *arguments))],
            stdin=self._slave,
            stdout=self._slave,
            stderr=self._stderr,
            cwd=self.directory,
            env={name: str(value) for name, value in variables.items() if value is not None},
        )

    # The screen

    @property
    def lines(self):
        self._read_output()
        return self._shown_lines()

    @property
    def text(self):
        return "\n".join(self.lines)

    @property
    def cursor(self):
        """The cursor's column and row; None while it is hidden."""
        self._read_output()
        return None if self.screen.cursor.hidden else (self.screen.cursor.x, self.screen.cursor.y)

    def find(self, text):
        """The column and row at which the text first shows, once it does."""
        return self._wait_for(
            lambda: next(((line.index(text), y) for y, line in enumerate(self._shown_lines()) if text in line), None),
            repr(text),
            PATIENCE,
            on_screen=True,
        )

    def cell(self, *place):
        """The pyte character at a column and row, or at the start of a text."""
        column, row = self._locate(place)
        self._read_output()
        return self.screen.buffer[row][column]

    def colours(self, *place):
        """Foreground and background, such as ("bright white", "blue"). Yellow is "bright brown"."""
        cell = self.cell(*place)
        return cell.fg, cell.bg

    # Waiting

    def wait_for(self, wanted, description=None, timeout=PATIENCE):
        """Waits for a text or a compiled pattern to show, or for a function without arguments to give a true
        value, which is returned. Fails with a picture of the screen."""
        if isinstance(wanted, str):
            return self._wait_for(lambda: wanted in self._shown_text(), repr(wanted), timeout, on_screen=True)
        if isinstance(wanted, re.Pattern):
            return self._wait_for(lambda: wanted.search(self._shown_text()), repr(wanted.pattern), timeout, True)
        return self._wait_for(wanted, description, timeout)

    def _wait_for(self, wanted, description, timeout, on_screen=False):
        # A text is looked for only on a screen that the program has finished drawing: found at the top of a
        # half-drawn one, it would pass for a screen whose lower part is still the old one.
        deadline = time.monotonic() + timeout
        while True:
            hopeless = self.process.poll() is not None or time.monotonic() > deadline
            if on_screen:
                drawn = self._read_drawn_output()
            else:
                self._read_output()
                drawn = True
            if (drawn or hopeless) and (result := wanted()):
                return result
            assert not hopeless, f"waited in vain for {description or 'a condition'}\n{self.picture()}"
            if not on_screen:
                self._read_output(POLL_INTERVAL)

    def wait_until_gone(self, text):
        self._wait_for(lambda: text not in self._shown_text(), f"{text!r} to go", PATIENCE, on_screen=True)

    def settle(self):
        """Waits until the program has read all input and sleeps on the terminal alone, or has ended. The screen
        is then complete, so this is also the moment to assert that something is not on it."""
        self.wait_for(lambda: self.process.poll() is not None or self._is_idle(), "the program to be idle")
        self._read_output()
        return self

    def wait_for_exit(self):
        """The exit status."""
        self._exit_expected = True
        self.wait_for(lambda: self.process.poll() is not None, "the program to end")
        self._read_output()
        return self.process.returncode

    # Input

    def send(self, data):
        """Sends text or bytes now, whatever the program is doing. See key_sequence()."""
        data = data.encode() if isinstance(data, str) else data
        while data:
            self.wait_for(lambda: select.select([], [self._master], [], 0)[1], "room for input")
            # A piece ends between two sequences: after a pause, half of one would pass for the Esc key.
            last_escape = data.rfind(b"\x1b", 1, INPUT_PIECE + 1)
            end = last_escape if len(data) > INPUT_PIECE and last_escape > 0 else INPUT_PIECE
            data = data[os.write(self._master, data[:end]) :]

    def type(self, text):
        self.settle().send(text)
        self.settle()

    def press(self, *keys, wait=True):
        """Presses named keys. With wait=False the last one may start something that does not end by itself."""
        for key in keys:
            self.settle().send(key_sequence(key))
        if wait:
            self.settle()

    def mouse(self, *steps):
        """Sends (button, column, row, is_down) steps in one piece."""
        self.type("".join(f"\x1b[<{button};{x + 1};{y + 1}{'M' if down else 'm'}" for button, x, y, down in steps))

    def click(self, *place, button=LEFT, times=1):
        """Clicks at a column and row, or on a text."""
        column, row = self.settle()._locate(place)
        self.mouse(*[(button, column, row, True), (button, column, row, False)] * times)

    def follow(self, text):
        """Activates the link that shows this text."""
        self.click(text, times=2)

    def open(self, address):
        """Opens an address in a new window."""
        self.press("F3")
        self.type(f"{address}\r")

    def messages(self):
        """As much of the Messages window as the whole screen can show."""
        self.press("Alt-M", "F5")
        text = self.text
        self.press("F5", "Esc")
        return text

    def drag(self, start, end):
        self.mouse((LEFT, *start, True), (LEFT + DRAG, *end, True), (LEFT, *end, False))

    def resize(self, columns, rows):
        self.settle()._set_size(columns, rows)
        self.settle()

    def hang_up(self):
        """Takes the terminal away, as closing its window does."""
        os.close(self._master)
        self._master = None

    def exit(self):
        """Leaves by Alt-X, and gives the exit status."""
        self.press("Alt-X")
        return self.wait_for_exit()

    # The process

    @property
    def stderr(self):
        """What reached the real standard error."""
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def temporary_files(self):
        """Not the files by which copies of the program are counted, which stay for the next one."""
        return sorted(path for path in self.temp.rglob("*") if path.is_file() and path.name != "quorvel-copies")

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.process.pid}/fd"))

    def free_heap(self):
        """As the status line shows it."""
        return int(self.settle().lines[-1].split()[-1])

    def terminal_settings(self):
        return termios.tcgetattr(self._slave)

    def picture(self):
        status = self.process.poll()
        state = "running" if status is None else f"ended with status {status}"
        return "\n".join([*(f"|{line}|" for line in self.lines), f"The program is {state}.", self.stderr])

    def close(self):
        """Ends the program, and fails if it crashed, ended unasked or left a sanitizer's report."""
        try:
            if not self._exit_expected:
                self.process.terminate()
                assert self.wait_for_exit() in (0, 128 + signal.SIGTERM), self.picture()
            assert not re.search("Sanitizer|runtime error:", self.stderr), self.picture()
        finally:
            self.process.kill()
            self.process.wait()
            self._stderr.close()
            os.close(self._slave)
            if self._master is not None:
                self.hang_up()

    def _locate(self, place):
        return self.find(*place) if isinstance(place[0], str) else place

    def _set_size(self, columns, rows):
        self.screen.resize(rows, columns)
        self.screen.margins = None
        fcntl.ioctl(self._master, termios.TIOCSWINSZ, struct.pack("4H", rows, columns, 0, 0))

    def _read_output(self, patience=0):
        """Reads what has come, after waiting up to `patience` seconds for the first of it; tells whether any did."""
        arrived = False
        while select.select([] if self._master is None else [self._master], [], [], patience)[0]:
            data = os.read(self._master, 65536)
            self.output += data
            if self._watched:
                self._stream.feed(data)
            patience = 0
            arrived = True
        return arrived

    def _shown_lines(self):
        cells = self.screen.buffer
        return ["".join(cells[y][x].data for x in range(self.screen.columns)) for y in range(self.screen.lines)]

    def _shown_text(self):
        return "\n".join(self._shown_lines())

    def _read_drawn_output(self):
        """Reads what the program writes for a moment, and tells whether that ends with a whole screen: the
        program slept outside a write all the while, or it finished no write and nothing came."""
        before = self._activity()
        arrived = self._read_output(POLL_INTERVAL)
        after = self._activity()
        if before is None or after is None:
            return False
        asleep = before.asleep and before == after
        quiet = not arrived and before.writes == after.writes
        return asleep or quiet

    def _activity(self):
        """What the program does, or None once it has gone."""
        try:
            status = Path(f"/proc/{self.process.pid}/status").read_text()
            call = Path(f"/proc/{self.process.pid}/syscall").read_text().split()[0]
            io = Path(f"/proc/{self.process.pid}/io").read_text()
        except OSError:
            return None
        state = re.search(r"^State:\s*(\S)", status, re.M)[1]
        return Activity(
            asleep=state in "SD" and call != "running" and call not in WRITES,
            call=call,
            sleeps=re.search(r"^voluntary_ctxt_switches:\s*(\d+)", status, re.M)[1],
            writes=re.search(r"^syscw:\s*(\d+)", io, re.M)[1],
        )

    def _is_idle(self):
        # In this order: a program that sleeps after its input and signals have gone has also dealt with them.
        if select.select([self._slave], [], [], 0)[0]:
            return False
        try:
            signalled = re.search(r"Pnd:\s*0*[1-9a-f]", Path(f"/proc/{self.process.pid}/status").read_text())
            call = Path(f"/proc/{self.process.pid}/syscall").read_text().split()
        except OSError:
            return False
        return not signalled and call[0] == PPOLL and int(call[2], 16) == 1
