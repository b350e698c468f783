#!/usr/bin/env python3
"""The game's CPU use in a real window while a level waits for the player.

Starts an X server on the display given, runs the game with a fresh data
folder in which random mode is open and the random seed is "QWERTYUI",
starts random mode by pointer, closes the opening card, draws from the deck
a few times (each draw is an action, so the phases run and patients arrive),
moves the pointer off the board, and then reads the game's CPU time from
/proc/PID/stat over three stretches of ten seconds. Screenshots of the level
at rest before and after the measurement go to the output folder.

Usage: at_rest_window.py PROGRAM ASSETS OUTPUT_FOLDER DISPLAY [DRAWS]
e.g.   bench/at_rest_window.py build/release/quillory assets /tmp/rest :65
"""

import json
import os
import subprocess
import sys
import tempfile
import time

# Window pixels of the 1200 x 900 window (the design area's origin is its centre).
RANDOM_MODE = (400, 750)
OPENING_CARD = (600, 450)
DRAW = (955, 760)
OFF_THE_BOARD = (1150, 60)
# Long enough for a draw's phases to run at the default speed.
TURN = 6


def main():
    program, assets, out, display = sys.argv[1:5]
    draws = int(sys.argv[5]) if len(sys.argv) > 5 else 4
    os.makedirs(out, exist_ok=True)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    data = tempfile.mkdtemp(prefix="quillory-rest-")
    try:
        time.sleep(1.5)
        records = os.path.join(data, "quillory")
        os.makedirs(records)
        with open(os.path.join(records, "velmora.unlocks.json"), "w") as f:
            json.dump({"unlocks": json.dumps({"randomMode": True})}, f)
        with open(os.path.join(records, "velmora.seed.random.json"), "w") as f:
            json.dump({"seed": "QWERTYUI"}, f)
        env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", QUILLORY_ASSETS=assets)
        env.pop("QUILLORY_ANALYTICS_ENDPOINT", None)
        game = subprocess.Popen([program], env=env, cwd=data, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def x(*args):
            return subprocess.run(list(args), env=env, capture_output=True, text=True).stdout

        window = None
        for _ in range(100):
            ids = x("xdotool", "search", "--name", "^Quillory$").split()
            if ids:
                window = ids[0]
                break
            time.sleep(0.2)
        if window is None:
            sys.exit("no game window appeared")
        time.sleep(2)

        def click(point, wait):
            x("xdotool", "mousemove", "--window", window, str(point[0]), str(point[1]), "click", "1")
            time.sleep(wait)

        def shot(name):
            x("import", "-window", window, os.path.join(out, name + ".png"))

        def cpu_seconds():
            with open("/proc/%d/stat" % game.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

        click(RANDOM_MODE, 1.5)
        click(OPENING_CARD, 1.5)
        for _ in range(draws):
            click(DRAW, TURN)
        x("xdotool", "mousemove", "--window", window, str(OFF_THE_BOARD[0]), str(OFF_THE_BOARD[1]))
        time.sleep(3)
        shot("at_rest_before")
        shares = []
        for _ in range(3):
            cpu, wall = cpu_seconds(), time.monotonic()
            time.sleep(10)
            shares.append(100 * (cpu_seconds() - cpu) / (time.monotonic() - wall))
        shot("at_rest_after")
        print("CPU over 3 x 10 s: " + " ".join("%.1f %%" % s for s in shares) + " of one core")
    finally:
        for process in (game, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        subprocess.run(["rm", "-rf", data])


if __name__ == "__main__":
    main()
