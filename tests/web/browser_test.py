#!/usr/bin/python3
"""The page in a real browser: headless Chromium opens the built site, gets real key events
through the DevTools protocol, and its canvas is read back pixel by pixel.

    browser_test.py QUARN SITE [FAILED_DIR]

QUARN is a native quarn, whose headless run makes the frames the page must show (same
program, same surface); SITE is the folder scripts/web makes. The page is played twice:
served with the headers that make it cross-origin isolated, where it runs the program in
a worker, and without them, where it runs it on its own thread. Checks each time: the
program runs where the headers say; the title and then the menu appear, and the menu
equals the headless menu outside the row of its blinking prompt; every packaged sound has
been decoded; the options screen and a changed fall speed look the same as in the headless
run; the fall speed survives a reload of the page; a game starts from the menu and its
piece moves one column on the Left key; nothing failed on the page or in its worker.
Pictures of a failed check go to FAILED_DIR.
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from devtools import browser_on

WIDTH, HEIGHT, CELL_HEIGHT = 640, 384, 16

# The headless run that makes the frames to compare with: the menu, the options screen,
# and the options screen after the fall speed was set to 2. Each is dumped once its prompt
# has blinked (the prompt is printed when the clock's second moves on), so that its row
# is known and left out of the comparison.
SCRIPT = """wait 2000
dump menu
key 7
wait 1500
dump options
key 1
wait 300
type 2
key Enter
wait 300
key Enter
wait 300
key 7
wait 1500
dump options_set
"""


def read_png(path):
    """The RGB bytes of an 8-bit RGB PNG without interlacing (what the headless dump writes)."""
    data = pathlib.Path(path).read_bytes()
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 2, 0), f"{path}: not an 8-bit RGB PNG"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return width, height, bytes(out)


def write_png(path, width, height, rgb):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    pathlib.Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                                   + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def headless_frames(quarn, repo, work):
    """name -> (RGB bytes, the pixel rows of the blinking prompt) from the headless run."""
    run = work / "headless"
    (run / "data").mkdir(parents=True)
    for f in list((repo / "data").glob("s[0-9][0-9][0-9].oto")) + list((repo / "data").glob("se[0-9][0-9].wav")):
        shutil.copy(f, run / "data")
    (run / "script.txt").write_text(SCRIPT)
    env = dict(os.environ, QUARN_REGISTRY_DIR=str(run / "registry"), SDL_AUDIODRIVER="dummy")
    subprocess.run([quarn, "--headless", "--script", "script.txt", "--dump-dir", "out"], cwd=run, env=env, check=True)
    frames = {}
    for name in ("menu", "options", "options_set"):
        width, height, rgb = read_png(run / "out" / f"{name}.png")
        assert (width, height) == (WIDTH, HEIGHT)
        lines = (run / "out" / f"{name}.txt").read_text(encoding="utf-8").split("\n")
        prompt = [row for row, line in enumerate(lines) if ">>" in line]
        masked = {y for row in prompt for y in range(row * CELL_HEIGHT, (row + 1) * CELL_HEIGHT)}
        frames[name] = (rgb, masked)
    return frames


def differing_pixels(a, b, masked=frozenset()):
    stride = WIDTH * 3
    count = 0
    for y in range(HEIGHT):
        if y in masked or a[y * stride:(y + 1) * stride] == b[y * stride:(y + 1) * stride]:
            continue
        count += sum(1 for x in range(WIDTH) if a[y * stride + x * 3:y * stride + x * 3 + 3] != b[y * stride + x * 3:y * stride + x * 3 + 3])
    return count


class Checks:
    def __init__(self, failed_dir):
        self.passed = 0
        self.failed = 0
        self.failed_dir = failed_dir
        self.prefix = ""  # which way the page runs the program, for the checks' names

    def result(self, name, ok, detail="", picture=None):
        name = self.prefix + name
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail else ''}", flush=True)
        if ok:
            self.passed += 1
            return
        self.failed += 1
        if picture and self.failed_dir:
            self.failed_dir.mkdir(parents=True, exist_ok=True)
            write_png(self.failed_dir / (name.replace(" ", "_").replace(":", "") + ".png"), WIDTH, HEIGHT, picture)


def wait_for_frame(tools, expected, masked, timeout_s):
    """The canvas once it equals `expected` outside `masked` rows, or the last one seen and
    how many pixels differ when it does not within `timeout_s`."""
    end = time.monotonic() + timeout_s
    while True:
        shown = tools.canvas()
        diff = differing_pixels(shown, expected, masked) if shown else WIDTH * HEIGHT
        if diff == 0 or time.monotonic() > end:
            return shown, diff
        time.sleep(0.1)


def white_digits(note):
    """The pieces of a frame's line: (row, column) of each white digit of the playfield."""
    return [tuple(int(v) for v in cell.split(":")) for cell in note.split()[2:]]


def play_page(site, repo, frames, checks, isolated):
    """The checks on the page served with the headers that make it cross-origin isolated
    (the program in a worker) or without them (on the page's own thread)."""
    mode = "worker" if isolated else "main thread"
    checks.prefix = f"{mode}: "
    with browser_on(site, "?frames", isolated=isolated) as (tools, url, _):
        tools.call("Page.navigate", url=url)

        # Where the program runs follows from the headers alone.
        end = time.monotonic() + 10
        while not tools.evaluate("typeof quarnPage === 'object' && quarnPage.mode") and time.monotonic() < end:
            time.sleep(0.05)
        shown_mode = tools.evaluate("typeof quarnPage === 'object' && quarnPage.mode")
        checks.result("program runs there", shown_mode == mode, "" if shown_mode == mode else f"it runs in: {shown_mode}")

        # The title, then the menu: a first frame that is not the menu, then the menu.
        menu, menu_rows = frames["menu"]
        first = b""
        end = time.monotonic() + 30
        while not first and time.monotonic() < end:
            if tools.evaluate("typeof quarnPage === 'object' && quarnPage.frames > 0"):
                first = tools.canvas()
            else:
                time.sleep(0.05)
        checks.result("title first", bool(first) and differing_pixels(first, menu, menu_rows) > 0,
                      "no frame" if not first else "", first)
        shown, diff = wait_for_frame(tools, menu, menu_rows, 20)
        checks.result("menu as in the headless run", diff == 0, f"{diff} pixels differ", shown)

        # Every packaged sound is decoded once, at the start, ready to play.
        sounds = len(list((repo / "data").glob("se[0-9][0-9].wav")))
        decoded = tools.evaluate("quarnPage.audio.context ? [...quarnPage.audio.sounds.values()]"
                                 ".filter(s => s.buffer).length : -1")
        checks.result("sounds decoded", decoded == sounds, f"{decoded} of {sounds}")

        # The options screen, and the fall speed set to 2 in its dialog.
        options, options_rows = frames["options"]
        tools.type_digit("7")
        shown, diff = wait_for_frame(tools, options, options_rows, 5)
        checks.result("options screen", diff == 0, f"{diff} pixels differ", shown)
        saved_before = tools.evaluate("quarnPage.store.saved")
        tools.type_digit("1")
        time.sleep(0.3)
        tools.type_digit("2")
        tools.enter()
        time.sleep(0.3)
        tools.enter()
        time.sleep(0.3)
        tools.type_digit("7")
        options_set, set_rows = frames["options_set"]
        shown, diff = wait_for_frame(tools, options_set, set_rows, 5)
        checks.result("fall speed set to 2", diff == 0, f"{diff} pixels differ", shown)

        # Kept in the browser's storage: after a reload the options say 2.
        end = time.monotonic() + 10
        while time.monotonic() < end and not tools.evaluate(
                f"!quarnPage.store.busy && quarnPage.store.saved > {saved_before}"):
            time.sleep(0.1)
        tools.call("Page.reload")
        time.sleep(0.5)
        shown, diff = wait_for_frame(tools, menu, menu_rows, 20)
        checks.result("menu after the reload", diff == 0, f"{diff} pixels differ", shown)
        tools.type_digit("7")
        shown, diff = wait_for_frame(tools, options_set, set_rows, 5)
        checks.result("fall speed kept after the reload", diff == 0, f"{diff} pixels differ", shown)

        # A game: back to the menu, 1 starts stage 1; the falling piece moves left on Left.
        tools.type_digit("8")
        wait_for_frame(tools, menu, menu_rows, 5)
        tools.type_digit("1")
        pieces = []
        end = time.monotonic() + 10
        while time.monotonic() < end:
            notes = tools.evaluate("quarnPage.frameNotes")
            pieces = white_digits(notes[-1]) if notes else []
            if len(pieces) == 1:
                break
            time.sleep(0.05)
        moved = False
        detail = f"no single falling piece seen (last frame: {pieces})"
        if len(pieces) == 1:
            row, column = pieces[0]
            tools.evaluate("quarnPage.frameNotes.length = 0")
            tools.press("ArrowLeft", "ArrowLeft", 37)
            end = time.monotonic() + 2
            while time.monotonic() < end and not moved:
                for note in tools.evaluate("quarnPage.frameNotes"):
                    now = white_digits(note)
                    moved = moved or (len(now) == 1 and now[0][1] == column - 1)
                time.sleep(0.05)
            detail = f"the piece at row {row} column {column} did not move to column {column - 1}"
        checks.result("piece moves on Left", moved, "" if moved else detail, tools.canvas())

        errors = tools.page_errors + tools.evaluate("quarnPage.errors")
        checks.result("no errors on the page", not errors, "; ".join(errors))


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    quarn = str(pathlib.Path(sys.argv[1]).resolve())
    site = pathlib.Path(sys.argv[2]).resolve()
    repo = pathlib.Path(__file__).resolve().parents[2]
    checks = Checks(pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) == 4 else None)
    for needed in ("index.html", "quarn.js", "quarn.wasm", "quarn.data"):
        if not (site / needed).is_file():
            print(f"browser test: {site / needed} is missing (scripts/web makes the site)", file=sys.stderr)
            return 1

    work = pathlib.Path(tempfile.mkdtemp(prefix="quarn-web-"))
    try:
        frames = headless_frames(quarn, repo, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    play_page(site, repo, frames, checks, isolated=True)
    play_page(site, repo, frames, checks, isolated=False)
    print(f"web: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
