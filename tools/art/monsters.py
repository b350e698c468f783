"""The six monsters and the patient marks, drawn on a 64 x 64 frame.

All monsters face the viewer, stand on the baseline y 60 and share the eye
style. The heart icon covers the top quarter of the frame in the game, so faces
sit below y 20 and each silhouette stays recognisable from its lower part too.
"""

import math

from artlib import (COLOURS, OUTLINE, WHITE, FLOOR, PANEL, Doc, mix, n, circle, ellipse,
                    poly, smooth, star, raw)

SW = 1.5
BONE = mix(FLOOR, WHITE, 0.3)


def eye(doc, cx, cy, r=4.6, look=(0.0, 0.6)):
    doc.flat(ellipse(cx, cy, r, r * 1.18), WHITE, SW)
    doc.fill(circle(cx + look[0] * r * 0.35, cy + look[1] * r * 0.35, r * 0.55), OUTLINE)
    doc.fill(circle(cx + look[0] * r * 0.35 - r * 0.22, cy + look[1] * r * 0.35 - r * 0.25, r * 0.2), WHITE)


def feet(doc, colours, xs, y=59.2, rx=5.5, ry=3):
    for x in xs:
        doc.flat(ellipse(x, y, rx, ry), colours[1], SW)


def red(doc):
    c = COLOURS["red"]
    # Two short horns, then the round body over their roots.
    for sx in (-1, 1):
        x = 32 + sx * 13
        horn = raw("M%s 22Q%s 13 %s 8Q%s 15 %s 22Z" % (n(x - 5 * sx), n(x - 2 * sx), n(x + 3 * sx),
                                                      n(x + 4 * sx), n(x + 5 * sx)),
                   (x - 6, 8, x + 6, 22))
        doc.flat(horn, BONE, SW)
    feet(doc, c, (21, 43))
    doc.shaded(ellipse(32, 38, 27, 21.5), c, radial=True, sw=SW)
    eye(doc, 23, 32)
    eye(doc, 41, 32)
    # The wide grin: a dark mouth with a row of teeth.
    mouth = raw("M14 41Q32 45 50 41Q46 56 32 56Q18 56 14 41Z", (14, 41, 50, 56))
    doc.flat(mouth, OUTLINE, SW)
    doc.fill(raw("M17 42.2Q32 46 47 42.2L46 45.5Q32 48.5 18 45.5Z", (17, 42, 47, 48)), WHITE)
    doc.fill(raw("M24 53Q32 50 40 53Q36 55.4 32 55.4Q28 55.4 24 53Z", (24, 50, 40, 56)), c[2])
    # Freckle markings on the cheeks.
    for x, y in ((12, 36), (15, 39), (52, 36), (49, 39)):
        doc.fill(circle(x, y, 1.1), c[1])


def green(doc):
    c = COLOURS["green"]
    # A slime puddle at the base, then the tall drop with one big eye.
    doc.flat(ellipse(32, 58.5, 25, 3.6), c[1], SW)
    drop = raw("M32 3C37 15 54 28 54 43C54 55 45 60 32 60C19 60 10 55 10 43C10 28 27 15 32 3Z",
               (10, 3, 54, 60))
    doc.shaded(drop, c, radial=True, sw=SW)
    # Drips on the sides mark the slime even without colour.
    for x, y in ((14, 46), (50, 48)):
        doc.fill(ellipse(x, y, 1.6, 3), c[1])
    eye(doc, 32, 36, r=9)
    doc.line(raw("M25 52Q32 56 39 52", (25, 52, 39, 56)), OUTLINE, SW)


def blue(doc):
    c = COLOURS["blue"]
    # A furry square body: a superellipse with a zig-zag edge.
    pts = []
    count = 44
    for i in range(count):
        a = 2 * math.pi * i / count
        ca, sa = math.cos(a), math.sin(a)
        r = 1.0 / (abs(ca) ** 4 + abs(sa) ** 4) ** 0.25
        k = 1.07 if i % 2 == 0 else 0.96
        pts.append((32 + 24 * r * k * ca, 37 + 22 * r * k * sa))
    body = poly(pts)
    feet(doc, c, (20, 44), y=59.5)
    # The tuft on top.
    tuft = raw("M24 17Q22 6 30 3Q27 10 32 12Q34 4 41 4Q36 10 40 17Z", (22, 3, 41, 17))
    doc.flat(tuft, c[1], SW)
    doc.shaded(body, c, radial=True, sw=SW)
    # A light belly patch of fur.
    belly = poly([(32 + 11 * math.cos(a) * (1.08 if i % 2 else 0.94), 50 + 7 * math.sin(a) * (1.1 if i % 2 else 0.9))
                  for i, a in enumerate([2 * math.pi * j / 18 for j in range(18)])])
    doc.fill(belly, c[2])
    eye(doc, 24, 31)
    eye(doc, 40, 31)
    doc.line(raw("M27 42Q32 45 37 42", (27, 42, 37, 45)), OUTLINE, SW)
    doc.flat(poly([(30, 43.4), (31.5, 47), (33, 43.6)]), WHITE, 1)


def yellow(doc):
    c = COLOURS["yellow"]
    # A spiky star imp: five points, two of them its legs.
    pts = star(32, 37, 30, 15, 5)
    # Small extra spikes between the big ones make it read as spiky.
    spiky = []
    for i in range(len(pts)):
        spiky.append(pts[i])
        if i % 2 == 1:
            a = math.atan2(pts[i][1] - 37, pts[i][0] - 32)
            spiky.append((32 + 22 * math.cos(a + 0.2), 37 + 22 * math.sin(a + 0.2)))
            spiky.append((32 + 16 * math.cos(a + 0.32), 37 + 16 * math.sin(a + 0.32)))
    doc.shaded(poly(spiky), c, radial=True, sw=SW)
    eye(doc, 26.5, 34, r=3.8)
    eye(doc, 37.5, 34, r=3.8)
    # An impish grin with two little fangs.
    doc.flat(raw("M26 41Q32 47 38 41Q32 43 26 41Z", (26, 41, 38, 47)), OUTLINE, 1)
    doc.fill(poly([(28.5, 42), (29.5, 44.3), (30.5, 42.4)]), WHITE)
    doc.fill(poly([(33.5, 42.4), (34.5, 44.3), (35.5, 42)]), WHITE)
    # Markings: two dark stripes on the brow.
    doc.line(raw("M23 29L29 30.5", (23, 29, 29, 31)), c[1], 1.4)
    doc.line(raw("M41 29L35 30.5", (35, 29, 41, 31)), c[1], 1.4)


def purple(doc):
    c = COLOURS["purple"]
    wing = c[1]
    for sx in (-1, 1):
        p = [(32 + sx * 12, 30), (32 + sx * 30, 16), (32 + sx * 29, 38), (32 + sx * 24, 33),
             (32 + sx * 21, 43), (32 + sx * 16, 38), (32 + sx * 13, 44)]
        doc.flat(poly(p), wing, SW)
        # Wing bones.
        doc.line(raw("M%s 30L%s 33M%s 30L%s 38" % (n(32 + sx * 14), n(32 + sx * 24), n(32 + sx * 14),
                                                     n(32 + sx * 16)), (0, 0, 1, 1)), mix(wing, OUTLINE, 0.4), 1)
    feet(doc, c, (25, 39), rx=4)
    # Pointed ears.
    for sx in (-1, 1):
        doc.flat(poly([(32 + sx * 13, 30), (32 + sx * 12, 16), (32 + sx * 5, 24)]), c[0], SW)
    doc.shaded(ellipse(32, 40, 16, 18), c, radial=True, sw=SW)
    # Widow's peak marking on the forehead.
    doc.fill(raw("M22 27Q32 22 42 27L32 34Z", (22, 22, 42, 34)), c[1])
    eye(doc, 26.5, 38, r=4.2)
    eye(doc, 37.5, 38, r=4.2)
    # The mouth and its two fangs: the drainer.
    doc.line(raw("M25 48Q32 51 39 48", (25, 48, 39, 51)), OUTLINE, SW)
    doc.flat(poly([(27.5, 48.6), (29, 54.5), (30.5, 49.4)]), WHITE, 1)
    doc.flat(poly([(33.5, 49.4), (35, 54.5), (36.5, 48.6)]), WHITE, 1)


def brown(doc):
    c = COLOURS["brown"]
    pts = []
    # Lumps all round: bulges and dents alternate.
    radii = [1.06, 0.9, 1.1, 0.92, 1.04, 0.88, 1.08, 0.93, 1.05, 0.9, 1.1, 0.91, 1.04, 0.89]
    count = len(radii)
    for i in range(count):
        a = 2 * math.pi * i / count - math.pi / 2
        k = radii[i]
        pts.append((32 + 26 * k * math.cos(a), 37 + 21 * k * math.sin(a)))
    # Keep the base flat so it sits on the baseline like the others.
    pts = [(x, min(y, 59)) for x, y in pts]
    rock = smooth(pts, tension=1.0)
    doc.shaded(rock, c, radial=True, sw=SW)
    # Cracks across the rock.
    doc.line(raw("M12 28L17 31L15 35L19 38", (12, 28, 19, 38)), c[1], 1.3)
    doc.line(raw("M50 22L46 26L49 29L45 33", (45, 22, 50, 33)), c[1], 1.3)
    doc.line(raw("M40 51L44 54L42 58", (40, 51, 44, 58)), c[1], 1.3)
    # Small pebbles on its back.
    doc.flat(circle(21, 25, 2.2), c[2], 1)
    doc.flat(circle(43, 23, 1.8), c[2], 1)
    eye(doc, 25, 37, r=4)
    eye(doc, 39, 37, r=4)
    # A heavy brow ledge over the eyes.
    doc.flat(raw("M18 31Q25 27 31 31Q32 32.5 30 32.4Q25 30.5 19 32.8Q17 32.6 18 31Z", (17, 27, 32, 33)),
             c[1], 1)
    doc.flat(raw("M33 31Q39 27 46 31Q47 32.6 45 32.8Q39 30.5 34 32.4Q32 32.5 33 31Z", (32, 27, 47, 33)),
             c[1], 1)
    doc.line(raw("M26 48L31 47L35 48.5L39 47.5", (26, 47, 39, 49)), OUTLINE, SW)


DRAW = {"red": red, "green": green, "blue": blue, "yellow": yellow, "purple": purple, "brown": brown}


def monster(colour):
    doc = Doc(64, 64, SW)
    DRAW[colour](doc)
    return doc


def dead():
    """The dying art: a pale ghost with crossed-out eyes."""
    doc = Doc(64, 64, SW)
    ghost_c = (mix(PANEL, COLOURS["purple"][2], 0.25), mix(PANEL, OUTLINE, 0.3), WHITE)
    body = raw("M12 58V30C12 16 21 8 32 8C43 8 52 16 52 30V58L46 53L40 58L34 53L28 58L22 53L17 58Z",
               (12, 8, 52, 58))
    doc.shaded(body, ghost_c, radial=True, sw=SW)
    for cx in (25, 39):
        doc.line(raw("M%s 28L%s 36M%s 28L%s 36" % (n(cx - 4), n(cx + 4), n(cx + 4), n(cx - 4)),
                     (cx - 4, 28, cx + 4, 36)), OUTLINE, 2.2)
    doc.flat(ellipse(32, 45, 4, 5), OUTLINE, 1)
    return doc


def wait():
    """Waiting mark: an hourglass badge at the upper right of the patient."""
    doc = Doc(64, 64, SW)
    doc.shaded(circle(50, 18, 11), (WHITE, mix(PANEL, OUTLINE, 0.15), WHITE), light=False, sw=SW)
    glass = raw("M44 10H56M44 26H56M45.5 10Q45.5 16 50 18Q45.5 20 45.5 26H54.5Q54.5 20 50 18Q54.5 16 54.5 10Z",
                (44, 10, 56, 26))
    doc.path(glass, fill=COLOURS["yellow"][2], stroke=OUTLINE, sw=1.4)
    doc.fill(raw("M47 24.6Q50 20.5 53 24.6Z", (47, 20, 53, 25)), COLOURS["yellow"][1])
    doc.fill(raw("M47.6 12.6H52.4Q51 15.5 50 16Q49 15.5 47.6 12.6Z", (47, 12, 53, 16)), COLOURS["yellow"][1])
    return doc


def drain():
    """Draining mark: fangs and drops around the heart icon it is centred on."""
    doc = Doc(64, 64, SW)
    c = COLOURS["purple"]
    # A broken ring around the heart.
    for a0 in (200, 290, 20, 110):
        a1 = a0 + 55
        r = 27
        x0, y0 = 32 + r * math.cos(math.radians(a0)), 32 + r * math.sin(math.radians(a0))
        x1, y1 = 32 + r * math.cos(math.radians(a1)), 32 + r * math.sin(math.radians(a1))
        arc = raw("M%s %sA%s %s 0 0 1 %s %s" % (n(x0), n(y0), r, r, n(x1), n(y1)), (0, 0, 64, 64))
        doc.line(arc, OUTLINE, 6)
        doc.line(arc, c[0], 3.5)
    # Two fangs biting in at the top.
    doc.flat(poly([(22, 2), (26, 15), (30, 3)]), WHITE, SW)
    doc.flat(poly([(34, 3), (38, 15), (42, 2)]), WHITE, SW)
    # Drops falling away below.
    for x, y, s in ((24, 56, 1.0), (40, 58, 0.8), (32, 61, 0.6)):
        d = raw("M%s %sQ%s %s %s %sA%s %s 0 1 1 %s %sQ%s %s %s %sZ" % (
            n(x), n(y - 7 * s), n(x + 4 * s), n(y - 2 * s), n(x + 3.5 * s), n(y), n(3.5 * s), n(3.5 * s),
            n(x - 3.5 * s), n(y), n(x - 4 * s), n(y - 2 * s), n(x), n(y - 7 * s)), (x - 4, y - 7, x + 4, y + 3))
        doc.flat(d, c[0], 1.2)
    return doc


def mini(doc, colour, x, y, size):
    """Draws a monster into another document, its 64 frame scaled to size."""
    doc.group("translate(%s %s) scale(%s)" % (n(x), n(y), n(size / 64.0)))
    DRAW[colour](doc)
    doc.end()
