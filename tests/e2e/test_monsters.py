"""Megabytes of one thing, and pages without end."""

import pytest

from harness import SANITIZED
from monsters import MONSTERS, endless, monster
from web_server import page, reply

# The sanitizers bring a heap that nothing fills, so less will do for them.
MEGABYTES, WINDOWS = (1, 2) if SANITIZED else (6, 8)

SMALL_SITE = {"/small": page("<a href=onward>Link</a>"), "/onward": page("Arrived")}
WAYS_TO_USE_A_PAGE = [
    "Shift-Tab Tab Alt-U Esc",
    "Enter x Enter Esc",
    "Tab Enter Down x Alt-O Esc Esc",
    "Alt-W l Esc",
    "Alt-F4 q Enter Esc",
    "Alt-V Esc Alt-G Esc",
    "Alt-R Esc h Esc",
]


def assert_links_still_work(browser, server):
    browser.open(server.url("/small"))
    browser.press("Enter")
    assert "Arrived" in browser.text


@pytest.mark.parametrize("name", MONSTERS)
def test_a_monster_can_be_used_in_many_windows_and_leaves_no_damage(start, serve, tmp_path, name):
    body = monster(name, MEGABYTES)
    (tmp_path / "monster.html").write_bytes(body)
    server = serve(SMALL_SITE | {"/monster": reply(body)})
    browser = start("monster.html", config={"home": server.url("/monster")})
    assert "Monster" in browser.text

    browser.press(*["F9"] * (WINDOWS - 1), "Esc")
    browser.resize(100, 30)
    for keys in WAYS_TO_USE_A_PAGE:
        browser.press(*keys.split())

    browser.press(*["Esc", "Alt-F3"] * (WINDOWS + 2))
    assert_links_still_work(browser, server)


@pytest.mark.parametrize("type", ["text/html", "text/plain"])
def test_an_endless_page_is_cut_before_it_fills_the_disk(start, serve, type):
    server = serve(SMALL_SITE | {"/": lambda _: endless_reply("word", type)})
    browser = start(server.url(), prefix=["prlimit", f"--fsize={20 << 20}"])
    assert "Monster" in browser.text and "the rest of it is not loaded" in browser.text
    assert_links_still_work(browser, server)


def test_esc_stops_an_endless_page_that_shows_nothing(start, serve):
    server = serve(SMALL_SITE | {"/": lambda _: endless_reply("comments")})
    browser = start(server.url(), wait=False)
    browser.wait_for("Loading")
    browser.wait_for(lambda: server.requests)
    browser.send("\x1b")
    assert_links_still_work(browser, server)


def endless_reply(name, type="text/html"):
    yield f"HTTP/1.0 200 OK\r\nContent-Type: {type}\r\n\r\n".encode()
    yield from endless(name)
