"""Filling in forms and submitting them."""

import pytest

from web_server import page, redirect

CONTROLS = """
<input name=who value=nobody> <input type=password name=pw> <input type=checkbox name=c value=on><br>
<input type=radio name=r value=1> <input type=radio name=r value=2>
<select name=s><option>red<option>green<option>blue</select>
<textarea name=notes rows=2 cols=20>first</textarea><input type=reset><input type=submit name=go value=Send>
"""


@pytest.fixture
def server(serve):
    routes = {"/answer": page("Thank you <a href=/other>other</a> <a href=/answer>again</a>"), "/other": page("Other")}
    routes["/moved"] = redirect("/other")
    for name, form in {"get": "action=/answer", "post": "action=/answer method=post"}.items():
        routes[f"/{name}"] = page(f"<form {form}>{CONTROLS}</form>")
    return serve(routes)


def fill_in(browser):
    """Leaves the reset button current."""
    for text in ["50% #é", "hunter2"]:
        browser.press("Enter")
        browser.type(text)
        assert "hunter2" not in browser.text
        browser.press("Enter", "j")
    browser.press("Enter", "j", "j", "Enter", "j", "Enter", "Down", "Down", "Enter", "j", "Enter", "End", "Enter")
    browser.type("second")
    browser.press("Alt-O", "j")


FILLED_IN = "who=50%25+%23%E9&pw=hunter2&c=on&r=2&s=blue&notes=first%0D%0Asecond&go=Send"


def test_every_control_is_edited_survives_a_resize_and_is_sent(start, server):
    browser = start(server.url("/get"))
    fill_in(browser)
    browser.resize(60, 25)
    for shown in ["50% #é___", "*******___", "[X]", "( ) (*) blue__", "second___"]:
        assert shown in browser.text
    browser.press("j", "Enter")
    assert server.requests[-1].line == f"GET /answer?{FILLED_IN} HTTP/1.0"
    assert "Thank you" in browser.text

    browser.press("Alt-F3", "k", "Enter")
    for shown in ["nobody___", "[ ]", "(*) ( ) red___"]:
        assert shown in browser.text
    assert "second" not in browser.text


def test_a_password_goes_to_the_server_and_nowhere_else(start, server, tmp_path):
    config = {"hotlistfile": tmp_path / "hot.htm", "refmode": "ON"}
    browser = start(server.url("/get"), config=config, size=(200, 40))
    fill_in(browser)
    browser.press("j", "Alt-U", "Esc", "Enter", "Alt-A", "Enter", "Esc", "Enter", "Alt-G", "Esc", "Alt-M")
    assert "who=50" in server.requests[-1].headers["Referer"]
    for place in [browser.output.decode(), server.requests[-1].headers["Referer"], (tmp_path / "hot.htm").read_text()]:
        assert "hunter2" not in place


def test_a_password_in_an_address_is_not_shown_after_a_redirect_or_as_a_label(start, server):
    server.routes["/other"] = page("Other <frame src=http://me:hunter2@host/> <img src=//me:hunter2@host>")
    browser = start()
    browser.open(f"http://me:hunter2@127.0.0.1:{server.port}/moved")
    assert "Other" in browser.text and "hunter2" not in browser.text
    browser.output.clear()
    browser.press("Alt-G", "Alt-P", "Alt-M", "F3", "Down")
    assert "/moved" in browser.text and b"hunter2" not in browser.output


def test_the_result_of_a_post_is_shown_again_without_a_request(start, server):
    browser = start(server.url("/post"), config={"loaded": 1})
    fill_in(browser)
    browser.press("j", "Enter")
    assert (server.requests[-1].line, server.requests[-1].body) == ("POST /answer HTTP/1.0", FILLED_IN)

    browser.press("Enter", "h", "Alt-W", "l")
    browser.resize(70, 25)
    assert "Thank you" in browser.text
    assert [request.line.split()[1] for request in server.requests] == ["/post", "/answer", "/other"]

    for keys in [("j", "Enter"), ("Alt-F3", "Alt-R")]:
        del server.requests[:]
        browser.press(*keys)
        assert [request.line for request in server.requests] == ["GET /answer HTTP/1.0"]


def test_a_lone_field_submits_by_enter_and_a_redirected_post_becomes_a_get(start, server):
    server.routes["/"] = page("<form action=/moved method=post><input name=q></form>")
    browser = start(server.url())
    browser.press("Enter")
    browser.type("word\r")
    assert [(request.line.split()[0], request.body) for request in server.requests[1:]] == [
        ("POST", "q=word"),
        ("GET", ""),
    ]
    assert "Other" in browser.text


def test_a_pasted_file_too_long_to_send_is_refused_and_kept(start, server, tmp_path):
    (tmp_path / "big.txt").write_text("pasted\n" * 20000)
    server.routes["/"] = page("<form method=post><textarea name=t>own</textarea><input type=submit></form>")
    browser = start(server.url())
    browser.press("Enter", "Alt-P")
    browser.type("big.txt\r")
    browser.press("Esc", "Enter", "Alt-P", "Esc", "j", "Enter")
    assert "too much to be submitted" in browser.text and len(server.requests) == 1
    assert browser.find("pasted___")[1] == browser.find("own___")[1] + 1
