"""Certificates for test servers. The `authority` fixture has one that the browser can be made to trust:

    server_context = authority.issue("localhost", "127.0.0.1")
    browser = start("https://localhost/", env=authority.trusted)
"""

import ssl
import subprocess


class Authority:
    def __init__(self, directory):
        directory.mkdir(exist_ok=True)
        self._directory = directory
        self.certificate, self._key = self._make(directory.name)
        self.trusted = {"SSL_CERT_FILE": self.certificate}

    def issue(self, *names):
        """A server's TLS context, with a certificate for these host names and dotted addresses."""
        alternatives = ",".join(("IP:" if name[0].isdigit() else "DNS:") + name for name in names)
        files = self._make(
            "-".join(names),
            *("-CA", self.certificate, "-CAkey", self._key),
            *("-addext", f"subjectAltName={alternatives}", "-addext", "basicConstraints=CA:FALSE"),
        )
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*files)
        return context

    def _make(self, name, *options):
        certificate, key = self._directory / f"{name}.pem", self._directory / f"{name}.key"
        command = ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
        command += ["-days", "2", "-subj", f"/O={name}", "-out", certificate, "-keyout", key]
        subprocess.run([*command, *options], check=True, capture_output=True)
        return certificate, key
