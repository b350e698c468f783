#!/usr/bin/env python3
"""Writes asset folders in which one field of a content file is SIZE bytes of one byte, plain ('A') or stray (0x80),
to see what every program's messages make of it (bench/README.md, "Hostile fields"):

    OUTDIR/<case>-<size>-<A|80>/    ASSETS by symbolic links, with levels/ copied and one field filled

Cases: set-element (an unknown element leading the first island's levels), file-element (an unknown element in the
first tutorial's queue weights), attribute (the lobby's x), action-type, click, highlight, number (the win count),
set-path (the first tutorial's path in the level set). The level file cases change
levels/intro/tutorial_fundamental-1.xml, the one that Play opens on a new record.

Usage: bench/hostile_fields.py ASSETS OUTDIR [SIZE...]   (sizes in MiB; 1 and 8 by default)
"""
import os
import shutil
import sys

SET = os.path.join("levels", "level_select.xml")
TUTORIAL = os.path.join("levels", "intro", "tutorial_fundamental-1.xml")

CASES = [
    ("set-element", SET, "<levels>", lambda f: b"<levels><" + f + b' file="x"/>'),
    ("file-element", TUTORIAL, b"<arrivalRate>0</arrivalRate>\n    <diseaseWeights>",
     lambda f: b"<arrivalRate>0</arrivalRate>\n    <diseaseWeights><" + f + b">1</" + f + b">"),
    ("attribute", TUTORIAL, '<lobby x="4" y="2"/>', lambda f: b'<lobby x="' + f + b'" y="2"/>'),
    ("action-type", TUTORIAL, '<action type="build" id="1" x="3" y="2"/>',
     lambda f: b'<action type="' + f + b'" id="1" x="3" y="2"/>'),
    ("click", TUTORIAL, '<message click="room 3 2">', lambda f: b'<message click="' + f + b'">'),
    ("highlight", TUTORIAL, '<message highlight="queue">', lambda f: b'<message highlight="' + f + b'">'),
    ("number", TUTORIAL, "<win>3</win>", lambda f: b"<win>" + f + b"</win>"),
    ("set-path", SET, 'file="levels/intro/tutorial_fundamental-1.xml"',
     lambda f: b'file="levels/intro/' + f + b'.xml"'),
]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    assets, outdir = os.path.abspath(sys.argv[1]), sys.argv[2]
    sizes = [int(s) for s in sys.argv[3:]] or [1, 8]
    for name, path, old, new in CASES:
        old = old if isinstance(old, bytes) else old.encode()
        for size in sizes:
            for byte in (b"A", b"\x80"):
                folder = os.path.join(outdir, "%s-%d-%s" % (name, size, "A" if byte == b"A" else "80"))
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                for entry in os.listdir(assets):
                    if entry != "levels":
                        os.symlink(os.path.join(assets, entry), os.path.join(folder, entry))
                shutil.copytree(os.path.join(assets, "levels"), os.path.join(folder, "levels"))
                with open(os.path.join(folder, path), "rb") as source:
                    text = source.read()
                if old not in text:
                    sys.exit("%s is not in %s" % (old, path))
                with open(os.path.join(folder, path), "wb") as out:
                    out.write(text.replace(old, new(byte * (size << 20)), 1))
                print(folder)


if __name__ == "__main__":
    main()
