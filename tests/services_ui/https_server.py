#!/usr/bin/env python3
"""A small HTTPS server for the download tests.

    https_server.py CERT KEY [FOLDER]

Listens on 127.0.0.1 at a free port and prints the port on its first line. Paths:
  /file/N            N bytes (byte i is i % 251), honouring "Range: bytes=A-" with 206
  /once/N            like /file/N, but the first answer without a Range stops after half the body
  /changing/N        like /once/N, but after the first answer the file is one byte longer
  /badrange/N        like /once/N, but a resumed request gets a Content-Range that does not fit
  /status/CODE       an error page with that status
  /redirect          302 to an http address
  /nolength          a body without Content-Length
  /huge              announces 10 GB and sends a little
  /stall             sends its head, then nothing for a minute
  /slow/N            like /file/N, in 16 KB pieces 50 ms apart
  /NAME              the file NAME of FOLDER (when given), honouring "Range: bytes=A-"
"""
import http.server
import os
import socketserver
import ssl
import sys
import time

seen = set()


folder = None
pattern = bytes(range(251))


cache = {}


def data(n):
    # Kept for the next request of the same size (the benchmark asks for 100 MB again and again).
    if n not in cache:
        if len(cache) > 8:
            cache.clear()
        cache[n] = (pattern * (n // 251 + 1))[:n]
    return cache[n]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_file(self, body, first=0, total=None, cut=None, content_range=None):
        total = len(body) if total is None else total
        part = memoryview(body)[first:]
        if first > 0:
            self.send_response(206)
            self.send_header("Content-Range", content_range or "bytes %d-%d/%d" % (first, total - 1, total))
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(len(part)))
        self.end_headers()
        if cut is not None:
            self.wfile.write(part[:cut])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        view = memoryview(part)
        for at in range(0, len(view), 1 << 20):
            self.wfile.write(view[at:at + (1 << 20)])

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        first = 0
        ranged = self.headers.get("Range")
        if ranged and ranged.startswith("bytes="):
            first = int(ranged[6:].rstrip("-"))
        kind = parts[0]
        if kind in ("file", "once", "changing", "badrange"):
            n = int(parts[1])
            body = data(n)
            if kind != "file" and first == 0 and self.path not in seen:
                seen.add(self.path)
                return self.send_file(body, cut=n // 2)
            if kind == "changing":
                return self.send_file(data(n + 1), first=first)
            if first > 0 and kind == "badrange":
                return self.send_file(body, first=first, content_range="bytes 0-%d/%d" % (n - 1, n))
            return self.send_file(body, first=first)
        if kind == "slow":
            body = data(int(parts[1]))[first:]
            self.send_response(200 if first == 0 else 206)
            if first > 0:
                self.send_header("Content-Range", "bytes %d-%d/%d" % (first, first + len(body) - 1, first + len(body)))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            for at in range(0, len(body), 16384):
                self.wfile.write(body[at:at + 16384])
                self.wfile.flush()
                time.sleep(0.05)
            return
        if folder and len(parts) == 1 and parts[0] not in ("", ".", "..") and os.path.isfile(os.path.join(folder, parts[0])):
            with open(os.path.join(folder, parts[0]), "rb") as f:
                return self.send_file(f.read(), first=first)
        if kind == "status":
            page = b"<html><body>error</body></html>"
            self.send_response(int(parts[1]))
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)
            return
        if kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:1/file/10")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"no length")
            self.close_connection = True
            return
        if kind == "huge":
            self.send_response(200)
            self.send_header("Content-Length", str(10 * 1024 ** 3))
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.close_connection = True
            return
        if kind == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(60)
            return
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    global folder
    folder = sys.argv[3] if len(sys.argv) > 3 else None
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
