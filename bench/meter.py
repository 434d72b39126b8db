"""Measures processes: their processor time to the nanosecond, and their peak memory.

A process is held just before it executes the program, and its time counts from there. Otherwise the launcher's
share would be on both sides of every ratio, and pull it towards 1.
"""

import ctypes
import os
import re
import signal
import subprocess
import time
from pathlib import Path

from harness import Browser

HOLD = ["sh", "-c", 'kill -STOP $$ && exec "$@"', "sh"]


class Meter:
    """For a child that was started behind HOLD. It lets the child go."""

    def __init__(self, process):
        self._pid = process.pid
        self._clock = ctypes.c_int()
        os.waitid(os.P_PID, self._pid, os.WSTOPPED)
        assert ctypes.CDLL(None).clock_getcpuclockid(self._pid, ctypes.byref(self._clock)) == 0
        self._start = time.clock_gettime(self._clock.value)
        os.kill(self._pid, signal.SIGCONT)

    @property
    def seconds(self):
        return time.clock_gettime(self._clock.value) - self._start

    @property
    def peak_mib(self):
        """Unlike the figure of getrusage(), this one starts afresh when the program is executed."""
        return int(re.search(r"VmHWM:\s*(\d+) kB", Path(f"/proc/{self._pid}/status").read_text())[1]) / 1024


class MeteredBrowser(Browser):
    """Is idle, with its first page or dialog on the screen, once it has been made."""

    def __init__(self, directory, address, **options):
        super().__init__(directory, address, prefix=HOLD, **options)
        self.meter = Meter(self.process)
        self.settle()

    def __enter__(self):
        return self

    def __exit__(self, *error):
        self.close()

    def expect(self, text):
        assert text in self.text, f"expected {text!r}\n{self.picture()}"

    def seconds_for(self, keys):
        """Each key is answered, down to the painting, before the next is pressed."""
        before = self.meter.seconds
        self.press(*keys)
        return self.meter.seconds - before


def seconds_of(*command):
    """The processor time of a command, whose output is dropped."""
    process = subprocess.Popen([*HOLD, *command], stdout=subprocess.DEVNULL)
    meter = Meter(process)
    os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
    seconds = meter.seconds
    assert process.wait() == 0, f"{command[0]} failed"
    return seconds


def in_turns(rounds, *sides):
    """Every result of each function. They take turns, so that a busy spell of the machine falls on all alike."""
    return list(zip(*([side() for side in sides] for _ in range(rounds))))
