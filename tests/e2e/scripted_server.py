"""A server for the line protocols, whose every reply the test decides."""

import contextlib
import socketserver
import threading


class HangUp(Exception):
    """Ends the connection, behind the text that is given."""


@contextlib.contextmanager
def scripted_server(port, greeting, answer):
    """Serves on 127.0.0.1, and gives the list of the commands that have come. answer(command) gives the reply, as a
    text or as pieces of text, with LF for its line ends."""
    commands = []

    class Handler(socketserver.StreamRequestHandler):
        def send(self, reply):
            for piece in [reply] if isinstance(reply, str) else reply:
                self.wfile.write(piece.replace("\n", "\r\n").encode("latin-1"))

        def handle(self):
            with contextlib.suppress(ConnectionError):
                try:
                    self.send(greeting)
                    for line in self.rfile:
                        commands.append(line.decode("latin-1").removesuffix("\r\n"))
                        self.send(answer(commands[-1]))
                except HangUp as end:
                    self.send(end.args)

    class Server(socketserver.ThreadingTCPServer):
        allow_reuse_address = daemon_threads = True

    with Server(("127.0.0.1", port), Handler) as server:
        threading.Thread(target=server.serve_forever, args=(0.01,), daemon=True).start()
        try:
            yield commands
        finally:
            server.shutdown()
