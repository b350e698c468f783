#!/usr/bin/env python3
"""Writes the two large level files that time the level loader (bench/README.md):

    levels/bench/tutorial_bold.xml    a tutorial of about 1.4 MB whose one message holds 200 000 **bold** words,
                                      shown at once (no lobby card first)
    levels/bench/level_hallways.xml   a level of 400 000 hallways

Usage: bench/hostile_levels.py OUTDIR, then for example
    time build/release/quillory-sim level OUTDIR/levels/bench/tutorial_bold.xml --seed ABCDEFGH >/dev/null
"""
import os
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], "levels", "bench")
    os.makedirs(folder, exist_ok=True)
    words = " ".join("**w%d**" % (i % 10) for i in range(200000))
    with open(os.path.join(folder, "tutorial_bold.xml"), "w") as out:
        out.write('<level>\n  <endCondition><win>5</win><lose>3</lose></endCondition>\n  <skipLobbyAtStart/>\n'
                  '  <tutorialTurn turn="0">\n    <message>%s</message>\n  </tutorialTurn>\n</level>\n' % words)
    with open(os.path.join(folder, "level_hallways.xml"), "w") as out:
        out.write("<level>\n  <description>Hallways.</description>\n  <hallways>\n")
        for i in range(400000):
            out.write('    <hallway orientation="h" x="%d" y="%d"/>\n' % (i % 5, i % 6))
        out.write("  </hallways>\n</level>\n")


if __name__ == "__main__":
    main()
