"""Small icons: hearts with their number, beds, cure rate, gauge cap, phase,
action, menu, level and main-menu icons."""

import math

from artlib import (COLOURS, OUTLINE, WHITE, FLOOR, FLOOR_LINE, HALL, HALL_EDGE, PANEL, GREY, WOOD,
                    Doc, mix, n, circle, rrect, poly, raw, star, draw_plain_text, text_width)
from monsters import mini

RED = COLOURS["red"]
GREEN = COLOURS["green"]
BLUE = COLOURS["blue"]
YELLOW = COLOURS["yellow"]
PURPLE = COLOURS["purple"]
ORANGE = COLOURS["brown"]
WHITE3 = (WHITE, mix(PANEL, OUTLINE, 0.18), WHITE)
DARK3 = (mix(OUTLINE, WHITE, 0.12), OUTLINE, mix(OUTLINE, WHITE, 0.35))

HEART_D = ("M16 29.2C12 25.6 1.8 19.4 1.8 11C1.8 6 5.6 2.6 10 2.6C12.8 2.6 14.8 4 16 6.2"
           "C17.2 4 19.2 2.6 22 2.6C26.4 2.6 30.2 6 30.2 11C30.2 19.4 20 25.6 16 29.2Z")


def heart(value):
    doc = Doc(32, 32)
    doc.shaded(raw(HEART_D, (1.8, 2.6, 30.2, 29.2)), RED, depth=2.2)
    text = str(value)
    scale = 0.16
    w = text_width(text) * scale
    # The number in white with a dark rim, so it reads at 33 units.
    draw_plain_text(doc, text, 16 - w / 2, 15.5 + 40 * scale, scale, WHITE, weight=17, outline=9)
    return doc


def bed(doc, x, y, s, frame=None, sheet=WHITE, blanket=None):
    """A bed seen from the side, in a 32 unit box at (x, y) scaled by s."""
    frame = frame or WOOD
    blanket = blanket or BLUE
    doc.group("translate(%s %s) scale(%s)" % (n(x), n(y), n(s)))
    sw = doc.sw / s
    doc.flat(rrect(3, 7, 4.5, 20, 1.5), frame[0], sw)
    doc.flat(rrect(24.5, 14, 4.5, 13, 1.5), frame[0], sw)
    doc.flat(rrect(4, 16.5, 24, 6, 1.5), sheet, sw)
    doc.flat(rrect(6.5, 11.6, 7.4, 5.2, 2.4), WHITE, sw)
    doc.shaded(rrect(12.5, 13.4, 15.5, 6.6, 2), blanket, depth=1.2, sw=sw)
    doc.end()


def capacity(negative=False):
    doc = Doc(32, 32)
    if negative:
        bed(doc, 0, 0, 1, frame=GREY, sheet=PANEL, blanket=GREY)
        doc.line(raw("M6 27L26 5", (6, 5, 26, 27)), OUTLINE, 4.2)
        doc.line(raw("M6 27L26 5", (6, 5, 26, 27)), RED[0], 2.4)
    else:
        bed(doc, 0, 0, 1)
    return doc


def cure():
    doc = Doc(32, 32)
    doc.shaded(circle(16, 16, 14.4), GREEN, depth=1.8)
    plus = poly([(13, 7), (19, 7), (19, 13), (25, 13), (25, 19), (19, 19), (19, 25), (13, 25), (13, 19),
                 (7, 19), (7, 13), (13, 13)])
    doc.flat(plus, WHITE, 0.9)
    return doc


def barcap():
    doc = Doc(64, 64)
    doc.shaded(circle(32, 32, 30.5), DARK3, depth=3)
    doc.line(circle(32, 32, 24), mix(OUTLINE, WHITE, 0.3), 1.5)
    return doc


def plus_path(cx, cy, a, b):
    return poly([(cx - b, cy - a), (cx + b, cy - a), (cx + b, cy - b), (cx + a, cy - b), (cx + a, cy + b),
                 (cx + b, cy + b), (cx + b, cy + a), (cx - b, cy + a), (cx - b, cy + b), (cx - a, cy + b),
                 (cx - a, cy - b), (cx - b, cy - b)])


# ------------------------------------------------------------- phase icons --

def phase_badge(doc, colours):
    doc.shaded(rrect(0.6, 0.6, 46.8, 46.8, 10), colours, depth=2.4)


def phase_action():
    doc = Doc(48, 48)
    phase_badge(doc, BLUE)
    # A pointing hand: the player's turn.
    hand = raw("M19 38V22Q19 19 21.5 19Q24 19 24 22V10Q24 7.5 26.5 7.5Q29 7.5 29 10V20Q32 18.5 33.5 20.5"
               "Q36.5 19.5 37.5 22Q40 21.5 40.5 24.5V31Q40.5 37 36 40H22Q19 40 19 38Z", (19, 7.5, 40.5, 40))
    doc.flat(hand, WHITE, 1.3)
    doc.line(raw("M29 20V27M33.5 21V27M37.5 23V28", (29, 20, 38, 28)), OUTLINE, 1.1)
    doc.line(raw("M10 16L14 18M9 24H13.5M10 31L14 29", (9, 16, 14, 31)), WHITE, 2)
    return doc


def phase_heal():
    doc = Doc(48, 48)
    phase_badge(doc, GREEN)
    doc.group("translate(7 7.5) scale(1.06)")
    doc.shaded(raw(HEART_D, (1.8, 2.6, 30.2, 29.2)), RED, depth=2)
    doc.flat(plus_path(16, 14.5, 7.5, 2.6), WHITE, 1.1)
    doc.end()
    return doc


def phase_move():
    doc = Doc(48, 48)
    phase_badge(doc, YELLOW)
    # A bold arrow with motion lines: patients move along.
    doc.flat(raw("M15 19H29V11L42 24L29 37V29H15Z", (15, 11, 42, 37)), WHITE, 1.3)
    doc.line(raw("M6 17H11M4 24H11M6 31H11", (4, 17, 11, 31)), WHITE, 2.4)
    return doc


def phase_sick():
    doc = Doc(48, 48)
    phase_badge(doc, PURPLE)
    # A thermometer with a rising red column.
    doc.flat(rrect(20, 6, 8, 28, 4), WHITE, 1.3)
    doc.flat(circle(24, 36, 7), RED[0], 1.3)
    doc.fill(rrect(22, 14, 4, 20, 2), RED[0])
    for y in (11, 16, 21, 26):
        doc.line(raw("M28 %sH31" % y, (28, y, 31, y)), WHITE, 1.4)
    # A drop of sweat.
    doc.flat(raw("M11 14Q15 20 15 23A4 4 0 0 1 7 23Q7 20 11 14Z", (7, 14, 15, 27)), BLUE[2], 1.1)
    return doc


def phase_new():
    doc = Doc(48, 48)
    phase_badge(doc, ORANGE)
    # An open door with a monster stepping in: arrivals.
    doc.flat(rrect(6, 7, 20, 34, 2), WOOD[2], 1.3)
    doc.flat(poly([(6, 7), (15, 11), (15, 44), (6, 41)]), WOOD[0], 1.3)
    mini(doc, "green", 18, 14, 28)
    doc.flat(plus_path(38, 12, 6, 2.2), WHITE, 1.1)
    return doc


# ------------------------------------------------------------ action icons --

def action_tile(doc, colours):
    doc.shaded(rrect(2, 2, 76, 76, 14), colours, depth=4)


def syringe(doc, emboss=None):
    doc.group("rotate(-45 40 40)")
    body = emboss or WHITE
    liquid = emboss or GREEN[0]
    metal = emboss or PANEL
    doc.flat(rrect(24, 32, 30, 16, 3), body)
    doc.fill(rrect(26, 35, 18, 10, 2), liquid)
    doc.flat(rrect(54, 35, 8, 10, 1.5), metal)
    doc.flat(rrect(62, 38.5, 12, 3, 1.5), metal)
    doc.flat(rrect(12, 37.5, 12, 5, 1.5), metal)
    doc.flat(rrect(8, 30, 5, 20, 2), body)
    for x in (32, 38):
        doc.line(raw("M%s 32V38" % x, (x, 32, x, 38)), OUTLINE, 1.4)
    doc.end()


def action_icon(symbol, colours, emboss):
    """An action icon on its coloured tile, or its socket: the same symbol
    pressed into a colourless tile."""
    doc = Doc(80, 80)
    if emboss:
        socket(doc)
        symbol(doc, emboss=mix(HALL_EDGE, OUTLINE, 0.25))
    else:
        action_tile(doc, colours)
        symbol(doc)
    return doc


def action_cure(emboss=False):
    return action_icon(syringe, GREEN, emboss)


def socket(doc):
    """Where an action icon rests: an inset, colourless copy of its tile."""
    doc.flat(rrect(2, 2, 76, 76, 14), HALL_EDGE)
    doc.fill(rrect(5, 5, 70, 70, 12), mix(HALL_EDGE, OUTLINE, 0.12))
    doc.line(raw("M7 73H73V7", (7, 7, 73, 73)), mix(HALL, WHITE, 0.2), 2)


def hallway_symbol(doc, emboss=None):
    floor = emboss or FLOOR
    edge = emboss or HALL_EDGE
    doc.flat(poly([(14, 52), (34, 22), (66, 22), (46, 52)]), edge)
    doc.flat(poly([(14, 46), (34, 16), (66, 16), (46, 46)]), floor)
    for t in (0.25, 0.5, 0.75):
        x0 = 14 + 32 * t
        doc.line(raw("M%s 46L%s 16" % (n(x0), n(x0 + 20)), (0, 0, 1, 1)), emboss or FLOOR_LINE, 1.5)
    # Arrow saying it is laid by dragging.
    arrow = emboss or YELLOW[0]
    doc.flat(raw("M18 62H52V57L64 65L52 73V68H18Z", (18, 57, 64, 73)), arrow)


def action_hallway(emboss=False):
    return action_icon(hallway_symbol, BLUE, emboss)


def action_draw():
    doc = Doc(80, 80)
    action_tile(doc, ORANGE)
    # Two room cards and a turning arrow: a fresh hand.
    doc.group("rotate(-12 30 40)")
    doc.flat(rrect(12, 16, 30, 40, 4), FLOOR)
    doc.fill(rrect(17, 21, 20, 30, 2), BLUE[2])
    doc.end()
    doc.group("rotate(8 44 40)")
    doc.flat(rrect(30, 18, 30, 40, 4), FLOOR)
    doc.fill(rrect(35, 23, 20, 30, 2), RED[2])
    doc.end()
    arc = raw("M20 64A22 12 0 0 0 60 62", (20, 50, 60, 70))
    doc.line(arc, OUTLINE, 7)
    doc.line(arc, WHITE, 3.5)
    doc.flat(poly([(54, 54), (67, 60), (56, 69)]), WHITE, 1.8)
    return doc


def menu_icon():
    doc = Doc(80, 80)
    doc.shaded(circle(40, 40, 37.5), DARK3, depth=4)
    for y in (27, 40, 53):
        doc.flat(rrect(21, y - 4, 38, 8, 4), WHITE, 1.8)
    return doc


# --------------------------------------------------------- main-menu icons --

def badge(doc, colours, r=61):
    doc.shaded(circle(64, 64, r), colours, depth=7)
    doc.line(circle(64, 64, r - 8), mix(colours[2], WHITE, 0.3), 3)


def padlock(doc, x, y, s, body=YELLOW):
    doc.group("translate(%s %s) scale(%s)" % (n(x), n(y), n(s)))
    shackle = raw("M8 16V10A8 8 0 0 1 24 10V16", (8, 2, 24, 16))
    doc.line(shackle, OUTLINE, 7)
    doc.line(shackle, GREY[2], 3.6)
    doc.shaded(rrect(3, 14, 26, 20, 4), body, depth=2)
    doc.fill(circle(16, 22, 3), OUTLINE)
    doc.fill(rrect(14.8, 22, 2.4, 7, 1.2), OUTLINE)
    doc.end()


def die(doc, cx, cy, s, face=WHITE3, pip=OUTLINE):
    doc.group("translate(%s %s) rotate(-10)" % (n(cx), n(cy)))
    doc.shaded(rrect(-s, -s, 2 * s, 2 * s, s * 0.25), face, depth=s * 0.12)
    for px, py in ((-0.5, -0.5), (0.5, 0.5), (0, 0), (0.5, -0.5), (-0.5, 0.5)):
        doc.fill(circle(px * s, py * s, s * 0.16), pip)
    doc.end()


def menu_play():
    doc = Doc(128, 128)
    badge(doc, GREEN)
    doc.flat(raw("M50 34L94 64L50 94Q44 97 44 90V38Q44 31 50 34Z", (44, 31, 94, 97)), WHITE)
    return doc


def menu_random(locked=False):
    doc = Doc(128, 128)
    badge(doc, GREY if locked else BLUE)
    if locked:
        die(doc, 64, 62, 28, face=(PANEL, GREY[0], WHITE), pip=GREY[1])
        padlock(doc, 70, 62, 1.55)
    else:
        die(doc, 64, 64, 30)
    return doc


def menu_help():
    doc = Doc(128, 128)
    badge(doc, YELLOW)
    draw_plain_text(doc, "?", 64 - 28 * 0.82, 64 + 40 * 0.82, 0.82, WHITE, weight=17, outline=6)
    return doc


def gear(doc, cx, cy, r, colour=WHITE):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / (teeth * 4)
        rr = r if (i % 4) in (1, 2) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    doc.flat(poly(pts), colour)
    doc.flat(circle(cx, cy, r * 0.32), mix(PURPLE[0], OUTLINE, 0.1))


def menu_options():
    doc = Doc(128, 128)
    badge(doc, PURPLE)
    gear(doc, 64, 64, 36)
    return doc


def menu_about():
    doc = Doc(128, 128)
    badge(doc, ORANGE)
    doc.flat(circle(64, 36, 8), WHITE)
    doc.flat(raw("M54 52H70V88H76V96H52V88H58V60H54Z", (52, 52, 76, 96)), WHITE)
    return doc


def menu_exit():
    doc = Doc(128, 128)
    badge(doc, RED)
    x = raw("M42 42L86 86M86 42L42 86", (42, 42, 86, 86))
    doc.line(x, OUTLINE, 22)
    doc.line(x, WHITE, 13)
    return doc


# ------------------------------------------------------------- level icons --

def level_icon(tutorial, state):
    doc = Doc(64, 64)
    colours = {"normal": YELLOW if tutorial else BLUE, "done": GREEN, "locked": GREY}[state]
    if tutorial:
        # Tutorials are square book badges; levels are round.
        doc.shaded(rrect(1.5, 1.5, 61, 61, 12), colours, depth=3.5)
        book_page = PANEL if state == "locked" else WHITE
        doc.flat(raw("M12 18Q22 14 31 19V48Q22 43 12 47Z", (12, 14, 31, 48)), book_page)
        doc.flat(raw("M52 18Q42 14 33 19V48Q42 43 52 47Z", (33, 14, 52, 48)), book_page)
        for y in (24, 30, 36):
            doc.line(raw("M16 %sQ21 %s 27 %s" % (y, y - 2, y), (0, 0, 1, 1)), GREY[0], 1.2)
            doc.line(raw("M37 %sQ43 %s 48 %s" % (y, y - 2, y), (0, 0, 1, 1)), GREY[0], 1.2)
    else:
        doc.shaded(circle(32, 32, 30.5), colours, depth=3.5)
        doc.line(circle(32, 32, 24), mix(colours[2], WHITE, 0.3), 2)
        if state == "normal":
            doc.flat(poly(star(32, 33, 16, 7, 5)), WHITE)
    if state == "done":
        check = raw("M17 33L28 44L48 21", (17, 21, 48, 44))
        doc.line(check, OUTLINE, 11)
        doc.line(check, WHITE if not tutorial else YELLOW[0], 6)
    if state == "locked":
        padlock(doc, 16, 14, 1.0, body=GREY if tutorial else YELLOW)
    return doc


def level_arrow(kind):
    doc = Doc(96, 64)
    colours = {"normal": GREEN, "locked": GREY, "reversed": BLUE}[kind]
    shape = raw("M6 22H52V6L92 32L52 58V42H6Z", (6, 6, 92, 58))
    if kind == "reversed":
        doc.group("translate(96 0) scale(-1 1)")
    doc.shaded(shape, colours, depth=3)
    doc.line(raw("M12 28H56", (12, 28, 56, 28)), mix(colours[2], WHITE, 0.4), 2.5)
    if kind == "reversed":
        doc.end()
    if kind == "locked":
        padlock(doc, 33, 16, 0.95)
    return doc
