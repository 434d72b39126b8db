"""FTP: against a real server, and against one that plays other systems and misbehaves."""

import contextlib
import itertools
import socket
import threading

import pytest
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.ioloop import IOLoop
from pyftpdlib.servers import FTPServer

from emulator import key_sequence
from scripted_server import HangUp, scripted_server

SITE = "ftp://127.0.0.1"
TALL = (100, 50)


@pytest.fixture
def tree(tmp_path):
    """The directory that the real server offers, to anyone and to joe."""
    root = tmp_path / "site"
    (root / "pub/sub dir").mkdir(parents=True)
    (root / "pub/sub dir/note #1.txt").write_text("first line\nsecond line\n")

    class Handler(FTPHandler):
        authorizer = DummyAuthorizer()
        auth_failed_timeout = 0

    Handler.authorizer.add_anonymous(str(root))
    Handler.authorizer.add_user("joe", "s3cret", str(root))
    server = FTPServer(("127.0.0.1", 21), Handler, ioloop=IOLoop())
    done = threading.Event()

    def serve():
        while not done.is_set():
            server.ioloop.loop(timeout=0.01, blocking=False)
        server.close_all()

    thread = threading.Thread(target=serve)
    thread.start()
    yield root
    done.set()
    thread.join()


@contextlib.contextmanager
def odd_server(replies, data=(b"some text\r\n",), greeting="220-Hello\n" + "x" * 300 + "\n220 Ready\n"):
    """Gives the commands that have come. `replies` are looked up by the whole command, then by its verb; a function
    among them is called. Its PASV reply names a machine that does not exist, and it confirms a transfer in the
    same packet that announces it."""
    listener = socket.create_server(("127.0.0.1", 0))
    port = listener.getsockname()[1]
    accepted = []
    replies = {
        "USER": "331 Password\n",
        "SYST": "215 UNIX Type: L8\n",
        "PASV": f"227 Passive (10,9,8,7,{port // 256},{port % 256})\n",
        **dict.fromkeys(["RETR", "LIST", "NLST"], "150 Here\n226 Done\n"),
    } | replies

    def answer(command):
        # Before the reply: once the browser has it, a second control connection may be opening data connections.
        if command == "QUIT":
            while accepted:
                accepted.pop().close()
        reply = replies.get(command, replies.get(command.split()[0], "200 Fine\n"))
        reply = reply() if callable(reply) else reply
        yield reply
        if reply.startswith("227 Passive"):
            accepted.append(listener.accept()[0])
        elif reply.startswith("150"):
            with accepted.pop() as connection, contextlib.suppress(ConnectionError):
                for piece in data:
                    connection.sendall(piece)

    with listener, scripted_server(21, greeting, answer) as commands:
        yield commands


def save_as(browser, name):
    browser.wait_for("Save file as")
    browser.type(name)
    browser.press("Enter")
    return (browser.directory / name).read_bytes()


def test_walks_down_a_tree_to_a_text_file_and_up_again(start, tree):
    browser = start(SITE, size=TALL)
    for link, shown in [("pub", "Up to /"), ("sub dir", "Up to pub"), ("note #1.txt", "second line")]:
        browser.follow(link)
        browser.wait_for(shown)
    assert browser.find("second line")[1] == browser.find("first line")[1] + 1

    browser = start(f"{SITE}/pub/sub%20dir/", size=TALL)
    for link, shown in [("Up to pub", "Up to /"), ("Up to /", "Welcome")]:
        browser.follow(link)
        browser.wait_for(shown)


def test_binaries_and_downloaded_texts_arrive_byte_for_byte(start, tree):
    content = b"a\r\nb\nc\r" + bytes(range(256)) * 1000
    (tree / "blob.bin").write_bytes(content)
    (tree / "letter.doc").write_bytes(content[:200])
    assert save_as(start(f"{SITE}/blob.bin"), "blob") == content

    browser = start(f"{SITE}/letter.doc")
    browser.press("Alt-S")
    assert save_as(browser, "letter") == content[:200]


def test_a_saved_listing_holds_neither_the_password_nor_markup_from_the_server(start, tree):
    (tree / "pub/<script>").touch()
    browser = start("ftp://joe:s3cret@127.0.0.1/pub", size=TALL)
    browser.wait_for("<script>")
    browser.press("Alt-S")
    saved = save_as(browser, "listing")
    assert b'<BASE HREF="ftp://joe@127.0.0.1/pub">' in saved and b"&lt;script>" in saved
    assert b"s3cret" not in saved + browser.output


def test_a_password_is_asked_until_it_is_right_and_then_remembered(start, tree):
    prompt = "Enter password"
    address = "ftp://joe@127.0.0.1/pub"
    browser = start(address, size=TALL, config={"debugen": "on"})
    browser.wait_for(prompt)
    browser.type("wrong\r")
    browser.wait_for("The login failed")

    browser.press("F3")
    browser.type(address + "\r")
    browser.wait_for(prompt)
    browser.type("s3cret\r")
    browser.follow("sub dir")
    browser.wait_for("note #1.txt")
    assert b"debugen:" in browser.output and b"s3cret" not in browser.output


def test_the_longest_user_name_is_asked_for_its_password(start):
    start(f"ftp://{'u' * 32490}@h/").wait_for("Enter password")


NO_SYST = {"SYST": "500 What?\n"}
UNIX_PATH = {"PWD": '257 "/" is current\n'}


@pytest.mark.parametrize(
    "replies, path, expected",
    [
        ({"PASS": "332 Account\n"}, "/a.txt", "ACCT noaccount,SYST,PASV,RETR /a.txt"),
        ({"SYST": "215 VMS V5\n"}, "/a/b/c.txt", "SYST,PASV,CWD [.a.b],RETR c.txt"),
        (NO_SYST | {"PWD": '257 "D:[PUB]"\n'}, "/", "SYST,PWD,PASV,TYPE I,LIST"),
        (NO_SYST | UNIX_PATH, "/", "SYST,PWD,MACB,PASV,TYPE I,CWD /,NLST"),
        (NO_SYST | UNIX_PATH | {"MACB": "500 What?\n"}, "/", "SYST,PWD,MACB,PASV,TYPE I,CWD /,LIST"),
        ({"SYST": "215 MAC-OS TCP/Connect II\n"}, "/", "SYST,PWD,MACB,PASV,TYPE I,CWD /,NLST"),
        ({"SYST": "215 MACOS Server\n"}, "/", "SYST,MACB,PASV,TYPE I,CWD /,LIST"),
        ({"SYST": "215 VM/CMS\n", "TYPE": "200 " + "x" * 300 + "\n"}, "/", "SYST,PASV,TYPE I,CWD /,NLST"),
        ({"SYST": "215 Windows_NT\n"}, "/", "SYST,PASV,TYPE I,CWD /,LIST"),
    ],
)
def test_each_kind_of_server_is_spoken_to_in_its_own_way(start, replies, path, expected):
    with odd_server(replies) as commands:
        browser = start(SITE + path)
    assert commands[0] == "USER anonymous" and commands[1].startswith("PASS WWWuser@")
    assert commands[2:] == [*expected.split(","), "QUIT"]
    assert "not confirmed" not in browser.text


def hang_up():
    raise HangUp("227 Pass")


@pytest.mark.parametrize(
    "replies, message, logins",
    [
        ({"USER": "421 Busy\n"}, "The login failed: 421 Busy", 1),
        ({"PASV": "502 No\n"}, "refuses passive mode", 1),
        ({"PASV": hang_up}, "refuses passive mode", 2),
        ({"PASV": "227 (1,2,3,4,5)\n"}, "names no address and port", 1),
        ({"PASV": "227 (127,0,0,1,0,9)\n"}, "Cannot open the data connection", 1),
        ({"TYPE": "504 No\n"}, "refuses TYPE I", 1),
        ({"RETR": "550 No\n", "CWD": "550 No\n"}, "neither a file nor a directory", 1),
        ({"RETR": "550 No\n", "LIST": "550 No\n"}, "neither a file nor a directory", 2),
    ],
)
def test_a_refusal_is_reported(start, replies, message, logins):
    with odd_server(replies) as commands:
        start(f"{SITE}/name", size=TALL).wait_for(message)
    assert commands.count("USER anonymous") == logins


@pytest.mark.parametrize("unanswered", ["SYST", "PASV", "CWD /", "LIST"])
def test_esc_is_not_followed_by_a_second_try(start, unanswered):
    with odd_server({unanswered: ""}) as commands:
        browser = start(SITE, size=TALL, wait=False)
        browser.wait_for(lambda: unanswered in commands)
        browser.send(key_sequence("Esc"))
        browser.wait_for("Cannot load")
    assert commands.count("USER anonymous") == 1


@pytest.mark.parametrize("address", [f"{SITE}/a%0d%0aDELE%20b", f"{SITE}/a%00", "ftp://a%0aDELE%20b@127.0.0.1/"])
def test_an_address_cannot_add_a_command(start, address):
    with odd_server({}) as commands:
        start(address, size=TALL).wait_for("holds a control character")
    assert commands == []


def test_an_unconfirmed_transfer_is_shown_reported_and_fetched_again(start):
    with odd_server({"RETR": "150 Here\n426 Lost\n"}) as commands:
        browser = start(f"{SITE}/a.txt", size=TALL)
        browser.wait_for("some text")
        browser.wait_for("not confirmed")
        browser.press("F3")
        browser.type(f"{SITE}/a.txt\r")
    assert commands.count("RETR /a.txt") == 2


def test_an_endless_listing_is_cut_and_shown(start):
    with odd_server({"SYST": "215 DCTS\n"}, data=itertools.repeat(b"again\r\n" * 1000)):
        browser = start(SITE, size=TALL)
        browser.wait_for("* again")
        browser.wait_for("is too long and was cut")


def test_one_of_the_longest_addresses_leads_to_a_longer_one(start):
    with odd_server({"RETR": "550 No\n"}, data=[b"-rw- 1 u g 12 Jan 12 10:00 entry\r\n"]):
        browser = start(f"{SITE}/{'x' * 32470}/a/b", size=TALL)
        browser.follow("entry")
        browser.wait_for("Up to b")


def test_an_endless_reply_is_given_up(start):
    with odd_server({}, greeting=itertools.repeat("220-Hello\n" * 1000)):
        start(SITE, size=TALL).wait_for("reply is too long")
