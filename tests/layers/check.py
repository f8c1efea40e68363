#!/usr/bin/env python3
"""The layer check: every quoted #include must point along the arrows of the layer drawing.

    check.py ROOT            checks the tree under ROOT; prints each include that breaks a rule
    check.py ROOT --samples  checks that each file in tests/layers/samples is refused

Layers, from the bottom: base/ (CP932 text, palette), the platform interface
(platform/{platform,events,screen}.h) with the cell painting (platform/paint/), what the
backends share (platform/common, posix, audio), the backends (platform/sdl, terminal,
headless, web), the recording and replaying of a play (platform/replay, over any backend
through the interface), the runtime (runtime/, one layer: core/ and console/ use each other), the game
(game/, through runtime/statements.h and the headers it includes) and app/ on top, which
wires a backend to the game. Tools, tests, fuzz targets and benchmarks stand outside.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
INTERFACE = {"platform/platform.h", "platform/events.h", "platform/screen.h"}
BACKENDS = ("platform/sdl/", "platform/terminal/", "platform/headless/", "platform/web/")
SHARED = ("platform/common/", "platform/posix/", "platform/audio/")

# Folder -> the folders (prefixes) and interface files its code may include. The first
# matching folder rules; test files (*_test.cpp, *_fixture.h) may also include the test support, any
# backend and the runtime's own headers, as they build programs to test with.
RULES = [
    ("base/", ("base/",)),
    ("platform/paint/", ("base/", "platform/paint/")),
    ("platform/common/", ("base/", "platform/paint/", "platform/common/")),
    ("platform/posix/", ("base/", "platform/paint/", "platform/common/", "platform/posix/")),
    ("platform/audio/", ("base/", "platform/paint/", "platform/common/", "platform/audio/")),
    ("platform/sdl/", ("base/", "platform/paint/") + SHARED + ("platform/sdl/",)),
    ("platform/terminal/", ("base/", "platform/paint/") + SHARED + ("platform/terminal/",)),
    ("platform/headless/", ("base/", "platform/paint/") + SHARED + ("platform/headless/",)),
    ("platform/web/", ("base/", "platform/paint/") + SHARED + ("platform/web/",)),
    # Recording and replaying a play: a decorator of the interface over any backend.
    ("platform/replay/", ("base/", "platform/paint/", "platform/common/", "platform/replay/")),
    ("platform/", ("base/",)),
    ("runtime/", ("base/", "platform/paint/", "runtime/")),
    ("game/", ("game/",)),  # and runtime/statements.h with what it includes: see allowed()
]
# Libraries of the machine that only their backend may name.
MACHINE = [
    (re.compile(r"^SDL"), ("platform/sdl/", "platform/audio/")),
    (re.compile(r"^(n?cursesw?|ncursesw/.*|term)\.h$"), ("platform/terminal/",)),
    (re.compile(r"^emscripten(\.h$|/)"), ("platform/web/",)),
]


def statements_public(root):
    text = (root / "runtime/statements.h").read_text(encoding="utf-8")
    return {"runtime/statements.h"} | {m.group(2) for m in INCLUDE.finditer(text) if m.group(1) == '"'}


def allowed(path, target, public):
    """None when `path` may include `target`, else the reason why not."""
    rule = next(((folder, ok) for folder, ok in RULES if path.startswith(folder)), None)
    if rule is None:
        return None
    folder, ok = rule
    test = path.endswith(("_test.cpp", "_fixture.h"))
    if target in INTERFACE and folder not in ("base/", "game/"):
        return None
    if target.startswith(ok):
        return None
    if folder == "game/" and target in public:
        return None
    if test and (target.startswith(("tests/support/", "runtime/", "platform/", "base/"))):
        if folder.startswith("platform/") and target.startswith(("runtime/", "game/")):
            return f"platform code below the runtime includes {target}"
        return None
    if folder == "game/":
        return f"game code includes {target}, below runtime/statements.h and its public headers"
    if folder == "runtime/" and target.startswith(("game/", "app/")):
        return f"the runtime includes {target}, from a layer above it"
    if folder in BACKENDS and target.startswith(BACKENDS):
        return f"one backend includes another: {target}"
    return f"{folder} may not include {target} (the arrows go the other way)"


def machine_allowed(path, header):
    for pattern, folders in MACHINE:
        if pattern.match(header) and not path.startswith(folders):
            return f"<{header}> belongs to {' or '.join(folders)} alone"
    return None


def problems(path, text, public):
    found = []
    for m in INCLUDE.finditer(text):
        kind, target = m.group(1), m.group(2)
        why = allowed(path, target, public) if kind == '"' else machine_allowed(path, target)
        if why:
            line = text.count("\n", 0, m.start()) + 1
            found.append(f"{path}:{line}: {why}")
    return found


def check_tree(root):
    public = statements_public(root)
    found = []
    for top in ("base", "platform", "runtime", "game", "app"):
        for file in sorted((root / top).rglob("*")):
            if file.suffix in (".h", ".cpp"):
                found += problems(file.relative_to(root).as_posix(), file.read_text(encoding="utf-8"), public)
    for line in found:
        print(line)
    print(f"layers: {len(found)} include(s) against the arrows" if found else "layers: every include follows the arrows")
    return 1 if found else 0


def check_samples(root):
    """Each sample names the file it stands for on its first line ("// as: PATH")."""
    public = statements_public(root)
    fail = 0
    for sample in sorted((root / "tests/layers/samples").glob("*.cpp")):
        text = sample.read_text(encoding="utf-8")
        m = re.match(r"//\s*as:\s*(\S+)", text)
        if not m:
            print(f"FAIL: {sample.name} does not say which file it stands for")
            fail = 1
            continue
        found = problems(m.group(1), text, public)
        if found:
            print(f"ok: the layer check refuses {sample.name}: {found[0].split(': ', 1)[1]}")
        else:
            print(f"FAIL: the layer check lets {sample.name} through")
            fail = 1
    return fail


if __name__ == "__main__":
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    sys.exit(check_samples(root) if "--samples" in sys.argv[2:] else check_tree(root))
