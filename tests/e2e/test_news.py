"""News, against a small server of our own; and the addresses that the browser declines."""

import pytest

from scripted_server import HangUp, scripted_server

CONFIG = {"nntphost": "127.0.0.1"}
TALL = (100, 50)


def answer(command):
    verb, _, argument = command.partition(" ")
    if argument == "<broken@test>":
        raise HangUp("220 Here\nSubject: Broken\n\nthe first half")
    if verb == "HEAD":
        return f"221 Here\nFrom: Joe\nSubject: Topic {argument}\nMessage-ID: <{argument}@test>\n.\n"
    return {
        "LIST ": "215 Here\ncomp.test 200 100 y\n..dotted\n.\n",
        "GROUP comp.test": "211 101 100 200 comp.test\n",
        "ARTICLE <190@test>": "220 Here\nSubject: Topic 190\nReferences: <9@test>\n\nBody text\n.\n",
        "ARTICLE <9@test>": "220 Here\nSubject: The start\n.\n",
        "QUIT": "205 Bye\n",
    }.get(command, "411 Nothing of that name\n")


@pytest.fixture
def commands():
    with scripted_server(119, "200 Ready\n", answer) as received:
        yield received


def test_goes_from_the_list_through_the_ranges_of_a_group_to_its_articles(start, commands):
    browser = start("news:*", config=CONFIG, size=TALL)
    for link, shown in [
        ("comp.test 200", "Topic 200"),
        ("Earlier articles", "Topic 161"),
        ("Later articles", "Topic 200"),
        ("Topic 190", "Body text"),
        ("<9@test>", "The start"),
    ]:
        browser.follow(link)
        browser.wait_for(shown)
    assert commands[:4] == ["LIST ", "QUIT", "GROUP comp.test", "HEAD 181"]
    assert commands[-2:] == ["ARTICLE <9@test>", "QUIT"]


def test_a_question_mark_gives_the_text_unformatted(start, commands):
    browser = start("news:*?", config=CONFIG, size=TALL)
    browser.wait_for(".dotted")
    assert "Newsgroups" not in browser.text and "..dotted" not in browser.text


def test_a_broken_article_is_shown_reported_and_fetched_again(start, commands):
    browser = start("news:broken@test", config=CONFIG, size=TALL)
    for shown in ["the first half", "news session aborted.", "broke off before its end"]:
        browser.wait_for(shown)
    browser.press("F3")
    browser.type("news:broken@test\r")
    assert commands == ["ARTICLE <broken@test>"] * 2


@pytest.mark.parametrize(
    "address, host, message, sent",
    [
        ("news:no.such", "127.0.0.1", "411 Nothing of that name", ["GROUP no.such"]),
        ("news:a\r\nPOST", "127.0.0.1", "holds a control character", []),
        ("news:a", "127.0.0.2", "Could not access 127.0.0.2.", []),
        ("telnet://127.0.0.1:119", "127.0.0.1", "no telnet sessions", []),
    ],
)
def test_what_cannot_be_read_is_reported(start, commands, address, host, message, sent):
    start(address, config={"nntphost": host}, size=TALL).wait_for(message)
    assert commands == sent
