"""A play screen put together from the art files at the sizes and places the
game uses, so the contact sheet also shows how the art reads in play."""

import os
import random
import shutil

COLOURS = ["red", "green", "blue", "yellow", "purple", "brown"]


def image(name, x, y, w, h, extra=""):
    return '<image href="gfx/%s" x="%.2f" y="%.2f" width="%.2f" height="%.2f" preserveAspectRatio="none" %s/>' % (
        name, x, y, w, h, extra)


def write_screen(workdir, name, out, width):
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="900" viewBox="0 0 %d 900">\n'
           % (width, width) + "\n".join(out) + "\n</svg>\n")
    path = os.path.join(workdir, name + ".svg")
    with open(path, "w") as f:
        f.write(svg)
    return path


def patient(out, colour, cx, cy, health):
    out.append(image("patient_shadow.png", cx - 30.8, cy - 30.8, 61.6, 61.6))
    out.append(image("patient_%s.svg" % colour, cx - 30.8, cy - 30.8, 61.6, 61.6))
    out.append(image("heart_%d.svg" % health, cx - 16.5, cy - 49.5, 33, 33))


def ward_icons(out, cx, cy, beds, cures):
    for i in range(beds):
        out.append(image("capacity.svg", cx - 44 + 44 * i - 17.6, cy + 3.9 - 17.6, 35.2, 35.2))
    lefts = []
    for i in range(cures):
        off = 26 if i > 4 else 13 if i > 1 else 0
        lefts.append(off + 11 * i - 11)
    width = (max(lefts) + 22 - min(lefts)) if lefts else 0
    x0 = 11 - width / 2
    for i, left in enumerate(lefts):
        out.append(image("cure.svg", cx + x0 + left, cy + 37 - 11, 22, 22))


def build(gfx, workdir):
    os.makedirs(workdir, exist_ok=True)
    dst = os.path.join(workdir, "gfx")
    if os.path.isdir(dst):
        shutil.rmtree(dst)
    shutil.copytree(gfx, dst)
    r = random.Random(5)
    out = []
    ox, oy = 600, 450  # design-area origin at its centre
    bx, by = ox - 152.5, oy  # board centre
    out.append(image("background.svg", 0, 0, 1200, 900))
    for y in range(5):
        for x in range(5):
            tx, ty = bx - 437.5 + 175 * x, by - 437.5 + 175 * y
            red = int((5 - y) / 5 * 5 + r.random() * 10)
            colour = 0x538738 + red * 0x10000 + int(r.random() * 4) * 0x100 + int(r.random() * 4)
            out.append('<rect x="%.2f" y="%.2f" width="175" height="175" fill="#%06X"/>' % (tx, ty, colour))
            if r.random() < 0.3:
                out.append(image("empty_%d.svg" % int(r.random() * 5), tx + 17.5, ty + 17.5, 140, 140))
    out.append(image("queue.svg", bx + 372.45, by - 437.5, 176, 481.5))
    out.append(image("edge.png", bx - 447.5, by - 450, 1200, 900))
    found = [(1, 1), (2, 1), (3, 1), (1, 2), (2, 2), (3, 2), (1, 3), (2, 3), (3, 3)]
    for x, y in found:
        tx, ty = bx - 437.5 + 175 * x, by - 437.5 + 175 * y
        out.append(image("foundation.svg", tx - 4.375, ty - 4.375, 183.75, 183.75 * 240 / 210))
    for x in (1, 2, 3):  # horizontal hallways on the grid line y = 2 and 3
        for gy in (2, 3):
            cx, cy = bx - 437.5 + 175 * x + 87.5, by - 437.5 + 175 * gy
            out.append(image("hallway_floor.svg", cx - 105, cy + 17.5, 210, 14))
    for gx in (2, 3):
        cx, cy = bx - 437.5 + 175 * gx, by - 437.5 + 175 * 2 + 87.5
        out.append(image("hallway_floor.svg", cx - 17.5, cy + 105, 35, 14))
    for x in (1, 2, 3):
        for gy in (2, 3):
            cx, cy = bx - 437.5 + 175 * x + 87.5, by - 437.5 + 175 * gy
            out.append(image("hallway_h.svg", cx - 105, cy - 17.5, 210, 35))
    for gx in (2, 3):
        cx, cy = bx - 437.5 + 175 * gx, by - 437.5 + 175 * 2 + 87.5
        out.append(image("hallway_v.svg", cx - 17.5, cy - 105, 35, 210))

    def cell(x, y):
        return bx - 437.5 + 175 * x + 87.5, by - 437.5 + 175 * y + 87.5

    rooms = {(2, 2): "lobby.svg", (1, 2): "ward_red.svg", (3, 2): "ward_purple.svg", (2, 1): "ward_green.svg",
             (2, 3): "booster_curerate.svg", (1, 1): "booster_waiting.svg", (0, 4): "obstruction_3.svg",
             (4, 0): "obstruction_1.svg", (1, 3): "ward_yellow.svg", (3, 3): "ward_blue.svg",
             (3, 1): "ward_brown.svg"}
    for (x, y), name in rooms.items():
        cx, cy = cell(x, y)
        out.append(image(name, cx - 70, cy - 70, 140, 140))
        if name == "booster_curerate.svg":
            out.append(image("area_adjacent.svg", cx - 70, cy - 70, 140, 140))
    for (x, y), beds, cures, pats in (((1, 2), 3, 4, ["red", "red"]), ((3, 2), 2, 8, ["purple"]),
                                      ((2, 1), 1, 2, ["green"]), ((1, 3), 2, 3, ["yellow", "yellow"]),
                                      ((3, 3), 3, 1, ["blue", "blue", "blue"]), ((3, 1), 2, 5, ["brown"])):
        cx, cy = cell(x, y)
        ward_icons(out, cx, cy, beds, cures)
        for i, c in enumerate(pats):
            patient(out, c, cx - 44 + 44 * i, cy - 18.1, 1 + (x * 3 + y + i) % 9)
    lx, ly = cell(2, 2)
    for gx in (-35, 35):
        out.append(image("barcap.svg", lx + gx - 21.875, ly + 5 - 1, 43.75, 43.75))
        fill = "#5ED324" if gx < 0 else "#F82929"
        empty = "#3D5F2C" if gx < 0 else "#3A1F1F"
        out.append('<rect x="%.2f" y="%.2f" width="28.875" height="52.5" fill="%s"/>' % (lx + gx - 14.44, ly + 5 - 26.25, empty))
        out.append('<rect x="%.2f" y="%.2f" width="28.875" height="20" fill="%s"/>' % (lx + gx - 14.44, ly + 5 + 6.25, fill))
        out.append(image("barcap.svg", lx + gx - 21.875, ly + 5 - 69, 43.75, 43.75))
    qx, qy = bx + 491.25, by
    for k in range(9):
        patient(out, COLOURS[(k * 5) % 6], qx + (26.4 if k % 2 else 0), qy - 33 * k, 2 + k % 7)
    out.append(image("patient_drain.svg", qx + 26.4 - 30.8, qy - 33 - 33 - 30.8, 61.6, 61.6, 'opacity="0.8"'))
    out.append(image("patient_wait.svg", qx - 30.8, qy - 66 - 30.8, 61.6, 61.6))
    out.append(image("patient_glow.png", qx - 30.8, qy - 132 - 30.8, 61.6, 61.6, 'opacity="0.8"'))
    # The hand at the right edge.
    hx, hy = 600 - 178.75 - 5 + 85 + ox, -370 + oy
    out.append(image("tableau.svg", hx - 85, hy - 75, 178.75, 812.5))
    hand = ["ward_yellow.svg", "ward_red.svg", "ward_blue.svg", "booster_supercure.svg", "booster_capacity.svg",
            "booster_deathcap.svg"]
    for i, name in enumerate(hand):
        cx, cy = hx + (8.75 if i % 2 else 0), hy + 132.5 * i
        out.append(image(name, cx - 70, cy - 70, 140, 140))
        if name == "booster_capacity.svg":
            out.append(image("area_row.svg", cx - 70, cy - 70, 140, 140))
            out.append(image("area_column.svg", cx - 70, cy - 70, 140, 140))
        if name == "booster_supercure.svg":
            out.append(image("area_diagonal.svg", cx - 70, cy - 70, 140, 140))
    X = ox + 315
    for i, name in enumerate(["action_cure_emboss.svg", "action_hallway_emboss.svg"]):
        out.append(image(name, X, oy + 80 + 95 * i, 80, 80))
    out.append(image("action_cure.svg", X + 30, oy + 80 + 20, 80, 80))
    out.append(image("action_hallway.svg", X, oy + 175, 80, 80))
    out.append(image("action_draw.svg", X, oy + 270, 80, 80))
    out.append(image("menu.svg", ox + 521.25, oy + 371.25, 70, 70))
    px = ox + 512.5 - 205
    out.append('<rect x="%.2f" y="%.2f" width="205" height="45" rx="5" fill="#101010" fill-opacity="0.5"/>' % (px - 2.5, oy + 406.25 - 22.5))
    for i, p in enumerate(["action", "heal", "move", "sick", "new"]):
        out.append(image("phase_%s.svg" % p, px + 40 * i, oy + 406.25 - 17.5, 35, 35,
                         'opacity="%s"' % ("1" if i == 1 else "0.3")))
    return write_screen(workdir, "play", out, 1200)


def build_menu(gfx, workdir):
    """The main menu at design size (the copied art of build() is reused)."""
    out = [image("background.svg", 0, 0, 1200, 900)]
    out.append(image("logo_large.svg", 600 - 420, 50, 840, 280))
    out.append(image("menu_play.svg", 600 - 143, 495 - 143, 286, 286))
    for x, name in ((-200, "menu_random_locked"), (0, "menu_help"), (200, "menu_options")):
        out.append(image(name + ".svg", 600 + x - 65, 750 - 65, 130, 130))
    out.append(image("menu_about.svg", 50 - 30, 50 - 30, 60, 60))
    out.append(image("menu_exit.svg", 1150 - 30, 50 - 30, 60, 60))
    out.append('<rect x="1080" y="876" width="116" height="20" fill="#FFFFFF" fill-opacity="0.7"/>')
    return write_screen(workdir, "menu", out, 1200)


def build_levels(gfx, workdir):
    """The first island of the level select and the about panel, side by side."""
    out = [image("sea.svg", 0, 0, 1200, 900)]
    # The map picture at 1200 wide, showing island 0 (its band starts at 90).
    out.append('<image href="gfx/level_select_background.png" x="0" y="-90" width="1200" height="8280"/>')
    nodes = [(-420, 120, "level_tut_done"), (-300, -60, "level_tut_done"), (-120, -150, "level_lvl_done"),
             (60, -60, "level_tut_normal"), (220, 40, "level_lvl_locked"), (360, 150, "level_tut_locked")]
    pts = " ".join("%d,%d" % (x + 600, y + 450) for x, y, _ in nodes) + " 1020,780"
    out.append('<polyline points="%s" fill="none" stroke="#A00000" stroke-width="8"/>' % pts)
    for x, y, name in nodes:
        out.append(image(name + ".svg", x + 600 - 35, y + 450 - 35, 70, 70))
    out.append(image("level_arrow_locked.svg", 1020 - 35, 780 - 35, 70, 70))
    out.append(image("level_arrow_reversed.svg", 180 - 35, 80 - 35, 70, 70))
    out.append(image("level_arrow_normal.svg", 1020 - 35, 660 - 35, 70, 70))
    out.append(image("menu_exit.svg", 1120, 20, 60, 60))
    # The about panel on the right half, at half size.
    out.append('<g transform="translate(1200 0) scale(0.5)">')
    out.append(image("background.svg", 0, 0, 1200, 900))
    out.append('<rect x="195" y="45" width="810" height="810" rx="10" fill="#EDEDED"/>')
    out.append(image("logo_maker.svg", 600 - 300, 450 - 200, 600, 400))
    for y, name in ((0, "facebook.png"), (-75, "web.png"), (75, "twitter.png")):
        out.append(image(name, 600 + 355, 450 + y, 70, 70))
    out.append(image("menu_exit.svg", 1120, 20, 60, 60))
    out.append("</g>")
    return write_screen(workdir, "levels", out, 1800)
