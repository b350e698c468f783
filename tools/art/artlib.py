"""Shared palette, SVG document builder and drawing helpers for Quillory's art.

Standard library only. Every drawing is deterministic: random numbers come from
random.Random seeded with a fixed number and only .random() is used, so the same
script writes the same bytes on every machine.
"""

import re
import math
import random

OUTLINE = "#2B2B3A"

# Monster and ward colours: (base, shade, light).
COLOURS = {
    "red": ("#E5484D", "#B8363A", "#F58A8D"),
    "green": ("#46A758", "#2F7D3E", "#86D493"),
    "blue": ("#3E63DD", "#2A47A8", "#8DA4EF"),
    "yellow": ("#F5C518", "#C79A0C", "#FBE27A"),
    "purple": ("#8E4EC6", "#6A3596", "#C29BE4"),
    # The game calls this disease Orange, so its art is orange.
    "brown": ("#F76B15", "#C2510C", "#FBA46B"),
}
COLOUR_ORDER = ["red", "green", "blue", "yellow", "purple", "brown"]

FLOOR = "#EFE8D8"
FLOOR_LINE = "#D9CFBA"
HALL = "#D6CDB8"
HALL_EDGE = "#BFB49C"
GRASS = "#7DBB4A"
GRASS_DARK = "#5E9636"
SEA = "#4FA3D1"
SEA_DEEP = "#2F7FAE"
FOAM = "#E8F6FC"
PANEL = "#EDEDED"
WHITE = "#FFFFFF"
PREVIEW = "#F7F12C"


def mix(a, b, t):
    """Colour between a and b (t = 0 gives a); used for tints of the palette."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))


# Tints mixed from the palette for materials it has no entry for.
STONE = (mix(HALL, OUTLINE, 0.25), mix(HALL, OUTLINE, 0.45), FLOOR)
WOOD = (mix(COLOURS["brown"][1], OUTLINE, 0.35), mix(COLOURS["brown"][1], OUTLINE, 0.55),
        mix(COLOURS["brown"][1], FLOOR, 0.35))
EARTH = (mix(HALL_EDGE, COLOURS["brown"][1], 0.35), mix(HALL_EDGE, OUTLINE, 0.35), HALL)
GREY = (mix(PANEL, OUTLINE, 0.4), mix(PANEL, OUTLINE, 0.6), PANEL)
GRASS3 = (GRASS, GRASS_DARK, mix(GRASS, WHITE, 0.35))


def outline_for(w, h):
    """Outline width: 3 units on a 140 frame, 1.5 on a 64 frame, scaled between."""
    return min(3.0, 3.0 * min(w, h) / 128.0)


def n(x):
    """Number text: at most two decimals, no trailing zeros."""
    s = "%.2f" % x
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (n(x), n(y)) for x, y in points)


# ------------------------------------------------------------------ shapes --
# Every shape is a path "d" string plus its bounding box (x0, y0, x1, y1), so
# the same outline serves the fill, the clip for shading and the stroke.

class Shape:
    def __init__(self, d, box):
        self.d = d
        self.box = box


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ellipse(cx, cy, rx, ry):
    d = "M%s %sA%s %s 0 1 0 %s %sA%s %s 0 1 0 %s %sZ" % (
        n(cx - rx), n(cy), n(rx), n(ry), n(cx + rx), n(cy), n(rx), n(ry), n(cx - rx), n(cy))
    return Shape(d, (cx - rx, cy - ry, cx + rx, cy + ry))


def rrect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    d = ("M%s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sV%sA%s %s 0 0 1 %s %sZ"
         % (n(x + r), n(y), n(x + w - r), n(r), n(r), n(x + w), n(y + r), n(y + h - r), n(r), n(r),
            n(x + w - r), n(y + h), n(x + r), n(r), n(r), n(x), n(y + h - r), n(y + r), n(r), n(r),
            n(x + r), n(y)))
    return Shape(d, (x, y, x + w, y + h))


def poly(points, closed=True):
    d = "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in points) + ("Z" if closed else "")
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def smooth(points, tension=1.0):
    """Closed Catmull-Rom curve through the points, as cubic Beziers."""
    m = len(points)
    d = "M%s %s" % (n(points[0][0]), n(points[0][1]))
    for i in range(m):
        p0 = points[(i - 1) % m]
        p1 = points[i]
        p2 = points[(i + 1) % m]
        p3 = points[(i + 2) % m]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 6, p1[1] + (p2[1] - p0[1]) * tension / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 6, p2[1] - (p3[1] - p1[1]) * tension / 6)
        d += "C%s %s %s %s %s %s" % (n(c1[0]), n(c1[1]), n(c2[0]), n(c2[1]), n(p2[0]), n(p2[1]))
    d += "Z"
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def raw(d, box):
    return Shape(d, box)


def star(cx, cy, r_out, r_in, count, start=-90.0):
    points = []
    for i in range(count * 2):
        a = math.radians(start + i * 180.0 / count)
        r = r_out if i % 2 == 0 else r_in
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def blob(cx, cy, rx, ry, count, wobble, rng, phase=0.0):
    points = []
    for i in range(count):
        a = 2 * math.pi * i / count + phase
        k = 1 + wobble * (rng.random() * 2 - 1)
        points.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return points


# ---------------------------------------------------------------- document --

class Doc:
    """One SVG file: width, height and viewBox agree and start at 0 0."""

    def __init__(self, w, h, sw=None):
        self.w = w
        self.h = h
        self.sw = outline_for(w, h) if sw is None else sw
        self.defs = []
        self.body = []
        self.count = 0

    def uid(self, prefix):
        self.count += 1
        return "%s%d" % (prefix, self.count)

    def add(self, text):
        self.body.append(text)

    def text(self):
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
               % (n(self.w), n(self.h), n(self.w), n(self.h))]
        # An empty frame rectangle keeps the art's extent equal to its frame.
        out.append('<rect width="%s" height="%s" fill="none"/>' % (n(self.w), n(self.h)))
        if self.defs:
            out.append("<defs>" + "".join(self.defs) + "</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"

    # -- painting ------------------------------------------------------------
    def path(self, shape, fill="none", stroke=None, sw=None, extra="", pid=None):
        d = shape.d if isinstance(shape, Shape) else shape
        attrs = ['d="%s"' % d, 'fill="%s"' % fill]
        if pid:
            attrs.insert(0, 'id="%s"' % pid)
        if stroke:
            attrs.append('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
                         % (stroke, n(self.sw if sw is None else sw)))
        if extra:
            attrs.append(extra)
        self.add("<path %s/>" % " ".join(attrs))

    # A see-through fill-only or stroke-only path takes fill-opacity or
    # stroke-opacity rather than opacity: the look is the same, but opacity
    # makes the renderer draw the path into a group of its own, which made a
    # full-screen backdrop a hundred times slower to rasterise.
    def fill(self, shape, colour, extra=""):
        self.path(shape, fill=colour, extra=re.sub(r'(^|\s)opacity=', r'\1fill-opacity=', extra))

    def line(self, shape, colour=OUTLINE, sw=None, extra=""):
        self.path(shape, fill="none", stroke=colour, sw=sw,
                  extra=re.sub(r'(^|\s)opacity=', r'\1stroke-opacity=', extra))

    def flat(self, shape, colour, sw=None, extra=""):
        """A filled shape with the outline."""
        self.path(shape, fill=colour, stroke=OUTLINE, sw=sw, extra=extra)

    def shaded(self, shape, colours, depth=None, light=True, radial=False, sw=None, inside=None):
        """Base colour, a shade at the lower right and a highlight at the upper left, outlined.

        inside(), when given, draws more of the shape's surface: whatever it adds is cut to the shape and lies
        under the outline, so markings on the shape can never spill past its edge."""
        base, shade, hi = colours
        x0, y0, x1, y1 = shape.box
        size = min(x1 - x0, y1 - y0)
        k = depth if depth is not None else max(1.0, size * 0.09)
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, shape.d))
        parts = ['<g clip-path="url(#%s)">' % cid,
                 '<path d="%s" fill="%s"/>' % (shape.d, shade),
                 '<path d="%s" fill="%s" transform="translate(%s %s)"/>' % (shape.d, base, n(-k), n(-k))]
        if light:
            w = x1 - x0
            h = y1 - y0
            cx = x0 + w * 0.32
            cy = y0 + h * 0.28
            if radial:
                gid = self.uid("g")
                self.defs.append(
                    '<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">'
                    '<stop offset="0" stop-color="%s" stop-opacity="0.95"/>'
                    '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (gid, hi, hi))
                parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%s)"/>'
                             % (n(cx), n(cy), n(w * 0.34), n(h * 0.3), gid))
            else:
                parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" transform="rotate(-30 %s %s)"/>'
                             % (n(cx), n(cy), n(w * 0.16), n(h * 0.09), hi, n(cx), n(cy)))
        if inside is None:
            parts.append("</g>")
            self.add("".join(parts))
        else:
            self.add("".join(parts))
            inside()
            self.add("</g>")
        self.line(shape, OUTLINE, sw)

    def group(self, transform):
        self.add('<g transform="%s">' % transform)

    def end(self):
        self.add("</g>")


# ------------------------------------------------------------ letters --------
# Letters and digits are strokes in a 100-unit em with the baseline at y 0
# (cap height 80, x-height 55), drawn with round caps; nothing depends on fonts.

def _ell(cx, cy, rx, ry):
    return ellipse(cx, cy, rx, ry).d


GLYPHS = {
    "Q": ([_ell(40, -40, 34, 40), "M52 -14L80 8"], 86),
    "T": (["M4 -80H62", "M33 -80V0"], 66),
    "u": (["M8 -55V-24Q8 0 28 0Q48 0 48 -24", "M48 -55V0"], 60),
    "i": (["M8 -55V0", "M8 -86V-85"], 18),
    "l": (["M8 -86V0"], 18),
    "o": ([_ell(27, -27.5, 22, 27.5)], 56),
    "r": (["M8 -55V0", "M8 -28Q10 -55 38 -53"], 42),
    "y": (["M6 -55L27 -4", "M48 -55L24 14Q18 30 4 28"], 54),
    "e": (["M6 -27H50Q50 -55 28 -55Q6 -55 6 -27Q6 0 28 0Q42 0 49 -9"], 58),
    "s": (["M45 -47Q39 -55 26 -55Q8 -55 8 -41Q8 -29 26 -27Q46 -25 46 -13Q46 0 26 0Q12 0 5 -9"], 54),
    "a": ([_ell(27, -27.5, 21, 27.5), "M48 -55V0"], 60),
    "v": (["M4 -55L26 0L48 -55"], 52),
    "n": (["M8 -55V0", "M8 -30Q8 -55 28 -55Q48 -55 48 -32V0"], 60),
    "0": ([_ell(26, -40, 22, 40)], 52),
    "1": (["M12 -62L28 -80V0"], 44),
    "2": (["M6 -62Q8 -80 28 -80Q50 -80 50 -58Q50 -42 30 -26L6 0H52"], 58),
    "3": (["M6 -72Q14 -80 28 -80Q48 -80 48 -62Q48 -42 26 -42Q50 -42 50 -20Q50 0 26 0Q12 0 4 -10"], 56),
    "4": (["M40 0V-80L4 -24H54"], 58),
    "5": (["M48 -80H10L7 -45Q16 -52 28 -52Q50 -52 50 -26Q50 0 26 0Q12 0 4 -10"], 56),
    "6": (["M44 -77Q36 -80 28 -80Q6 -80 6 -32", _ell(28, -25, 22, 25)], 56),
    "7": (["M4 -80H50L20 0"], 54),
    "8": ([_ell(27, -61, 18, 19), _ell(27, -21, 22, 21)], 56),
    "9": ([_ell(26, -55, 22, 25), "M48 -55Q48 -8 10 -2"], 56),
    "?": (["M8 -62Q8 -80 28 -80Q48 -80 48 -62Q48 -48 28 -40V-24", "M28 -4V-3"], 56),
}


def text_width(text, spacing=10):
    return sum(GLYPHS[c][1] for c in text) + spacing * (len(text) - 1)


def glyph_paths(text, spacing=10):
    """(path d, x offset) per stroke of the text, in em units."""
    out = []
    x = 0
    for c in text:
        strokes, adv = GLYPHS[c]
        for s in strokes:
            out.append((s, x, c))
        x += adv + spacing
    return out


def draw_text(doc, text, x, y, scale, colours, weight=16, outline=6, spacing=10, shade_offset=2.5):
    """Bubbly outlined letters: an outline stroke, a shade stroke, the colour and a glint.

    colours: one (base, shade, light) triple per letter."""
    strokes = glyph_paths(text, spacing)
    starts = []
    xx = 0
    for c in text:
        starts.append(xx)
        xx += GLYPHS[c][1] + spacing
    def colour_of(offset):
        i = max(j for j, s in enumerate(starts) if s <= offset)
        return colours[i % len(colours)]
    doc.group("translate(%s %s) scale(%s)" % (n(x), n(y), n(scale)))
    cap = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    for d, off, c in strokes:
        doc.add('<path d="%s" transform="translate(%s 0)" %s stroke="%s" stroke-width="%s"/>'
                % (d, n(off), cap, OUTLINE, n(weight + 2 * outline)))
    for d, off, c in strokes:
        col = colour_of(off)
        doc.add('<path d="%s" transform="translate(%s %s)" %s stroke="%s" stroke-width="%s"/>'
                % (d, n(off + shade_offset * 0.5), n(shade_offset * 0.5), cap, col[1], n(weight)))
    for d, off, c in strokes:
        col = colour_of(off)
        doc.add('<path d="%s" transform="translate(%s %s)" %s stroke="%s" stroke-width="%s"/>'
                % (d, n(off - shade_offset * 0.5), n(-shade_offset * 0.5), cap, col[0], n(weight - shade_offset)))
    for d, off, c in strokes:
        col = colour_of(off)
        doc.add('<path d="%s" transform="translate(%s %s)" %s stroke="%s" stroke-width="%s"/>'
                % (d, n(off - weight * 0.2), n(-weight * 0.2), cap, col[2], n(weight * 0.22)))
    doc.end()


def draw_plain_text(doc, text, x, y, scale, colour, weight=16, outline=0, spacing=10, outline_colour=OUTLINE):
    """Single-colour letters, optionally with an outline stroke beneath."""
    strokes = glyph_paths(text, spacing)
    doc.group("translate(%s %s) scale(%s)" % (n(x), n(y), n(scale)))
    cap = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    if outline:
        for d, off, c in strokes:
            doc.add('<path d="%s" transform="translate(%s 0)" %s stroke="%s" stroke-width="%s"/>'
                    % (d, n(off), cap, outline_colour, n(weight + 2 * outline)))
    for d, off, c in strokes:
        doc.add('<path d="%s" transform="translate(%s 0)" %s stroke="%s" stroke-width="%s"/>'
                % (d, n(off), cap, colour, n(weight)))
    doc.end()


def rng(seed):
    return random.Random(seed)
