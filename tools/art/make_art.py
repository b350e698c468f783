#!/usr/bin/env python3
"""Writes every SVG file of assets/gfx/ and the SVG sources of the PNG files
(tools/art/png/). Run from anywhere; then run render_png.py for the PNG files.

Usage: make_art.py [--out DIR] [--png-src DIR]
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import icons  # noqa: E402
import monsters  # noqa: E402
import rooms  # noqa: E402
import scenery  # noqa: E402
from artlib import COLOUR_ORDER  # noqa: E402


def svg_files():
    """Name (without .svg) -> function returning a Doc."""
    files = {
        "logo_maker": scenery.logo_maker,
        "logo_large": scenery.logo_large,
        "background": scenery.background,
        "sea": scenery.sea,
        "patient_dead": monsters.dead,
        "patient_wait": monsters.wait,
        "patient_drain": monsters.drain,
        "lobby": rooms.lobby,
        "lobby_win": rooms.lobby_win,
        "lobby_lose": rooms.lobby_lose,
        "hallway_floor": rooms.hallway_floor,
        "queue": rooms.queue,
        "tableau": rooms.tableau,
        "foundation": rooms.foundation,
        "barcap": icons.barcap,
        "capacity": lambda: icons.capacity(False),
        "capacity_neg": lambda: icons.capacity(True),
        "cure": icons.cure,
        "menu": icons.menu_icon,
        "action_draw": icons.action_draw,
        "button": lambda: rooms.button(False),
        "button_inverted": lambda: rooms.button(True),
        "action_cure": lambda: icons.action_cure(False),
        "action_cure_emboss": lambda: icons.action_cure(True),
        "action_hallway": lambda: icons.action_hallway(False),
        "action_hallway_emboss": lambda: icons.action_hallway(True),
        "hallway_h": lambda: rooms.hallway(True),
        "hallway_v": lambda: rooms.hallway(False),
        "menu_play": icons.menu_play,
        "menu_random": lambda: icons.menu_random(False),
        "menu_random_locked": lambda: icons.menu_random(True),
        "menu_help": icons.menu_help,
        "menu_options": icons.menu_options,
        "menu_about": icons.menu_about,
        "menu_exit": icons.menu_exit,
        "phase_action": icons.phase_action,
        "phase_heal": icons.phase_heal,
        "phase_move": icons.phase_move,
        "phase_sick": icons.phase_sick,
        "phase_new": icons.phase_new,
    }
    for c in COLOUR_ORDER:
        files["patient_" + c] = (lambda c=c: monsters.monster(c))
        files["ward_" + c] = (lambda c=c: rooms.ward(c))
    for k in rooms.BOOSTERS:
        files["booster_" + k] = (lambda k=k: rooms.booster(k))
    for a in ("row", "column", "adjacent", "diagonal"):
        files["area_" + a] = (lambda a=a: rooms.area(a))
    for i in range(6):
        files["obstruction_%d" % i] = (lambda i=i: rooms.obstruction(i))
    for i in range(5):
        files["empty_%d" % i] = (lambda i=i: rooms.empty(i))
    for i in range(2):
        files["grass_tuft_%d" % i] = (lambda i=i: rooms.grass_tuft(i))
    for i in range(10):
        files["heart_%d" % i] = (lambda i=i: icons.heart(i))
    for t in (True, False):
        for s in ("locked", "done", "normal"):
            files["level_%s%s" % ("tut_" if t else "lvl_", s)] = (lambda t=t, s=s: icons.level_icon(t, s))
    for k in ("normal", "locked", "reversed"):
        files["level_arrow_" + k] = (lambda k=k: icons.level_arrow(k))
    return files


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    root = os.path.dirname(os.path.dirname(HERE))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(root, "assets", "gfx"))
    ap.add_argument("--png-src", default=os.path.join(HERE, "png"))
    args = ap.parse_args()
    files = svg_files()
    for name in sorted(files):
        write(os.path.join(args.out, name + ".svg"), files[name]().text())
    sources = scenery.png_sources()
    for name in sorted(sources):
        doc, _ = sources[name]
        write(os.path.join(args.png_src, name + ".svg"), doc.text())
    print("wrote %d SVG files to %s and %d PNG sources to %s" % (len(files), args.out, len(sources), args.png_src))


if __name__ == "__main__":
    main()
