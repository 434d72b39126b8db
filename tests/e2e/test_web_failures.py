"""Servers that fail, and a user who loses patience: a clear report, and the next load works."""

import itertools
import select
import signal
import socket
from pathlib import Path

import pytest

from web_server import RESET, STALL, page, redirect, reply

SOCKET_SLOTS = 16


def assert_recovers(browser, serve, *reports):
    browser.wait_for("COULD NOT BE LOADED")
    messages = browser.messages()
    assert [report for report in reports if report not in messages] == [], messages
    descriptors = Path(f"/proc/{browser.process.pid}/fd").iterdir()
    assert [path for path in descriptors if path.readlink().name.startswith("socket:")] == []
    browser.open(serve({"/": page("Back to normal")}).url())
    browser.wait_for("Back to normal")


@pytest.mark.parametrize(
    "answer, reports",
    [
        ([], ["Unexpected network read error on response."]),
        ([STALL], ["Connection timed out", "Unexpected network read error on response."]),
        ([b"HTTP/1.0 200 OK\r\nServer:", RESET], ["reset", "Unexpected network read error on response."]),
        ([b"HTTP/1.0 200 OK\r\nServer: x\r\n"], ["ended inside its header"]),
        (lambda _: itertools.chain([b"HTTP/1.0 200 OK\r\n"], itertools.repeat(b"X: y\r\n" * 999)), ["too long"]),
        (page("Sorry", status="503 Busy"), ["HTTP server at 127.0.0.1:", "HTTP/1.0 503 Busy"]),
    ],
    ids=["mute", "silent", "reset", "no body", "endless header", "server error"],
)
def test_a_failing_server_gives_the_error_page(start, serve, answer, reports):
    config = {"SOCKDELAY": 1} if answer == [STALL] else None
    assert_recovers(start(serve({"/": answer}).url(), config=config), serve, *reports)


def test_failures_do_not_use_up_the_slots(start, serve):
    failing = serve({"/": [RESET]})
    browser = start(*["http://127.0.0.1:1/", failing.url()] * SOCKET_SLOTS, "http://127.0.0.1:1/")
    assert_recovers(browser, serve, "Host refused connection", "connect( ) failed.")


def test_a_reply_that_claims_an_internal_type_is_only_offered_for_saving(start, serve):
    nested = b"HTTP/1.0 200 OK\r\n" + b"Content-Type: www/mime\r\n\r\n" * 100_000
    browser = start(serve({"/": nested}).url(), wait=False)
    browser.wait_for("Save file as")


def test_esc_stops_a_lookup(start, serve):
    with socket.socket(type=socket.SOCK_DGRAM) as name_server:
        name_server.bind(("127.0.0.1", 53))
        browser = start("http://slow.test/", config={"NAMESERVER": "127.0.0.1", "DOMAINTO": 600}, wait=False)
        browser.wait_for(lambda: select.select([name_server], [], [], 0)[0], "the query")
        browser.send("\x1b")
        assert_recovers(browser, serve, "can't identify URL's Host.")


def test_esc_stops_a_connect(start, serve):
    # Once its queue is full, a listener leaves further callers unanswered.
    with socket.create_server(("127.0.0.1", 81), backlog=0), socket.create_connection(("127.0.0.1", 81)):
        browser = start("http://127.0.0.1:81/", config={"SOCKDELAY": 600}, wait=False)
        syn_sent = f":{81:04X} 02 "
        browser.wait_for(lambda: syn_sent in Path("/proc/thread-self/net/tcp").read_text(), "the call")
        browser.send("\x1b")
        assert_recovers(browser, serve, "connect( ) failed.")


def test_esc_stops_a_handshake_without_a_second_attempt(start, serve):
    with socket.create_server(("127.0.0.1", 0)) as listener:
        browser = start("https://%s:%d/" % listener.getsockname(), config={"SOCKDELAY": 600}, wait=False)
        browser.wait_for(lambda: select.select([listener], [], [], 0)[0], "the call")
        with listener.accept()[0] as peer:
            peer.recv(1)
            browser.send("\x1b")
            assert_recovers(browser, serve, "User Escaped", "Unable to make secure connection")


def test_esc_among_the_cookies_of_a_redirection_ends_the_load(start, serve, tmp_path):
    config = {"cookiemode": "ON", "cookiedir": f"{tmp_path}/"}
    with socket.create_server(("127.0.0.1", 0)) as listener:
        browser = start("http://%s:%d/" % listener.getsockname(), config=config, wait=False)
        browser.wait_for(lambda: select.select([listener], [], [], 0)[0], "the call")
        with listener.accept()[0] as peer:
            peer.recv(9999)
            # One key is taken for each cookie, so Esc has its turn halfway through them.
            browser.process.send_signal(signal.SIGSTOP)
            peer.sendall(redirect("/next", *(f"Set-Cookie: c{number}=1" for number in range(200))))
            browser.send("x" * 100 + "\x1b")
            browser.process.send_signal(signal.SIGCONT)
            browser.wait_for("COULD NOT BE LOADED")
        assert not select.select([listener], [], [], 0)[0]
    assert 1 < len((tmp_path / "127_0_0.1").read_text().splitlines()) < 200


@pytest.mark.parametrize("secure", [False, True])
@pytest.mark.parametrize("ending, report", [([], "ended short"), ([RESET], "reset"), ([STALL], "User Escaped")])
def test_a_page_that_ends_short_is_shown_with_a_report_and_not_reused(start, serve, authority, secure, ending, report):
    tls = authority.issue("127.0.0.1") if secure else None
    server = serve({"/": [reply("<p>First half", length=9999), *ending]}, tls=tls)
    browser = start(server.url(), config={"histmode": "ON"}, env=authority.trusted, wait=False)
    if ending == [STALL]:
        browser.wait_for("9999")
        browser.send("\x1b")
    browser.wait_for("First half")
    assert report in browser.settle().text

    server.routes["/"] = page("The whole page")
    browser.open(server.url())
    browser.wait_for("The whole page")
