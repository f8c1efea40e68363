#!/usr/bin/python3
"""Serves the page's site on localhost for trying it (scripts/web --serve PORT):

    web_serve.py SITE PORT

With the two headers that make the page cross-origin isolated, so that it runs the
program in a worker of its own, as a host that follows the README does."""
import functools
import http.server
import sys


class IsolatedSite(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    handler = functools.partial(IsolatedSite, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
