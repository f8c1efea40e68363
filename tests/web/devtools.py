"""Headless Chromium on a served site, driven through the DevTools protocol: what the
browser test, the page's CPU measure and the browser screenshots share."""
import base64
import contextlib
import functools
import http.server
import json
import pathlib
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket


class Site(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class IsolatedSite(Site):
    """With the two headers that make the page cross-origin isolated, as a host that
    follows the README sends them: the page then runs the program in a worker."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


class DevTools:
    """A small client of the DevTools protocol: calls by id; exceptions and console errors
    of the page are collected on the way."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=30, suppress_origin=True)
        self.next_id = 0
        self.page_errors = []

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if message.get("method") == "Runtime.exceptionThrown":
                self.page_errors.append(message["params"]["exceptionDetails"].get("text", "exception"))

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def canvas(self):
        text = self.evaluate("""(() => {
            const c = quarnPage.canvas;
            if (c.width !== 640 || c.height !== 384) return '';
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rgb = new Uint8Array(c.width * c.height * 3);
            for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }
            let s = '';
            for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return btoa(s);
        })()""")
        return base64.b64decode(text) if text else b""

    def press(self, key, code, key_code, text=None):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=key_code,
                  nativeVirtualKeyCode=key_code)

    def type_digit(self, digit):
        self.press(digit, f"Digit{digit}", ord(digit), digit)

    def enter(self):
        self.press("Enter", "Enter", 13, "\r")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]



@contextlib.contextmanager
def browser_on(site, query="", viewport=(800, 480), isolated=True):
    """Serves `site` on localhost (`isolated`: with the headers that make the page
    cross-origin isolated), starts headless Chromium with a fresh profile and a page of
    `viewport` CSS pixels at one device pixel each, and yields (DevTools of that page, the
    page's address, the browser process) with the page not yet opened; everything is
    stopped and removed afterwards."""
    work = pathlib.Path(tempfile.mkdtemp(prefix="quarn-browser-"))
    handler = IsolatedSite if isolated else Site
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = free_port()
    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--mute-audio",
         f"--remote-debugging-port={port}", f"--user-data-dir={work / 'profile'}", f"--window-size={viewport[0]},{viewport[1] + 200}",
         "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        pages = []
        for _ in range(300):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=2) as answer:
                    pages = [t for t in json.load(answer) if t["type"] == "page"]
                if pages:
                    break
            except OSError:
                pass
            time.sleep(0.1)
        if not pages:
            raise RuntimeError("Chromium did not start")
        tools = DevTools(pages[0]["webSocketDebuggerUrl"])
        tools.call("Runtime.enable")
        tools.call("Page.enable")
        tools.call("Emulation.setDeviceMetricsOverride", width=viewport[0], height=viewport[1],
                   deviceScaleFactor=1, mobile=False)
        yield tools, f"http://127.0.0.1:{server.server_address[1]}/index.html{query}", browser
    finally:
        browser.terminate()
        try:
            browser.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
