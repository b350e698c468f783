"""Rooms on their 140 frame, the ground pieces of the board, hallways and backdrops."""

import math

from artlib import (COLOURS, OUTLINE, WHITE, FLOOR, FLOOR_LINE, HALL, HALL_EDGE, GRASS, GRASS_DARK, SEA,
                    SEA_DEEP, FOAM, PANEL, PREVIEW, GREY, STONE, WOOD, EARTH, GRASS3, Doc, mix, n, circle,
                    ellipse, rrect, poly, smooth, raw, star, blob, rng)
from monsters import mini
from icons import bed, plus_path, WHITE3, DARK3

RED = COLOURS["red"]
GREEN = COLOURS["green"]
BLUE = COLOURS["blue"]
YELLOW = COLOURS["yellow"]
PURPLE = COLOURS["purple"]
ORANGE = COLOURS["brown"]


def room_shell(doc, wall, floor, line):
    """Wall all round and a tiled floor; the art reaches the frame's edges."""
    doc.shaded(rrect(1.5, 1.5, 137, 137, 12), wall, depth=3, light=False)
    doc.flat(rrect(9, 9, 122, 122, 7), floor)
    for k in range(1, 4):
        v = 9 + 122 * k / 4
        doc.line(raw("M%s 11V129M11 %sH129" % (n(v), n(v)), (0, 0, 1, 1)), line, 1.2)
    # A doorway in the bottom wall.
    doc.fill(rrect(58, 129, 24, 10, 1), floor)
    doc.line(raw("M58 130.5V138.5M82 130.5V138.5", (58, 130, 82, 139)), OUTLINE, 3)


def ward(colour):
    doc = Doc(140, 140)
    c = COLOURS[colour]
    room_shell(doc, c, mix(c[2], FLOOR, 0.55), mix(c[2], FLOOR, 0.2))
    # The ward's monster on a round sign in the top-right corner: patients take
    # the beds from the left, so the sign stays in view longest there.
    doc.flat(circle(114, 26, 18), WHITE)
    doc.line(circle(114, 26, 15), c[0], 2)
    mini(doc, colour, 97.5, 10, 33)
    return doc


def booster_floor(doc):
    room_shell(doc, (HALL, HALL_EDGE, FLOOR), FLOOR, FLOOR_LINE)


def booster_capacity(doc):
    bed(doc, 22, 22, 3.0)
    doc.flat(circle(104, 40, 15), GREEN[0])
    doc.flat(plus_path(104, 40, 10, 3.5), WHITE, 2)


def booster_curerate(doc):
    doc.shaded(circle(64, 74, 36), WHITE3, depth=4)
    doc.shaded(plus_path(64, 74, 26, 9.5), GREEN, depth=3)
    arrow = raw("M96 86V62H86L103 40L120 62H110V86Z", (86, 40, 120, 86))
    doc.shaded(arrow, YELLOW, depth=2.5)


def booster_supercure(doc):
    # A scanner: a screen with a heartbeat on a stand, and a scanning ring.
    doc.flat(rrect(60, 96, 20, 14, 2), GREY[0])
    doc.flat(rrect(44, 106, 52, 8, 3), GREY[0])
    doc.shaded(rrect(30, 30, 80, 66, 8), DARK3, depth=3)
    doc.fill(rrect(37, 37, 66, 52, 4), mix(GREEN[1], OUTLINE, 0.55))
    beat = raw("M40 66H54L59 52L66 80L72 60L76 66H100", (40, 52, 100, 80))
    doc.line(beat, GREEN[2], 3)
    doc.flat(circle(98, 42, 8), BLUE[2], 2)
    doc.line(raw("M104 48L113 57", (104, 48, 113, 57)), OUTLINE, 5)


def booster_deathcap(doc):
    # A small chapel with a bell tower.
    body = poly([(38, 112), (38, 66), (70, 44), (102, 66), (102, 112)])
    doc.flat(poly([(58, 48), (58, 28), (70, 16), (82, 28), (82, 48)]), WHITE)
    doc.flat(raw("M64.5 40V33A5.5 5.5 0 0 1 75.5 33V40Z", (64, 27, 76, 40)), YELLOW[0], 2)
    doc.shaded(body, WHITE3, depth=4)
    doc.flat(poly([(32, 70), (70, 40), (108, 70), (102, 74), (70, 50), (38, 74)]), PURPLE[0])
    doc.flat(raw("M60 112V92A10 10 0 0 1 80 92V112Z", (60, 82, 80, 112)), WOOD[0])
    doc.flat(circle(70, 68, 7), BLUE[2], 2)


def booster_waiting(doc):
    # Two benches of seats, one behind the other.
    for y, c in ((40, BLUE), (80, ORANGE)):
        for i in range(3):
            x = 28 + i * 28
            doc.shaded(rrect(x, y, 24, 14, 5), c, depth=2)
            doc.shaded(rrect(x + 1, y + 12, 22, 12, 4), c, depth=2)
        doc.flat(rrect(24, y + 24, 92, 5, 2), GREY[0])


def booster_stabilisequeue(doc):
    # An ambulance with its cross and a flashing light.
    doc.flat(rrect(62, 36, 12, 8, 3), BLUE[0])
    doc.shaded(raw("M24 96V56Q24 46 34 46H88Q96 46 100 54L114 72Q118 78 118 84V96Z", (24, 46, 118, 96)),
               WHITE3, depth=4)
    doc.flat(raw("M92 54L106 72H92Z", (92, 54, 106, 72)), BLUE[2], 2)
    doc.flat(plus_path(56, 72, 15, 5.5), RED[0], 2)
    doc.fill(rrect(26, 84, 90, 5, 1), RED[0])
    for x in (44, 96):
        doc.flat(circle(x, 98, 10), OUTLINE)
        doc.flat(circle(x, 98, 4), GREY[2], 2)


BOOSTERS = {
    "capacity": booster_capacity,
    "curerate": booster_curerate,
    "supercure": booster_supercure,
    "deathcap": booster_deathcap,
    "waiting": booster_waiting,
    "stabilisequeue": booster_stabilisequeue,
}


def booster(kind):
    doc = Doc(140, 140)
    booster_floor(doc)
    BOOSTERS[kind](doc)
    return doc


def _marker(doc, x, y, angle, double):
    """A yellow arrow head pointing away from the room's centre."""
    doc.group("translate(%s %s) rotate(%s)" % (n(x), n(y), n(angle)))
    head = poly([(-5, -9), (5, 0), (-5, 9)])
    doc.flat(head, PREVIEW, 2)
    if double:
        doc.group("translate(-9 0)")
        doc.flat(head, PREVIEW, 2)
        doc.end()
    doc.end()


def area(shape):
    doc = Doc(140, 140)
    if shape in ("row", "column", "adjacent"):
        sides = {"row": ((130, 70, 0), (10, 70, 180)), "column": ((70, 130, 90), (70, 10, 270)),
                 "adjacent": ((129, 70, 0), (11, 70, 180), (70, 129, 90), (70, 11, 270))}[shape]
        for x, y, a in sides:
            _marker(doc, x, y, a, shape != "adjacent")
    else:
        for x, y, a in ((127, 127, 45), (13, 127, 135), (13, 13, 225), (127, 13, 315)):
            _marker(doc, x, y, a, False)
    return doc


def lobby():
    doc = Doc(140, 140)
    doc.shaded(rrect(1.5, 1.5, 137, 137, 12), (HALL, HALL_EDGE, FLOOR), depth=3, light=False)
    doc.flat(rrect(9, 9, 122, 122, 7), FLOOR)
    # A checked floor band down the middle, calm under the two gauges.
    doc.fill(rrect(60, 9, 20, 122, 0), mix(FLOOR, FLOOR_LINE, 0.5))
    # Glass doors in the top wall with a green cross over them.
    doc.flat(rrect(52, 1.5, 36, 30, 3), BLUE[2])
    doc.line(raw("M70 1.5V31.5", (70, 1, 70, 32)), OUTLINE, 3)
    doc.fill(rrect(56, 5, 4, 20, 2), WHITE, extra='opacity="0.7"')
    doc.fill(rrect(74, 5, 4, 20, 2), WHITE, extra='opacity="0.7"')
    # The reception desk at the bottom.
    doc.shaded(rrect(34, 108, 72, 22, 6), WOOD, depth=3)
    doc.flat(rrect(30, 104, 80, 8, 4), WOOD[2])
    doc.flat(circle(92, 101, 4), YELLOW[0], 2)
    doc.flat(rrect(42, 96, 16, 10, 2), WHITE, 2)
    # A welcome mat inside the doors.
    doc.flat(rrect(56, 36, 28, 10, 3), RED[0], 2)
    doc.flat(circle(70, 74, 9), GREEN[0], 2)
    doc.flat(plus_path(70, 74, 6, 2.2), WHITE, 1.5)
    return doc


def lobby_win():
    doc = Doc(140, 140)
    doc.shaded(poly(star(70, 72, 62, 30, 5)), YELLOW, depth=5)
    # A smile on the star: the hospital is saved.
    doc.flat(ellipse(56, 66, 5, 7), OUTLINE, 1)
    doc.flat(ellipse(84, 66, 5, 7), OUTLINE, 1)
    doc.line(raw("M52 82Q70 98 88 82", (52, 82, 88, 98)), OUTLINE, 4.5)
    return doc


def lobby_lose():
    doc = Doc(140, 140)
    doc.shaded(circle(70, 70, 56), RED, depth=5)
    x = raw("M46 46L94 94M94 46L46 94", (46, 46, 94, 94))
    doc.line(x, OUTLINE, 20)
    doc.line(x, WHITE, 12)
    return doc


# ------------------------------------------------------------ obstructions --

def grass_pad(doc, seed):
    r = rng(seed)
    pts = blob(70, 70, 66, 66, 28, 0.04, r, 0.1)
    pts = [(min(max(x, 2), 138), min(max(y, 2), 138)) for x, y in pts]
    doc.shaded(smooth(pts), GRASS3, depth=4, light=False)
    for i in range(9):
        x = 20 + r.random() * 100
        y = 20 + r.random() * 100
        doc.line(raw("M%s %sl-2 -5M%s %sl2 -6" % (n(x), n(y), n(x + 3), n(y)), (0, 0, 1, 1)), GRASS_DARK, 2)


def rock(doc, cx, cy, rx, ry, seed, colours=STONE):
    r = rng(seed)
    pts = blob(cx, cy, rx, ry, 9, 0.12, r, 0.3)
    doc.shaded(smooth(pts, 0.7), colours, depth=max(2, rx * 0.12))
    doc.line(raw("M%s %sl%s %s" % (n(cx - rx * 0.3), n(cy - ry * 0.2), n(rx * 0.25), n(ry * 0.3)), (0, 0, 1, 1)),
             colours[1], 2)


def obstruction(index):
    doc = Doc(140, 140)
    grass_pad(doc, 100 + index)
    if index == 0:
        doc.fill(ellipse(72, 104, 48, 12), GRASS_DARK)
        rock(doc, 70, 74, 48, 38, 7)
    elif index == 1:
        pond = smooth(blob(70, 72, 56, 44, 12, 0.08, rng(11)), 0.8)
        doc.flat(pond, FOAM)
        doc.shaded(smooth(blob(70, 74, 48, 36, 12, 0.08, rng(12)), 0.8), (SEA, SEA_DEEP, FOAM), depth=4)
        doc.line(raw("M50 70q6 -4 12 0t12 0M72 88q6 -4 12 0t12 0", (0, 0, 1, 1)), FOAM, 2.5)
        doc.flat(raw("M92 60A10 8 0 1 1 100 52L94 58Z", (82, 44, 102, 68)), GREEN[0], 2)
        doc.flat(circle(54, 54, 4), RED[2], 1.5)
    elif index == 2:
        doc.flat(raw("M34 96Q30 110 22 114H118Q110 110 106 96Z", (22, 96, 118, 114)), WOOD[1])
        doc.shaded(rrect(36, 56, 68, 48, 6), WOOD, depth=4, light=False)
        doc.flat(ellipse(70, 56, 34, 16), WOOD[2])
        doc.line(ellipse(70, 56, 22, 10), WOOD[0], 2)
        doc.line(ellipse(70, 56, 10, 4.5), WOOD[0], 2)
        doc.flat(ellipse(100, 100, 8, 5), RED[0], 1.5)
        doc.fill(circle(98, 99, 1.5), WHITE)
    elif index == 3:
        for cx, cy, r in ((46, 76, 30), (94, 76, 30), (70, 56, 34), (70, 88, 30)):
            doc.shaded(circle(cx, cy, r), (GREEN[0], GREEN[1], GREEN[2]), depth=4)
        for x, y in ((50, 60), (86, 66), (66, 92), (98, 88), (60, 40)):
            doc.flat(circle(x, y, 4), RED[0], 1.5)
    elif index == 4:
        rock(doc, 48, 88, 30, 24, 21)
        rock(doc, 96, 96, 24, 18, 22)
        rock(doc, 78, 54, 30, 26, 23)
    else:
        doc.group("rotate(-18 70 70)")
        doc.shaded(rrect(14, 56, 104, 32, 12), WOOD, depth=4)
        doc.flat(ellipse(114, 72, 10, 16), WOOD[2])
        doc.line(ellipse(114, 72, 5, 8), WOOD[0], 2)
        doc.line(raw("M30 66H60M40 78H90", (30, 66, 90, 78)), WOOD[1], 2)
        doc.end()
        doc.flat(raw("M40 54Q40 42 50 42Q60 42 60 54Z", (40, 42, 60, 54)), RED[0], 2)
        doc.flat(rrect(46, 54, 8, 8, 2), WHITE, 2)
    return doc


def empty(index):
    """Bare earth and grass details; the tile's own colour shows around them."""
    doc = Doc(140, 140)
    r = rng(300 + index)
    if index == 0:
        # A patch of bare earth with pebbles.
        pts = blob(70 + (r.random() - 0.5) * 20, 70 + (r.random() - 0.5) * 20, 44, 30, 14, 0.15, r, r.random())
        doc.shaded(smooth(pts, 0.9), EARTH, depth=3, light=False)
        for i in range(5):
            doc.flat(ellipse(40 + r.random() * 60, 50 + r.random() * 40, 3 + r.random() * 3, 2 + r.random() * 2),
                     STONE[0], 1.5)
    elif index == 2:
        # A sunny patch of lighter grass.
        pts = blob(70, 72, 50, 36, 16, 0.18, r, r.random())
        doc.fill(smooth(pts, 0.9), GRASS, extra='opacity="0.75"')
    elif index == 4:
        # Dug-over earth in furrows.
        doc.shaded(rrect(26, 34, 88, 72, 18), EARTH, depth=3, light=False)
        for y in (50, 66, 82):
            doc.line(raw("M36 %sQ70 %s 104 %s" % (y, y - 5, y), (36, y - 5, 104, y)), EARTH[1], 3)
    count = 10 + index * 2
    for i in range(count):
        x = 12 + r.random() * 116
        y = 16 + r.random() * 110
        kind = r.random()
        if kind < 0.55:
            doc.line(raw("M%s %sl-3 -8M%s %sl0 -10M%s %sl3 -8" % (n(x), n(y), n(x + 2), n(y), n(x + 4), n(y)),
                         (0, 0, 1, 1)), GRASS_DARK, 2.2)
        elif kind < 0.8:
            colour = (WHITE, YELLOW[0], RED[2], BLUE[2])[int(r.random() * 4)]
            for k in range(5):
                a = 2 * math.pi * k / 5
                doc.flat(circle(x + 3.5 * math.cos(a), y + 3.5 * math.sin(a), 2.6), colour, 1)
            doc.fill(circle(x, y, 2), YELLOW[1])
        else:
            doc.flat(ellipse(x, y, 4, 2.8), STONE[0], 1.5)
    return doc


# ---------------------------------------------------------------- hallways --

def hallway(horizontal):
    w, h = (210, 35) if horizontal else (35, 210)
    doc = Doc(w, h, 3)
    doc.flat(rrect(1.5, 1.5, w - 3, h - 3, 6), HALL)
    if horizontal:
        doc.fill(rrect(3, 26, 204, 6, 2), HALL_EDGE)
        for x in range(35, 210, 35):
            doc.line(raw("M%s 5V26" % x, (x, 5, x, 26)), HALL_EDGE, 1.5)
        doc.line(raw("M10 17.5H200", (10, 17, 200, 18)), WHITE, 2, extra='stroke-dasharray="10 14" opacity="0.6"')
    else:
        doc.fill(rrect(26, 3, 6, 204, 2), HALL_EDGE)
        for y in range(35, 210, 35):
            doc.line(raw("M5 %sH26" % y, (5, y, 26, y)), HALL_EDGE, 1.5)
        doc.line(raw("M17.5 10V200", (17, 10, 18, 200)), WHITE, 2, extra='stroke-dasharray="10 14" opacity="0.6"')
    doc.line(rrect(1.5, 1.5, w - 3, h - 3, 6), OUTLINE, 3)
    return doc


def hallway_floor():
    """The face just below a hallway. Drawn 35 wide and stretched sideways under a
    horizontal hallway, so it has horizontal bands only."""
    doc = Doc(35, 14, 3)
    doc.fill(raw("M0 0H35V14H0Z", (0, 0, 35, 14)), HALL_EDGE)
    doc.fill(raw("M0 8H35V14H0Z", (0, 8, 35, 14)), mix(HALL_EDGE, OUTLINE, 0.3))
    doc.line(raw("M0 12.5H35", (0, 12, 35, 13)), OUTLINE, 3)
    return doc


def foundation():
    """A paved building plot: its top covers the cell, its front face shows below."""
    doc = Doc(210, 240, 3)
    doc.flat(rrect(1.5, 1.5, 207, 237, 12), mix(HALL_EDGE, OUTLINE, 0.3))
    doc.flat(rrect(1.5, 1.5, 207, 207, 12), HALL)
    doc.fill(rrect(10, 10, 190, 190, 6), FLOOR)
    for k in range(1, 4):
        v = 10 + 190 * k / 4
        doc.line(raw("M%s 12V198M12 %sH198" % (n(v), n(v)), (0, 0, 1, 1)), FLOOR_LINE, 2)
    doc.line(raw("M14 222H196", (14, 222, 196, 222)), HALL_EDGE, 2.5, extra='stroke-dasharray="14 12"')
    return doc


def grass_tuft(index):
    """Recoloured by the game through the path named "tuft"."""
    doc = Doc(32, 32, 0.75)
    if index == 0:
        d = ("M2 31L5 14L9 26L12 4L16 24L19 9L22 25L26 13L30 31Z")
    else:
        d = ("M1 31Q4 22 3 12Q8 20 10 28Q11 14 16 2Q17 16 18 28Q21 18 27 10Q26 22 24 29Q27 25 31 22Q29 27 30 31Z")
    doc.path(raw(d, (0, 0, 32, 32)), fill=GRASS_DARK, stroke=OUTLINE, pid="tuft")
    return doc


def queue():
    """Backdrop of the patient queue. Its left part lies over the grid's last
    column, so only the lane on the right is drawn."""
    doc = Doc(176, 482, 3)
    doc.shaded(rrect(66, 1.5, 108.5, 479, 12), (HALL, HALL_EDGE, FLOOR), depth=3, light=False)
    doc.flat(rrect(76, 10, 88.5, 462, 8), mix(BLUE[2], FLOOR, 0.55))
    for y in range(40, 470, 33):
        doc.line(raw("M84 %sH157" % y, (84, y, 157, y)), mix(BLUE[2], FLOOR, 0.3), 2)
    # An arrow at the front shows which way the queue moves.
    doc.flat(raw("M110 452L120 462L130 452Z", (110, 452, 130, 462)), BLUE[0], 2)
    return doc


def tableau():
    """Backdrop of the hand of rooms, stretched by 1.25 in both directions."""
    doc = Doc(143, 650, 2.4)
    doc.shaded(rrect(1.2, 1.2, 140.6, 647.6, 9.6), (HALL, HALL_EDGE, FLOOR), depth=3, light=False)
    doc.flat(rrect(8, 8, 127, 634, 6), mix(FLOOR, HALL, 0.35))
    for i in range(6):
        y = 4 + i * 106
        doc.line(rrect(12 + (7 if i % 2 else 0), y + 8, 112, 112, 8), HALL_EDGE, 2,
                 extra='stroke-dasharray="8 8"')
    return doc


def button(inverted):
    doc = Doc(260, 120, 3)
    if inverted:
        doc.shaded(rrect(1.5, 1.5, 257, 117, 12), (mix(OUTLINE, WHITE, 0.12), OUTLINE, mix(OUTLINE, WHITE, 0.3)),
                   depth=6, light=False)
        doc.line(raw("M14 12H246", (14, 12, 246, 12)), mix(OUTLINE, WHITE, 0.35), 3)
    else:
        doc.shaded(rrect(1.5, 1.5, 257, 117, 12), (PANEL, mix(PANEL, OUTLINE, 0.2), WHITE), depth=6, light=False)
        doc.line(raw("M14 12H246", (14, 12, 246, 12)), WHITE, 3)
    return doc
