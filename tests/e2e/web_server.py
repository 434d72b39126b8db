"""A web server whose every byte the test decides. The `serve` fixture starts one:

    server = serve({"/": page("Hello"), "/old": redirect("/"), "/echo": lambda request: page(request.body)})
    browser = start(server.url("/old"))
"""

import contextlib
import http.client
import socket
import socketserver
import struct
import threading
from dataclasses import dataclass

# Among the pieces of a reply: say nothing more until the client goes, and end the connection by a reset.
STALL, RESET = object(), object()


@dataclass
class Request:
    line: str
    headers: http.client.HTTPMessage
    body: str
    client: str


def reply(body=b"", *header_lines, status="200 OK", type="text/html", length=None):
    body = body.encode() if isinstance(body, str) else body
    lines = [f"HTTP/1.0 {status}", f"Content-Type: {type}", f"Content-Length: {length or len(body)}", *header_lines]
    return "".join(line + "\r\n" for line in [*lines, ""]).encode() + body


def page(text, *header_lines, **options):
    return reply(f"<html><body>{text}</body></html>", *header_lines, **options)


def redirect(location, *header_lines, status="302 Found"):
    return reply("moved", f"Location: {location}", *header_lines, status=status, type="application/x-moved")


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        # A reset would throw away what is still held back.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        with contextlib.suppress(OSError), self.server.secured(self.request) as peer, peer.makefile("rb") as input:
            line = input.readline().decode("latin-1").removesuffix("\r\n")
            if not line:
                return
            headers = http.client.parse_headers(input)
            body = input.read(int(headers["Content-Length"] or 0)).decode("latin-1")
            request = Request(line, headers, body, self.client_address[0])
            self.server.requests.append(request)
            for piece in self.server.answer(request):
                if piece is STALL:
                    input.read()
                elif piece is RESET:
                    peer.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                else:
                    peer.sendall(piece)


class WebServer(socketserver.ThreadingTCPServer):
    """`routes` has a reply for each path: bytes, pieces of them, or a function that gives either for a Request.
    With a context in `tls` it speaks HTTPS, and like many servers closes without a closing alert."""

    allow_reuse_address = daemon_threads = True

    def __init__(self, routes, tls=None, address="127.0.0.1", port=0):
        super().__init__((address, port), Handler)
        self.routes = routes
        self.requests = []
        self.port = self.server_address[1]
        self._tls = tls
        threading.Thread(target=self.serve_forever, args=(0.01,), daemon=True).start()

    def __exit__(self, *error):
        self.shutdown()
        self.server_close()

    def url(self, path="/", host=None):
        return f"{'https' if self._tls else 'http'}://{host or self.server_address[0]}:{self.port}{path}"

    def secured(self, connection):
        return self._tls.wrap_socket(connection, server_side=True) if self._tls else connection

    def answer(self, request):
        path = request.line.split(" ")[1].partition("?")[0]
        answer = self.routes.get(path, page("No such page", status="404 Not Found"))
        answer = answer(request) if callable(answer) else answer
        return [answer] if isinstance(answer, bytes) else answer
