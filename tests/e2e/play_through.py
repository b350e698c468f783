#!/usr/bin/env python3
"""The built game in a real window, driven like a player.

Starts its own X server on a free display, runs the game with a fresh data
folder, no analytics endpoint and the dummy audio driver, and drives it with
xdotool from the main menu to the map, through the first tutorial to its end
card and back to the map, then resizes the window to 1600 x 900, goes back
to the main menu, opens the tutorial list and leaves with Escape; the game
must end with status 0.

The tutorial is played by the plan that the headless autoplayer writes for
it (run first, into the output folder): its presses, moves, releases and
clicks are replayed on the window, and each of its waits ends when the pixels
the plan names for it show on screen, under a time-out. The plan's marks say
where the map's counter and buttons stand and what they show; the pulsing
ones must move on screen and the still ones must not.

Afterwards the stored "progress" record must hold the tutorial as completed,
standard output no "Error :" line and standard error no line at all (the
game writes none on a clean run). Screenshots of every step are kept in the
output folder; a failure names its step and keeps the last screen.

Usage: play_through.py PROGRAM AUTOPLAY ASSETS OUTPUT_FOLDER
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

DESIGN_W, DESIGN_H = 1200, 900
TUTORIAL = "levels/intro/tutorial_fundamental-1.xml"
# The whole run is bounded: a slow machine fails here rather than hanging.
RUN_LIMIT = 360
# The autoplayer plays the tutorial headless while the game starts.
PLAN_LIMIT = 240
# A probe matches when no colour channel is further off than this: the same
# drawing code draws both, but a real window may smooth edges differently.
PROBE_TOLERANCE = 24
# The game takes no key or click while its scenes slide (0.3 s), and a
# screen known by its pixels may still be sliding in: a key or click that
# follows a change waits this long first.
SLIDE_WAIT = 0.6
# The main menu is known by these design points: the faces of the Play,
# Help and Options buttons and the backdrop.
MENU_POINTS = [(510, 495), (600, 495), (560, 760), (645, 750), (770, 720), (20, 20), (1180, 880), (300, 450)]
PLAY = (600, 495)
HELP = (600, 750)


class StepFailed(Exception):
    pass


class Screen:
    """One grab of the window: its size and its pixels as RGB bytes."""

    def __init__(self, ppm):
        # "P6 WIDTH HEIGHT 255" and the pixels after one white space.
        fields, at = [], 0
        while len(fields) < 4:
            while ppm[at:at + 1].isspace():
                at += 1
            start = at
            while not ppm[at:at + 1].isspace():
                at += 1
            fields.append(ppm[start:at])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit PPM image")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[at + 1:at + 1 + 3 * self.width * self.height]

    def rgb(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def hex(self, x, y):
        c = self.rgb(x, y)
        return "outside" if c is None else "%02X%02X%02X" % c

    def crop(self, x, y, w, h):
        rows = []
        for row in range(max(0, y), min(self.height, y + h)):
            i = 3 * (row * self.width + max(0, x))
            rows.append(self.data[i:i + 3 * (min(self.width, x + w) - max(0, x))])
        return b"".join(rows)


def alike(a, b, tolerance=PROBE_TOLERANCE):
    return a is not None and b is not None and all(abs(p - q) <= tolerance for p, q in zip(a, b))


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def differing(a, b, tolerance=PROBE_TOLERANCE):
    """How many pixels of two equal-sized crops differ beyond `tolerance`."""
    return sum(1 for i in range(0, len(a), 3) if not alike(a[i:i + 3], b[i:i + 3], tolerance))


class Plan:
    """The autoplayer's plan: gestures, waits with their probes, and marks;
    every place in stage coordinates, the design area's centre as origin."""

    def __init__(self, path):
        self.lines = []
        with open(path) as f:
            for text in f:
                words = text.split()
                if not words or words[0].startswith("#"):
                    continue
                kind = words[0]
                if kind in ("press", "move", "release", "click"):
                    self.lines.append((kind, float(words[1]), float(words[2])))
                elif kind == "wait":
                    probes = [(int(words[i]), int(words[i + 1]), colour(words[i + 2]))
                              for i in range(3, len(words), 3)]
                    self.lines.append(("wait", words[1], float(words[2]), probes))
                elif kind == "mark":
                    x, y, w, h = (float(v) for v in words[2:6])
                    self.lines.append(("mark", words[1], (x, y, w, h), words[6:]))
                else:
                    raise ValueError(f"{path}: unknown plan line: {text.strip()}")

    def waits(self, name):
        return [i for i, line in enumerate(self.lines) if line[0] == "wait" and line[1] == name]

    def marks_after(self, index):
        marks = []
        for line in self.lines[index + 1:]:
            if line[0] != "mark":
                break
            marks.append(line)
        return marks


class Run:
    def __init__(self, program, autoplay, assets, out):
        self.program = program
        self.autoplay = autoplay
        self.assets = assets
        self.out = out
        self.step = "start"
        self.started = time.monotonic()
        self.last_screen = None
        self.shots = []
        self.timings = []
        self.xvfb = None
        self.game = None
        self.player = None
        self.display = None
        self.window = None
        self.data = tempfile.mkdtemp(prefix="quillory-e2e-")

    # ---------------------------------------------------------- plumbing
    def fail(self, why):
        raise StepFailed(f"step '{self.step}': {why}")

    def begin(self, step):
        self.timings.append((step, time.monotonic()))
        self.step = step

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
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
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

    def start_player(self):
        """The headless autoplayer writes the tutorial's plan meanwhile."""
        self.plans = os.path.join(self.out, "plans")
        env = {k: v for k, v in os.environ.items() if k not in ("QUILLORY_ANALYTICS_ENDPOINT", "DISPLAY")}
        env.update(SDL_AUDIODRIVER="dummy", QUILLORY_ASSETS=self.assets)
        self.player_log = open(os.path.join(self.out, "autoplay.log"), "w")
        self.player = subprocess.Popen([self.autoplay, "--assets", self.assets, "--plans", self.plans, "--probes", TUTORIAL],
                                       env=env, stdout=self.player_log, stderr=subprocess.STDOUT)

    def read_plan(self):
        deadline = time.monotonic() + min(PLAN_LIMIT, self.remaining())
        while self.player.poll() is None:
            if time.monotonic() > deadline:
                self.fail("the autoplayer did not finish its plan in time")
            time.sleep(0.2)
        self.player_log.close()
        if self.player.returncode != 0:
            with open(os.path.join(self.out, "autoplay.log")) as f:
                self.fail("the autoplayer failed: " + f.read().strip()[-500:])
        name = TUTORIAL[len("levels/"):-len(".xml")].replace("/", "_") + ".plan"
        return Plan(os.path.join(self.plans, name))

    def start_game(self):
        env = {k: v for k, v in os.environ.items() if k != "QUILLORY_ANALYTICS_ENDPOINT"}
        env.update(DISPLAY=self.display, XDG_DATA_HOME=self.data, SDL_AUDIODRIVER="dummy",
                   QUILLORY_ASSETS=self.assets)
        self.stdout = open(os.path.join(self.out, "game.stdout"), "w")
        self.stderr = open(os.path.join(self.out, "game.stderr"), "w")
        self.game = subprocess.Popen([self.program], env=env, cwd=self.data, stdout=self.stdout,
                                     stderr=self.stderr)

    def stop(self):
        for process in (self.game, self.xvfb, self.player):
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

    @staticmethod
    def letterbox(w, h, dx, dy):
        """A design-area point (top-left origin) in window pixels of a w x h
        window, by the game's letterbox: one scale for both axes, the design
        area centred."""
        if h / w < DESIGN_H / DESIGN_W:
            scale, xo, yo = h / DESIGN_H, (w - DESIGN_W * h / DESIGN_H) / 2, 0
        else:
            scale, xo, yo = w / DESIGN_W, 0, (h - DESIGN_H * w / DESIGN_W) / 2
        return int(xo + dx * scale), int(yo + dy * scale)

    def window_point(self, dx, dy):
        _, _, w, h = self.geometry()
        return self.letterbox(w, h, dx, dy)

    def grab(self):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"], env=env,
                                capture_output=True, timeout=30)
        if result.returncode != 0:
            self.fail("cannot grab the window: " + result.stderr.decode(errors="replace").strip())
        self.last_screen = Screen(result.stdout)
        return self.last_screen

    def at(self, screen, dx, dy):
        """The colour of a design-area point (top-left origin) on a grab."""
        return screen.rgb(*self.letterbox(screen.width, screen.height, dx, dy))

    def design_pixel(self, dx, dy):
        screen = self.grab()
        return screen.hex(*self.letterbox(screen.width, screen.height, dx, dy))

    def pixel(self, wx, wy):
        """The window's colour at window pixel (wx, wy), as RRGGBB."""
        return self.grab().hex(wx, wy)

    def shoot(self, name):
        path = os.path.join(self.out, f"{len(self.shots) + 1:02d}_{name}.png")
        self.x("import", "-window", self.window, path)
        self.shots.append(path)
        return path

    def keep_last_screen(self, path):
        if self.last_screen is None:
            return False
        s = self.last_screen
        header = f"P6 {s.width} {s.height} 255\n".encode()
        raw = path + ".ppm"
        with open(raw, "wb") as f:
            f.write(header + s.data)
        ok = subprocess.run(["convert", raw, path], capture_output=True).returncode == 0
        os.remove(raw)
        return ok

    def size_is(self, w, h):
        return self.geometry()[2:] == (w, h)

    # ----------------------------------------------------------- the player
    def stage_point(self, sx, sy):
        """A stage point (the design centre as origin) in window pixels."""
        return self.window_point(sx + DESIGN_W / 2, sy + DESIGN_H / 2)

    def probes_show(self, probes):
        screen = self.grab()
        return all(alike(self.at(screen, px + DESIGN_W / 2, py + DESIGN_H / 2), want) for px, py, want in probes)

    def wait_probes(self, name, seconds, probes):
        if not probes:
            # Nothing the headless player saw change: its own wait, in real
            # time, is all there is to go by.
            time.sleep(seconds)
            return
        def report():
            screen = self.last_screen
            return ", ".join(
                f"({px},{py}) {screen.hex(*self.letterbox(screen.width, screen.height, px + 600, py + 450))}"
                f" not %02X%02X%02X" % want for px, py, want in probes)
        # Twice in a row: a probe passed over by something moving does not
        # end the wait.
        seen = [0]
        def shown():
            seen[0] = seen[0] + 1 if self.probes_show(probes) else 0
            return seen[0] >= 2
        try:
            self.wait_for(f"'{name}' on screen", shown, max(45, 10 * seconds))
        except StepFailed as failure:
            raise StepFailed(f"{failure}: {report()}") from None

    def replay(self, lines, shots=None):
        """Replays plan lines on the window; `shots` names a screenshot to take
        after the wait of the given line index."""
        shots = shots or {}
        index = 0
        while index < len(lines):
            line = lines[index]
            kind = line[0]
            if kind == "click":
                wx, wy = self.stage_point(line[1], line[2])
                self.x("xdotool", "mousemove", "--window", self.window, str(wx), str(wy), "click", "1")
            elif kind == "press":
                # A drag in one go: the press, the moves and the release, each
                # given two frames as the headless player gave them. Nothing
                # on screen marks that the game has seen a pointer event.
                gesture = []
                while True:
                    wx, wy = self.stage_point(lines[index][1], lines[index][2])
                    gesture += ["mousemove", "--window", self.window, str(wx), str(wy)]
                    if lines[index][0] == "press":
                        gesture += ["mousedown", "1", "sleep", "0.1"]
                    elif lines[index][0] == "release":
                        gesture += ["sleep", "0.1", "mouseup", "1"]
                        break
                    index += 1
                    if index == len(lines) or lines[index][0] not in ("move", "release"):
                        self.fail("a press without its release in the plan")
                self.x("xdotool", *gesture)
            elif kind == "wait":
                self.wait_probes(line[1], line[2], line[3])
                if index in shots:
                    self.shoot(shots[index])
            elif kind != "mark":
                self.fail(f"a {kind} out of place in the plan")
            index += 1

    # ------------------------------------------------------------ the map
    def node_region(self, screen, rect):
        x, y, w, h = rect
        left, top = self.letterbox(screen.width, screen.height, x + 600, y + 450)
        right, bottom = self.letterbox(screen.width, screen.height, x + w + 600, y + h + 450)
        return left, top, right - left, bottom - top

    def check_marks(self, marks):
        """Pulsing buttons move on screen; still ones do not."""
        screens = []
        for _ in range(8):
            screens.append(self.grab())
            time.sleep(0.1)
        for _, kind, rect, what in marks:
            if kind != "node":
                continue
            crops = [s.crop(*self.node_region(s, rect)) for s in screens]
            moved = max(differing(crops[0], c) for c in crops[1:])
            if what[-1] == "pulsing" and moved == 0:
                self.fail(f"the button of {what[0]} ({what[1]}) does not pulse")
            if what[-1] == "still" and moved > 0:
                self.fail(f"the button of {what[0]} ({what[1]}) moves ({moved} pixels) but should stand still")
        return screens[-1]

    @staticmethod
    def find_mark(marks, kind, name=None):
        for mark in marks:
            if mark[1] == kind and (name is None or mark[3][0] == name):
                return mark
        return None

    def menu_shows(self, menu):
        screen = self.grab()
        return all(alike(self.at(screen, x, y), want) for (x, y), want in menu.items())

    def escape(self):
        time.sleep(SLIDE_WAIT)
        self.x("xdotool", "windowfocus", "--sync", self.window)
        self.x("xdotool", "key", "Escape")

    # ----------------------------------------------------------- the steps
    def run(self):
        self.begin("start the X server")
        self.start_server()
        self.begin("start the autoplayer and the game")
        self.start_player()
        self.start_game()

        self.begin("main menu")
        self.wait_for("the window \"Quillory\"", self.find_window, 120)
        self.wait_for("a 1200 x 900 window", lambda: self.size_is(1200, 900), 30)
        # The menu is drawn once the centre (the Play button) and the
        # corner (the backdrop) are no longer the empty window's black.
        self.wait_for("the main menu to be drawn",
                      lambda: self.design_pixel(600, 495) != "000000" and self.design_pixel(20, 20) != "000000", 120)
        # The menu's buttons come in moving: it is known once its points
        # have held still over three grabs.
        seen = []
        def settled():
            screen = self.grab()
            seen.append({point: self.at(screen, *point) for point in MENU_POINTS})
            return len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]
        self.wait_for("the main menu to settle", settled, 60)
        menu = seen[-1]
        self.shoot("main_menu")

        self.begin("plan of the first tutorial")
        plan = self.read_plan()
        opening, returning = plan.waits("map")[0], plan.waits("map")[-1]
        tutorials = plan.waits("tutorials")
        if opening == returning or not tutorials:
            self.fail("the plan has no way back to the map or no tutorial list")
        before = plan.marks_after(opening)
        after = plan.marks_after(returning)
        counter_before, counter_after = self.find_mark(before, "counter"), self.find_mark(after, "counter")
        if not counter_before or counter_before[3] != ["0/25"] or not counter_after or counter_after[3] != ["1/25"]:
            self.fail(f"the plan's counter marks are {counter_before} and {counter_after}, not 0/25 and 1/25")
        played, = [m for m in before if m[1] == "node" and m[3][0] == TUTORIAL] or [None]
        if not played or played[3][1:] != ["open", "pulsing"]:
            self.fail(f"the tutorial's button is not open and pulsing on the map: {played}")

        self.begin("level select")
        self.x("xdotool", "mousemove", "--window", self.window, *map(str, self.window_point(*PLAY)), "click", "1")
        self.wait_probes("map", plan.lines[opening][2], plan.lines[opening][3])
        screen = self.check_marks(before)
        counter = self.node_region(screen, counter_before[2])
        counter_0 = screen.crop(*counter)
        self.shoot("level_select")

        self.begin("the first tutorial")
        play = plan.lines[opening + 1:returning + 1]
        waits = [i for i, line in enumerate(play) if line[0] == "wait"]
        phases = [i for i in waits if play[i][1] == "phases"]
        shots = {waits[0]: "tutorial_start"}
        if phases:
            shots[phases[0]] = "tutorial_first_turn"
        # The end card: the last wait before the way back to the map.
        shots[waits[-2]] = "end_card"
        self.replay(play, shots)

        self.begin("back on the map")
        screen = self.check_marks(after)
        done = self.find_mark(after, "node", TUTORIAL)
        if not done or done[3][1:] != ["done", "still"]:
            self.fail(f"the tutorial's button is not done on the map: {done}")
        if not any(m[1] == "node" and m[3][1:] == ["open", "pulsing"] for m in after):
            self.fail("no next button open and pulsing on the map")
        if differing(counter_0, screen.crop(*counter)) == 0:
            self.fail("the counter shows the same as before the tutorial")
        self.shoot("map_after_tutorial")

        self.begin("resize to 1600 x 900")
        # Into the screen's corner first, so that the whole wider window is
        # on the screen and in its screenshot.
        self.x("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.x("xdotool", "windowsize", "--sync", self.window, "1600", "900")
        self.wait_for("a 1600 x 900 window", lambda: self.size_is(1600, 900), 30)
        # 900 high: black bars of 200 pixels stand at either side of the
        # map, which shows as it did, only moved.
        map_probes = plan.lines[returning][3]
        self.wait_for("the letterboxed map",
                      lambda: self.pixel(100, 450) == "000000" and self.pixel(1500, 450) == "000000"
                      and self.window_point(0, 0) == (200, 0) and self.probes_show(map_probes), 60)
        self.check_marks(after)
        self.shoot("letterboxed_map")

        self.begin("back to the main menu")
        self.escape()
        self.wait_for("the main menu", lambda: self.menu_shows(menu), 60)

        self.begin("tutorial list")
        time.sleep(SLIDE_WAIT)
        self.x("xdotool", "mousemove", "--window", self.window, *map(str, self.window_point(*HELP)), "click", "1")
        listing = plan.lines[tutorials[-1]]
        row = self.find_mark(plan.marks_after(tutorials[-1]), "tutorial", TUTORIAL)
        if not row or row[3][1] != "done":
            self.fail(f"the plan's tutorial list does not hold the tutorial as done: {row}")
        # The probes are what the tutorial's completion changed on the list.
        x, y, w, h = row[2]
        if not listing[3] or not all(x <= px <= x + w and y <= py <= y + h for px, py, _ in listing[3]):
            self.fail(f"the tutorial list's changes are not on the tutorial's row: {listing[3]}")
        self.wait_probes("tutorials", listing[2], listing[3])
        self.shoot("tutorial_list")

        self.begin("escape to the main menu and out")
        self.escape()
        self.wait_for("the main menu", lambda: self.menu_shows(menu), 60)
        self.escape()
        self.wait_for("the game to end", lambda: self.game.poll() is not None, 60)
        if self.game.returncode != 0:
            self.fail(f"the game ended with status {self.game.returncode}")

        self.begin("the stored progress")
        self.check_progress()

        self.begin("the game's output")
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
        self.begin("done")

    def check_progress(self):
        # The game keeps its records as quillory/velmora.NAME.json.
        found = [os.path.join(folder, "velmora.progress.json") for folder, _, files in os.walk(self.data)
                 if "velmora.progress.json" in files]
        if len(found) != 1:
            stored = [os.path.relpath(os.path.join(folder, name), self.data)
                      for folder, _, files in os.walk(self.data) for name in files]
            self.fail(f"expected one stored progress record; the data folder holds {stored}")
        with open(found[0]) as f:
            record = json.load(f)
        shutil.copyfile(found[0], os.path.join(self.out, "velmora.progress.json"))
        statuses = record.get("levelStatuses")
        # The statuses are stored as text: a map of file to status, tagged
        # "$map".
        statuses = json.loads(statuses) if isinstance(statuses, str) else None
        statuses = statuses.get("$map") if isinstance(statuses, dict) else None
        status = statuses.get(TUTORIAL) if isinstance(statuses, dict) else None
        if not isinstance(status, dict) or status.get("completed") is not True:
            self.fail(f"the progress record does not hold {TUTORIAL} as completed: {status}")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    program, autoplay, assets, out = sys.argv[1:]
    for tool in ("Xvfb", "xdotool", "import", "convert"):
        if shutil.which(tool) is None:
            print(f"e2e: {tool} is not installed (scripts/deps installs it)", file=sys.stderr)
            return 1
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run = Run(os.path.abspath(program), os.path.abspath(autoplay), os.path.abspath(assets), os.path.abspath(out))
    try:
        run.run()
    except (StepFailed, subprocess.TimeoutExpired, ValueError) as failure:
        print(f"e2e: {failure}", file=sys.stderr)
        kept = os.path.join(run.out, "failed_at_last_screen.png")
        if run.keep_last_screen(kept):
            print(f"e2e: last screen kept as {kept}", file=sys.stderr)
        return 1
    finally:
        run.stop()
    steps = run.timings + [("end", time.monotonic())]
    print("e2e: passed in %.1f s; steps: %s" % (
        steps[-1][1] - run.started,
        ", ".join(f"{name} {b - a:.1f} s" for (name, a), (_, b) in zip(steps, steps[1:]))))
    print("e2e: screenshots: " + " ".join(run.shots))
    return 0


if __name__ == "__main__":
    sys.exit(main())
