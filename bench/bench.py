"""The benchmark: works the real program on a pseudo-terminal, and prints each figure beside its limit.

    make bench                  everything
    make bench ONLY=download    one of the GROUPS at the end of this file

Times are processor time unless they say otherwise, and are judged as ratios within one run, so that the verdicts hold
on any machine. The two sides of a ratio take turns, and the round with the median ratio counts: on a busy machine that
is far steadier than the best time of each side. Memory is the most that any round took.

Every run also checks that the work was really done. The status is 1 when a limit is missed.
"""

import functools
import os
import random
import re
import statistics
import sys
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

from meter import MeteredBrowser, in_turns, seconds_of
from web_server import WebServer, reply

DOCUMENTS = Path("/usr/share/doc/python3.11/html")
SMALL, MEDIUM, LARGE = "tutorial/classes.html", "library/os.html", "genindex-all.html"
TITLE, FOOTER = "Python 3.11", "Found a bug?"

USUAL_SCREEN, LARGEST_SCREEN = (80, 25), (500, 120)
TO_END, NEXT_LINK, PREVIOUS_LINK = "1", "j", "k"
CURRENT_LINK = ("bright cyan", "white")
MEGABYTE = 1_000_000
ROUNDS = 21


@dataclass
class Figure:
    name: str
    measured: float
    limit: float
    detail: str = ""

    @property
    def is_met(self):
        return self.measured <= self.limit


def ratio(name, times, other_times, limit):
    rounds = sorted(zip(times, other_times), key=lambda pair: pair[0] / pair[1])
    seconds, other_seconds = rounds[len(rounds) // 2]
    return Figure(name, seconds / other_seconds, limit, f"{seconds * 1000:.3f} / {other_seconds * 1000:.3f} ms")


def load(directory, address, first=TITLE, last=FOOTER, check=None):
    """The time and the memory that it takes to show a page. The page must be whole: neither the limit on lines nor a
    shortage of memory may have saved the program any work."""
    with MeteredBrowser(directory, address) as browser:
        result = browser.meter.seconds, browser.meter.peak_mib
        browser.expect(first)
        browser.press(TO_END)
        browser.expect(last)
        if check:
            check(browser)
        browser.press("Alt-M")
        browser.expect("Messages")
        assert not re.search("left out|too long", browser.text), browser.picture()
        return result


def load_seconds(*arguments):
    return load(*arguments)[0]


def write_page(directory, name, body):
    path = directory / f"{name}.html"
    path.write_text(f"<html><body>Beginning<p>{body}<p>Ending</body></html>")
    return path


# Real pages


def pages(directory):
    for name, gzips, mib in (SMALL, 2.5, 6), (MEDIUM, 1.25, 8), (LARGE, 2, 14):
        path = DOCUMENTS / name
        loads, gzip = in_turns(ROUNDS, lambda: load(directory, path), lambda: seconds_of("gzip", "-6", "-c", path))
        seconds, peaks = zip(*loads)
        yield ratio(f"{path.name} shown / gzip -6", seconds, gzip, gzips)
        yield Figure(f"{path.name} peak memory, MiB", max(peaks), mib)


def http(directory):
    with WebServer({f"/{name}": reply((DOCUMENTS / name).read_bytes()) for name in (SMALL, MEDIUM, LARGE)}) as server:
        for name in SMALL, MEDIUM, LARGE:
            addresses = server.url(f"/{name}"), DOCUMENTS / name
            seconds = in_turns(ROUNDS, *(functools.partial(load_seconds, directory, address) for address in addresses))
            yield ratio(f"{Path(name).name} by HTTP / from disk", *seconds, 1.2)


def idle(directory):
    for size in USUAL_SCREEN, LARGEST_SCREEN:
        with MeteredBrowser(directory, DOCUMENTS / LARGE, size=size) as browser:
            browser.expect(TITLE)
            before, start = browser.meter.seconds, time.monotonic()
            time.sleep(3)
            share = (browser.meter.seconds - before) / (time.monotonic() - start)
        yield Figure(f"idle at {size[0]}x{size[1]}, % of a core", 100 * share, 1)


# Made pages


def text_of(count):
    words = "the quick <b>brown</b> fox jumps over a lazy dog &amp; runs on into <i>the woods</i> "
    return f"<p>{words * 20}" * count


def links_of(count):
    """Two to a line, which keeps the longest of these pages within the limit on lines."""
    link = '<a href="part{0}.html#item{1}">link{1:05}</a>{2}'.format
    return "".join(link(n % 500, n, " " if n % 2 else "<br>") for n in range(1, count + 1))


def options_of(count):
    options = "".join(f"<option value={n}{' selected' * (n == count)}>option{n}" for n in range(1, count + 1))
    return f"<form action=query><select name=choice>{options}</select></form>"


def expect_current_link(browser, number):
    assert browser.colours(f"link{number:05}") == CURRENT_LINK, browser.picture()


def go_to_last_link(browser, count):
    browser.press("7", PREVIOUS_LINK, TO_END)
    expect_current_link(browser, count)


def moving(directory):
    """At the end of each page, where a search from its beginning would cost the most."""
    steps = 25

    def next_link(browser, count):
        browser.press(*[PREVIOUS_LINK] * steps)
        expect_current_link(browser, count - steps)
        seconds = browser.seconds_for([NEXT_LINK] * steps)
        expect_current_link(browser, count)
        return seconds / steps

    def scroll(browser, count):
        seconds = browser.seconds_for(["Up"] * steps)
        assert f"link{count - steps:05}" not in browser.text, browser.picture()
        seconds += browser.seconds_for(["Down"] * steps)
        browser.expect("Ending")
        return seconds / (2 * steps)

    many, few = 17_000, 100
    with (
        MeteredBrowser(directory, write_page(directory, "many", links_of(many))) as long,
        MeteredBrowser(directory, write_page(directory, "few", links_of(few))) as short,
    ):
        # Both would otherwise keep to a core of their own, and cores differ by what else runs beside them.
        for browser in long, short:
            os.sched_setaffinity(browser.process.pid, {max(os.sched_getaffinity(0))})
        go_to_last_link(long, many)
        go_to_last_link(short, few)
        for name, move in ("next link", next_link), ("scrolling", scroll):
            seconds = in_turns(9, lambda: move(long, many), lambda: move(short, few))
            yield ratio(f"{name}, {many:,} links / {few}", *seconds, 2)


def growth(directory):
    """The time of an empty page is taken off both sides, so that starting up does not hide the growth."""

    def loader(name, body, check=None):
        path = write_page(directory, name, body)
        return lambda: load_seconds(directory, path, "Beginning", "Ending", check)

    for name, make, count, check in (
        ("text", text_of, 350, lambda browser, count: browser.expect("the woods")),
        ("links", links_of, 10_000, go_to_last_link),
        ("options", options_of, 10_000, lambda browser, count: browser.expect(f"option{count}")),
    ):
        sides = [loader(size, make(size), functools.partial(check, count=size)) for size in (2 * count, count)]
        *both, empty = in_turns(ROUNDS, *sides, loader("empty", ""))
        start_up = statistics.median(empty)
        yield ratio(f"twice the {name} / once", *([seconds - start_up for seconds in side] for side in both), 2.3)


# Downloads


class Download:
    """A file on a server that holds back its bulk until told, so that the time spent in a dialog does not count."""

    def __init__(self, directory, size):
        self.directory = directory
        self.path = directory / "file.bin"
        self.body = random.randbytes(MEGABYTE) * (size // MEGABYTE)
        self.wanted = threading.Event()

    def __call__(self, request):
        first = 1 << 16
        yield reply(self.body[:first], type="application/octet-stream", length=len(self.body))
        self.wanted.wait()
        self.wanted.clear()
        self.start = time.monotonic()
        yield memoryview(self.body)[first:]

    def by_browser(self, url):
        """Elapsed time, processor time and peak memory."""
        with MeteredBrowser(self.directory, url) as browser:
            browser.expect("Save file as")
            self.wanted.set()
            browser.press("Enter")
            return self._checked(browser.meter.seconds, browser.meter.peak_mib)

    def by_curl(self, url):
        self.wanted.set()
        return self._checked(seconds_of("curl", "-q", "--silent", "--noproxy", "*", "--output", self.path, url))

    def _checked(self, *figures):
        elapsed = time.monotonic() - self.start
        assert self.path.read_bytes() == self.body, "the saved file differs from the one served"
        self.path.unlink()
        return elapsed, *figures


def download(directory):
    large, small = Download(directory, 200 * MEGABYTE), Download(directory, 20 * MEGABYTE)
    with WebServer({"/large/file.bin": large, "/small/file.bin": small}) as server:
        large_url, small_url = server.url("/large/file.bin"), server.url("/small/file.bin")
        runs = in_turns(
            9,
            lambda: large.by_browser(large_url),
            lambda: large.by_curl(large_url),
            lambda: small.by_browser(small_url),
        )
    (elapsed, seconds, peaks), (curl_elapsed, curl_seconds), (_, _, small_peaks) = (zip(*run) for run in runs)
    yield ratio("200 MB download / curl, elapsed", elapsed, curl_elapsed, 1.25)
    yield ratio("200 MB download / curl, processor", seconds, curl_seconds, 1.25)
    # Where the libraries happen to be mapped moves a peak by a few percent.
    peak, small_peak = max(peaks), max(small_peaks)
    yield Figure("its peak memory / that of 20 MB", peak / small_peak, 1.05, f"{peak:.2f} / {small_peak:.2f} MiB")


GROUPS = {group.__name__: group for group in (pages, http, download, moving, growth, idle)}


def print_row(*cells):
    print("{:<38}{:>9}{:>7}  {:<9}{}".format(*cells).rstrip(), flush=True)


def main(names):
    if not set(names) <= set(GROUPS):
        sys.exit(f"The groups are: {' '.join(GROUPS)}")
    print_row("figure", "measured", "limit", "verdict", "from")
    all_met = True
    for name in names or GROUPS:
        with tempfile.TemporaryDirectory(prefix="quorvel-bench-") as directory:
            for figure in GROUPS[name](Path(directory)):
                verdict = "ok" if figure.is_met else "MISSED"
                print_row(figure.name, f"{figure.measured:.2f}", figure.limit, verdict, figure.detail)
                all_met &= figure.is_met
    return 0 if all_met else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
