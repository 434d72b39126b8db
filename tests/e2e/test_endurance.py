"""Long sessions, and users who go on until something runs out."""

import pytest

from harness import SANITIZED
from web_server import page

own_heap = pytest.mark.skipif(SANITIZED, reason="the sanitizers bring their own heap")


@own_heap
def test_heap_descriptors_and_temporary_files_level_off(start, tmp_path):
    pages = 30
    for number in range(pages):
        links = "".join(f"<a name=n{n} href={(number + 1) % pages}.html#n{n}>x</a> " for n in range(300))
        (tmp_path / f"{number}.html").write_text(f"<title>Page {number}</title>{links}<form><input name=t></form>")
    browser = start("0.html")

    def figures_after_a_round():
        browser.press(*["Enter", "Alt-R", "Esc"] * (pages - 1))
        assert f"Page {pages - 1}" in browser.text
        browser.press(*["h"] * (pages - 1))
        return browser.free_heap(), browser.descriptors(), len(browser.temporary_files())

    # What leaks takes more in every round. A figure may still step once, now and then: the terminal library
    # keeps what it worked out for an output sequence that it sends for the first time, and which sequences it
    # sends depends on how keys and paints fall together.
    figures = [figures_after_a_round() for _ in range(5)]
    assert any(earlier == later for earlier, later in zip(figures[1:], figures[2:])), figures


@pytest.mark.parametrize(
    "limit, refusal",
    [
        ({"prefix": ["prlimit", "--nofile=64"]}, "Too many files are open"),
        pytest.param({"env": {"QUORVEL_HEAP_KIB": 2500}}, "no memory for another window", marks=own_heap),
    ],
)
def test_windows_are_refused_while_the_open_ones_can_still_be_used(start, serve, limit, refusal):
    server = serve({"/": page("<a href=onward>Link</a>"), "/onward": page("Arrived")})
    browser = start(config={"home": server.url()}, **limit)
    browser.press(*["F9"] * 150)
    assert refusal in browser.text
    browser.press("Esc", "Enter")
    assert "Arrived" in browser.text
    # Enough of them that what they leave is in one piece, however the heap happens to be laid out.
    browser.press("Esc", *["Alt-F3"] * 30, "F9")
    assert "Link" in browser.text and refusal not in browser.text


def test_a_history_without_end_forgets_its_beginning(start, serve):
    name = "n" * 300
    links = f"<a name={name}></a><a href=#{name}>Again</a> <a href=other>Other</a>"
    browser = start(serve({"/": page(links), "/other": page("Elsewhere")}).url())
    browser.type("j\r" * 4000)
    browser.press("j", "j", "Enter", "Alt-W", "l")
    assert "Elsewhere" in browser.text
    browser.press("Alt-G", "Ctrl-PgUp", "Enter", "Alt-G")
    assert "Again" in browser.text
    assert browser.text.count("/#n") == 1


@own_heap
def test_editing_is_refused_when_what_was_entered_has_filled_the_heap(start, tmp_path):
    areas = 60
    (tmp_path / "page.html").write_text("<form>" + "<textarea name=t rows=1></textarea>" * areas)
    (tmp_path / "text").write_text("pasted\n" * 7000)
    browser = start("page.html", env={"QUORVEL_HEAP_KIB": 3000})
    for _ in range(areas):
        browser.press("Enter")
        if "TextArea Input" not in browser.text:
            break
        browser.press("Alt-P")
        if "Open Local" in browser.text:
            browser.type("text\r")
        browser.press("Esc", "j")
    browser.resize(70, 25)
    browser.press("Esc", "Alt-W", "l")
    assert "no memory for another window" in browser.text
    browser.press("Esc", "7")
    assert "pasted" in browser.text


def test_held_keys_that_load_leave_the_browser_answering(start, tmp_path):
    (tmp_path / "page.html").write_text("<p>Words <a href=missing.html>Link</a>")
    browser = start("page.html")
    for keys in ["\x1br", "\rh", "\x1bwl"]:
        browser.type(keys * 300)
    browser.press("Esc", "F3")
    assert "Open URL" in browser.text


def test_a_huge_paste_fills_a_field_and_no_more(start, tmp_path):
    (tmp_path / "page.html").write_text("<form><input name=t><textarea name=a></textarea>")
    browser = start("page.html")
    for letter in "xy":
        browser.press("Enter")
        browser.type(letter * 20_000)
        browser.press("Alt-O", "j")
    assert "x" * 20 in browser.text and "y" * 20 in browser.text


def links_taking(kibibytes):
    return "".join(f"<a href={kibibytes}-{number:0>700}>x</a> " for number in range(kibibytes))


@own_heap
def test_pressure_takes_pictures_then_cached_documents_then_links(start, serve):
    """A link goes only when the reserve has been drawn on, since no page here has had its share of the heap."""
    windows = 20  # Their pictures take 1,000 KiB together.
    routes = {"/": page("Small"), "/cached": page(links_taking(2000))}
    server = serve(routes)
    browser = start(config={"home": server.url(), "histmode": "ON"}, env={"QUORVEL_HEAP_KIB": 8000}, size=(250, 100))
    browser.open(server.url("/cached"))
    browser.press("Alt-F3", *["F9"] * windows)
    free = browser.free_heap() // 1024

    def messages_after_taking(kibibytes):
        routes[f"/{kibibytes}"] = page(links_taking(kibibytes), "Pragma: no-cache")
        browser.open(server.url(f"/{kibibytes}"))
        text = browser.messages()
        browser.press("Alt-F3")
        return f"Dropped from the cache: {server.url('/cached')}" in text, "were left out" in text

    # The figure counts every free byte, and some of them lie in pieces too small for the page's blocks, more or
    # fewer as the paths of the test happen to lay out the heap.
    assert messages_after_taking(free * 9 // 10) == (False, False)
    assert messages_after_taking(free + 1200) == (True, False)
    assert messages_after_taking(free + 3500) == (True, True)


@own_heap
def test_the_cache_gives_way_to_the_libraries(start, serve, authority):
    server = serve({f"/{size}": page(links_taking(size)) for size in range(70, 0, -1)})
    secure = serve({"/": page("Secure")}, tls=authority.issue("127.0.0.1"))

    def browser_with_a_full_cache():
        # The secure context takes 1.5 MiB in blocks of 64 KiB, two to a chunk of the heap at most. Below about
        # 3,200 KiB, the program's own blocks could leave too few whole chunks, whatever the cache gave up,
        # depending on how long the paths of the test happen to be.
        browser = start(config={"loaded": 100}, env={"QUORVEL_HEAP_KIB": 4000} | authority.trusted)
        paths = iter(server.routes)
        while browser.free_heap() > 400_000:
            browser.open(server.url(next(paths)))
            browser.press("Alt-F3")
        return browser

    browser = browser_with_a_full_cache()
    browser.open(secure.url())
    assert "Secure" in browser.text

    browser = browser_with_a_full_cache()
    browser.resize(150, 60)
    assert "Prior" in browser.lines[-1]


@own_heap
def test_a_page_that_lost_links_for_lack_of_memory_has_them_on_the_next_visit(start, tmp_path):
    (tmp_path / "greedy.html").write_text(links_taking(4000))
    (tmp_path / "page.html").write_text(links_taking(500) + "<a href=last.html>Last</a>")
    (tmp_path / "last.html").write_text("Arrived")
    browser = start("greedy.html", "page.html", env={"QUORVEL_HEAP_KIB": 4000})
    browser.press("Esc", "Alt-1", "Alt-F3", "Esc", "Alt-F3")
    browser.open(f"file://{tmp_path}/page.html")
    browser.press("k", "Enter")
    assert "Arrived" in browser.text


@own_heap
def test_a_large_screen_can_shrink_while_the_heap_is_full(start, tmp_path):
    (tmp_path / "page.html").write_text(links_taking(4000))
    browser = start("page.html", env={"QUORVEL_HEAP_KIB": 6000}, size=(300, 100))
    browser.resize(80, 25)
    assert "File" in browser.lines[0] and "Prior" in browser.lines[-1]
