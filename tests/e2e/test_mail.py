"""Send Mail, against a real SMTP server and against one that says what the test tells it to."""

import base64
import contextlib
import re
import socket
import threading

import pytest
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult

from certificates import Authority

pytestmark = pytest.mark.filterwarnings("ignore:Session.login_data", "ignore:Requiring AUTH")

SENT = "The mail was sent."
RESUME = "Resume Send Mail dialog."
CREDENTIALS = {"b64usrid": base64.b64encode(b"ann").decode(), "b64passw": base64.b64encode(b"secret").decode()}


class Postbox:
    def __init__(self):
        self.mails = []

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("nobody@"):
            return "550 no such user among our 250"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if b"too big" in envelope.content:
            return "552 over the limit of 2500"
        self.mails.append(envelope)
        return "250 OK"


def check_login(server, session, envelope, mechanism, login):
    return AuthResult(success=(login.login, login.password) == (b"ann", b"secret"), handled=False)


@pytest.fixture
def post_office(monkeypatch):
    """Starts a server on port 25 with the options of aiosmtpd, and gives the list of the mails that it takes."""
    # The prompts of the servers in the field, which are the only ones that get the credentials.
    monkeypatch.setattr(SMTP, "AuthLoginUsernameChallenge", "Username:")
    monkeypatch.setattr(SMTP, "AuthLoginPasswordChallenge", "Password:")
    with contextlib.ExitStack() as servers:

        def start_server(**options):
            server = Controller(Postbox(), hostname="127.0.0.1", port=25, server_hostname="post", **options)
            server.start()
            servers.callback(server.stop)
            return server.handler.mails

        yield start_server


@contextlib.contextmanager
def scripted_server(talk):
    """Runs `talk(connection, input)` for one client on port 25."""

    def serve():
        connection = listener.accept()[0]
        with contextlib.suppress(OSError), connection, connection.makefile("rb") as input:
            talk(connection, input)

    with socket.create_server(("127.0.0.1", 25)) as listener:
        threading.Thread(target=serve, daemon=True).start()
        yield


def compose(start, mailto="bob@example.test?subject=Hi", body="Hello", env=None, **settings):
    config = {"smtphost": "localhost", "mailaddr": "ann@example.test"} | settings
    browser = start(f"mailto:{mailto}", config=config, env=env)
    browser.press("Alt-M")
    browser.type(body)
    return browser


def test_a_mail_arrives_with_its_header_and_every_dot(start, post_office):
    mails = post_office()
    browser = compose(start, body=".one\r.\r..two\rcafé", env={"TZ": "IST-5:30"}, fromname='"Ann A."')
    browser.press("Alt-S")

    browser.wait_for(SENT)
    assert (mails[0].mail_from, mails[0].rcpt_tos) == ("ann@example.test", ["bob@example.test"])
    header, body = mails[0].content.decode().split("\r\n\r\n")
    date, *fields, mailer = header.split("\r\n")
    assert re.fullmatch(r"Date:      \w{3}, [ \d]\d \w{3} \d{4} \d\d:\d\d:\d\d \+0530 \(IST\)", date)
    assert fields == [
        "To:        bob@example.test",
        'From:      "Ann A." <ann@example.test>',
        "Reply-To:  ann@example.test",
        "Subject:   Hi",
    ]
    assert re.fullmatch(r"X-Mailer:  \w{4} \d.*", mailer)
    assert body == ".one\r\n.\r\n..two\r\ncafé\r\n"


@pytest.mark.parametrize("smtpsec, option", [("N", None), ("STARTTLS", "tls_context"), ("TLS", "ssl_context")])
def test_each_security_mode_logs_in_and_delivers(start, post_office, authority, smtpsec, option):
    security = {option: authority.issue("localhost")} if option else {}
    security["auth_require_tls"] = smtpsec == "STARTTLS"
    mails = post_office(authenticator=check_login, auth_required=True, **security)
    browser = compose(start, env=authority.trusted, smtpsec=smtpsec, **CREDENTIALS)
    browser.press("Alt-S")
    browser.wait_for(SENT)
    assert len(mails) == 1


def test_a_refused_recipient_is_named_and_the_other_gets_the_mail(start, post_office):
    mails = post_office()
    browser = compose(start, " nobody@example.test ,, bob@example.test")
    browser.press("Alt-S")
    browser.wait_for(SENT)
    assert "didn't accept our RCPT TO:<nobody@example.test>" in browser.text
    assert mails[0].rcpt_tos == ["bob@example.test"]


@pytest.mark.parametrize(
    "draft, report",
    [
        ({"body": "too big"}, "didn't accept our message"),
        ({"mailto": "nobody@example.test"}, "No recipient was accepted"),
        ({"mailto": "bob@example.test?subject=Hi\r\nBcc: eve@example.test"}, "holds a control character"),
        ({"smtphost": "localhost:26"}, "Cannot connect to the SMTP host"),
        ({"networked": "NO"}, "The network is switched off"),
        ({"smtpsec": "S"}, 'lacked "STARTTLS"'),
        (CREDENTIALS | {"b64passw": "d3Jvbmc="}, "AUTH LOGIN failed"),
    ],
)
def test_after_a_failure_the_dialog_comes_back_as_it_was(start, post_office, draft, report):
    mails = post_office(authenticator=check_login, auth_require_tls=False)
    browser = compose(start, **draft)
    filled_in = browser.lines[1:18]
    browser.press("Alt-S")

    browser.wait_for(RESUME)
    assert report in browser.text and SENT not in browser.text and not mails
    browser.press("Enter")
    assert browser.lines[1:18] == filled_in


@pytest.mark.parametrize("trusted, name", [(False, "localhost"), (True, "other.test")])
def test_nothing_goes_to_a_server_with_a_wrong_certificate(start, post_office, authority, tmp_path, trusted, name):
    issuer = authority if trusted else Authority(tmp_path / "stranger")
    mails = post_office(tls_context=issuer.issue(name))
    browser = compose(start, env=authority.trusted, smtpsec="S")
    browser.press("Alt-S")
    browser.wait_for("Unable to make secure connection to SMTP host.  No mail sent.")
    assert not mails


def test_replies_slipped_in_before_the_handshake_are_dropped(start, authority):
    def talk(connection, input):
        for reply in (b"220 hello\r\n", b"250-post\r\n250 STARTTLS\r\n"):
            connection.sendall(reply)
            input.readline()
        connection.sendall(b"220 go ahead\r\n250 forged\r\n")
        with context.wrap_socket(connection, server_side=True) as secure:
            secure.recv(1000)
            secure.sendall(b"554 not today\r\n")

    context = authority.issue("localhost")
    with scripted_server(talk):
        browser = compose(start, env=authority.trusted, smtpsec="S")
        browser.press("Alt-S")
    browser.wait_for('while answering, the reply lacked "250"')


@pytest.mark.parametrize("babble", [b"220-and more\r\n", b"220 and more"])
def test_a_reply_without_end_is_given_up(start, babble):
    def talk(connection, input):
        while True:
            connection.sendall(babble * 100)

    with scripted_server(talk):
        browser = compose(start)
        browser.press("Alt-S")
    browser.wait_for("reply is too long")


def test_a_pasted_file_is_sent_whole_however_it_grows(start, post_office, tmp_path):
    mails = post_office()
    (tmp_path / "dots.txt").write_text(".\n" * 2000)
    browser = compose(start, body="A")
    browser.press("Alt-P")
    browser.type("dots.txt\r")
    browser.wait_for(RESUME)
    browser.press("Enter", "Alt-S")
    browser.wait_for(SENT)
    assert mails[0].content.endswith(b"\r\n\r\nA\r\n" + b".\r\n" * 2000 + b"\r\n")


def test_a_load_works_after_esc_stopped_the_mail_connection(start, serve):
    server = serve({"/": b"HTTP/1.0 200 OK\r\n\r\nStill online"})
    # With its queue full, the listener lets further connections wait.
    with socket.create_server(("127.0.0.1", 25), backlog=0), socket.create_connection(("127.0.0.1", 25)):
        browser = compose(start, smtphost="127.0.0.1")
        browser.press("Alt-S", wait=False)
        browser.wait_for("Connecting to the SMTP host")
        browser.send("\x1b")
        browser.wait_for(RESUME)
    browser.press("Enter", "Esc", "F3")
    browser.type(server.url() + "\r")
    browser.wait_for("Still online")


def test_links_and_both_menu_items_open_the_dialog(start, tmp_path):
    (tmp_path / "page.html").write_text('<a href="mailto:bob@example.test?Subject=Hi%20there&x=y">write</a>')
    browser = start("page.html")
    for keys, to, subject in [
        (["Enter"], "bob@example.test", "Hi%20there&x=y"),
        (["Alt-O", "m"], "", ""),
        (["F10", "Left", "Enter", "m"], r"\S+@\S+", r"\w{4} \d.*"),
    ]:
        browser.press(*keys)
        assert re.search(rf"To: +{to} +║.*Subject: +{subject} +║", browser.text, re.DOTALL), browser.picture()
        browser.press("Esc")
