"""Pages over HTTP and HTTPS: redirections, forms, authorization, cookies and proxies."""

import base64
import subprocess
import time

import pytest

from web_server import page, redirect, reply

# Linux's clock of whole ticks, which the C library's time() reads; the time module has no name for it.
CLOCK_REALTIME_COARSE = 5
FORM = '<form action="/result" method="{}"><input type="submit"><input type="hidden" name="q" value="{}"></form>'


@pytest.fixture
def cookie_settings(tmp_path):
    (tmp_path / "jar").mkdir()
    return {"cookiemode": "ON", "cookiedir": f"{tmp_path}/jar/"}


@pytest.fixture
def proxy(tmp_path):
    """The settings for going through tinyproxy."""
    (tmp_path / "proxy.conf").write_text("Listen 127.0.0.1\nPort 8888\nLogLevel Info\n")
    command = ["tinyproxy", "-d", "-c", tmp_path / "proxy.conf"]
    with subprocess.Popen(command, stdout=subprocess.PIPE, text=True) as process:
        try:
            assert any("Accepting connections" in line for line in process.stdout)
            yield {"http_proxy": "http://127.0.0.1:8888/"}
        finally:
            process.kill()


def protected(password):
    def answer(request):
        if request.headers["Authorization"] == "Basic " + base64.b64encode(f"me:{password}".encode()).decode():
            return page("Members only")
        return page("Keep out", 'WWW-Authenticate: Basic realm="Club"', status="401 Unauthorized")

    return answer


def log_in(browser, user, password):
    browser.wait_for("Username")
    browser.type(user + "\r")
    browser.wait_for("Password")
    browser.type(password + "\r")


def test_a_page_is_shown_and_its_links_lead_on(start, serve):
    server = serve(
        {
            "/": reply('<a href="a b.txt">Grüße</a>', type="TEXT/HTML; charset=UTF-8"),
            "/a%20b.txt": reply("<b>plain</b>", type="text/plain"),
        }
    )
    browser = start(server.url(), config={"refmode": "ON"})
    browser.wait_for("Grüße")
    browser.press("Enter")
    browser.wait_for("<b>plain</b>")
    assert server.requests[1].headers["Referer"] == server.url()


@pytest.mark.parametrize("host", ["localhost", "127.0.0.1"])
def test_https_works_on_a_huge_terminal_beside_the_systems_certificates(start, serve, authority, tmp_path, host):
    bundle = tmp_path / "bundle.pem"
    bundle.write_text(open("/etc/ssl/certs/ca-certificates.crt").read() + authority.certificate.read_text())
    names = []
    context = authority.issue(host)
    context.sni_callback = lambda _, name, __: names.append(name)
    server = serve({"/": page("Safe and sound" + "<p>filler" * 9000)}, tls=context)

    browser = start(server.url(host=f"me@{host}"), env={"SSL_CERT_FILE": bundle}, size=(500, 120))
    browser.wait_for("Safe and sound")
    assert "Alert" not in browser.messages()
    assert names == [host if host == "localhost" else None]


@pytest.mark.parametrize(
    "certified, asked, trusted, reason",
    [
        ("localhost", "localhost", False, "unable to get local issuer"),
        ("other.test", "localhost", True, "hostname mismatch"),
        ("127.0.0.2", "127.0.0.1", True, "IP address mismatch"),
    ],
)
def test_a_bad_certificate_is_refused_at_both_attempts(start, serve, authority, certified, asked, trusted, reason):
    server = serve({"/": page("Forged")}, tls=authority.issue(certified))
    browser = start(server.url(host=asked), env=authority.trusted if trusted else {})
    browser.wait_for("COULD NOT BE LOADED")
    messages = browser.messages()
    assert messages.count(reason) == 2
    assert "Unable to make secure connection to remote host." in messages
    assert server.requests == []


def test_a_chain_of_redirections_is_followed_each_time(start, serve):
    routes = {f"/{step}": redirect(str(step + 1), status="301 Moved") for step in range(6)}
    server = serve(routes | {"/6": page('Arrived <a href="0">again</a>')})
    browser = start(server.url("/0"))
    browser.wait_for("Arrived")
    browser.press("Enter")
    assert "Arrived" in browser.text and server.url("/6") in browser.text


def test_a_loop_of_redirections_ends(start, serve):
    server = serve({"/": page("Round and round", "Location: /", status="302 Found")})
    browser = start(server.url())
    browser.wait_for("Round and round")
    assert "Redirection error or probable loop." in browser.messages()
    assert len(server.requests) == 7


@pytest.mark.parametrize("scheme", ["file://", "file:", "FILE://localhost"])
def test_a_server_cannot_redirect_to_a_local_file(start, serve, tmp_path, scheme):
    (tmp_path / "private.txt").write_text("Dear diary")
    browser = start(serve({"/": redirect(f"{scheme}{tmp_path}/private.txt")}).url())
    browser.wait_for("COULD NOT BE LOADED")
    assert "Dear diary" not in browser.text


def test_a_get_form_is_sent_in_the_address(start, serve):
    server = serve({"/": page(FORM.format("get", "a b&amp;c")), "/result": page("Thank you")})
    browser = start(server.url())
    browser.press("Enter")
    browser.wait_for("Thank you")
    assert server.requests[1].line == "GET /result?q=a+b%26c HTTP/1.0"


def test_the_body_of_a_post_is_sent_once_and_never_in_an_address(start, serve):
    result = page('Thank you <a href="next">next</a>', "Pragma: no-cache")
    server = serve({"/": page(FORM.format("post", "secret")), "/result": result, "/next": page("Further on")})
    browser = start(server.url(), config={"refmode": "ON"})
    browser.press("Enter")
    browser.wait_for("Thank you")
    assert (server.requests[1].line, server.requests[1].body) == ("POST /result HTTP/1.0", "q=secret")

    browser.resize(70, 25)
    browser.press("Enter")
    browser.wait_for("Further on")
    browser.press("h", "Alt-R", "Alt-W", "l")
    assert [request for request in server.requests if "secret" in f"{request.line}{request.headers}"] == []
    assert [request.body for request in server.requests if request.body] == ["q=secret"]


def test_a_long_form_is_posted_whole(start, serve):
    fields = "".join(f'<input type="hidden" name="f{number}" value="{"x" * 895}">' for number in range(36))
    form = f'<form action="/result" method="post"><input type="submit">{fields}</form>'
    server = serve({"/": page(form), "/result": lambda request: page(f"Got {request.body.count('x')}")})
    browser = start(server.url("/?" + "r" * 900), config={"refmode": "ON"})
    browser.press("Enter")
    browser.wait_for("Got 32220")
    assert len(f"{server.requests[1].headers}{server.requests[1].body}") > 2**15


def test_the_longest_addresses_and_headers_fit_the_heap(start, serve, cookie_settings):
    path = "/" + "a b/" * 8000
    padding = "x" * 59000
    challenge = page("Keep out", f'WWW-Authenticate: Basic realm="{padding}"', status="401 Unauthorized")
    welcome = page('Arrived <a href="/next">next</a>', f"Set-Cookie: a={padding}")
    routes = {"/": redirect(path), "/next": page("Further on", f"Cache-Control: {padding}")}
    routes[path.replace(" ", "%20")] = lambda request: welcome if request.headers["Authorization"] else challenge
    browser = start(serve(routes).url(), config=cookie_settings | {"refmode": "ON"})
    log_in(browser, "me", "right")
    browser.wait_for("Arrived")
    browser.press("Enter")
    browser.wait_for("Further on")


def test_authorization_asks_again_after_a_wrong_password(start, serve):
    server = serve({"/club/a": protected("right"), "/club/b": protected("right")})
    browser = start(server.url("/club/a"))
    log_in(browser, "me", "wrong")
    browser.wait_for("Authorization failed.  Retry?")
    browser.press("y")
    log_in(browser, "", "right")
    browser.wait_for("Members only")

    browser.open(server.url("/club/b"))
    assert "Members only" in browser.text
    assert len(server.requests) == 4


def test_giving_up_on_authorization_shows_the_servers_page(start, serve):
    browser = start(serve({"/": protected("right")}).url())
    log_in(browser, "me", "wrong")
    browser.press("n")
    browser.wait_for("Keep out")
    assert "Access authorization problem." in browser.messages()


def test_cookies_with_a_date_are_kept_across_a_restart(start, serve, cookie_settings):
    cookies = ["Set-Cookie: kept=1; Expires=Fri, 01 Jan 2999 00:00:00 GMT", "Set-Cookie: session=1"]
    server = serve({"/login": redirect("/", *cookies), "/": lambda request: page(f"[{request.headers['Cookie']}]")})
    first = start(server.url("/login"), config=cookie_settings)
    first.wait_for("[kept=1; session=1]")
    first.exit()

    # A run is known by the second in which it began, as the C library's time() tells it: that clock lags
    # the precise one by a few milliseconds.
    ended = int(time.clock_gettime(CLOCK_REALTIME_COARSE))
    while int(time.clock_gettime(CLOCK_REALTIME_COARSE)) == ended:
        time.sleep(0.01)
    start(server.url(), config=cookie_settings).wait_for("[kept=1]")


def test_secure_cookies_go_only_through_tls(start, serve, authority, cookie_settings):
    echo = lambda request: page(f"[{request.headers['Cookie']}]")
    cookies = redirect("/", "Set-Cookie: open=1", "Set-Cookie: secret=1; Secure")
    secure = serve({"/login": cookies, "/": echo}, tls=authority.issue("127.0.0.1"))
    plain = serve({"/": echo, secure.url(): echo})

    browser = start(secure.url("/login"), config=cookie_settings, env=authority.trusted)
    browser.wait_for("[open=1; secret=1]")
    browser.open(plain.url())
    browser.wait_for("[open=1]")

    # With a proxy, even an https address is asked for in the clear.
    plain.routes[secure.url("/login")] = redirect("/", "Set-Cookie: open=2", "Set-Cookie: secret=2; Secure")
    start(secure.url("/login"), config=cookie_settings | {"http_proxy": plain.url()}).wait_for("[open=2]")


def test_sites_behind_a_proxy_do_not_share_credentials(start, serve, proxy):
    club = serve({"/": protected("right")})
    stranger = serve({"/": page("Another site")}, address="127.0.0.2", port=club.port)
    browser = start(club.url(), config=proxy)
    log_in(browser, "me", "right")
    browser.wait_for("Members only")

    browser.open(stranger.url())
    browser.wait_for("Another site")
    headers = stranger.requests[0].headers
    assert "tinyproxy" in headers["Via"] and headers["Authorization"] is None


def test_sites_behind_a_gateway_do_not_share_cookies(start, serve, cookie_settings):
    echo = lambda request: page(f"{request.line} [{request.headers['Cookie']}]")
    routes = {"/a.test/login": redirect("/", "Set-Cookie: id=1; Path=/"), "/a.test/": echo, "/b.test/": echo}
    environment = {"WWW_http_GATEWAY": serve(routes).url()}
    browser = start("http://a.test/login", config=cookie_settings, env=environment)
    browser.wait_for("GET /a.test/ HTTP/1.0 [id=1]")
    browser.open("http://b.test/")
    browser.wait_for("GET /b.test/ HTTP/1.0 [None]")


@pytest.mark.parametrize("user", ["me", "my.self"])
def test_a_password_typed_without_a_scheme_is_neither_shown_nor_remembered(start, serve, user):
    server = serve({"/": page("Arrived")})
    browser = start()
    browser.open(f"{user}:secret@127.0.0.1:{server.port}/")
    browser.wait_for("Arrived")
    assert "secret" not in browser.messages()
    browser.press("F3", "Down")
    assert f" {user}@127.0.0.1" in browser.text and "secret" not in browser.text


def test_an_old_server_is_asked_again_without_the_version(start, serve):
    refusal = b"Document address invalid or access not authorised\r\n"
    server = serve({"/": lambda request: refusal if "HTTP" in request.line else b"<p>Old\r\ntimes"})
    start(server.url()).wait_for("Old times")
    assert [request.line for request in server.requests] == ["GET / HTTP/1.0", "GET /"]
