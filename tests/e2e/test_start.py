"""The start: switches, the configuration file, the first documents and the temporary directory."""

import os
import re
import shutil
from pathlib import Path

import pytest


@pytest.fixture
def page(tmp_path):
    path = tmp_path / "page.html"
    path.write_text("<p>The page's text")
    return path


@pytest.mark.parametrize("switch, reports, counters", [("/B", False, []), ("/u", True, ["0"])])
def test_the_quiet_switches_take_gadgets_and_messages_away(start, switch, reports, counters):
    browser = start(switch)
    assert "Messages" not in browser.text and ":" not in browser.lines[0]
    assert re.findall(r"\d+", browser.lines[-1]) == counters
    browser.press("F9", "Alt-M")
    assert ("Messages" in browser.text) == ("home=" in browser.text) == reports


def test_the_usage_and_an_unknown_switch_are_in_view_over_the_first_document(start, page):
    text = start("/?", page, size=(80, 24)).text
    assert "The page's text" in text and "Usage: quorvel" in text
    assert set(re.findall(r"[ ║]/([A-Z])", text)) == set("PTSLVHNBU")
    assert "/Zoo is neither" in start("/Zoo", page).text


def test_the_password_leaves_the_process_list(start):
    browser = start("/Sc2VjcmV0", "/B")
    arguments = Path(f"/proc/{browser.process.pid}/cmdline").read_bytes()
    assert b"/B" in arguments and b"c2Vj" not in arguments


def test_switches_override_the_file(start):
    for switches, rows in [([], 50), (["/VLOW"], 25)]:
        assert len(start(*switches, config={"textmode": "high"}, grants_size=True).lines) == rows


def test_the_home_page_opens_unless_something_else_does(start, tmp_path, page):
    (tmp_path / "home.html").write_text("<p>Sweet home")
    config = {"home": (tmp_path / "home.html").as_uri()}
    assert "Sweet home" in start(config=config).text

    for argument in [page, "/HOFF", "mailto:"]:
        browser = start(argument, config=config)
        assert "Sweet home" not in browser.text and ("The page's text" in browser.text) == (argument == page)
    browser.press("F9")
    assert "Sweet home" in browser.text


def test_open_local_and_the_hotlist_open_files(start, page):
    browser = start(config={"hotlistfile": page})
    browser.press("Shift-F3")
    browser.type("page.html\r")
    assert "The page's text" in browser.text
    page.write_text("<p>Read afresh")
    browser.press("F1")
    assert "Read afresh" in browser.text


def test_the_first_configuration_file_found_serves(start, tmp_path):
    def referer_mode(*switches):
        browser = start(*switches)
        browser.press("Alt-O", "r")
        return re.search(r"\(refmode\) is (.*?)\.", browser.text)[1]

    assert "QUORVEL.CFG" not in start().text
    assert referer_mode() == "Disabled"
    (tmp_path / "home/.config/quorvel/QUORVEL.CFG").write_bytes(b"refmode=ON\r\n")
    assert referer_mode() == "Enabled and ON"
    (tmp_path / "QUORVEL.CFG").write_text("refmode=ENABLE")
    assert referer_mode() == "Enabled but OFF"
    assert referer_mode("/Phome/.config/quorvel") == "Enabled and ON"
    assert "Cannot open the configuration file nowhere/QUORVEL.CFG" in start("/Pnowhere").text


def test_stale_files_go_but_those_of_a_running_copy_stay(start, tmp_path, page):
    directory = tmp_path / "temp/mine"
    directory.mkdir(parents=True)
    stale = directory / "QVL00000.$$$"
    stale.touch()
    first = start(page, "/Ttemp\\mine")
    files = first.temporary_files()
    assert files and stale not in files and {path.parent for path in files} == {directory}

    # A copy of the same user counts the first one whatever its TMPDIR.
    (tmp_path / "other").mkdir()
    for variables in [{}, {"TMPDIR": tmp_path / "other"}]:
        second = start(config={"tempdir": directory}, env=variables)
        assert "Another copy" in second.text
        assert second.exit() == 0
        assert first.temporary_files() == files


def test_a_read_only_tmp_leaves_a_tempdir_that_can_be_written_to(start, tmp_path, page):
    # In a mount namespace of its own, where only the test's directory can still be written to.
    read_only_tmp = 'mount --bind "$0" "$0" && mount --rbind /tmp /tmp && mount -o remount,bind,ro /tmp && exec "$@"'
    prefix = ["unshare", "--mount", "sh", "-c", read_only_tmp, tmp_path]
    options = {"config": {"tempdir": tmp_path / "temp"}, "env": {"TMPDIR": None}, "prefix": prefix}
    first = start(page, **options)
    assert "The page's text" in first.text and first.temporary_files()
    assert "Another copy" in start(**options).text


def test_a_private_directory_that_became_read_only_gives_way_to_another(start, tmp_path, page):
    # An earlier start made it; now it lies on a file system of its own that is read-only.
    frozen = tmp_path / "temp/quorvel-0"
    frozen.mkdir(mode=0o700, parents=True)
    read_only = 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"'
    browser = start(page, prefix=["unshare", "--mount", "sh", "-c", read_only, frozen])
    files = browser.temporary_files()
    assert "The page's text" in browser.text and files
    assert {path.parent.name for path in files} == {"quorvel-0-1"}


def test_thousands_of_names_beside_the_places_refuse_no_start(start, tmp_path, page):
    # Names that the program could have made, but that are no directories: more than the heap could list.
    temp = tmp_path / "temp"
    temp.mkdir()
    for stem in ["quorvel-0", "quorvel-copies-0"]:
        for number in range(3000):
            name = temp / f"{stem}-{number:06d}"
            [name.touch, lambda: os.mkfifo(name), lambda: name.symlink_to("/")][number % 3]()
    for switches in [[], ["/T" + str(temp)]]:
        browser = start(page, *switches)
        assert "The page's text" in browser.text and browser.exit() == 0


def test_the_start_is_refused_when_other_copies_cannot_be_counted_and_says_why(start, tmp_path, page):
    assert start(page).exit() == 0
    # The file by which they are counted has been replaced by a link.
    (counter,) = (tmp_path / "temp").rglob("quorvel-copies")
    counter.unlink()
    counter.symlink_to(page)
    browser = start(wait=False)
    assert browser.wait_for_exit() == 12
    # Above the last line, on the shell.
    *why, last = browser.stderr.splitlines()
    assert last == "quorvel:  breakout( ) called from:  TQuorvel::TQuorvel( ).  Program terminating . . ."
    said = "".join(why)
    assert said.startswith("Cannot start: there is no temporary directory that can be written to and locked.")
    assert f"cannot be counted: {counter} is a symbolic link." in said
    assert "Set tempdir (or /T) to a directory of your own" in said and "$TMPDIR or /tmp" in said


def test_an_unusable_tempdir_gives_way_to_a_private_one_and_says_why(start, page):
    browser = start(page, "/Tnowhere")
    files = browser.temporary_files()
    assert {(path.parent.stat().st_mode & 0o777, path.stat().st_mode & 0o777) for path in files} == {(0o700, 0o600)}
    # The Messages window breaks long lines where it must.
    said = re.sub(r"[\s║▲▼▓▒■]", "", browser.messages())
    why = "nowhere cannot be opened: No such file or directory"
    expected = f"The tempdir nowhere is unusable ({why}); the private directory {files[0].parent} serves instead."
    assert re.sub(r"\s", "", expected) in said


def test_a_temporary_directory_removed_while_running_is_reported_as_gone(start, page):
    browser = start(page)
    (place,) = {path.parent for path in browser.temporary_files()}
    shutil.rmtree(place)
    browser.open(page)
    assert browser.wait_for_exit() == 78
    *why, last = browser.stderr.splitlines()
    assert last.endswith("called from:  TTempName::TTempName( ).  Program terminating . . .")
    assert "Cannot name a temporary file: the temporary directory is gone." in why
