#!/usr/bin/env python3
"""Writes asset folders whose texts and names the game draws smaller where they are too large for their room, or
whose loader refuses them (bench/README.md): each a copy of ASSETS by symbolic links, with one text or name replaced.

    msg-CASE     the first message of the first tutorial (levels/intro/tutorial_fundamental-1.xml) is CASE
    desc-CASE    that tutorial's description is CASE
    name-NAME    that tutorial's name in the level set is NAME

CASE is one of prose-566, prose-832, prose-1000 (one paragraph of plain English), breaks-24, breaks-25, breaks-40
(that many newlines between short lines), vt-25 (25 lines of "W WWWWWWWWWWWWWWWWWWW" joined by vertical tabs),
wide-1000 (1 000 wide CJK characters), word-1000 (a word of 1 000 "W"); NAME one of w64 (64 "W"), cjk64 (64 CJK
characters), stray-1000 and stray-30000000 (that many bytes 0x80, which are no UTF-8).

Usage: bench/text_fixtures.py ASSETS OUTDIR, then for example
    build/release/quillory-sim validate --assets OUTDIR/name-stray-30000000
    build/release/quillory-autoplay --assets OUTDIR/msg-vt-25 --pictures PICS levels/intro/tutorial_fundamental-1.xml
"""
import os
import sys

TUTORIAL = os.path.join("levels", "intro", "tutorial_fundamental-1.xml")
SET = os.path.join("levels", "level_select.xml")
PROSE = ("Monsters queue outside the hospital until a ward of their colour has a free bed for them, and each turn "
         "the ones still waiting grow a little sicker. ")


def prose(n):
    """n characters of prose in one paragraph, ending in a full stop."""
    return (PROSE * (n // len(PROSE) + 1))[:n - 1] + "."


def lines(count, line, separator):
    return separator.join([line] * count)


TEXTS = {
    "prose-566": prose(566),
    "prose-832": prose(832),
    "prose-1000": prose(1000),
    "breaks-24": lines(25, "A short line.", "\n"),
    "breaks-25": lines(26, "A short line.", "\n"),
    "breaks-40": lines(41, "A line.", "\n"),
    "vt-25": lines(25, "W WWWWWWWWWWWWWWWWWWW", "&#11;"),
    "wide-1000": "\u75c5" * 1000,
    "word-1000": "W" * 1000,
}
NAMES = {
    "w64": b"W" * 64,
    "cjk64": "\u75c5".encode() * 64,
    "stray-1000": b"\x80" * 1000,
    "stray-30000000": b"\x80" * 30000000,
}


def copy(assets, out, replaced):
    """A folder of links to ASSETS' files, but for those in `replaced` (path: bytes)."""
    for root, _dirs, files in os.walk(assets):
        rel = os.path.relpath(root, assets)
        os.makedirs(os.path.join(out, rel), exist_ok=True)
        for name in files:
            path = os.path.normpath(os.path.join(rel, name))
            target = os.path.join(out, path)
            if os.path.lexists(target):
                os.remove(target)
            if path in replaced:
                with open(target, "wb") as f:
                    f.write(replaced[path])
            else:
                os.symlink(os.path.abspath(os.path.join(assets, path)), target)


def replace_once(data, old, new):
    at = data.index(old)
    return data[:at] + new + data[at + len(old):]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets, outdir = sys.argv[1], sys.argv[2]
    with open(os.path.join(assets, TUTORIAL), "rb") as f:
        tutorial = f.read()
    with open(os.path.join(assets, SET), "rb") as f:
        level_set = f.read()
    message_start = tutorial.index(b"<message", tutorial.index(b'<tutorialTurn turn="0">'))
    message_text = tutorial.index(b">", message_start) + 1
    message_end = tutorial.index(b"</message>", message_text)
    description = tutorial[tutorial.index(b"<description>") + 13:tutorial.index(b"</description>")]
    for case, text in TEXTS.items():
        # Entities stand as written (the vertical tab is one); nothing else needs escaping.
        data = text.encode()
        copy(assets, os.path.join(outdir, "msg-" + case),
             {TUTORIAL: tutorial[:message_text] + data + tutorial[message_end:]})
        copy(assets, os.path.join(outdir, "desc-" + case), {TUTORIAL: replace_once(tutorial, description, data)})
    for case, name in NAMES.items():
        copy(assets, os.path.join(outdir, "name-" + case),
             {SET: replace_once(level_set, b'name="Wards and hallways"', b'name="' + name + b'"')})


if __name__ == "__main__":
    main()
