#!/usr/bin/env python3
"""Plays recorded in the window replay headless to the same end.

    window_replay.py QUARN [PLAYS]     (PLAYS 10 by default)

Each play runs `quarn --record` in a window on a bare X server (Xvfb) and is played by
keys sent with xdotool at irregular times: now and then the fall speed is set in the
options (which writes the save file), then stage 1 is started, the piece moved, turned
and dropped (a top-ten score is named, which writes the save file too), the stage left
for the menu and the program ended. Each play starts from
the save file the play before it left. The recording is then replayed with
`quarn --headless --replay` in another folder, which holds the game's data but no save
file: its final.txt must be the last screen the window showed (kept in the recording), and
the save file it leaves must be byte for byte the one the window's play left.
Exits 77 (skipped) when Xvfb or xdotool is missing or Xvfb cannot start.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
PLAY_KEYS = ["Left", "Right", "Down", "space"]


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(77)


def start_xvfb(work):
    """An X server on a free display; its process and the display's name."""
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out, open(os.path.join(work, "xvfb.log"), "w") as log:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "800x600x24",
                                 "-nolisten", "tcp"], pass_fds=(out.fileno(),), stdout=log, stderr=log)
    for _ in range(100):
        with open(display_file) as f:
            number = f.readline().strip()
        if number:
            return xvfb, ":" + number
        if xvfb.poll() is not None:
            break
        time.sleep(0.1)
    xvfb.kill()
    skip("Xvfb did not start")


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)


def find_window(env, game):
    for _ in range(150):
        found = xdotool(env, "search", "--name", "^quarn .* F1: keys$").stdout.split()
        if found:
            return found[0]
        if game.poll() is not None:
            return None
        time.sleep(0.1)
    return None


def press(env, key, rng, shortest=0.05, longest=0.6):
    """One key, then a pause of irregular length."""
    xdotool(env, "key", "--clearmodifiers", key)
    time.sleep(rng.uniform(shortest, longest))


def play_in_window(quarn, folder, recording, env, rng):
    """One play recorded in the window; the game's log, or None when it went wrong (said)."""
    log = open(os.path.join(folder, "game.log"), "w")
    # Now and then SDL finds no X server on the first try under load (said on the log):
    # the start is tried again, as it is not what this test looks at.
    for attempt in range(3):
        game = subprocess.Popen([quarn, "--scale", "1", "--record", recording], cwd=folder, env=env,
                                stdout=log, stderr=subprocess.STDOUT)
        window = find_window(env, game)
        if window is not None or game.poll() is None:
            break
        print(f"(the window did not open on try {attempt + 1}; trying again)")
    try:
        if window is None:
            print("FAILED: the window did not open")
            return False
        xdotool(env, "windowfocus", window)
        time.sleep(rng.uniform(1.8, 2.6))  # the title, then the menu
        if rng.random() < 0.5:
            # The options: a fall speed, which the save file keeps.
            for key in ["7", "1"]:
                press(env, key, rng, 0.2, 0.5)
            for key in rng.choice(["2", "0 period 5", "3"]).split():
                press(env, key, rng, 0.05, 0.2)
            press(env, "Return", rng, 0.3, 0.6)
            press(env, "Return", rng, 0.3, 0.6)  # past the word that it is set
            press(env, "8", rng, 0.3, 0.6)  # back to the menu
        press(env, "1", rng, 0.5, 1.2)
        for _ in range(rng.randint(6, 16)):
            press(env, rng.choice(PLAY_KEYS), rng)
        # Out of the stage and to the menu from wherever the play got to: the stage (Esc),
        # the name of a top-ten score (a name, Enter, y, Esc from the rankings) or the
        # game-over question (n); then the end.
        for key in ["Escape", "a", "Return", "y", "Escape", "n", "9"]:
            press(env, key, rng, 0.5, 0.9)
        try:
            code = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            if shutil.which("import"):
                subprocess.run(["import", "-window", "root", os.path.join(folder, "stuck.png")], env=env)
            print(f"FAILED: the game did not end after 9 in the menu (its screen: {folder}/stuck.png)")
            return False
        if code != 0:
            print(f"FAILED: the recorded game ended with {code}:")
            print(open(os.path.join(folder, "game.log")).read())
            return False
        return True
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        log.close()


def recorded_screen(recording):
    """The last screen the window showed, as the recording keeps it."""
    rows = []
    with open(recording, encoding="utf-8") as f:
        for line in f:
            if line.startswith("screen |"):
                rows.append(line[len("screen |"):].rstrip("\n")[:-1] + "\n")
    return "".join(rows)


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    quarn = os.path.abspath(sys.argv[1])
    plays = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    for tool in ["Xvfb", "xdotool"]:
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (scripts/install-deps installs it)")
    work = tempfile.mkdtemp(prefix="quarn-window-replay-")
    xvfb, display = start_xvfb(work)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               QUARN_REGISTRY_DIR=os.path.join(work, "registry"), XDG_CONFIG_HOME=os.path.join(work, "config"))
    os.makedirs(env["QUARN_REGISTRY_DIR"])
    rng = random.Random(int(os.environ.get("QUARN_REPLAY_SEED", "20")))
    started = time.monotonic()
    passed = 0
    try:
        save = None  # the save file the play before left
        for n in range(1, plays + 1):
            folder = os.path.join(work, f"play{n}")
            shutil.copytree(os.path.join(REPO, "data"), os.path.join(folder, "data"))
            if save is not None:
                with open(os.path.join(folder, "data", "QUARN.otk"), "wb") as f:
                    f.write(save)
            recording = os.path.join(folder, "play.qrp")
            if not play_in_window(quarn, folder, recording, env, rng):
                continue
            save = read_or_none(os.path.join(folder, "data", "QUARN.otk"))

            # The replay, in a folder of its own with the game's data and no save file.
            elsewhere = os.path.join(work, f"replay{n}")
            shutil.copytree(os.path.join(REPO, "data"), os.path.join(elsewhere, "data"))
            replay = subprocess.run([quarn, "--headless", "--replay", recording, "--dump-dir", "out"],
                                    cwd=elsewhere, env=env, capture_output=True, text=True, timeout=120)
            problems = []
            if replay.returncode != 0:
                problems.append(f"the replay ended with {replay.returncode}: {replay.stderr.strip()}")
            final = read_or_none(os.path.join(elsewhere, "out", "final.txt"))
            if final is None or final.decode("utf-8") != recorded_screen(recording):
                problems.append("its final.txt is not the last screen of the window")
            if read_or_none(os.path.join(elsewhere, "out", "data", "QUARN.otk")) != save:
                problems.append("the save file it left is not the window's")
            if problems:
                print(f"FAILED: play {n}: " + "; ".join(problems) + f" (kept in {folder})")
                continue
            wrote = "a save file" if save is not None else "no save file"
            print(f"play {n}: replayed to the same screen and {wrote}")
            passed += 1
    finally:
        xvfb.kill()
        xvfb.wait()
    print(f"{passed} of {plays} plays replayed exactly ({time.monotonic() - started:.0f} s)")
    if passed == plays:
        shutil.rmtree(work, ignore_errors=True)
        return 0
    print(f"the plays are kept in {work}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
