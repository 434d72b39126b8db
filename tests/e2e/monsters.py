"""Pages that are far too much of one thing."""

import itertools
import random

FORM = "<form action=small.html><input type=submit>"
LONG = "x" * 4000
LONG_BASE = "<html>" + f"<base href={LONG}/>" * 8

# A beginning, and a piece that is repeated with its number in place of the braces.
MONSTERS = {
    "nesting": ("", "<div><b><blockquote>{}"),
    "list depth": ("", "<ul><li>{}<dl><dd>"),
    "title": ("<title>", "word {} "),
    "word": ("", "w{}"),
    "address": ('<a href="', "{}/../"),
    "comment": ("<!-- ", "<b>{} - "),
    "comments": ("", "<!-- {} -->"),
    "lines": ("<pre>", "\n\t"),
    "links": ("", "<a href={}>x</a> "),
    "long links": ("", f"<a href={{}}{LONG}>x</a> "),
    "overlong links": ("", f"<a href=#{{}}{LONG * 9} title={LONG * 9}>x</a> "),
    "long base": (LONG_BASE, "<a href={}>x</a> "),
    "bases": ("", "<base href=a{}/><a href=b>x</a>"),
    "named places": ("", "<a name={}></a>"),
    "images in a link": ("<a href=small.html>", "<img src={}.gif>"),
    "options": ("<form><select name=s>", "<option>{}"),
    "long options": ("<form><select name=s>", f"<option>{{}}{LONG}"),
    "lists": ("<form>", "<select name={}><option>a<option>b</select>"),
    "controls": ("<form>", "<input name=t{} size=1><input type=checkbox name=c>"),
    "radio buttons": (f"<form action={LONG}>", "<input type=radio name={}>"),
    "long actions": (LONG_BASE, "<form action={}><input name=t><input type=submit></form>"),
    "forms": ("", "<form action={}><input name=t></form>"),
    "hidden values": (FORM, f"<input type=hidden name=h value={{}}{LONG}>"),
    "text area": ("<form><textarea name=t>", "{}\n"),
    "text areas": ("<form>", f"<textarea name=t{{}} rows=2>{chr(10) * 29000}</textarea>"),
    "noise": ("", None),
}


def endless(name):
    """The page in pieces of about 64 KiB."""
    beginning, piece = MONSTERS[name]
    yield f"<p>Monster {beginning}".encode()
    noise = random.Random(0)
    count = 65536 // len(piece or ".") + 1
    for first in itertools.count(0, count):
        yield "".join(map(piece.format, range(first, first + count))).encode() if piece else noise.randbytes(count)


def monster(name, megabytes):
    """The page, with its open ends closed."""
    body = bytearray()
    pieces = endless(name)
    while len(body) < megabytes << 20:
        body += next(pieces)
    return bytes(body) + b'">x</a> --></title></textarea></select></form>'
