"""Random input. For a longer run, set QUORVEL_MONKEYS to the number of seeds."""

import os

import pytest

from harness import SANITIZED
from monkey import CONFINED, Monkey, harmless_children
from monsters import monster
from web_server import page, redirect, reply

STEPS = 1500

CONTROLS = f"""<input name=t value=text> <input type=password name=p> <input type=checkbox name=c>
<input type=radio name=r> <input type=radio name=r> <select name=s><option>one<option>{"two " * 40}</select>
<textarea name=a rows=3 cols=20>area</textarea> <input type=hidden name=h value=v> <input type=reset>"""
TARGETS = "/ /#end /moved /fresh /secret /plain /image /missing /heavy mailto:a@b.test http://127.0.0.1:1/".split()
LINKS = " ".join(f"<a href={target}>{target}</a>" for target in TARGETS)
PAGE = f"""<title>Forms</title><isindex>{LINKS}
<form action=/ method=post>{CONTROLS}<input type=submit></form><form action=/moved>{CONTROLS}</form>
{f"<p>{LINKS}" * 20}<a name=end>End</a>"""
ROUTES = {
    "/": page(PAGE, "Set-Cookie: a=b"),
    "/moved": redirect("/fresh"),
    "/fresh": page(PAGE, "Pragma: no-cache"),
    "/secret": page(PAGE, 'WWW-Authenticate: Basic realm="r"', status="401 Unauthorized"),
    "/plain": reply("text\n" * 100, type="text/plain"),
    "/image": reply("GIF89a", type="image/gif"),
}


@pytest.mark.parametrize("seed", range(int(os.environ.get("QUORVEL_MONKEYS", 2))))
def test_random_keys_clicks_and_resizes_do_no_harm(start, serve, tmp_path, seed):
    """Every other monkey has a home page that fills the heap, or much of it."""
    env = harmless_children(tmp_path)
    heavy = b""
    if seed % 2 and not SANITIZED:
        env["QUORVEL_HEAP_KIB"] = [3000, 6000, None][seed % 3]
        heavy = monster(["controls", "long base", "text areas", "links", "options"][seed % 5], 3)
    server = serve(ROUTES | {"/heavy": reply(PAGE.encode() + heavy)})
    config = {"home": server.url("/heavy"), "hotlistfile": "hot.htm", "cookiedir": tmp_path, "loaded": 3}
    config |= {"cookiemode": "ON", "refmode": "ON", "histmode": "ON" if seed % 4 < 2 else "OFF"}

    monkey = Monkey(seed)
    steps = STEPS
    while steps > 0:
        browser = start(server.url(), config=config, env=env, watched=False, **CONFINED)
        assert browser.process.poll() is None, browser.picture()
        steps = monkey.play(browser, steps)
        assert browser.process.poll() in (None, 0), browser.picture()
