#!/usr/bin/env python3
"""A stand-in for the election orchestrator in tests, on loopback only.

It serves boards, takes submissions, records every request (method, target, headers, body)
and answers each route as the test told it to: any status and reason phrase, any headers and
charset, bodies cut short or stalled, connections closed, answers held back, redirects.

Start it and read the one JSON line it prints on standard output:

    {"control": P, "http": P, "http_alt": P, "https": P, "https_untrusted": P, "ca_file": PATH}

"http" and "http_alt" are two origins on plain HTTP, "https" serves a certificate for
127.0.0.1 and localhost issued by a CA made at start (its certificate is at "ca_file"),
"https_untrusted" a self-signed one that nobody trusts. The routes are the same on all four.
It runs until its standard input closes (so it ends with the test that started it) or it is
sent SIGTERM.

Control, on the "control" port, plain HTTP with JSON bodies:

    POST /routes    {"method": "GET", "path": "/board", ...answer}   the answer for that route
    GET  /requests  the requests received so far, oldest first
    POST /release   {"method": "POST", "path": "/e2e/submit_mixing"}  lets held answers go
    POST /reset     forgets every route and request

An answer has these fields, all optional:
    status          200
    reason          the reason phrase (default: the standard one); "reason_hex" gives raw bytes
    headers         {name: value, ...} or [[name, value], ...] (to repeat a name)
    body            text (sent as UTF-8), or "body_hex" for raw bytes
    repeat          the body is sent this many times (for large bodies)
    chunked         send the body in chunked transfer coding
    content_length  the declared length, when it should differ from the real one
    mode            "normal"; "truncate" (declare the length, send less, close);
                    "stall_body" (send the head and the body, then nothing);
                    "stall_head" (send nothing); "close" (close at once)
    stall_seconds   how long a stall lasts (default 60)
    hold            wait for /release before answering (at most 120 s)
    delay           seconds to wait before answering

Unknown routes get 404. A request is recorded once its body is in, before it is answered.
Each recorded request: {"listener", "method", "target", "path", "headers": [[name, value]],
"body" (text, invalid UTF-8 replaced), "body_hex"}.
"""

import http.server
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

LOOPBACK = "127.0.0.1"


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.routes = {}
        self.requests = []
        self.releases = {}

    def reset(self):
        with self.lock:
            self.routes.clear()
            self.requests.clear()
            for event in self.releases.values():
                event.set()
            self.releases.clear()

    def set_route(self, route_answer):
        key = (route_answer.get("method", "GET").upper(), route_answer["path"])
        with self.lock:
            self.routes[key] = route_answer
            self.releases[key] = threading.Event()

    def route(self, method, path):
        with self.lock:
            route_answer = self.routes.get((method, path))
            return route_answer, self.releases.get((method, path))

    def release(self, method, path):
        with self.lock:
            event = self.releases.get((method.upper(), path))
        if event is not None:
            event.set()

    def record(self, entry):
        with self.lock:
            self.requests.append(entry)

    def recorded(self):
        with self.lock:
            return list(self.requests)


STATE = State()


def standard_reason(status):
    try:
        return http.HTTPStatus(status).phrase
    except ValueError:
        return ""


class Orchestrator(http.server.BaseHTTPRequestHandler):
    """Serves the routes; every response is written byte by byte as the route says."""

    protocol_version = "HTTP/1.1"
    listener = "http"

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        try:
            self.raw_requestline = self.rfile.readline(65537)
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            self.serve()
            self.wfile.flush()
        except (ConnectionError, ssl.SSLError, socket.timeout, OSError):
            self.close_connection = True

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def serve(self):
        body = self.read_body()
        path = urllib.parse.urlsplit(self.path).path
        STATE.record({
            "listener": self.listener,
            "method": self.command,
            "target": self.path,
            "path": path,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": body.decode("utf-8", errors="replace"),
            "body_hex": body.hex(),
        })
        route_answer, release = STATE.route(self.command, path)
        if route_answer is None:
            route_answer = {"status": 404, "body": "no route"}
        if route_answer.get("hold") and release is not None:
            release.wait(120)
        if route_answer.get("delay"):
            time.sleep(float(route_answer["delay"]))
        self.answer(route_answer)

    def answer(self, route_answer):
        mode = route_answer.get("mode", "normal")
        stall = float(route_answer.get("stall_seconds", 60))
        if mode == "close":
            self.close_connection = True
            return
        if mode == "stall_head":
            time.sleep(stall)
            self.close_connection = True
            return

        status = int(route_answer.get("status", 200))
        if "reason_hex" in route_answer:
            reason = bytes.fromhex(route_answer["reason_hex"])
        else:
            reason = route_answer.get("reason", standard_reason(status)).encode("utf-8")
        if "body_hex" in route_answer:
            piece = bytes.fromhex(route_answer["body_hex"])
        else:
            piece = route_answer.get("body", "").encode("utf-8")
        repeat = int(route_answer.get("repeat", 1))
        chunked = bool(route_answer.get("chunked"))

        head = b"HTTP/1.1 %d " % status + reason + b"\r\n"
        names = set()
        headers = route_answer.get("headers", [])
        if isinstance(headers, dict):
            headers = headers.items()
        for name, value in headers:
            head += name.encode("latin-1") + b": " + value.encode("latin-1") + b"\r\n"
            names.add(name.lower())
        if mode != "normal":
            head += b"Connection: close\r\n"
        if chunked:
            head += b"Transfer-Encoding: chunked\r\n"
        elif "content-length" not in names:
            declared = route_answer.get("content_length", len(piece) * repeat)
            if mode == "truncate" and "content_length" not in route_answer:
                declared = len(piece) * repeat + 100
            head += b"Content-Length: %d\r\n" % declared
        self.wfile.write(head + b"\r\n")

        for _ in range(repeat):
            if chunked and piece:
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                self.wfile.write(piece)
        if mode == "truncate":
            self.close_connection = True
            return
        if mode == "stall_body":
            self.wfile.flush()
            time.sleep(stall)
            self.close_connection = True
            return
        if chunked:
            self.wfile.write(b"0\r\n\r\n")


class Control(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, value, status=200):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/requests":
            self.reply(STATE.recorded())
        else:
            self.reply({"error": "unknown control"}, 404)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        value = json.loads(self.rfile.read(length) or b"null")
        if self.path == "/routes":
            STATE.set_route(value)
        elif self.path == "/release":
            STATE.release(value.get("method", "GET"), value["path"])
        elif self.path == "/reset":
            STATE.reset()
        else:
            self.reply({"error": "unknown control"}, 404)
            return
        self.reply({"ok": True})


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(directory):
    """A CA, a server certificate it issues for loopback, and a self-signed stranger."""
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Korvel test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    openssl("req", *ec, "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=localhost", cwd=directory)
    with open(os.path.join(directory, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectKeyIdentifier=hash\n"
                  "authorityKeyIdentifier=keyid\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-days", "2", "-sha256", "-extfile", "server.ext",
            "-out", "server.pem", cwd=directory)
    openssl("req", "-x509", *ec, "-keyout", "stranger.key", "-out", "stranger.pem",
            "-days", "2", "-subj", "/CN=localhost",
            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", cwd=directory)


def tls_handler(name, context):
    class Tls(Orchestrator):
        listener = name

        def setup(self):
            self.request.settimeout(300)
            self.request = context.wrap_socket(self.request, server_side=True)
            super().setup()

        def handle(self):
            try:
                super().handle()
            except (ssl.SSLError, ConnectionError, OSError):
                pass
    return Tls


def plain_handler(name):
    class Plain(Orchestrator):
        listener = name
    return Plain


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


def serve(handler):
    server = Server((LOOPBACK, 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tls_context(directory, certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(directory, certificate), os.path.join(directory, key))
    return context


def main():
    directory = tempfile.mkdtemp(prefix="fake-orchestrator-")
    signal.signal(signal.SIGTERM, lambda *_: (shutil.rmtree(directory, ignore_errors=True), os._exit(0)))
    make_certificates(directory)
    servers = {
        "control": serve(Control),
        "http": serve(plain_handler("http")),
        "http_alt": serve(plain_handler("http_alt")),
        "https": serve(tls_handler("https", tls_context(directory, "server.pem", "server.key"))),
        "https_untrusted": serve(tls_handler("https_untrusted",
                                             tls_context(directory, "stranger.pem", "stranger.key"))),
    }
    ports = {name: server.server_address[1] for name, server in servers.items()}
    ports["ca_file"] = os.path.join(directory, "ca.pem")
    print(json.dumps(ports), flush=True)
    try:
        sys.stdin.read()
    finally:
        shutil.rmtree(directory, ignore_errors=True)
        os._exit(0)


if __name__ == "__main__":
    main()
