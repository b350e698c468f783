#!/usr/bin/env python3
"""Writes asset folders whose level set the map must read with its bounds (each a copy of ASSETS, by symbolic
links, with levels/level_select.xml replaced):

    puzzles-N     one island whose one node carries N optional puzzles (N = 15000, 30000, 60000)
    nodes-N       one island of N nodes (N = 15000, 20000, 30000, 60000)
    islands-N     N islands of one node and two arrows each (N = 10000)
    entries-N     within every bound: one island of one node and 279 optionals whose puzzles list has N entries
                  (N = 15000, 30000, 60000), so the whole file is read
    name-breaks   the shipped level set with its first tutorial's name made of 2000 line breaks

Usage: bench/hostile_level_sets.py ASSETS OUTDIR, then for example
    time build/release/quillory-sim validate --assets OUTDIR/puzzles-60000
    QUILLORY_ASSETS=OUTDIR/islands-10000 build/release/quillory
"""
import os
import re
import sys


def level_set(islands):
    """islands: a list of (levels, puzzles, structure) lists of lines."""
    out = ['<?xml version="1.0" encoding="utf-8"?>\n']
    for levels, puzzles, structure in islands:
        out.append("<levelset>\n  <levels>\n")
        out.extend("    %s\n" % line for line in levels)
        out.append("  </levels>\n  <puzzles>\n")
        out.extend("    %s\n" % line for line in puzzles)
        out.append("  </puzzles>\n  <structure>\n")
        out.extend("    %s\n" % line for line in structure)
        out.append("  </structure>\n</levelset>\n")
    return "".join(out)


def puzzles(n):
    return level_set([(['<level file="levels/island0/level_1.xml"/>'],
                       ['<puzzle file="levels/bench/puzzle_%d.xml"/>' % i for i in range(n)],
                       ['<node x="-300" y="0"/>'] + ['<optional x="%d" y="%d"/>' % (i % 1000 - 500, i % 800 - 400)
                                                      for i in range(n)])])


def entries(n):
    return level_set([(['<level file="levels/island0/level_1.xml"/>'],
                       ['<puzzle file="levels/bench/puzzle_%d.xml"/>' % i for i in range(n)],
                       ['<node x="-300" y="0"/>'] + ['<optional x="%d" y="%d"/>' % (i % 20 * 50 - 500, i // 20 * 50 - 400)
                                                      for i in range(279)])])


def nodes(n):
    return level_set([(['<level file="levels/island0/level_1.xml"/>'] +
                       ['<level file="levels/bench/level_%d.xml"/>' % i for i in range(1, n)],
                       [],
                       ['<node x="%d" y="%d"/>' % (i % 1000 - 500, (i // 1000) % 800 - 400) for i in range(n)])])


def islands(n):
    return level_set([(['<level file="levels/bench/level_%d.xml"/>' % i], [],
                       ['<arrow x="-450" y="0"/>', '<node x="-300" y="0"/>', '<arrow x="250" y="200"/>'])
                      for i in range(n)])


def name_breaks(assets):
    with open(os.path.join(assets, "levels", "level_select.xml"), encoding="utf-8") as f:
        text = f.read()
    return re.sub(r'(<tutorial [^>]*name=")[^"]*"', lambda m: m.group(1) + "&#10;" * 2000 + '"', text, count=1)


def write_case(assets, folder, text):
    os.makedirs(os.path.join(folder, "levels"), exist_ok=True)
    for name in os.listdir(assets):
        if name != "levels" and not os.path.lexists(os.path.join(folder, name)):
            os.symlink(os.path.join(assets, name), os.path.join(folder, name))
    for name in os.listdir(os.path.join(assets, "levels")):
        target = os.path.join(folder, "levels", name)
        if name != "level_select.xml" and not os.path.lexists(target):
            os.symlink(os.path.join(assets, "levels", name), target)
    with open(os.path.join(folder, "levels", "level_select.xml"), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    for n in (15000, 30000, 60000):
        write_case(assets, os.path.join(out, "puzzles-%d" % n), puzzles(n))
    for n in (15000, 20000, 30000, 60000):
        write_case(assets, os.path.join(out, "nodes-%d" % n), nodes(n))
    write_case(assets, os.path.join(out, "islands-10000"), islands(10000))
    for n in (15000, 30000, 60000):
        write_case(assets, os.path.join(out, "entries-%d" % n), entries(n))
    write_case(assets, os.path.join(out, "name-breaks"), name_breaks(assets))


if __name__ == "__main__":
    main()
