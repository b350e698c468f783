#!/usr/bin/env python3
"""Renders every art file of assets/gfx/ on one labelled grid (a PNG) so the
whole set can be checked at a glance, at two sizes: a large tile and the size
the game shows the art at.

Needs rsvg-convert (librsvg2-bin) and montage (imagemagick).
Usage: contact_sheet.py [--gfx DIR] [--out DIR]  (default out: build-art/)
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import mockup  # noqa: E402
ROOT = os.path.dirname(os.path.dirname(HERE))
FONT = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf"

# Sizes the game shows the art at (the longer side, in design units).
GAME_SIZE = [
    ("patient_", 62), ("heart_", 33), ("capacity", 35), ("cure", 22), ("phase_", 35), ("action_", 80),
    ("menu.svg", 70), ("menu_", 130), ("level_arrow", 70), ("level_", 70), ("barcap", 44), ("grass_tuft", 21),
    ("hallway_h", 210), ("hallway_v", 210), ("hallway_floor", 35), ("foundation", 210), ("button", 245),
    ("logo_large", 840), ("logo_maker", 600), ("queue", 482), ("tableau", 813), ("facebook", 70),
    ("twitter", 70), ("web", 70), ("particle", 44), ("edge", 600), ("level_select", 300),
    ("background", 600), ("sea", 600), ("", 140),
]


def game_size(name):
    for prefix, size in GAME_SIZE:
        if name.startswith(prefix):
            return size
    return 140


def svg_size(path):
    root = ET.parse(path).getroot()
    return float(root.get("width")), float(root.get("height"))


def render(src, dst, longest):
    if src.endswith(".svg"):
        w, h = svg_size(src)
    else:
        out = subprocess.run(["identify", "-format", "%w %h", src], check=True, capture_output=True, text=True)
        w, h = (float(v) for v in out.stdout.split())
    k = longest / max(w, h)
    tw, th = max(1, round(w * k)), max(1, round(h * k))
    if src.endswith(".svg"):
        subprocess.run(["rsvg-convert", "--width", str(tw), "--height", str(th), "--output", dst, src], check=True)
    else:
        subprocess.run(["convert", src, "-resize", "%dx%d!" % (tw, th), dst], check=True)


def sheet(files, gfx, work, out, size_of, tile, cols):
    os.makedirs(work, exist_ok=True)
    tiles = []
    for f in files:
        dst = os.path.join(work, f + ".png")
        render(os.path.join(gfx, f), dst, size_of(f))
        tiles.append(dst)
    cmd = ["montage", "-font", FONT, "-pointsize", "11", "-label", "%t", "-background", "#9AA0A6",
           "-geometry", "%dx%d+4+4>" % (tile, tile), "-tile", "%dx" % cols] + tiles + [out]
    subprocess.run(cmd, check=True)
    print(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--gfx", default=os.path.join(ROOT, "assets", "gfx"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build-art"))
    args = ap.parse_args()
    files = sorted(f for f in os.listdir(args.gfx) if f.endswith((".svg", ".png")))
    os.makedirs(args.out, exist_ok=True)
    sheet(files, args.gfx, os.path.join(args.out, "sheet-large"), os.path.join(args.out, "contact_sheet.png"),
          lambda f: 150, 150, 12)
    sheet(files, args.gfx, os.path.join(args.out, "sheet-game"), os.path.join(args.out, "contact_sheet_game.png"),
          lambda f: min(game_size(f), 150), 150, 12)
    # A play screen at design size, put together from the art.
    play = mockup.build(args.gfx, os.path.join(args.out, "mockup"))
    out = os.path.join(args.out, "play_screen.png")
    subprocess.run(["rsvg-convert", "--output", out, play], check=True)
    print(out)
    for name, build in (("menu_screen", mockup.build_menu), ("level_screen", mockup.build_levels)):
        screen = build(args.gfx, os.path.join(args.out, "mockup"))
        out = os.path.join(args.out, name + ".png")
        subprocess.run(["rsvg-convert", "--output", out, screen], check=True)
        print(out)


if __name__ == "__main__":
    sys.exit(main())
