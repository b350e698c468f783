#!/usr/bin/env python3
"""Writes asset folders whose first tutorial holds many messages in one turn, to time `quillory-sim validate`
(bench/README.md, "Hostile content"):

    OUTDIR/messages-N/levels/...    the levels of ASSETS, with N more messages at the start of the first turn
                                    of intro/tutorial_fundamental-1.xml, one a line

Usage: bench/validate_messages.py ASSETS OUTDIR N..., then for example
    time build/release/quillory-sim validate --assets OUTDIR/messages-25000
"""
import os
import re
import shutil
import sys

TUTORIAL = os.path.join("levels", "intro", "tutorial_fundamental-1.xml")


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    assets, outdir, counts = sys.argv[1], sys.argv[2], [int(n) for n in sys.argv[3:]]
    with open(os.path.join(assets, TUTORIAL), encoding="utf-8") as source:
        text = source.read()
    first = re.search(r"<tutorialTurn[^>]*>\n", text)
    if not first:
        sys.exit("no tutorialTurn in " + TUTORIAL)
    for count in counts:
        folder = os.path.join(outdir, "messages-%d" % count)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(os.path.join(assets, "levels"), os.path.join(folder, "levels"))
        messages = "".join("    <message>Welcome to your hospital, number %d.</message>\n" % i for i in range(count))
        with open(os.path.join(folder, TUTORIAL), "w", encoding="utf-8") as out:
            out.write(text[:first.end()] + messages + text[first.end():])


if __name__ == "__main__":
    main()
