#!/usr/bin/env python3
"""Renders the PNG files of assets/gfx/ from their SVG sources in tools/art/png/
with rsvg-convert (Debian package librsvg2-bin). Run make_art.py first when the
sources changed.

Usage: render_png.py [--src DIR] [--out DIR]
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scenery  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(HERE))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--src", default=os.path.join(HERE, "png"))
    ap.add_argument("--out", default=os.path.join(root, "assets", "gfx"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, (_, (w, h)) in sorted(scenery.png_sources().items()):
        src = os.path.join(args.src, name + ".svg")
        dst = os.path.join(args.out, name + ".png")
        # Arguments are passed as a list: file names never reach a shell.
        subprocess.run(["rsvg-convert", "--width", str(w), "--height", str(h), "--output", dst, src], check=True)
        print("%s %dx%d %d bytes" % (dst, w, h, os.path.getsize(dst)))


if __name__ == "__main__":
    main()
