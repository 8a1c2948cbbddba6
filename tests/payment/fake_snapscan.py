#!/usr/bin/env python3
"""The SnapScan verify endpoint as the payment tests need it: an HTTPS server
on 127.0.0.1 that answers every GET with the status and body in FOLDER/answer
(first line the status, the rest the body; "STATUS N" on the first line
puts N bytes of "A" in the body where it holds "@FILL@", sent as they are
made) and appends what it received to
FOLDER/log: "CONNECT" for each connection, "HANDSHAKE FAILED" when TLS does
not come up, then the request line and each header line, and "END".

    fake_snapscan.py CERT KEY FOLDER

prints "PORT <n>" once it listens."""

import http.server
import os
import ssl
import sys


class Server(http.server.HTTPServer):
    def __init__(self, context, folder):
        super().__init__(("127.0.0.1", 0), Handler)
        self.context = context
        self.folder = folder

    def note(self, *lines):
        with open(os.path.join(self.folder, "log"), "a", encoding="latin-1") as log:
            for line in lines:
                log.write(line + "\n")

    def get_request(self):
        sock, address = self.socket.accept()
        self.note("CONNECT")
        try:
            return self.context.wrap_socket(sock, server_side=True), address
        except (ssl.SSLError, OSError):
            self.note("HANDSHAKE FAILED")
            sock.close()
            raise


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.note(self.requestline,
                         *["%s: %s" % (k, v) for k, v in self.headers.items()], "END")
        with open(os.path.join(self.server.folder, "answer"), "rb") as f:
            first, _, body = f.read().partition(b"\n")
        status, _, fill = first.partition(b" ")
        fill = int(fill or 0)
        before, _, after = body.partition(b"@FILL@") if fill else (body, b"", b"")
        self.send_response(int(status))
        kind = "text/html" if body.lstrip().startswith(b"<") else "application/json"
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(before) + fill + len(after)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(before)
            chunk = b"A" * 65536
            while fill > 0:
                self.wfile.write(chunk[:fill])
                fill -= len(chunk)
            self.wfile.write(after)
        except (ssl.SSLError, OSError):
            pass  # the client hung up

    def log_message(self, *args):
        pass


def main():
    cert, key, folder = sys.argv[1:4]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server(context, folder)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
