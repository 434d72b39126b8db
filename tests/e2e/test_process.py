"""The process: how it starts without a terminal, and what every way of ending leaves behind."""

import os
import signal
import subprocess

import pytest

from emulator import ALT_SENDS_ESCAPE, ALTERNATE_SCREEN, MOUSE_REPORTS
from harness import PROGRAM, SANITIZED


@pytest.fixture(autouse=True)
def page(tmp_path):
    (tmp_path / "page.html").write_text("<p>Some words.")


@pytest.fixture
def reading(start):
    """A browser that shows a page, and so has temporary files."""
    browser = start("page.html")
    assert browser.temporary_files()
    assert {ALT_SENDS_ESCAPE, ALTERNATE_SCREEN, MOUSE_REPORTS} <= browser.screen.private_modes
    return browser


def assert_left_in_order(browser):
    assert browser.terminal_settings() == browser.first_terminal_settings
    assert not {ALT_SENDS_ESCAPE, ALTERNATE_SCREEN, MOUSE_REPORTS} & browser.screen.private_modes
    assert browser.cursor is not None
    assert browser.temporary_files() == []


def test_without_a_terminal_there_is_one_line_and_a_failure():
    result = subprocess.run([PROGRAM], stdin=subprocess.DEVNULL, capture_output=True, text=True, check=False)
    assert (result.returncode, result.stdout, result.stderr.count("\n")) == (1, "", 1)
    assert "terminal" in result.stderr


@pytest.mark.parametrize("term", ["dumb", "no-such-terminal", None])
def test_a_terminal_that_cannot_serve_is_refused(start, term):
    browser = start(env={"TERM": term})
    assert browser.wait_for_exit() == 1
    assert "TERM" in browser.stderr
    assert_left_in_order(browser)


@pytest.mark.parametrize("debugen", ["OFF", "ON"])
def test_exit_leaves_everything_in_order(start, debugen):
    browser = start("page.html", "page.html", config={"debugen": debugen})
    assert browser.temporary_files()
    assert (browser.exit(), browser.stderr) == (0, "")
    assert_left_in_order(browser)


def test_a_terminal_left_in_the_high_mode_gets_its_size_back(start):
    browser = start("/VHIGH", grants_size=True)
    assert len(browser.lines) == 50
    browser.process.terminate()
    browser.wait_for_exit()
    assert len(browser.lines) == 25


@pytest.mark.parametrize("number, keys", [(signal.SIGTERM, []), (signal.SIGHUP, ["F3"])])
def test_a_signal_leaves_everything_in_order(reading, number, keys):
    reading.press(*keys)
    reading.process.send_signal(number)
    assert reading.wait_for_exit() == 128 + number
    assert_left_in_order(reading)


def test_a_signal_during_the_shell_ends_the_shell_too(reading):
    reading.press("Ctrl-F10", wait=False)
    reading.wait_for(lambda: reading.terminal_settings() == reading.first_terminal_settings, "the shell")
    reading.send("trap '' HUP; stty -echo; echo $$ >shell.pid; echo is $((6 * 7))\n")
    reading.wait_for("is 42")
    reading.process.terminate()
    assert reading.wait_for_exit() == 128 + signal.SIGTERM
    assert_left_in_order(reading)
    with pytest.raises(ProcessLookupError):
        os.kill(int((reading.directory / "shell.pid").read_text()), 0)


def test_a_vanished_terminal_ends_the_program(reading):
    reading.hang_up()
    assert reading.wait_for_exit() == 128 + signal.SIGHUP
    assert reading.temporary_files() == []


def test_a_fatal_stop_shows_its_line_then_cleans_up_and_repeats_it(start):
    line = "quorvel:  breakout( ) called from:  URLoader( )."
    browser = start("page.html", "missing.html", config={"errorhtml": "gone.html"}, wait=False)
    assert browser.wait_for_exit() == 83
    # What told why comes first: the error page is missing too.
    *why, last = browser.stderr.splitlines()
    assert last == line + "  Program terminating . . ."
    assert why and "gone.html" in why[-1]
    assert_left_in_order(browser)

    start("missing.html", env={"QUORVEL_PAUSE_PERCENT": None}, wait=False).wait_for(line)


@pytest.mark.skipif(SANITIZED, reason="the sanitizers bring their own heap")
def test_a_full_heap_is_a_fatal_stop_whose_line_outlives_the_screen(start):
    for size in range(512, 0, -32):
        browser = start("page.html", env={"QUORVEL_HEAP_KIB": size})
        browser.process.terminate()
        if browser.wait_for_exit() != 128 + signal.SIGTERM:
            break
    assert browser.wait_for_exit() == 111
    assert browser.stderr.count("Program terminating") == 1
    assert_left_in_order(browser)
