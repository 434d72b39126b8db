"""The desktop: menus, dialogs, gadgets, screen sizes and child programs."""

import os
import re

MENUS = [
    ("File", "Dos Shell"),
    ("Navigate", "Show Destination URL"),
    ("Options", "Toggle Low/High Text Mode"),
    ("Window", "Clone Window"),
    ("Hotlist", "Add Link To Hotlist"),
    ("Help", "Mail Developer"),
]
CLOCK = re.compile(r"\d\d:\d\d:\d\d $")
COUNTERS = re.compile(r" {11}0 [ \d]{11}[\dM][ \d][ \d]{11}\d $")


def assert_gadgets_are_in_their_corners(browser):
    browser.wait_for(lambda: CLOCK.search(browser.lines[0]) and COUNTERS.search(browser.lines[-1]), "the gadgets")


def test_every_menu_opens_by_key_and_by_mouse(start):
    browser = start()
    browser.press("F10", "Down")
    for _, item in MENUS:
        assert item in browser.text
        browser.press("Right")
    browser.press("Esc", "Esc")

    for title, item in MENUS[:-1]:
        browser.press(f"Alt-{title[0]}")
        assert item in browser.text
        browser.press("Esc", "Esc")

    for title, item in MENUS:
        assert item not in browser.text
        browser.click(title)
        assert item in browser.text
        browser.press("Esc", "Esc")


def test_about_names_the_program(start):
    browser = start()
    browser.click("Help")
    browser.click("About Quorvel")
    assert browser.find("Information")[1] == 6
    assert "QRVL 1.0" in browser.text and "Alt-X leaves." in browser.text
    browser.press("Enter")
    assert "QRVL" not in browser.text


def test_a_changed_mode_outlasts_its_dialog(start):
    browser = start(config={"refmode": "ENABLE"})
    browser.press("Alt-O", "c")
    assert "Manage cookies" in browser.text and "HTTP Cookie Mode is Disabled." in browser.text
    browser.press("Enter", "Alt-O", "r")
    assert "Enabled but OFF." in browser.text
    browser.click("Change Mode")
    browser.press("Esc", "Alt-O", "r")
    assert "HTTP Referer Mode (refmode) is Enabled and ON." in browser.text


def test_the_messages_window_comes_and_goes(start):
    browser = start()
    assert browser.find("Messages")[1] == 18
    for hide, show in [(["Esc"], "F9"), (["Alt-F3"], "Alt-M"), (["Alt-W", "t"], "F1")]:
        browser.press(*hide)
        assert "Messages" not in browser.text
        browser.press(show)
        assert "home=" in browser.text
    assert "hotlistfile=" in browser.text


def test_tile_and_cascade_show_every_document_and_no_messages(start, tmp_path):
    for name in "ab":
        (tmp_path / f"{name}.txt").write_text(f"Text {name}")
    browser = start("a.txt", "b.txt")
    browser.press("Alt-M", "Alt-W", "t")
    assert "Text a" in browser.text and "Text b" in browser.text and "Messages" not in browser.text
    browser.press("Alt-M", "Alt-W", "a")
    assert (browser.find("─1─")[1], browser.find("═2═")[1]) == (1, 2) and "Messages" not in browser.text


def test_the_gadgets_and_the_messages_follow_the_screen(start):
    browser = start(grants_size=True)
    assert_gadgets_are_in_their_corners(browser)
    for size in [(132, 40), (20, 5), (80, 24)]:
        browser.resize(*size)
    assert_gadgets_are_in_their_corners(browser)

    for rows in [50, 24]:
        browser.press("Alt-O", "t")
        browser.wait_for(lambda: len(browser.lines) == rows and browser.find("Messages")[1] == rows - 7)
        assert_gadgets_are_in_their_corners(browser)


def test_the_shell_runs_on_the_plain_terminal_and_the_desktop_returns(start):
    browser = start(env={"PS1": "prompt> "})
    browser.press("Ctrl-F10", wait=False)
    browser.wait_for("Quorvel is waiting. Type exit")
    assert browser.terminal_settings() == browser.first_terminal_settings
    browser.send("echo $((6 * 7))nd\n")
    browser.wait_for("42nd")
    browser.send("exit 3\n")
    browser.wait_for("Navigate")
    assert "Cannot run" not in browser.settle().text
    assert browser.exit() == 0


def test_a_shell_that_cannot_start_is_reported(start):
    browser = start(env={"COMSPEC": "/no/such/shell"})
    browser.press("Ctrl-F10")
    browser.wait_for("Cannot run /no/such/shell (result 3).")


def test_the_viewer_gets_the_whole_name_as_one_argument(start, tmp_path):
    name = "a picture; $(touch pwned) " + "x" * 150 + ".gif"
    viewer = tmp_path / "RURURER"
    viewer.write_text('#!/bin/sh\nprintf "%s|" "$@" > arguments.new && mv arguments.new arguments\n')
    viewer.chmod(0o755)
    (tmp_path / name).write_bytes(b"GIF89a")
    browser = start(name, env={"PATH": f"{tmp_path}:{os.environ['PATH']}"})
    browser.wait_for((tmp_path / "arguments").exists)
    assert (tmp_path / "arguments").read_text() == f"{tmp_path / name}|"
    assert not (tmp_path / "pwned").exists()
