"""Large pictures: logos, backdrop, sea, the island map and the sources of the
PNG files (board border, shadow, glows, link icons)."""

import math

from artlib import (COLOURS, OUTLINE, WHITE, FLOOR, GRASS, GRASS_DARK,
                    SEA, SEA_DEEP, FOAM, GREY, STONE, WOOD, GRASS3, Doc, mix, n, circle, ellipse,
                    rrect, poly, smooth, raw, star, blob, rng, draw_text, text_width)
from monsters import mini

GREEN = COLOURS["green"]
BLUE = COLOURS["blue"]
ORANGE = COLOURS["brown"]
YELLOW = COLOURS["yellow"]
RED = COLOURS["red"]


def logo_large():
    """The game's name, each letter in one monster colour, with two monsters
    sitting on the letters."""
    doc = Doc(840, 280, 3)
    text = "Quillory"
    scale = 1.75
    w = text_width(text, 12) * scale
    colours = [COLOURS[c] for c in ("red", "green", "blue", "yellow", "purple", "brown", "red", "green")]
    x0 = (840 - w) / 2
    draw_text(doc, text, x0, 196, scale, colours, weight=18, outline=5, spacing=12, shade_offset=3)
    mini(doc, "green", 500, -5, 86)
    mini(doc, "purple", 672, 0, 80)
    return doc


def logo_maker():
    """The maker's emblem and name."""
    doc = Doc(600, 400, 3)
    # Emblem: a rounded square with a leaf and a star.
    doc.shaded(rrect(225, 14, 150, 150, 40), BLUE, depth=8)
    doc.flat(raw("M266 138Q258 76 334 44Q346 116 266 138Z", (258, 44, 346, 138)), GREEN[0])
    doc.line(raw("M272 130Q300 96 330 54", (272, 54, 330, 130)), GREEN[1], 3)
    doc.flat(poly(star(344, 48, 18, 8, 5)), YELLOW[0])
    text = "Tessavane"
    scale = 0.9
    w = text_width(text, 10) * scale
    draw_text(doc, text, (600 - w) / 2, 300, scale, [BLUE], weight=15, outline=5, spacing=10)
    doc.line(raw("M150 350H450", (150, 350, 450, 350)), OUTLINE, 6)
    doc.line(raw("M150 350H450", (150, 350, 450, 350)), YELLOW[0], 2.5)
    return doc


def background():
    """Backdrop behind every scene: a calm teal field with soft hills and pluses,
    dark enough for white labels and light enough for the outlined art."""
    doc = Doc(1200, 900, 3)
    base = mix(SEA, GREEN[0], 0.35)
    doc.fill(raw("M0 0H1200V900H0Z", (0, 0, 1200, 900)), base)
    r = rng(42)
    doc.fill(raw("M0 640Q300 560 600 640T1200 620V900H0Z", (0, 560, 1200, 900)), mix(base, GREEN[0], 0.4))
    doc.fill(raw("M0 760Q260 700 560 770T1200 740V900H0Z", (0, 700, 1200, 900)), mix(base, GREEN[1], 0.55))
    for i in range(40):
        x = 20 + r.random() * 1160
        y = 20 + r.random() * 860
        s = 6 + r.random() * 8
        doc.fill(raw("M%s %sh%sv%sh%sv%sh%sv%sh%sv%sh%sv%sh%sZ" % (
            n(x - s / 3), n(y - s), n(2 * s / 3), n(2 * s / 3), n(2 * s / 3), n(2 * s / 3), n(-2 * s / 3),
            n(2 * s / 3), n(-2 * s / 3), n(-2 * s / 3), n(-2 * s / 3), n(-2 * s / 3), n(2 * s / 3)),
            (0, 0, 1, 1)), WHITE, extra='opacity="0.18"')
    return doc


def sea():
    doc = Doc(1200, 900, 3)
    doc.fill(raw("M0 0H1200V900H0Z", (0, 0, 1200, 900)), SEA)
    r = rng(7)
    for i in range(26):
        x = r.random() * 1200
        y = r.random() * 900
        doc.fill(ellipse(x, y, 80 + r.random() * 120, 30 + r.random() * 40), SEA_DEEP, extra='opacity="0.35"')
    for i in range(60):
        x = r.random() * 1180
        y = 10 + r.random() * 880
        doc.line(raw("M%s %sq10 -8 20 0t20 0" % (n(x), n(y)), (0, 0, 1, 1)), FOAM, 3,
                 extra='opacity="0.7"')
    return doc


# ------------------------------------------------------------- PNG sources --

def edge():
    """Board border: a hedge round the grid and the queue lane, a soft shadow
    outside it and nothing over the play area (the design area is 1200 x 900,
    the grid spans 10..885 x 12.5..887.5 of it and the queue lane
    885..996 x 12.5..494)."""
    doc = Doc(1200, 900, 3)
    outline = "M10 12.5H996V494H885V887.5H10Z"
    fid = doc.uid("f")
    doc.defs.append('<filter id="%s" x="-0.1" y="-0.1" width="1.2" height="1.2">'
                    '<feGaussianBlur stdDeviation="8"/></filter>' % fid)
    # The shadow falls outside the hedge only, never over the play area.
    cid = doc.uid("c")
    doc.defs.append('<clipPath id="%s"><path d="M0 0H1200V900H0Z%s" clip-rule="evenodd"/></clipPath>'
                    % (cid, outline))
    doc.add('<g clip-path="url(#%s)"><path d="%s" fill="none" stroke="%s" stroke-width="22" '
            'stroke-linejoin="round" opacity="0.35" transform="translate(6 9)" filter="url(#%s)"/></g>'
            % (cid, outline, OUTLINE, fid))
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="20" stroke-linejoin="round"/>' % (outline, OUTLINE))
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="14" stroke-linejoin="round"/>' % (outline, GRASS_DARK))
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round" '
            'stroke-dasharray="3 11" transform="translate(-2 -2)"/>' % (outline, GRASS))
    return doc


def patient_shadow():
    doc = Doc(64, 64)
    fid = doc.uid("f")
    doc.defs.append('<filter id="%s" x="-0.5" y="-0.5" width="2" height="2">'
                    '<feGaussianBlur stdDeviation="2"/></filter>' % fid)
    doc.add('<ellipse cx="32" cy="58" rx="24" ry="5.5" fill="%s" opacity="0.45" filter="url(#%s)"/>'
            % (OUTLINE, fid))
    return doc


def glow(colour, size, core):
    doc = Doc(size, size)
    gid = doc.uid("g")
    doc.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">'
                    '<stop offset="0" stop-color="%s" stop-opacity="1"/>'
                    '<stop offset="%s" stop-color="%s" stop-opacity="0.7"/>'
                    '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
                    % (gid, WHITE, n(core), colour, colour))
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="url(#%s)"/>' % (n(size / 2), n(size / 2), n(size / 2), gid))
    return doc


def link_badge(colours):
    doc = Doc(70, 70, 1.75)
    doc.shaded(circle(35, 35, 33.5), colours, depth=3)
    return doc


def community_icon():
    """Link icon A: a generic community of three people."""
    doc = link_badge(BLUE)
    for x, y, s in ((22, 30, 0.8), (48, 30, 0.8), (35, 26, 1.0)):
        doc.flat(raw("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(x - 12 * s), n(y + 26 * s), n(x - 12 * s), n(y + 10 * s), n(x), n(y + 10 * s),
            n(x + 12 * s), n(y + 10 * s), n(x + 12 * s), n(y + 26 * s)), (0, 0, 1, 1)), WHITE)
        doc.flat(circle(x, y, 7 * s), WHITE)
    return doc


def news_icon():
    """Link icon B: a generic news page."""
    doc = link_badge(ORANGE)
    doc.flat(rrect(17, 16, 36, 40, 4), WHITE)
    doc.fill(rrect(22, 21, 26, 8, 1.5), ORANGE[1])
    for y in (35, 41, 47):
        doc.line(raw("M22 %sH48" % y, (22, y, 48, y)), GREY[1], 2.2)
    return doc


def web_icon():
    """Web link icon: a globe."""
    doc = link_badge(GREEN)
    doc.flat(circle(35, 35, 20), mix(BLUE[2], WHITE, 0.3))
    doc.line(ellipse(35, 35, 9, 20), BLUE[0], 2)
    doc.line(raw("M15 35H55M18 25H52M18 45H52", (15, 25, 55, 45)), BLUE[0], 2)
    doc.line(circle(35, 35, 20), OUTLINE, 1.75)
    return doc


def island_map():
    """Nine islands stacked from the top, island s in the band 90 + 900 s ..
    990 + 900 s, each with open ground across its middle for the level nodes."""
    bands = 9
    height = 90 + 900 * bands + 90
    doc = Doc(1200, height, 3)
    # Each island has its own trees, so the player knows where they are.
    snow = (WHITE, mix(WHITE, BLUE[2], 0.5), WHITE)
    trees = [("round", GREEN), ("pine", GREEN), ("palm", GREEN), ("round", ORANGE), ("mushroom", RED),
             ("pine", snow), ("round", COLOURS["purple"]), ("palm", YELLOW), ("round", YELLOW)]
    for s in range(bands):
        r = rng(1000 + s)
        cy = 540 + 900 * s
        pts = blob(600, cy, 530, 360, 13, 0.1, r, r.random())
        pts = [(min(max(x, 30), 1170), min(max(y, cy - 440), cy + 440)) for x, y in pts]
        shallow = [(600 + (x - 600) * 1.06, cy + (y - cy) * 1.1) for x, y in pts]
        doc.fill(smooth(shallow), FOAM, extra='opacity="0.55"')
        doc.flat(smooth(pts), mix(FLOOR, YELLOW[2], 0.25))
        inner = [(600 + (x - 600) * 0.93, cy + (y - cy) * 0.9) for x, y in pts]

        def meadows():
            """Darker meadows near the shore; the middle stays open. They lie on the grass alone: one that
            reaches the shore ends at the grass's edge, never on the beach or the sea."""
            for i in range(7):
                a = 2 * math.pi * (i + r.random()) / 7
                x = 600 + 430 * math.cos(a)
                y = cy + 270 * math.sin(a)
                doc.fill(smooth(blob(x, y, 70, 40, 9, 0.2, r), 1.0), GRASS_DARK, extra='opacity="0.45"')

        doc.shaded(smooth(inner), GRASS3, depth=10, light=False, inside=meadows)
        # Trees and rocks round the rim.
        count = 26
        for i in range(count):
            a = 2 * math.pi * (i + r.random() * 0.6) / count
            k = 0.78 + r.random() * 0.08
            x = 600 + 500 * k * math.cos(a)
            y = cy + 330 * k * math.sin(a)
            if r.random() < 0.25:
                doc.shaded(smooth(blob(x, y, 18, 13, 8, 0.15, r), 0.8), STONE, depth=3)
            else:
                tree(doc, x, y, trees[s][0], r, trees[s][1])
        # Little flowers scattered in the open middle.
        for i in range(10):
            x = 250 + r.random() * 700
            y = cy - 180 + r.random() * 360
            doc.fill(circle(x, y, 4), (WHITE, YELLOW[2], RED[2])[int(r.random() * 3)])
    return doc


def tree(doc, x, y, kind, r, colours):
    if kind == "round":
        doc.flat(rrect(x - 5, y - 4, 10, 22, 3), WOOD[0])
        doc.shaded(circle(x, y - 16, 22 + r.random() * 6), colours, depth=4)
    elif kind == "mushroom":
        doc.flat(rrect(x - 7, y - 10, 14, 26, 5), FLOOR)
        doc.shaded(raw("M%s %sQ%s %s %s %sZ" % (n(x - 26), n(y - 8), n(x), n(y - 52), n(x + 26), n(y - 8)),
                       (x - 26, y - 30, x + 26, y - 8)), colours, depth=3)
        for dx, dy in ((-10, -18), (6, -24), (12, -14)):
            doc.fill(circle(x + dx, y + dy, 3.2), WHITE)
    elif kind == "pine":
        doc.flat(rrect(x - 5, y + 4, 10, 14, 3), WOOD[0])
        doc.shaded(poly([(x, y - 48), (x + 24, y + 6), (x - 24, y + 6)]), (GREEN[1], mix(GREEN[1], OUTLINE, 0.3),
                                                                          GREEN[0]), depth=3)
        if colours[0] == WHITE:
            doc.flat(poly([(x, y - 48), (x + 11, y - 23), (x + 4, y - 27), (x, y - 21), (x - 4, y - 27),
                           (x - 11, y - 23)]), WHITE, 2)
    else:
        trunk = raw("M%s %sQ%s %s %s %s" % (n(x), n(y + 18), n(x + 8), n(y), n(x + 4), n(y - 22)), (0, 0, 1, 1))
        doc.line(trunk, OUTLINE, 9)
        doc.line(trunk, WOOD[2], 5)
        for a in (-150, -110, -70, -30, 10):
            ra = math.radians(a)
            tx, ty = x + 4 + 26 * math.cos(ra), y - 22 + 22 * math.sin(ra) + 10
            doc.flat(raw("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
                n(x + 4), n(y - 22), n((x + 4 + tx) / 2), n(min(y - 22, ty) - 10), n(tx), n(ty),
                n((x + 4 + tx) / 2), n(min(y - 22, ty) - 2), n(x + 4), n(y - 22)), (0, 0, 1, 1)),
                GREEN[0] if colours is GREEN else mix(GREEN[0], colours[0], 0.35), 2)


def png_sources():
    """Name -> (document, (pixel width, pixel height))."""
    return {
        "edge": (edge(), (1200, 900)),
        "patient_shadow": (patient_shadow(), (128, 128)),
        "patient_glow": (glow(YELLOW[2], 64, 0.25), (128, 128)),
        "particle_sphere": (glow(WHITE, 44, 0.3), (88, 88)),
        "facebook": (community_icon(), (140, 140)),
        "twitter": (news_icon(), (140, 140)),
        "web": (web_icon(), (140, 140)),
        "level_select_background": (island_map(), (1200, 90 + 900 * 9 + 90)),
    }
