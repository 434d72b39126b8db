"""The terminal: keys, mouse, glyphs, colours and sizes."""

import re
from pathlib import Path

import pytest

from emulator import MOUSE_REPORTS
from harness import SANITIZED

CLOCK = re.compile(r"\d\d:\d\d:\d\d")


@pytest.mark.parametrize(
    "term, f3, shift_f3, home, backspace",
    [
        ("xterm-256color", "\x1bOR", "\x1b[1;2R", "\x1b[H", "\x7f"),
        ("tmux-256color", "\x1bOR", "\x1b[1;2R", "\x1b[1~", "\x7f"),
        ("linux", "\x1b[[C", "\x1b[28~", "\x1b[1~", "\x7f"),
        ("vt100", "\x1bOR", "\x1bO2R", "\x1bOH", "\b"),
    ],
)
def test_keys_work_as_each_terminal_sends_them(start, term, f3, shift_f3, home, backspace):
    browser = start(env={"TERM": term})
    browser.type(shift_f3)
    browser.wait_for("Open Local")
    browser.press("Esc")
    assert "Open Local" not in browser.text

    browser.type(f"{f3}second!{backspace}\x1b[200~{home}first-")
    column, row = browser.find("first-second ")
    assert browser.cursor == (column + len("first-"), row)


def test_the_terminal_driver_acts_on_no_control_key(start):
    browser = start()
    browser.press("Ctrl-C", "Ctrl-\\", "Ctrl-Z", "Ctrl-S", "Alt-F")
    browser.wait_for("Dos Shell")


@pytest.mark.parametrize("locale", [None, "POSIX", "xx_XX.ISO-8859-1"])
def test_letters_and_frames_are_utf8_whatever_the_locale(start, locale):
    browser = start(env={"LC_ALL": locale})
    browser.press("F3")
    browser.type("Größe€½")
    browser.wait_for("Größe½")
    browser.wait_for("╔═")


def test_no_byte_of_a_document_reaches_the_terminal_as_a_control_code(start, tmp_path):
    (tmp_path / "page.html").write_bytes(b"<title>t\x1b]0;title\x07</title><pre>a\x1b[41mb\x9b41mc\x0e\x07 end</pre>")
    browser = start("page.html")
    assert browser.colours(" end") == browser.colours("41m")
    assert not re.search(rb"\x07|\x0e|\xc2\x9b|\x1b\]0", browser.output)


def test_bright_text_is_bold_where_the_terminal_has_eight_colours(start):
    def frame_corner(term):
        browser = start(env={"TERM": term})
        browser.press("F3")
        corner = browser.cell("╔")
        return corner.fg, corner.bg, corner.bold

    assert frame_corner("xterm-256color") == frame_corner("xterm") == ("bright white", "white", False)
    assert frame_corner("screen") == ("white", "white", True)


def test_with_256_colours_none_is_taken_from_the_users_theme(start):
    assert not re.search(rb"\x1b\[(3|4|9|10)[0-7]m", start().output)


def test_the_menu_bar_stands_out_without_colours(start):
    browser = start(env={"TERM": "vt100"})
    assert browser.cell("File").reverse
    assert not browser.cell("Messages").reverse


def test_the_mouse_drags_and_double_clicks_beyond_column_223(start):
    browser = start(size=(500, 40))
    column, row = browser.find("Messages")
    browser.drag((column, row), (column, row - 10))
    assert browser.find("Messages") == (column, row - 10)
    browser.click("Messages", times=2)
    assert browser.find("Messages") == (column, 1)


@pytest.mark.parametrize("setting, reported", [("YES", True), ("NO", False)])
def test_the_mouse_is_left_to_the_terminal_unless_it_is_used(start, setting, reported):
    assert (MOUSE_REPORTS in start(config={"mouse": setting}).screen.private_modes) == reported


def test_a_resized_terminal_is_laid_out_anew_even_under_a_dialog(start):
    browser = start()
    browser.press("F3")
    for columns, rows in [(132, 43), (500, 120), (80, 24)]:
        browser.resize(columns, rows)
        lines = browser.lines
        assert CLOCK.search(lines[0][-10:]), browser.picture()
        assert lines[-1].rstrip()[-1].isdigit() and len(lines[-1].rstrip()) >= columns - 2, browser.picture()
    browser.wait_for("Open URL")


@pytest.mark.parametrize("size", [(1, 1), (7, 2), (200, 3), (20, 60), (700, 130)])
def test_odd_sizes_clip(start, tmp_path, size):
    (tmp_path / "page.html").write_text("<h1>Heading</h1><p>Some <a href=page.html>words</a>.<hr>")
    browser = start("page.html", size=size)
    browser.press("Alt-F", "Down", "Enter", "Esc", "F3", "x", "Esc", "PgDn")
    browser.resize(80, 25)
    browser.wait_for("File  Navigate")
    browser.resize(*size)
    assert browser.exit() == 0


def test_an_idle_program_wakes_only_for_its_clock(start):
    browser = start()

    def times_asleep():
        status = Path(f"/proc/{browser.process.pid}/status").read_text()
        return int(re.search(r"^voluntary_ctxt_switches:\s*(\d+)", status, re.MULTILINE)[1])

    before = times_asleep()
    shown = set()
    browser.wait_for(lambda: shown.update(CLOCK.findall(browser.lines[0])) or len(shown) > 2, "the clock to run")
    browser.settle()
    assert times_asleep() - before < 20


@pytest.mark.skipif(SANITIZED, reason="the sanitizers bring their own heap")
def test_the_libraries_take_their_memory_from_the_heap_and_give_it_back(start):
    browser = start()
    at_first = browser.free_heap()
    browser.resize(500, 120)
    assert 2_000_000 < at_first - browser.free_heap() < 5_000_000
    browser.resize(80, 25)
    assert at_first - browser.free_heap() < 500_000


@pytest.mark.skipif(SANITIZED, reason="the sanitizers bring their own heap")
def test_a_resize_for_which_there_is_no_memory_keeps_the_old_size(start):
    browser = start(env={"QUORVEL_HEAP_KIB": 700})
    for size in [(250, 20), (90, 110), (200, 70), (120, 24), (300, 100)]:
        browser.resize(*size)
        browser.press("Alt-F", "Esc")
    assert CLOCK.search(browser.lines[0][:150]), browser.picture()
