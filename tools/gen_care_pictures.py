#!/usr/bin/env python3
"""Paints the stable's pictures: the care actions' button icons and help pictures, the sparkles,
puffs, drops and hearts of their effects, and the mud that lies on an ungroomed coat.

Built with the same shapes and palette as the menus' pictures (gen_pictures.py), so they can be
regenerated and a rerun writes the same bytes:

    tools/gen_care_pictures.py [OUTPUT_DIR]      (default: content/textures/stable)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_pictures import (BARN, BARN_DARK, CHOCOLATE, CREAM, MEADOW, MEADOW_DARK, SKIN, SKIN_DARK,  # noqa: E402
                          SKY, STONE, WHEAT, WHITE, WOOD, Canvas, darker)

RUBBER = (205, 62, 48)
BRISTLE = (52, 40, 34)
FIBRE = (214, 170, 92)
METAL = (176, 182, 190)
SPONGE = (246, 196, 52)
HOSE = (48, 132, 58)
NOZZLE = (236, 160, 32)
HANDLE = (48, 96, 190)
OIL = (66, 40, 22)
ENAMEL = (60, 120, 190)
OATS = (222, 186, 124)
CARROT = (238, 118, 32)
LEAF = (72, 150, 60)
WATER = (120, 184, 230)
MUD = (104, 74, 46)
PINK = (236, 96, 132)


class Picture(Canvas):
    """A canvas of any width and height."""

    def __init__(self, w, h):
        super().__init__(1)
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]


def heart(c, cx, cy, s, color):
    c.circle(cx - s * 0.5, cy - s * 0.15, s * 0.55, color)
    c.circle(cx + s * 0.5, cy - s * 0.15, s * 0.55, color)
    c.polygon([(cx - s * 1.02, cy), (cx + s * 1.02, cy), (cx, cy + s * 1.15)], color)


def drop(c, cx, cy, s, color):
    c.circle(cx, cy + s * 0.35, s * 0.6, color)
    c.polygon([(cx - s * 0.52, cy + s * 0.1), (cx + s * 0.52, cy + s * 0.1), (cx, cy - s * 0.9)], color)


def star(c, cx, cy, r, color, points=4, inner=0.28):
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points - math.pi / 2
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    c.polygon(pts, color)


# ---------------------------------------------------------------- tool icons (128 x 128)
# y grows downwards in the canvas, as in the menus' pictures.

def tool_curry(c, x=64, y=64, k=1.0):
    c.ellipse(x, y, 46 * k, 34 * k, darker(RUBBER, 0.75))
    c.ellipse(x, y - 2 * k, 44 * k, 32 * k, RUBBER)
    for r in (34, 24, 14):
        c.ring(x, y - 2 * k, r * k, 4 * k, darker(RUBBER, 0.7))
    c.box(x - 30 * k, y - 44 * k, x + 30 * k, y - 32 * k, WOOD, radius=5 * k)


def tool_bodybrush(c, x=64, y=64, k=1.0):
    c.ellipse(x, y + 10 * k, 50 * k, 22 * k, BRISTLE)
    c.ellipse(x, y - 2 * k, 48 * k, 20 * k, WOOD)
    c.ellipse(x - 10 * k, y - 8 * k, 24 * k, 6 * k, (170, 118, 64), 0.6)
    c.box(x - 40 * k, y - 30 * k, x + 40 * k, y - 20 * k, (122, 74, 40), radius=4 * k)


def tool_comb(c, x=64, y=64, k=1.0):
    c.box(x - 48 * k, y - 26 * k, x + 48 * k, y - 10 * k, METAL, radius=5 * k)
    for i in range(13):
        tx = x - 42 * k + i * 7 * k
        c.box(tx, y - 12 * k, tx + 3.4 * k, y + 30 * k, METAL, radius=1.5 * k)
    c.box(x + 28 * k, y - 30 * k, x + 56 * k, y - 6 * k, HANDLE, radius=6 * k)


def tool_dandy(c, x=64, y=64, k=1.0):
    c.box(x - 50 * k, y - 24 * k, x + 50 * k, y - 2 * k, WOOD, radius=7 * k)
    for i in range(11):
        fx = x - 46 * k + i * 9 * k
        c.stroke(fx, y, fx + (i - 5) * 0.6 * k, y + 30 * k, 6 * k, FIBRE)


def tool_sponge(c, x=64, y=64, k=1.0):
    c.box(x - 40 * k, y - 26 * k, x + 40 * k, y + 26 * k, SPONGE, radius=16 * k)
    for (dx, dy, r) in ((-20, -8, 5), (6, -14, 4), (22, 6, 6), (-6, 12, 4), (-24, 14, 3), (14, 18, 3)):
        c.circle(x + dx * k, y + dy * k, r * k, darker(SPONGE, 0.8))
    for (dx, dy, r) in ((-30, -34, 10), (-12, -40, 7), (10, -36, 11), (30, -30, 8)):
        c.circle(x + dx * k, y + dy * k, r * k, WHITE)
        c.ring(x + dx * k, y + dy * k, r * k, 1.6 * k, (190, 214, 236))


def tool_hose(c, x=64, y=64, k=1.0):
    c.stroke(x - 50 * k, y + 40 * k, x - 14 * k, y + 14 * k, 12 * k, HOSE)
    c.box(x - 18 * k, y - 4 * k, x + 26 * k, y + 10 * k, NOZZLE, radius=6 * k)
    c.box(x - 18 * k, y + 4 * k, x - 4 * k, y + 30 * k, NOZZLE, radius=5 * k)
    c.box(x + 22 * k, y - 2 * k, x + 32 * k, y + 8 * k, CHOCOLATE, radius=2 * k)
    for i, (dx, dy) in enumerate(((44, -14), (52, 0), (46, 14), (58, -24), (60, 14))):
        drop(c, x + dx * k, y + dy * k, (5 + i % 2) * k, WATER)


def tool_hoofpick(c, x=64, y=64, k=1.0):
    c.ring(x + 20 * k, y - 28 * k, 14 * k, 6 * k, METAL, 180, 330)
    c.stroke(x + 6 * k, y - 26 * k, x - 4 * k, y - 4 * k, 6 * k, METAL)
    c.stroke(x - 4 * k, y - 4 * k, x - 34 * k, y + 40 * k, 16 * k, HANDLE)


def tool_oil(c, x=64, y=64, k=1.0):
    c.box(x - 50 * k, y + 2 * k, x - 8 * k, y + 44 * k, (40, 90, 60), radius=6 * k)
    c.box(x - 48 * k, y - 4 * k, x - 10 * k, y + 6 * k, METAL, radius=3 * k)
    c.box(x - 42 * k, y + 16 * k, x - 16 * k, y + 32 * k, CREAM, radius=3 * k)
    c.stroke(x + 40 * k, y - 40 * k, x + 10 * k, y + 6 * k, 9 * k, WOOD)
    c.box(x + 2 * k, y + 2 * k, x + 22 * k, y + 14 * k, METAL, radius=2 * k)
    c.polygon([(x + 2 * k, y + 12 * k), (x + 22 * k, y + 12 * k), (x + 16 * k, y + 34 * k), (x + 6 * k, y + 34 * k)], OIL)


def tool_feed(c, x=64, y=64, k=1.0):
    c.ellipse(x, y - 2 * k, 50 * k, 16 * k, OATS)
    for (dx, dy, a) in ((-26, -10, -0.5), (6, -14, 0.3), (24, -4, -0.2)):
        ex, ey = x + dx * k + math.cos(a) * 26 * k, y + dy * k + math.sin(a) * 26 * k - 6 * k
        c.stroke(x + dx * k, y + dy * k, ex, ey, 9 * k, CARROT)
        c.circle(x + dx * k - 3 * k, y + dy * k + 2 * k, 6 * k, LEAF)
    c.polygon([(x - 54 * k, y), (x + 54 * k, y), (x + 38 * k, y + 36 * k), (x - 38 * k, y + 36 * k)], ENAMEL)
    c.box(x - 56 * k, y - 3 * k, x + 56 * k, y + 5 * k, darker(ENAMEL, 0.8), radius=4 * k)


def tool_drink(c, x=64, y=64, k=1.0):
    pts = [(x - 40 * k, y - 30 * k), (x + 10 * k, y - 50 * k), (x + 30 * k, y + 0 * k), (x - 14 * k, y + 20 * k)]
    c.polygon(pts, METAL)
    c.ellipse(x - 16 * k, y - 40 * k, 24 * k, 10 * k, WATER)
    for i in range(5):
        drop(c, x - 40 * k + i * 3 * k, y - 18 * k + i * 13 * k, 6 * k, WATER)
    c.box(x - 30 * k, y + 36 * k, x + 50 * k, y + 56 * k, WOOD, radius=5 * k)
    c.box(x - 26 * k, y + 34 * k, x + 46 * k, y + 40 * k, WATER, radius=3 * k)


def tool_fork(c, x=64, y=64, k=1.0):
    c.stroke(x + 20 * k, y - 4 * k, x + 52 * k, y + 50 * k, 9 * k, WOOD)
    c.box(x - 22 * k, y - 14 * k, x + 26 * k, y - 6 * k, METAL, radius=3 * k)
    for i in range(4):
        tx = x - 18 * k + i * 14 * k
        c.stroke(tx, y - 10 * k, tx - 6 * k, y - 54 * k, 5 * k, METAL)
    for (dx, dy, a) in ((-30, -30, 0.4), (-10, -40, -0.3), (8, -28, 0.7), (-20, -20, -0.8), (14, -44, 0.1)):
        c.stroke(x + dx * k, y + dy * k, x + dx * k + math.cos(a) * 24 * k, y + dy * k + math.sin(a) * 24 * k, 4 * k, FIBRE)


def tool_hand(c, x=64, y=64, k=1.0):
    c.box(x - 24 * k, y - 10 * k, x + 20 * k, y + 30 * k, SKIN, radius=14 * k)
    for i, (dx, h) in enumerate(((-18, 38), (-6, 46), (6, 44), (17, 34))):
        c.box(x + dx * k - 5.5 * k, y - h * k, x + dx * k + 5.5 * k, y + 4 * k, SKIN, radius=5.5 * k)
    c.stroke(x + 18 * k, y + 12 * k, x + 38 * k, y - 8 * k, 11 * k, SKIN)
    c.box(x - 26 * k, y + 26 * k, x + 22 * k, y + 52 * k, BARN, radius=6 * k)
    heart(c, x + 36 * k, y - 38 * k, 12 * k, PINK)


TOOLS = {
    "Groom": tool_curry, "Card": tool_bodybrush, "Comb": tool_comb, "Brush": tool_dandy,
    "Wash": tool_sponge, "Water": tool_hose, "ScratchFeet": tool_hoofpick, "FatFeet": tool_oil,
    "Feed": tool_feed, "Drink": tool_drink, "Clean": tool_fork, "Stroke": tool_hand,
}


def icon_lock():
    """The padlock over a care action the player has not reached yet."""
    c = Canvas(128)
    c.ring(64, 50, 24, 12, darker(STONE, 0.8), 180, 360)
    c.box(26, 50, 102, 112, darker(WHEAT, 0.75), radius=14)
    c.box(30, 54, 98, 106, WHEAT, radius=11)
    c.circle(64, 74, 9, CHOCOLATE)
    c.box(60, 76, 68, 96, CHOCOLATE, radius=3)
    return c


def icon(draw):
    c = Canvas(128)
    draw(c)
    return c


# ---------------------------------------------------------------- help pictures (420 x 240)

def horse(c, ox, oy, k, coat, dark):
    """A horse standing side on, facing left; (ox, oy) its middle under the belly."""
    def P(x, y):
        return (ox + x * k, oy + y * k)
    # legs
    for lx in (-52, -36, 40, 56):
        c.box(*P(lx - 7, -4), *P(lx + 7, 62), dark, radius=5 * k)
        c.box(*P(lx - 8, 56), *P(lx + 9, 66), CHOCOLATE, radius=3 * k)
    c.ellipse(*P(0, -22), 78 * k, 36 * k, coat)
    c.polygon([P(-56, -36), P(-78, -92), P(-58, -104), P(-30, -44)], coat)
    c.ellipse(*P(-84, -98), 24 * k, 15 * k, coat)
    c.ellipse(*P(-100, -92), 12 * k, 10 * k, coat)
    c.polygon([P(-72, -112), P(-66, -128), P(-60, -110)], coat)
    c.circle(*P(-84, -102), 3 * k, CHOCOLATE)
    c.stroke(*P(-58, -106), *P(-34, -52), 10 * k, dark)
    c.stroke(*P(76, -38), *P(92, 10), 9 * k, dark)
    c.stroke(*P(80, -36), *P(84, 20), 7 * k, dark)


def help_picture(zone, tool, surface=None):
    """The horse with the part to rub glowing, the tool there and a to-and-fro arrow."""
    c = Picture(420, 240)
    c.box(0, 0, 420, 240, (238, 222, 190), radius=22)
    c.box(0, 178, 420, 240, (214, 188, 140), radius=22)
    c.box(0, 178, 420, 200, (214, 188, 140))
    if surface:
        surface(c)
    horse(c, 220, 128, 1.0, (170, 116, 70), (128, 84, 50))
    zx, zy, rx, ry = zone
    c.ellipse(zx, zy, rx + 10, ry + 10, (255, 236, 120), 0.35)
    c.ellipse(zx, zy, rx, ry, (255, 236, 120), 0.5)
    c.ring(zx, zy, max(rx, ry) + 6, 3, WHITE)
    # the to-and-fro movement
    ax, ay = zx - rx - 20, zy - ry - 26
    c.stroke(ax, ay, ax + 2 * rx + 40, ay, 6, BARN)
    c.polygon([(ax - 12, ay), (ax + 4, ay - 10), (ax + 4, ay + 10)], BARN)
    c.polygon([(ax + 2 * rx + 52, ay), (ax + 2 * rx + 36, ay - 10), (ax + 2 * rx + 36, ay + 10)], BARN)
    tool(c, zx + 6, zy + 4, 0.55)
    return c


def trough(c):
    c.box(28, 150, 110, 196, METAL, radius=8)
    c.box(32, 152, 106, 162, WATER, radius=4)


def manger(c):
    c.box(20, 112, 110, 150, WOOD, radius=6)
    c.ellipse(64, 114, 40, 10, OATS)


def bedding(c):
    for i in range(26):
        x = 250 + (i * 37) % 160
        y = 196 + (i * 13) % 26
        c.stroke(x, y, x + 18, y - 4 + (i % 3) * 3, 3, MUD if i % 2 else FIBRE)


HELP = {
    "Groom": ((216, 104, 46, 26), tool_curry, None),
    "Card": ((236, 100, 44, 24), tool_bodybrush, None),
    "Comb": ((150, 58, 22, 30), tool_comb, None),
    "Brush": ((210, 110, 48, 28), tool_dandy, None),
    "Wash": ((236, 104, 46, 26), tool_sponge, None),
    "Water": ((176, 172, 22, 24), tool_hose, None),
    "ScratchFeet": ((172, 192, 16, 10), tool_hoofpick, None),
    "FatFeet": ((172, 192, 16, 10), tool_oil, None),
    "Feed": ((66, 124, 34, 16), tool_feed, manger),
    "Drink": ((68, 162, 36, 14), tool_drink, trough),
    "Clean": ((330, 206, 62, 14), tool_fork, bedding),
    "Stroke": ((150, 68, 22, 30), tool_hand, None),
}


# ---------------------------------------------------------------- effect particles (64 x 64)

def fx_puff(color):
    c = Canvas(64)
    for r, a in ((30, 0.18), (24, 0.25), (18, 0.35), (11, 0.45)):
        c.circle(32, 32, r, color, a)
    return c


def fx_bubble():
    c = Canvas(64)
    c.circle(32, 32, 28, (220, 236, 255), 0.25)
    c.ring(32, 32, 27, 3.5, WHITE)
    c.ellipse(22, 22, 8, 5, WHITE, 0.9)
    return c


def fx_drop():
    c = Canvas(64)
    drop(c, 32, 34, 22, (150, 200, 240))
    c.ellipse(26, 38, 5, 7, WHITE, 0.8)
    return c


def fx_grain():
    c = Canvas(64)
    c.ellipse(32, 32, 22, 13, OATS)
    c.ellipse(28, 28, 10, 4, (244, 222, 170), 0.8)
    return c


def fx_straw():
    c = Canvas(64)
    c.stroke(8, 50, 56, 14, 7, FIBRE)
    c.stroke(10, 48, 54, 16, 2.5, (246, 220, 150))
    return c


def fx_heart():
    c = Canvas(64)
    heart(c, 32, 30, 20, (236, 80, 120))
    c.ellipse(22, 24, 6, 4, (255, 200, 214), 0.9)
    return c


def fx_sparkle():
    c = Canvas(64)
    c.circle(32, 32, 14, WHITE, 0.35)
    star(c, 32, 32, 30, WHITE, points=4, inner=0.18)
    return c


def fx_crumb():
    c = Canvas(64)
    c.ellipse(32, 32, 20, 16, (86, 60, 36))
    c.ellipse(40, 38, 12, 9, (66, 44, 26))
    return c


# ---------------------------------------------------------------- the coat's mud (256 x 256, tiles)

def hash01(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 144665) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, period, seed):
    """Smooth noise that repeats every `period` cells."""
    xi, yi = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - xi, y - yi
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    def v(i, j):
        return hash01(i % period, j % period, seed)
    a = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx
    b = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx
    return a + (b - a) * sy


def coat_mud():
    size = 256
    c = Canvas(size)
    for y in range(size):
        for x in range(size):
            n = 0.0
            amp, total = 1.0, 0.0
            for o, cells in enumerate((8, 16, 32, 64)):
                n += amp * value_noise(x * cells / size, y * cells / size, cells, 7 + o)
                total += amp
                amp *= 0.5
            n /= total
            # Splashes: the noise above a threshold, soft at their rims, and a thin haze of dust.
            splash = max(0.0, min(1.0, (n - 0.58) * 8.0))
            dust = 0.18 + 0.12 * value_noise(x * 24 / size, y * 24 / size, 24, 21)
            a = max(splash, dust)
            shade = 0.8 + 0.3 * value_noise(x * 16 / size, y * 16 / size, 16, 33)
            c.px[y * size + x] = [min(1.0, MUD[0] / 255 * shade), min(1.0, MUD[1] / 255 * shade),
                                  min(1.0, MUD[2] / 255 * shade), a]
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "stable")
    os.makedirs(out, exist_ok=True)
    pictures = {}
    for name, draw in TOOLS.items():
        pictures["icon_" + name.lower()] = icon(draw)
    pictures["icon_lock"] = icon_lock()
    for name, (zone, tool, surface) in HELP.items():
        pictures["help_" + name.lower()] = help_picture(zone, tool, surface)
    pictures.update({
        "fx_dust": fx_puff((190, 160, 120)),
        "fx_steam": fx_puff((250, 250, 250)),
        "fx_bubble": fx_bubble(),
        "fx_drop": fx_drop(),
        "fx_grain": fx_grain(),
        "fx_straw": fx_straw(),
        "fx_heart": fx_heart(),
        "fx_sparkle": fx_sparkle(),
        "fx_crumb": fx_crumb(),
        "coat_mud": coat_mud(),
    })
    for name, canvas in pictures.items():
        canvas.write(os.path.join(out, name + ".png"))
    print(f"wrote {len(pictures)} pictures to {out}")


if __name__ == "__main__":
    main()
