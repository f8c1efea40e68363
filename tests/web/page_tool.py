#!/usr/bin/python3
"""The page in headless Chromium, for measuring and for pictures:

    page_tool.py cpu SITE [SECONDS [REPEATS]]   CPU the browser's processes use while the menu waits
    page_tool.py threads SITE [SECONDS]         the same by thread of the renderer, program in a worker
    page_tool.py screenshots SITE DIR           DIR/menu.png and DIR/stage.png of the page in Chromium

SITE is the folder scripts/web makes. The CPU is read from /proc (user + system time) over
SECONDS (10) of the menu, after the page has been at the menu for 5 seconds; the
renderer, which runs the program (and its worker), is shown apart from the whole browser.
It is measured REPEATS (3) times for each way the page runs the program: served with the
headers that make it cross-origin isolated (in a worker) and without them (on the page's
own thread), and for an empty page (a canvas, no program) as the baseline of what the
browser costs by itself, the three taking turns; each line gives min / median / max.
"""
import base64
import contextlib
import os
import pathlib
import statistics
import sys
import tempfile
import time

from devtools import browser_on

TICKS = os.sysconf("SC_CLK_TCK")


def descendants(pid):
    """`pid` and every process below it."""
    children = {}
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry.name))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo += children.get(p, [])
    return found


def cpu_ticks(pid):
    try:
        fields = (pathlib.Path(f"/proc/{pid}/stat")).read_text().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def is_renderer(pid):
    try:
        return b"--type=renderer" in pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
    except OSError:
        return False


def wait_for_menu(tools, seconds):
    end = time.monotonic() + 30
    while time.monotonic() < end and not tools.evaluate("typeof quarnPage === 'object' && quarnPage.frames > 0"):
        time.sleep(0.1)
    time.sleep(seconds)


EMPTY_PAGE = "<!doctype html><title>empty</title><canvas width=640 height=384></canvas><p>No program here.</p>\n"


@contextlib.contextmanager
def empty_site():
    """A folder serving an empty page: a canvas and a line of text, no program."""
    with tempfile.TemporaryDirectory(prefix="quarn-empty-") as folder:
        (pathlib.Path(folder) / "index.html").write_text(EMPTY_PAGE)
        yield pathlib.Path(folder)


@contextlib.contextmanager
def page_at_rest(site, isolated, empty):
    """Chromium on `site`, at the menu for 5 s (or 5 s into an `empty` page); yields (DevTools,
    the browser's processes, its renderers)."""
    with browser_on(site, isolated=isolated) as (tools, url, browser):
        tools.call("Page.navigate", url=url)
        if empty:
            time.sleep(5)
        else:
            wait_for_menu(tools, 5)
        processes = descendants(browser.pid)
        yield tools, processes, [p for p in processes if is_renderer(p)]


def percent_over(seconds, sample):
    """What `sample()` (CPU ticks, or a dict of them) grew by over `seconds`, as % of a core."""
    before = sample()
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    after = sample()
    share = lambda ticks: 100 * ticks / TICKS / wall
    if isinstance(after, dict):
        return {key: share(value - before.get(key, 0)) for key, value in after.items()}
    return share(after - before)


def cpu_once(site, seconds, isolated, empty=False):
    """(renderer %, whole browser %, where the program ran) over `seconds` of the menu, or
    of an `empty` page that has no program."""
    with page_at_rest(site, isolated, empty) as (tools, processes, renderers):
        both = percent_over(seconds, lambda: {
            "renderer": sum(cpu_ticks(p) for p in renderers),
            "all": sum(cpu_ticks(p) for p in processes)})
        mode = "none" if empty else tools.evaluate("quarnPage.mode")
        return both["renderer"], both["all"], mode


def cpu(site, seconds, repeats):
    runs = {"isolated": [], "not isolated": [], "empty page": []}
    with empty_site() as empty:
        for _ in range(repeats):
            runs["isolated"].append(cpu_once(site, seconds, True))
            runs["not isolated"].append(cpu_once(site, seconds, False))
            runs["empty page"].append(cpu_once(empty, seconds, True, empty=True))
    spread = lambda values: " / ".join(f"{v:.2f}" for v in (min(values), statistics.median(values), max(values)))
    for name, results in runs.items():
        modes = {mode for _, _, mode in results}
        print(f"CPU while the menu waits, {seconds:.0f} s x {repeats}, "
              f"{name} (the program on: {', '.join(sorted(modes))}): "
              f"renderer {spread([r for r, _, _ in results])} %, "
              f"whole browser {spread([a for _, a, _ in results])} %")


def thread_ticks(pids):
    """{(thread id, thread name): CPU ticks} over the threads of processes `pids` (a
    process's main thread is named after the program)."""
    ticks = {}
    for pid in pids:
        for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
            try:
                stat = (task / "stat").read_text()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat.rsplit(")", 1)[1].split()
            ticks[(task.name, name)] = int(fields[11]) + int(fields[12])
    return ticks


def threads(site, seconds):
    """Which threads of the renderer take its CPU over `seconds` of the menu (the program in
    a worker), beside an empty page: the program's own thread apart from the browser's."""
    with empty_site() as empty:
        for name, where, is_empty in (("program in a worker", site, False), ("empty page", empty, True)):
            with page_at_rest(where, True, is_empty) as (_, _, renderers):
                by_thread = percent_over(seconds, lambda: thread_ticks(renderers))
            used = {}
            for (_, thread), value in by_thread.items():
                used[thread] = used.get(thread, 0) + value
            shown = ", ".join(f"{thread} {value:.2f} %"
                              for thread, value in sorted(used.items(), key=lambda item: -item[1]) if value)
            print(f"renderer threads over {seconds:.0f} s, {name}: {shown or 'nothing'}")


def screenshots(site, out):
    out.mkdir(parents=True, exist_ok=True)
    with browser_on(site) as (tools, url, _):
        tools.call("Page.navigate", url=url)
        wait_for_menu(tools, 2.5)
        shot = lambda name: (out / f"{name}.png").write_bytes(base64.b64decode(tools.call("Page.captureScreenshot")["data"]))
        shot("menu")
        # As docs/screenshots/stage.txt plays it: stage 1, a few pieces steered and turned.
        steps = [("1", 0.6), ("ArrowLeft", 1.5), (" ", 0.15), ("ArrowDown", 1.2), ("ArrowRight", 0), ("ArrowRight", 2.0)]
        for key, pause in steps:
            if key in ("ArrowLeft", "ArrowRight", "ArrowDown"):
                tools.press(key, key, {"ArrowLeft": 37, "ArrowRight": 39, "ArrowDown": 40}[key])
            elif key == " ":
                tools.press(" ", "Space", 32, " ")
            else:
                tools.type_digit(key)
            time.sleep(pause)
        shot("stage")


def main():
    if 3 <= len(sys.argv) <= 5 and sys.argv[1] == "cpu":
        cpu(pathlib.Path(sys.argv[2]).resolve(), float(sys.argv[3]) if len(sys.argv) > 3 else 10.0,
            int(sys.argv[4]) if len(sys.argv) > 4 else 3)
    elif 3 <= len(sys.argv) <= 4 and sys.argv[1] == "threads":
        threads(pathlib.Path(sys.argv[2]).resolve(), float(sys.argv[3]) if len(sys.argv) > 3 else 60.0)
    elif len(sys.argv) == 4 and sys.argv[1] == "screenshots":
        screenshots(pathlib.Path(sys.argv[2]).resolve(), pathlib.Path(sys.argv[3]).resolve())
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
