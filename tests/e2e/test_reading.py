"""Reading documents: windows, links, the history, searching, and saving what is shown."""

import os
import re
import shutil

import pytest

from emulator import key_sequence
from harness import RIGHT, SANITIZED
from web_server import STALL, page, redirect, reply

ERROR_PAGE = "THE DOCUMENT COULD NOT BE LOADED"
FILLER = "<br>filler" * 60


@pytest.fixture
def site(tmp_path):
    """Five pages, each with a link to the next, and a long one with named places."""
    for number in range(1, 6):
        (tmp_path / f"{number}.html").write_text(f"Page {number} <a href={number + 1}.html>onward</a>")
    (tmp_path / "long.html").write_text(
        f"Top <a href=#middle>down</a> <a href=1.html>away</a>{FILLER}"
        f"<br><a name=middle>Middle</a> <a href=#end>further</a> <a href=2.html>away</a>{FILLER}"
        f"<br><a name=end>End</a> <a href=#nowhere>lost</a>"
    )
    return tmp_path


def record_file(browser, text):
    """The record file that holds a text. A record file begins with a style record."""
    [path] = [
        path
        for path in browser.temporary_files()
        if not path.is_symlink() and path.read_bytes().startswith(b"\x1bS") and text in path.read_bytes()
    ]
    return path


def replace_by_link(path, aside):
    """A link to a copy of the file: only the link tells it from the file that the program made."""
    shutil.copy(path, aside)
    path.unlink()
    path.symlink_to(aside)


def replace_by_fifo(path, aside):
    path.unlink()
    os.mkfifo(path)


def visits(browser):
    """The last steps of the addresses in the Go To list."""
    browser.press("Alt-G")
    browser.type(key_sequence("Right") * 100)
    names = re.findall(r"^.║ +\S*/(\S*) ", browser.text, re.MULTILINE)
    browser.press("Esc")
    return names


def test_a_page_shows_its_structure_and_accents(start, tmp_path):
    (tmp_path / "page.html").write_bytes(b"<h1>Heading</h1><ul><li>caf\xe9</ul><a href=a>one</a> <a href=b>two</a>")
    browser = start("page.html")
    assert browser.find("HEADING")[0] == 36
    assert browser.colours("café") == ("bright brown", "blue")
    assert browser.colours("one") == ("bright cyan", "white")
    assert browser.colours("two") == ("bright cyan", "blue")
    assert browser.exit() == 0
    assert not [path for path in browser.temporary_files() if path.name.startswith("QVL")]


def test_a_missing_page_gives_the_error_page_and_the_reason(start, site):
    browser = start("5.html")
    browser.press("Enter")
    assert ERROR_PAGE in browser.text and "Cannot load" in browser.text
    browser.press("Esc", "h")
    assert "Page 5" in browser.text and visits(browser) == ["5.html"]


def test_without_an_error_page_a_failed_load_ends_the_program(start):
    assert start("missing.html", config={"errorhtml": "gone.htm"}, wait=False).wait_for_exit() == 83


def test_links_by_key_and_mouse_and_the_way_back(start, site):
    browser = start("1.html")
    browser.press("Enter", "l")
    browser.click("onward", times=2)
    browser.click("Activate")
    assert visits(browser) == ["1.html", "2.html", "3.html", "4.html", "5.html"]
    browser.click("Prior")
    assert "Page 4" in browser.text

    browser.press("Alt-G", "Up", "Alt-A")
    assert "Page 3" in browser.text and visits(browser) == ["3.html"]
    browser.press("Alt-F3", "Alt-G", "Up", "Up", "Up", "Enter")
    assert "Page 1" in browser.text and visits(browser) == ["1.html"]
    browser.press("h")
    assert "no prior document" in browser.text


def test_jumps_inside_a_page_are_undone_one_by_one(start, site):
    browser = start("long.html")
    browser.press("Enter", "j", "Enter")
    assert "End" in browser.text
    browser.press("j", "Enter")
    assert "Top" in browser.text
    assert visits(browser) == ["long.html", "long.html#middle", "long.html#end", "long.html#nowhere"]

    (site / "long.html").unlink()
    browser.press("h", "h")
    assert browser.find("Middle")[1] == 2 and browser.colours("further")[1] == "white"
    browser.press("j", "Enter", "h")
    assert browser.find("Middle")[1] == 2 and browser.colours("away")[1] == "white"


def test_an_address_with_a_name_opens_at_that_place(start, site):
    assert start(f"file://{site}/long.html#middle").find("Middle")[1] == 2


def test_a_clone_has_the_place_and_the_history(start, site):
    browser = start("long.html")
    browser.press("Enter")
    browser.click(40, 10, button=RIGHT)
    assert "═2═" in browser.lines[1] and browser.find("Middle")[1] == 2
    browser.press("h")
    assert "Top" in browser.text
    browser.press("Alt-F3")
    assert "═1═" in browser.lines[1] and "Middle" in browser.text


def test_a_new_width_reformats_every_window_and_keeps_their_order(start, tmp_path):
    for name in "abcd":
        (tmp_path / f"{name}.html").write_text(f"{'word ' * 12} end-of-{name}")
    browser = start("a.html", "b.html", "c.html", "d.html")
    browser.press("Alt-2", "Alt-W", "t")
    assert all(f"end-of-{name}" in browser.text for name in "abcd") and "Messages" not in browser.text
    assert visits(browser) == ["b.html"]

    browser.press("F5")
    assert "word " * 12 + "end-of-b" in browser.text
    browser.press("Alt-G")
    browser.resize(50, 25)
    browser.press("Esc")
    assert "end-of-b" in browser.text
    browser.resize(80, 25)
    browser.drag((79, 23), (40, 15))
    assert browser.find("end-of-b")[0] < 40 and visits(browser) == ["b.html"]


def test_a_cached_page_whose_record_file_was_emptied_is_loaded_again(start, site):
    """Each way back to a cached document, after its record file has been emptied."""
    browser = start("1.html")
    browser.press("Enter")
    record_file(browser, b"Page 1").write_bytes(b"")
    browser.press("h")
    assert "Page 1" in browser.text
    record_file(browser, b"Page 1").write_bytes(b"")
    browser.click(40, 10, button=RIGHT)
    assert "═2═" in browser.lines[1] and "Page 1" in browser.text

    browser.press("Shift-F3")
    browser.type("nosuch1.html\r")
    browser.press("Esc")
    record_file(browser, b"Messages window").write_bytes(b"")
    browser.resize(60, 25)
    assert ERROR_PAGE in browser.text
    record_file(browser, b"Messages window").write_bytes(b"")
    browser.press("Shift-F3")
    browser.type("nosuch2.html\r")
    assert ERROR_PAGE in browser.text and browser.process.poll() is None


@pytest.mark.parametrize(
    "damage",
    [
        lambda path, aside: path.unlink(),
        replace_by_fifo,
        replace_by_link,
        lambda path, aside: os.link(path, aside),
    ],
    ids=["removed", "a FIFO", "a link", "a second name"],
)
def test_a_cached_page_is_read_from_the_file_that_was_made_whatever_took_its_name(start, site, damage):
    """Each way back to a cached document. Its source is gone, so only the record file that was made can show it."""
    asides = (site / f"aside{number}" for number in range(2))
    browser = start("1.html")
    browser.press("Enter")
    damage(record_file(browser, b"Page 1"), next(asides))
    (site / "1.html").unlink()
    browser.press("h")
    assert "Page 1" in browser.text
    browser.click(40, 10, button=RIGHT)
    assert "═2═" in browser.lines[1] and "Page 1" in browser.text

    browser.press("Shift-F3")
    browser.type("nosuch1.html\r")
    browser.press("Esc")
    damage(record_file(browser, b"Messages window"), next(asides))
    browser.resize(60, 25)
    assert ERROR_PAGE in browser.text
    browser.press("Shift-F3")
    browser.type("nosuch2.html\r")
    assert ERROR_PAGE in browser.text and browser.process.poll() is None
    assert "HText image" not in browser.messages()


def test_a_record_file_moved_onto_another_page_s_name_is_not_shown_as_that_page(start, site):
    browser = start("1.html", "2.html")
    browser.press("Alt-W", "t")
    os.replace(record_file(browser, b"Page 2"), record_file(browser, b"Page 1"))
    (site / "1.html").unlink()
    (site / "2.html").unlink()
    browser.resize(60, 25)
    assert "Page 1" in browser.text and browser.text.count("Page 2") == 1 and ERROR_PAGE not in browser.text


def test_reload_replaces_the_visit_unless_it_fails(start, site):
    browser = start("1.html")
    (site / "1.html").write_text("Changed")
    browser.press("Alt-R")
    assert "Changed" in browser.text and visits(browser) == ["1.html"]
    (site / "1.html").unlink()
    browser.press("Alt-R", "Esc")
    assert ERROR_PAGE in browser.text and visits(browser) == ["1.html", "ERROR.HTM"]


def test_going_back_to_a_page_that_became_a_download_keeps_the_history(start, serve):
    server = serve({"/a": page("<a href=b>on</a>", "Pragma: no-cache"), "/b": page("Second")})
    browser = start(server.url("/a"))
    browser.press("Enter")
    server.routes["/a"] = reply("data", type="application/octet-stream")
    browser.press("h", wait=False)
    browser.wait_for("Cancel")
    browser.send("\r")
    browser.settle()
    assert "Second" in browser.text and visits(browser) == ["a", "b"]


def test_a_page_cut_short_is_shown_but_not_reused(start, serve):
    server = serve({"/": [page("Beginning " + "<!-- padding -->" * 9000, length=10**6), STALL]})
    browser = start(server.url(), wait=False)
    browser.wait_for(lambda: server.requests)
    browser.wait_for(re.compile(r"\b14\d{4}\b"))
    browser.send("\x1b")
    browser.settle()
    assert "Beginning" in browser.text and "Messages" in browser.text
    server.routes["/"] = page("Whole")
    browser.press("Esc", "Alt-G", "Alt-A")
    assert "Whole" in browser.text


@pytest.mark.parametrize("scheme", ["file", "FILE"])
def test_a_server_cannot_redirect_to_a_local_file(start, serve, site, scheme):
    browser = start(serve({"/": redirect(f"{scheme}://{site}/1.html")}).url())
    assert ERROR_PAGE in browser.text and "local file" in browser.text


def test_find_is_loose_or_exact_and_goes_on(start, tmp_path):
    (tmp_path / "page.html").write_text(f"first NEEDLE{FILLER}<br>second Needle")
    browser = start("page.html")
    browser.press("F4")
    browser.type("Needle\r")
    assert browser.colours("NEEDLE")[0] == "bright red"
    browser.press("F4")
    assert browser.colours("Needle")[0] == "bright red"
    browser.press("F4")
    assert '"needle" was not found' in browser.text

    browser.press("Esc", "7", "Alt-F4")
    browser.type("Needle")
    browser.press("Alt-E")
    assert "second Needle" in browser.text


def test_an_index_is_searched_at_its_action(start, serve):
    server = serve({"/index": page("<isindex action=/find?old>"), "/find": page("Results <a href=x>x</a>")})
    browser = start(server.url("/index"))
    browser.press("F7")
    browser.type("a b&é\r")
    assert server.requests[-1].line == "GET /find?a+b%26%E9 HTTP/1.0"
    assert "Results" in browser.text and visits(browser) == ["index", "find?a+b%26%E9"]


def test_saving_and_printing_the_rendering_and_downloading_a_link(start, site):
    browser = start("1.html", config={"printer": site / "printed"})
    browser.press("F2")
    browser.type("saved.txt\r")
    browser.press("Alt-P", "Enter")
    assert (site / "saved.txt").read_text().strip() == "Page 1 onward"
    assert (site / "printed").read_text() == (site / "saved.txt").read_text() + "\f"

    for key, source in [("Alt-S", "1.html"), ("Alt-D", "2.html")]:
        browser.press(key)
        browser.type(f"copy-of-{source}\r")
        assert (site / source).read_text() in (site / f"copy-of-{source}").read_text()
    assert "Page 1" in browser.text and visits(browser) == ["1.html"]


def test_the_hotlist_survives_markup_and_is_read_afresh(start, site):
    title = '&lt;!-- "caf&eacute;" &amp; &mdash;'
    (site / "page.html").write_text(f'<title>{title}</title><a href="1.html?a&amp;b">link</a>')
    browser = start("page.html", config={"hotlistfile": site / "hot.htm"})
    browser.press("Alt-A", "Enter", "Esc", "F1")
    assert '<!-- "café" & ─' in browser.text
    browser.press("Alt-F3", "Alt-T")
    browser.type("Second\r")
    browser.press("Esc", "F1")
    assert "Second" in browser.text
    assert (site / "hot.htm").read_bytes().decode("latin-1") == (
        f'\r\n<TR>\r\n<A HREF="file://{site}/page.html">&lt;!-- &quot;café&quot; &amp; \x97</A>\r\n<BR>\r\n'
        f'\r\n<TR>\r\n<A HREF="file://{site}/1.html?a&amp;b">Second</A>\r\n<BR>\r\n'
    )


def test_clip_view_saves_the_visible_lines_or_offers_them_as_an_address(start, site):
    (site / "address.txt").write_text(f"file://{site}/\n3.html\n"[-200:])
    browser = start("address.txt", size=(200, 25))
    browser.press("Alt-V", "Alt-S")
    browser.type("clip.txt\r")
    saved = (site / "clip.txt").read_bytes()
    assert b"/\r\n3.html\r\n" in saved and f"{len(saved)} characters written" in browser.text

    browser.press("Esc", "Alt-V", "Alt-P", "F3", "Down", "Enter", "End", "Backspace", "Enter")
    assert "Page 3" in browser.text


def test_information_shows_a_destination_in_pieces_and_pastes_it(start, site):
    address = "http://user:secret@host/" + "x" * 130
    (site / "page.html").write_text(f"<a href={address}>link</a>")
    browser = start("page.html")
    browser.press("Alt-U")
    assert "Object Type:  Hyperlink" in browser.text and f" {'x' * 70} " in browser.text
    assert "secret" not in browser.text
    browser.press("Alt-P", "F3", "Down")
    assert "@host/xxx" in browser.text


@pytest.mark.skipif(SANITIZED, reason="needs the program's own heap")
def test_a_page_that_fills_the_heap_is_shown_and_further_windows_are_refused(start, site):
    (site / "big.html").write_text("Beginning <form>" + "<input type=radio name=r>" * 30000)
    browser = start("big.html", config={"home": f"file://{site}/long.html"}, env={"QUORVEL_HEAP_KIB": 2048})
    assert "Beginning" in browser.text
    browser.wait_for(lambda: browser.press("F9") or "no memory for another window" in browser.text)
    browser.press("Esc", "Alt-1", "Alt-F3", "F9")
    assert "Top" in browser.text and "Messages" not in browser.text
