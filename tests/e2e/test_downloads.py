"""Saving what a web server sends."""

import itertools
import os
import random

import pytest

from web_server import STALL, page, redirect, reply

DATA = random.Random(1).randbytes(3_000_000)
BINARY = "application/octet-stream"


def download(start, server, path, **options):
    """Starts the browser on a page with a link to the path, and has it download that as far as the dialog."""
    server.routes["/"] = page(f'<a href="{path}">The link</a>')
    browser = start(server.url(), **options)
    browser.press("Alt-D", wait=False)
    browser.wait_for("Save file as")
    return browser


@pytest.mark.parametrize("secure, buffers", [(False, 100), (False, 1), (False, 0), (True, 100), (False, 30000)])
def test_a_download_is_saved_byte_for_byte(start, serve, authority, tmp_path, secure, buffers):
    data = DATA * 8 if buffers > 100 else DATA
    routes = {"/get": redirect("/data.bin"), "/data.bin": reply(data, type=BINARY)}
    server = serve(routes, tls=authority.issue("127.0.0.1") if secure else None)
    browser = download(start, server, "get", config={"dnldbufs": buffers}, env=authority.trusted)
    browser.press("Enter")
    assert (tmp_path / "data.bin").read_bytes() == data
    assert "The link" in browser.text and "Messages" not in browser.text


def test_a_saved_page_keeps_its_base_and_header_but_no_cookies(start, serve, tmp_path):
    server = serve({"/a.html": reply("<p>Text\r\n", "Set-Cookie: secret=1")})
    download(start, server, "a.html").press("Enter")
    preamble = f'<BASE HREF="{server.url("/a.html")}">\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\n'
    assert (tmp_path / "a.html").read_bytes() == preamble.encode() + b"<p>Text\r\n"


def test_an_error_is_in_view_before_its_page_is_saved(start, serve):
    assert "404 Not Found" in download(start, serve({}), "missing.zip").text


def test_cancelling_ends_the_transfer_and_is_no_failure(start, serve, tmp_path):
    endless = itertools.chain([reply(type=BINARY, length=10**15)], itertools.repeat(DATA))
    browser = download(start, serve({"/big.bin": endless}), "big.bin")
    browser.press("Esc")
    assert not (tmp_path / "big.bin").exists()
    assert "The link" in browser.text and "Messages" not in browser.text


def test_a_download_that_ends_short_keeps_its_report_in_view(start, serve, tmp_path):
    browser = download(start, serve({"/a.bin": reply(DATA, type=BINARY, length=len(DATA) + 1)}), "a.bin")
    browser.press("Enter")
    assert "ended short" in browser.text
    assert (tmp_path / "a.bin").read_bytes() == DATA


def test_esc_stops_a_download_that_never_pauses(start, serve, tmp_path):
    endless = itertools.chain([b"HTTP/1.0 200 OK\r\n\r\n"], itertools.repeat(DATA))
    browser = download(start, serve({"/a.bin": endless}), "a.bin")
    (tmp_path / "a.bin").symlink_to(os.devnull)
    browser.press("Enter", wait=False)
    browser.wait_until_gone("Save file as")
    browser.send("\x1b")
    assert "User Escaped" in browser.settle().text


def test_a_full_disk_ends_the_download_with_a_report(start, serve, tmp_path):
    browser = download(start, serve({"/a.bin": [reply(DATA, type=BINARY), STALL]}), "a.bin")
    (tmp_path / "a.bin").symlink_to("/dev/full")
    browser.press("Enter")
    assert browser.text.count("Cannot write to the file") == 1


def test_an_image_is_handed_to_the_viewer(start, serve, tmp_path):
    viewer = tmp_path / "bin/RURURER"
    viewer.parent.mkdir()
    viewer.write_text('#!/bin/sh\ncp "$1" copy && mv copy viewed\n')
    viewer.chmod(0o755)

    server = serve({"/a;b.png": reply(DATA, type="image/png")})
    browser = start(server.url("/a;b.png"), env={"PATH": f"{viewer.parent}:{os.environ['PATH']}"})
    browser.wait_for("Save image as")
    browser.press("Enter", wait=False)
    browser.wait_for((tmp_path / "viewed").exists)
    assert (tmp_path / "viewed").read_bytes() == (tmp_path / "a_b.png").read_bytes() == DATA
