#!/usr/bin/env python3
"""The built game in a real window, driven like a player.

Starts its own X server on a free display, runs the game with a fresh data
folder, no analytics endpoint and the dummy audio driver, and drives it with
xdotool: the main menu, a window resize to 1600 x 900 (the letterboxed menu),
then Escape, after which the game must end with status 0. Screens are waited
for by probing pixels at known places, each under a time-out, never by fixed
sleeps. Standard output must hold no "Error :" line and standard error no
line at all (the game writes none on a clean run).

Screenshots of every step are kept in the output folder. A failure names its
step and keeps the last screenshot.

Usage: play_through.py PROGRAM ASSETS OUTPUT_FOLDER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

DESIGN_W, DESIGN_H = 1200, 900
# The whole run is bounded: a slow machine fails here rather than hanging.
RUN_LIMIT = 240


class StepFailed(Exception):
    pass


class Run:
    def __init__(self, program, assets, out):
        self.program = program
        self.assets = assets
        self.out = out
        self.step = "start"
        self.started = time.monotonic()
        self.last_shot = None
        self.shots = []
        self.xvfb = None
        self.game = None
        self.display = None
        self.window = None
        self.data = tempfile.mkdtemp(prefix="quillory-e2e-")

    # ---------------------------------------------------------- plumbing
    def fail(self, why):
        raise StepFailed(f"step '{self.step}': {why}")

    def remaining(self):
        return RUN_LIMIT - (time.monotonic() - self.started)

    def x(self, *args, check=True):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            self.fail(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def wait_for(self, what, test, limit):
        """Polls `test` until it holds, for `limit` seconds at most."""
        deadline = time.monotonic() + min(limit, self.remaining())
        while True:
            if self.game is not None and self.game.poll() is not None and what != "the game to end":
                self.fail(f"the game ended (status {self.game.returncode}) while waiting for {what}")
            if test():
                return
            if time.monotonic() > deadline:
                self.fail(f"timed out waiting for {what}")
            time.sleep(0.1)

    def start_server(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                self.fail("the X server did not start")
            chunk = os.read(read_fd, 16)
            if not chunk:
                self.fail("the X server did not say its display")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def start_game(self):
        env = {k: v for k, v in os.environ.items() if k != "QUILLORY_ANALYTICS_ENDPOINT"}
        env.update(DISPLAY=self.display, XDG_DATA_HOME=self.data, SDL_AUDIODRIVER="dummy",
                   QUILLORY_ASSETS=self.assets)
        self.stdout = open(os.path.join(self.out, "game.stdout"), "w")
        self.stderr = open(os.path.join(self.out, "game.stderr"), "w")
        self.game = subprocess.Popen([self.program], env=env, cwd=self.data, stdout=self.stdout,
                                     stderr=self.stderr)

    def stop(self):
        for process in (self.game, self.xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.data, ignore_errors=True)

    # ----------------------------------------------------------- the window
    def find_window(self):
        ids = self.x("xdotool", "search", "--name", "^Quillory$", check=False).split()
        self.window = ids[0] if ids else None
        return self.window is not None

    def geometry(self):
        """The window's place and size on the screen."""
        values = {}
        for line in self.x("xdotool", "getwindowgeometry", "--shell", self.window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def window_point(self, dx, dy):
        """A design-area point (top-left origin) in window pixels, by the
        game's letterbox: one scale for both axes, the design area centred."""
        _, _, w, h = self.geometry()
        if h / w < DESIGN_H / DESIGN_W:
            scale, xo, yo = h / DESIGN_H, (w - DESIGN_W * h / DESIGN_H) / 2, 0
        else:
            scale, xo, yo = w / DESIGN_W, 0, (h - DESIGN_H * w / DESIGN_W) / 2
        return round(xo + dx * scale), round(yo + dy * scale)

    def design_pixel(self, dx, dy):
        return self.pixel(*self.window_point(dx, dy))

    def shoot(self, name):
        path = os.path.join(self.out, f"{len(self.shots) + 1:02d}_{name}.png")
        self.x("import", "-window", self.window, path)
        self.shots.append(path)
        self.last_shot = path
        return path

    def pixel(self, wx, wy):
        """The window's colour at window pixel (wx, wy), as RRGGBB."""
        probe = os.path.join(self.out, "probe.png")
        self.x("import", "-window", self.window, probe)
        self.last_shot = probe
        text = self.x("convert", probe, "-format", f"%[hex:p{{{wx},{wy}}}]", "info:")
        return text.strip()[:6].upper()

    def size_is(self, w, h):
        return self.geometry()[2:] == (w, h)

    # ----------------------------------------------------------- the steps
    def run(self):
        self.step = "start the X server"
        self.start_server()
        self.step = "start the game"
        self.start_game()

        self.step = "main menu"
        self.wait_for("the window \"Quillory\"", self.find_window, 120)
        self.wait_for("a 1200 x 900 window", lambda: self.size_is(1200, 900), 30)
        # The menu is drawn once the centre (the Play button) and the
        # corner (the backdrop) are no longer the empty window's black.
        self.wait_for("the main menu to be drawn",
                      lambda: self.design_pixel(600, 495) != "000000" and self.design_pixel(20, 20) != "000000", 120)
        self.shoot("main_menu")

        self.step = "resize to 1600 x 900"
        # Into the screen's corner first, so that the whole wider window is
        # on the screen and in its screenshot.
        self.x("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.x("xdotool", "windowsize", "--sync", self.window, "1600", "900")
        self.wait_for("a 1600 x 900 window", lambda: self.size_is(1600, 900), 30)
        # 900 high: black bars of 200 pixels stand at either side of the
        # menu, whose corners sit just inside them.
        self.wait_for("the letterboxed menu",
                      lambda: self.pixel(100, 450) == "000000" and self.pixel(1500, 450) == "000000"
                      and self.window_point(0, 0) == (200, 0) and self.design_pixel(20, 20) != "000000"
                      and self.design_pixel(1180, 880) != "000000", 60)
        self.shoot("letterboxed_menu")

        self.step = "escape from the main menu"
        self.x("xdotool", "windowfocus", "--sync", self.window)
        self.x("xdotool", "key", "Escape")
        self.wait_for("the game to end", lambda: self.game.poll() is not None, 60)
        if self.game.returncode != 0:
            self.fail(f"the game ended with status {self.game.returncode}")

        self.step = "the game's output"
        self.stdout.close()
        self.stderr.close()
        with open(os.path.join(self.out, "game.stdout")) as f:
            errors = [line for line in f if line.startswith("Error :")]
        if errors:
            self.fail("standard output has error lines: " + "".join(errors[:5]))
        with open(os.path.join(self.out, "game.stderr")) as f:
            lines = [line for line in f if line.strip()]
        if lines:
            self.fail("standard error is not empty: " + "".join(lines[:5]))


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    program, assets, out = sys.argv[1:]
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if shutil.which(tool) is None:
            print(f"e2e: {tool} is not installed (scripts/deps installs it)", file=sys.stderr)
            return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run = Run(os.path.abspath(program), os.path.abspath(assets), os.path.abspath(out))
    try:
        run.run()
    except (StepFailed, subprocess.TimeoutExpired) as failure:
        print(f"e2e: {failure}", file=sys.stderr)
        if run.last_shot:
            kept = os.path.join(run.out, "failed_at_last_screen.png")
            shutil.copyfile(run.last_shot, kept)
            print(f"e2e: last screenshot kept as {kept}", file=sys.stderr)
        return 1
    finally:
        run.stop()
    print("e2e: passed; screenshots: " + " ".join(run.shots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
