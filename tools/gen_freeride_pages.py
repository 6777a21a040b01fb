#!/usr/bin/env python3
"""The free-ride carousel's pages: one painted view of every landscape, from a palette table.

    tools/gen_freeride_pages.py DIR    writes DIR/<scene>.png for every landscape below

The same table paints every page, so the pages look like one set; every run writes the same bytes.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_pictures as gp  # noqa: E402

W, H = 400, 240

# scene: sky top, sky bottom, far land, near land, ground, accent, features, sun (None: moon)
LANDSCAPES = {
    "Freeride": dict(sky=((120, 182, 236), (214, 236, 246)), far=(128, 170, 112), near=(104, 158, 78),
                     ground=(120, 176, 84), path=(206, 174, 122), features=["oaks", "fence", "farm"],
                     sun=(255, 238, 170)),
    "FreerideBeach": dict(sky=((96, 170, 232), (226, 240, 250)), far=(64, 146, 196), near=(232, 212, 160),
                          ground=(238, 220, 170), path=(212, 190, 140), features=["sea", "pier", "dunes", "palms"],
                          sun=(255, 244, 190)),
    "FreerideWestern": dict(sky=((118, 168, 220), (244, 214, 170)), far=(186, 96, 64), near=(200, 120, 76),
                            ground=(214, 160, 104), path=(190, 136, 90), features=["mesas", "cacti", "ranch"],
                            sun=(255, 226, 150)),
    "FreerideWinter_Large": dict(sky=((150, 184, 222), (232, 240, 248)), far=(206, 220, 236), near=(236, 242, 248),
                                 ground=(244, 248, 252), path=(214, 222, 232), features=["ice", "snowpines", "cabin"],
                                 sun=(255, 246, 220)),
    "Freeride_Mountain": dict(sky=((100, 164, 228), (210, 232, 246)), far=(132, 142, 160), near=(112, 160, 90),
                              ground=(128, 178, 92), path=(190, 168, 124), features=["peaks", "waterfall", "pines"],
                              sun=(255, 240, 180)),
    "Freeride_Desert": dict(sky=((110, 170, 226), (250, 228, 184)), far=(226, 184, 120), near=(236, 200, 134),
                            ground=(240, 210, 146), path=(220, 186, 124), features=["dunes", "oasis", "ruins"],
                            sun=(255, 236, 160)),
    "Freeride_Free": dict(sky=((128, 190, 240), (222, 240, 250)), far=(150, 190, 120), near=(130, 186, 96),
                          ground=(140, 196, 100), path=(200, 176, 120), features=["flowers", "oaks"],
                          sun=(255, 240, 170)),
    "_lvl_halloween": dict(sky=((24, 26, 58), (72, 60, 96)), far=(40, 44, 66), near=(46, 56, 52),
                           ground=(52, 64, 52), path=(96, 84, 70), features=["pumpkins", "bare", "graves"],
                           sun=None),
}

GREEN_DARK = (70, 120, 60)
WOOD = (120, 84, 56)
WHITE = (250, 250, 246)


def band(c, y, amp, freq, phase, color, rnd):
    """A rolling horizon from y down to the bottom."""
    pts = [(0, H)]
    for i in range(0, W + 20, 20):
        pts.append((i, y + amp * math.sin(i * freq + phase) + rnd.uniform(-2, 2)))
    pts.append((W, H))
    c.polygon(pts, color)


def oak(c, x, y, s):
    c.box(x - s * 0.08, y - s * 0.2, x + s * 0.08, y + s * 0.3, WOOD)
    c.circle(x, y - s * 0.4, s * 0.4, GREEN_DARK)
    c.circle(x - s * 0.25, y - s * 0.2, s * 0.28, (84, 140, 70))
    c.circle(x + s * 0.25, y - s * 0.22, s * 0.3, (78, 132, 64))


def pine(c, x, y, s, color, snow=False):
    c.box(x - s * 0.05, y - s * 0.1, x + s * 0.05, y + s * 0.15, WOOD)
    for k in range(3):
        top = y - s * (1.0 - k * 0.25)
        half = s * (0.22 + k * 0.1)
        c.polygon([(x, top), (x + half, top + s * 0.45), (x - half, top + s * 0.45)], color)
        if snow:
            c.polygon([(x, top), (x + half * 0.5, top + s * 0.18), (x - half * 0.5, top + s * 0.18)], WHITE)


def palm(c, x, y, s):
    for k in range(8):
        t = k / 7
        c.circle(x + t * s * 0.25, y - t * s, s * 0.05, (150, 112, 70))
    tx, ty = x + s * 0.25, y - s
    for a in (-150, -120, -60, -30, -90, 200, 20):
        r = math.radians(a)
        c.stroke(tx, ty, tx + math.cos(r) * s * 0.45, ty + math.sin(r) * s * 0.3 + s * 0.12, s * 0.08, (70, 140, 64))


def cactus(c, x, y, s):
    col = (76, 134, 74)
    c.box(x - s * 0.09, y - s, x + s * 0.09, y, col, radius=s * 0.09)
    c.box(x - s * 0.35, y - s * 0.62, x - s * 0.2, y - s * 0.3, col, radius=s * 0.07)
    c.box(x - s * 0.35, y - s * 0.36, x - s * 0.05, y - s * 0.26, col, radius=s * 0.05)
    c.box(x + s * 0.2, y - s * 0.78, x + s * 0.34, y - s * 0.45, col, radius=s * 0.07)
    c.box(x + s * 0.05, y - s * 0.52, x + s * 0.34, y - s * 0.42, col, radius=s * 0.05)


def house(c, x, y, s, wall, roof):
    c.box(x - s * 0.5, y - s * 0.5, x + s * 0.5, y, wall)
    c.polygon([(x - s * 0.62, y - s * 0.48), (x, y - s * 0.95), (x + s * 0.62, y - s * 0.48)], roof)
    c.box(x - s * 0.1, y - s * 0.3, x + s * 0.1, y, gp.darker(wall, 0.6))


def features(c, name, p, rnd):
    for f in p["features"]:
        if f == "oaks":
            for x, y, s in ((50, 150, 46), (330, 140, 54), (270, 158, 30), (110, 136, 26)):
                oak(c, x, y, s)
        elif f == "fence":
            for i in range(9):
                x = 20 + i * 26
                c.box(x, 176, x + 4, 196, WOOD)
            c.box(20, 181, 232, 184, WOOD)
            c.box(20, 189, 232, 192, WOOD)
        elif f == "farm":
            house(c, 214, 132, 40, (190, 70, 56), (120, 60, 48))
        elif f == "sea":
            c.box(0, 118, W, 150, p["far"])
            for i in range(14):
                x = rnd.uniform(0, W)
                c.stroke(x, 130 + rnd.uniform(0, 16), x + 14, 130 + rnd.uniform(0, 16), 1.6, (220, 240, 250))
            c.stroke(0, 150, W, 150, 3.2, WHITE)
        elif f == "pier":
            c.box(250, 124, 400, 132, WOOD)
            for i in range(6):
                c.box(258 + i * 24, 130, 262 + i * 24, 146, gp.darker(WOOD, 0.8))
        elif f == "dunes":
            c.ellipse(80, 196, 150, 40, gp.darker(p["near"], 0.94))
            c.ellipse(330, 204, 130, 36, gp.darker(p["near"], 0.9))
        elif f == "palms":
            palm(c, 60, 186, 70)
            palm(c, 120, 176, 50)
        elif f == "mesas":
            for x0, x1, top in ((20, 130, 70), (230, 340, 86), (330, 400, 104)):
                c.polygon([(x0, 140), (x0 + 12, top), (x1 - 12, top), (x1, 140)], p["far"])
                c.box(x0 + 12, top, x1 - 12, top + 6, gp.darker(p["far"], 0.8))
        elif f == "cacti":
            cactus(c, 80, 200, 50)
            cactus(c, 320, 190, 40)
            cactus(c, 190, 168, 22)
        elif f == "ranch":
            house(c, 250, 156, 36, (168, 110, 72), (110, 70, 52))
        elif f == "ice":
            c.ellipse(260, 176, 110, 16, (190, 222, 240))
            c.stroke(190, 172, 240, 178, 1.4, WHITE)
        elif f == "snowpines":
            for x, y, s in ((40, 170, 70), (90, 156, 50), (350, 166, 64), (310, 150, 40)):
                pine(c, x, y, s, (52, 96, 80), snow=True)
        elif f == "cabin":
            house(c, 170, 150, 36, (130, 86, 60), (236, 240, 246))
        elif f == "peaks":
            for x, top, half in ((90, 30, 110), (260, 20, 130), (380, 50, 90)):
                c.polygon([(x - half, 130), (x, top), (x + half, 130)], p["far"])
                c.polygon([(x - half * 0.28, top + 26), (x, top), (x + half * 0.28, top + 26)], WHITE)
        elif f == "waterfall":
            c.box(300, 70, 314, 140, (200, 226, 244))
            c.ellipse(307, 142, 20, 5, (230, 244, 250))
        elif f == "pines":
            for x, y, s in ((40, 176, 60), (360, 180, 66), (80, 160, 40)):
                pine(c, x, y, s, (48, 98, 62))
        elif f == "oasis":
            c.ellipse(250, 178, 60, 14, (80, 160, 190))
            palm(c, 210, 176, 56)
            palm(c, 296, 172, 48)
        elif f == "ruins":
            for i, hgt in enumerate((46, 30, 54, 20)):
                x = 60 + i * 22
                c.box(x, 160 - hgt, x + 12, 160, (222, 196, 150))
            c.box(56, 108, 112, 116, (222, 196, 150))
        elif f == "flowers":
            for _ in range(60):
                x, y = rnd.uniform(0, W), rnd.uniform(150, H)
                c.circle(x, y, 2.6, rnd.choice([(240, 120, 130), WHITE, (250, 210, 80), (190, 150, 230)]))
        elif f == "pumpkins":
            for x, y in ((150, 200), (190, 210), (240, 198), (290, 212)):
                c.ellipse(x, y, 12, 9, (236, 130, 40))
                c.box(x - 1.5, y - 13, x + 1.5, y - 7, (80, 110, 50))
        elif f == "bare":
            for x in (50, 350):
                c.stroke(x, 190, x, 110, 7, (40, 36, 40))
                c.stroke(x, 140, x - 24, 116, 3, (40, 36, 40))
                c.stroke(x, 130, x + 26, 106, 3, (40, 36, 40))
        elif f == "graves":
            for x in (90, 116, 320):
                c.box(x, 170, x + 14, 190, (130, 130, 140), radius=6)


def paint(name, p):
    rnd = random.Random(name)
    c = gp.Wide(W, H)
    gp.sky(c, *p["sky"])
    if p["sun"]:
        c.circle(330, 44, 22, p["sun"])
        for cx, cy in ((90, 40), (120, 46), (220, 28)):
            c.ellipse(cx, cy, 30, 9, (250, 252, 255), alpha=0.85)
    else:
        c.circle(320, 46, 20, (240, 240, 220))
        for _ in range(30):
            c.circle(rnd.uniform(0, W), rnd.uniform(0, 100), 1.1, WHITE)
    band(c, 118, 8, 0.02, 0.5, p["far"], rnd)
    band(c, 140, 6, 0.03, 2.0, p["near"], rnd)
    band(c, 160, 4, 0.025, 1.0, p["ground"], rnd)
    gp.trail(c, [(200, H), (186, 210), (214, 186), (204, 166)], 14, p["path"])
    features(c, name, p, rnd)
    return gp.round_card(c, 20)


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "pages"
    os.makedirs(out, exist_ok=True)
    for name, p in LANDSCAPES.items():
        paint(name, p).write(os.path.join(out, name + ".png"))
