"""Pages that would take more than the heap has."""

import pytest

from harness import SANITIZED

pytestmark = pytest.mark.skipif(SANITIZED, reason="the sanitizers use the system's heap")

GREEDY_PAGES = {
    "links": "".join(f"<a href=page{number}></a>" for number in range(60000)),
    "controls": "<form>" + "<input type=hidden name=n>" * 60000,
    "long values": "<form>" + f"<input name=n size=1 value={'v' * 29000}>" * 400,
    "long addresses": "<html>"
    + f"<base href={'b' * 4000}/>" * 7
    + "".join(f"<a href={number}></a>" for number in range(1000)),
}


@pytest.mark.parametrize("heap_kib", [1024, None])
@pytest.mark.parametrize("kind", GREEDY_PAGES)
def test_greedy_pages_lose_links_but_are_shown_to_their_end(start, tmp_path, kind, heap_kib):
    names = [f"{number}.html" for number in range(3)]
    for name in names:
        (tmp_path / name).write_text(f"{GREEDY_PAGES[kind]}<p>The end of {name}")
    browser = start(*names, env={"QUORVEL_HEAP_KIB": heap_kib})
    browser.press("Ctrl-PgDn")
    browser.wait_for("The end of 2.html")
