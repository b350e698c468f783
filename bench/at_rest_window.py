#!/usr/bin/env python3
"""The game's CPU use in a real window on every screen that waits for the player.

Starts an X server on the display given and, for each screen, runs the game
with a fresh data folder in which random mode is open and the random seed is
"QWERTYUI", goes to the screen by pointer (and Escape for the pause menu),
waits for it to settle, and reads the game's CPU time from /proc/PID/stat over
stretches of ten seconds. A screenshot of each screen before and after its
measurement goes to the output folder (SCREEN_before.png, SCREEN_after.png).
The X server's CPU time over the same stretches is given beside the game's:
what the game sends it to show costs it too.

The screens:
  main_menu      the main menu
  tutorials      the tutorial list
  options        the options
  about          the about screen
  map            the map of islands, its first level's icon pulsing
  tutorial       the first tutorial showing its message and its marker
  random_level   a random level after a few draws, its queue in idle motion
  pause_menu     the pause menu over that level

Usage: at_rest_window.py PROGRAM ASSETS OUTPUT_FOLDER DISPLAY [DRAWS]
           [--screens NAME,...] [--stretches N] [--cpu CPU] [--size WxH]
           [--cycles N] [--perf SECONDS]
e.g.   bench/at_rest_window.py build/release/quillory assets /tmp/rest :65
       bench/at_rest_window.py build/release/quillory assets /tmp/rest :65 --size 7680x4320
       bench/at_rest_window.py build/release/quillory assets /tmp/rest :65 --size 7680x4320 --cycles 4

DRAWS is how many times the random level draws from the deck (4 unless
given); --stretches how many stretches of ten seconds each screen is measured
over (1 unless given); --cpu pins the game to one processor (taskset -c).
--size gives the X screen that size and has the game go full screen on it
(key F) as soon as its window shows, so every screen is measured at that
size; without it the game keeps its 1200 x 900 window. --cycles N measures
memory instead: the game's resident memory on the map in its 1200 x 900
window, then after each of N trips to full screen on a screen of --size and
back (ten seconds at each size). --perf S samples the game with `perf record
-g` for S seconds after each screen's measurement, into SCREEN.perf.data in the
output folder.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# Window pixels of the 1200 x 900 window (the design area's origin is its centre).
PLAY = (600, 495)
RANDOM_MODE = (400, 750)
HELP = (600, 750)
OPTIONS = (800, 750)
ABOUT = (50, 50)
FIRST_LEVEL = (320, 330)
OPENING_CARD = (600, 450)
DRAW = (955, 760)
OFF_THE_BOARD = (1150, 60)
# Long enough for a draw's phases to run at the default speed.
TURN = 6
# Long enough for a scene to slide in and for what it starts to settle.
SETTLE = 3

SCREENS = ["main_menu", "tutorials", "options", "about", "map", "tutorial", "random_level", "pause_menu"]
# Screens measured one after the other in one run of the game: the later ones
# are reached from the earlier.
ROUTES = [["main_menu"], ["tutorials"], ["options"], ["about"], ["map", "tutorial"], ["random_level", "pause_menu"]]


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("assets")
    parser.add_argument("out")
    parser.add_argument("display")
    parser.add_argument("draws", nargs="?", type=int, default=4)
    parser.add_argument("--screens", default=",".join(SCREENS))
    parser.add_argument("--stretches", type=int, default=1)
    parser.add_argument("--cpu")
    parser.add_argument("--size")
    parser.add_argument("--cycles", type=int, default=0)
    parser.add_argument("--perf")
    args = parser.parse_args()
    args.full = args.size is not None and args.cycles == 0
    try:
        args.screen = tuple(int(n) for n in (args.size or "1600x1000").split("x"))
        if len(args.screen) != 2 or args.screen[0] < 1200 or args.screen[1] < 900:
            raise ValueError
    except ValueError:
        parser.error("--size must be WIDTHxHEIGHT, at least 1200x900")
    # The game runs in a folder of its own: paths given relative to here
    # must still lead to the program and the assets.
    args.program = os.path.abspath(args.program)
    args.assets = os.path.abspath(args.assets)
    args.out = os.path.abspath(args.out)
    args.screens = [s for s in args.screens.split(",") if s]
    for screen in args.screens:
        if screen not in SCREENS:
            parser.error("unknown screen %r (known: %s)" % (screen, ", ".join(SCREENS)))
    return args


class NoWindow(Exception):
    pass


class Game:
    """One run of the game in a fresh data folder, driven by pointer."""

    def __init__(self, args):
        self.args = args
        self.data = tempfile.mkdtemp(prefix="quillory-rest-")
        records = os.path.join(self.data, "quillory")
        os.makedirs(records)
        with open(os.path.join(records, "velmora.unlocks.json"), "w") as f:
            json.dump({"unlocks": json.dumps({"randomMode": True})}, f)
        with open(os.path.join(records, "velmora.seed.random.json"), "w") as f:
            json.dump({"seed": "QWERTYUI"}, f)
        self.env = dict(os.environ, DISPLAY=args.display, XDG_DATA_HOME=self.data, SDL_AUDIODRIVER="dummy",
                        QUILLORY_ASSETS=args.assets)
        self.env.pop("QUILLORY_ANALYTICS_ENDPOINT", None)
        command = [args.program]
        if args.cpu is not None:
            command = ["taskset", "-c", args.cpu] + command
        self.process = subprocess.Popen(command, env=self.env, cwd=self.data, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.window = None
        # A machine busy with other work may take a while to show it.
        for _ in range(300):
            ids = self.x("xdotool", "search", "--name", "^Quillory$").split()
            if ids:
                self.window = ids[0]
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.2)
        if self.window is None:
            self.close()
            raise NoWindow("no game window appeared (is %s a program that runs?)" % args.program)
        time.sleep(2)
        if args.full:
            self.key("f", SETTLE)

    def point(self, point):
        """A point of the 1200 x 900 window, where the game shows it in its window now (letterboxed)."""
        out = self.x("xdotool", "getwindowgeometry", "--shell", self.window)
        size = dict(line.split("=", 1) for line in out.split() if "=" in line)
        width, height = int(size.get("WIDTH", 1200)), int(size.get("HEIGHT", 900))
        scale = min(width / 1200, height / 900)
        return (round((width - 1200 * scale) / 2 + point[0] * scale),
                round((height - 900 * scale) / 2 + point[1] * scale))

    def x(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True).stdout

    def move(self, point):
        point = self.point(point)
        self.x("xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]))

    def click(self, point, wait):
        point = self.point(point)
        self.x("xdotool", "mousemove", "--window", self.window, str(point[0]), str(point[1]), "click", "1")
        time.sleep(wait)

    def key(self, name, wait):
        self.x("xdotool", "key", "--window", self.window, name)
        time.sleep(wait)

    def shot(self, name):
        self.x("import", "-window", self.window, os.path.join(self.args.out, name + ".png"))

    def cpu_seconds(self, pid=None):
        return cpu_seconds(self.process.pid if pid is None else pid)

    def resident_mb(self):
        with open("/proc/%d/status" % self.process.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0

    def measure(self, screen):
        # The pointer rests where it hovers over nothing.
        self.move(OFF_THE_BOARD)
        time.sleep(SETTLE)
        self.shot(screen + "_before")
        shares = []
        server = []
        for _ in range(self.args.stretches):
            cpu, xcpu, wall = self.cpu_seconds(), self.cpu_seconds(self.args.server), time.monotonic()
            time.sleep(10)
            elapsed = time.monotonic() - wall
            shares.append(100 * (self.cpu_seconds() - cpu) / elapsed)
            server.append(100 * (self.cpu_seconds(self.args.server) - xcpu) / elapsed)
        self.shot(screen + "_after")
        if self.args.perf:
            # Sampled after the measured stretches, so its cost is not theirs.
            subprocess.run(["perf", "record", "-g", "-q", "-o", os.path.join(self.args.out, screen + ".perf.data"),
                            "-p", str(self.process.pid), "--", "sleep", self.args.perf],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return shares, server

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        subprocess.run(["rm", "-rf", self.data])


def cpu_seconds(pid):
    """The CPU time (user and system) a process has used so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def play_route(args, route, report):
    wanted = [screen for screen in route if screen in args.screens]
    if not wanted:
        return
    game = Game(args)
    try:
        for screen in route:
            if screen == "tutorials":
                game.click(HELP, SETTLE)
            elif screen == "options":
                game.click(OPTIONS, SETTLE)
            elif screen == "about":
                game.click(ABOUT, SETTLE)
            elif screen == "map":
                game.click(PLAY, SETTLE)
            elif screen == "tutorial":
                game.click(FIRST_LEVEL, 2 * SETTLE)
            elif screen == "random_level":
                game.click(RANDOM_MODE, 1.5)
                game.click(OPENING_CARD, 1.5)
                for _ in range(args.draws):
                    game.click(DRAW, TURN)
            elif screen == "pause_menu":
                game.key("Escape", SETTLE)
            if screen in wanted:
                report(screen, game.measure(screen))
            if screen == route[-1] or all(later not in args.screens for later in route[route.index(screen) + 1:]):
                break
    finally:
        game.close()


def full_screen_cycles(args):
    """The resident memory on the map before and after trips to full screen."""
    game = Game(args)
    try:
        game.click(PLAY, SETTLE)
        game.move(OFF_THE_BOARD)
        time.sleep(10)
        print("map in its window: %.0f MB" % game.resident_mb(), flush=True)
        for cycle in range(1, args.cycles + 1):
            game.key("f", 10)
            full = game.resident_mb()
            if cycle == 1:
                game.shot("map_full_screen")
            game.key("f", 10)
            print("trip %d: %.0f MB at full screen, %.0f MB back in the window" % (cycle, full, game.resident_mb()),
                  flush=True)
        game.shot("map_back")
    finally:
        game.close()


def main():
    args = arguments()
    os.makedirs(args.out, exist_ok=True)
    screen = "%dx%dx24" % args.screen
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        if xvfb.poll() is not None:
            sys.exit("the X server on %s did not start (is the display taken?)" % args.display)
        args.server = xvfb.pid

        def report(screen, measured):
            shares, server = measured
            print("%-13s CPU over %d x 10 s: %s of one core (the X server: %s)" %
                  (screen, len(shares), " ".join("%.1f %%" % s for s in shares),
                   " ".join("%.1f %%" % s for s in server)), flush=True)

        if args.cycles:
            full_screen_cycles(args)
            return
        failed = False
        for route in ROUTES:
            try:
                play_route(args, route, report)
            except NoWindow as error:
                print("%s: %s" % (", ".join(route), error), flush=True)
                failed = True
        if failed:
            sys.exit(1)
    finally:
        if xvfb.poll() is None:
            xvfb.kill()
            xvfb.wait()


if __name__ == "__main__":
    main()
