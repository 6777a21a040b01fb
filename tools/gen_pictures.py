#!/usr/bin/env python3
"""Paints the menus' icons and the info popup's portraits as PNG files.

Pictures are built from a few anti-aliased shapes (circles, ellipses, rounded boxes, strokes,
polygons) in the game's warm farm palette, so they belong to the project and can be regenerated:

    tools/gen_pictures.py [OUTPUT_DIR]      (default: content/textures/ui)
"""

import math
import os
import struct
import sys
import zlib

# The palette shared by every screen.
CREAM = (255, 244, 222)
WHEAT = (230, 182, 85)
MEADOW = (111, 168, 92)
MEADOW_DARK = (78, 130, 66)
BARN = (200, 85, 61)
BARN_DARK = (150, 58, 42)
SKY = (140, 196, 230)
CHOCOLATE = (74, 50, 34)
WOOD = (139, 90, 43)
STONE = (150, 140, 128)
WHITE = (255, 255, 255)
SKIN = (246, 204, 170)
SKIN_DARK = (214, 160, 120)


class Canvas:
    def __init__(self, size):
        self.w = self.h = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def shape(self, sdf, color, alpha=1.0, bbox=None):
        """Blends a shape given by its signed distance (pixels, negative inside)."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        r, g, b = (c / 255.0 for c in color)
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                d = sdf(x + 0.5, y + 0.5)
                cov = min(1.0, max(0.0, 0.5 - d)) * alpha
                if cov <= 0:
                    continue
                p = self.px[row + x]
                a = p[3]
                out_a = cov + a * (1 - cov)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cov + p[i] * a * (1 - cov)) / out_a
                p[3] = out_a

    def circle(self, cx, cy, radius, color, alpha=1.0):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - radius, color, alpha,
                   (cx - radius, cy - radius, cx + radius, cy + radius))

    def ring(self, cx, cy, radius, width, color, start=0.0, end=360.0):
        def sdf(x, y):
            ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
            d = abs(math.hypot(x - cx, y - cy) - radius) - width / 2
            if start <= end:
                inside = start <= ang <= end
            else:
                inside = ang >= start or ang <= end
            return d if inside else max(d, 2.0)
        self.shape(sdf, color, 1.0, (cx - radius - width, cy - radius - width, cx + radius + width,
                                     cy + radius + width))

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0):
        def sdf(x, y):
            nx, ny = (x - cx) / rx, (y - cy) / ry
            k = math.hypot(nx, ny)
            return (k - 1.0) * min(rx, ry)
        self.shape(sdf, color, alpha, (cx - rx, cy - ry, cx + rx, cy + ry))

    def box(self, x0, y0, x1, y1, color, radius=0.0, alpha=1.0):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
        def sdf(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(sdf, color, alpha, (x0, y0, x1, y1))

    def stroke(self, ax, ay, bx, by, width, color, alpha=1.0):
        def sdf(x, y):
            px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            return math.hypot(px - vx * t, py - vy * t) - width / 2
        self.shape(sdf, color, alpha, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width,
                                       max(ay, by) + width))

    def polygon(self, pts, color, alpha=1.0):
        def sdf(x, y):
            d = float("inf")
            inside = False
            n = len(pts)
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
                t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
                d = min(d, math.hypot(px - vx * t, py - vy * t))
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    inside = not inside
            return -d if inside else d
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(sdf, color, alpha, (min(xs), min(ys), max(xs), max(ys)))

    def write(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def darker(c, k=0.8):
    return tuple(int(v * k) for v in c)


# ---------------------------------------------------------------- icons (128 x 128)


def round_button(on):
    c = Canvas(128)
    base = MEADOW if on else STONE
    c.circle(64, 67, 58, darker(base, 0.75))
    c.circle(64, 62, 58, base)
    c.circle(64, 58, 50, darker(base, 1.08) if on else base, 0.35)
    return c


def note_glyph(c, color):
    c.ellipse(50, 84, 14, 10, color)
    c.box(58, 32, 66, 84, color, 2)
    c.polygon([(62, 30), (88, 42), (88, 56), (62, 46)], color)


def speaker_glyph(c, color):
    c.box(34, 50, 52, 74, color, 3)
    c.polygon([(48, 50), (70, 32), (70, 92), (48, 74)], color)


def slash(c):
    c.stroke(34, 30, 94, 94, 12, BARN)
    c.stroke(34, 30, 94, 94, 5, WHITE, 0.35)


def icon_music(on):
    c = round_button(on)
    note_glyph(c, WHITE)
    if not on:
        slash(c)
    return c


def icon_sound(on):
    c = round_button(on)
    speaker_glyph(c, WHITE)
    if on:
        c.ring(70, 62, 14, 6, WHITE, 300, 60)
        c.ring(70, 62, 26, 6, WHITE, 305, 55)
    else:
        slash(c)
    return c


def icon_contact():
    c = Canvas(128)
    c.circle(64, 67, 58, darker(WHEAT, 0.75))
    c.circle(64, 62, 58, WHEAT)
    c.box(30, 40, 98, 86, WHITE, 6)
    c.stroke(34, 44, 64, 66, 6, WHEAT)
    c.stroke(94, 44, 64, 66, 6, WHEAT)
    return c


def icon_star():
    c = Canvas(128)
    pts = []
    for i in range(10):
        ang = -math.pi / 2 + i * math.pi / 5
        r = 58 if i % 2 == 0 else 26
        pts.append((64 + r * math.cos(ang), 68 + r * math.sin(ang)))
    c.polygon([(x, y + 4) for x, y in pts], darker(WHEAT, 0.7))
    c.polygon(pts, (246, 196, 70))
    return c


def icon_horseshoe():
    c = Canvas(128)
    c.ring(64, 58, 36, 20, WOOD, 150, 30)
    c.stroke(33, 76, 36, 104, 20, WOOD)
    c.stroke(95, 76, 92, 104, 20, WOOD)
    for ang in (165, 215, 270, 325, 15):
        a = math.radians(ang)
        c.circle(64 + 36 * math.cos(a), 58 + 36 * math.sin(a), 3.5, CREAM)
    return c


def icon_tick():
    c = Canvas(128)
    c.circle(64, 68, 54, darker(MEADOW_DARK, 0.8))
    c.circle(64, 64, 54, MEADOW)
    c.stroke(38, 66, 56, 86, 15, CREAM)
    c.stroke(56, 86, 92, 44, 15, CREAM)
    return c


def icon_pencil():
    """The name board's rename mark: a pencil on a cream disc, tip to the lower left."""
    c = Canvas(64)
    c.circle(32, 34, 29, darker(CREAM, 0.75))
    c.circle(32, 32, 29, CREAM)
    # Body, ferrule and rubber along the diagonal; the sharpened cone and its lead at the tip.
    c.stroke(24, 40, 42, 22, 11, BARN)
    c.stroke(41, 23, 45, 19, 11, (190, 190, 196))
    c.stroke(45, 19, 48, 16, 11, (232, 140, 150))
    c.polygon([(20, 36), (28, 44), (15, 49)], WHEAT)
    c.polygon([(17, 44), (20, 47), (15, 49)], CHOCOLATE)
    return c


def icon_chevron(pointing_right):
    # A bold rounded arrowhead for the step buttons (drawn on a button face, so no disc).
    c = Canvas(128)
    sx = 1 if pointing_right else -1
    tip, back = 64 + sx * 22, 64 - sx * 16
    c.stroke(back, 28, tip, 64, 20, CREAM)
    c.stroke(tip, 64, back, 100, 20, CREAM)
    return c


def icon_badge():
    c = Canvas(64)
    c.circle(32, 34, 29, BARN_DARK)
    c.circle(32, 32, 29, BARN)
    c.ring(32, 32, 26, 2.5, (228, 120, 96))
    return c


# ---------------------------------------------------------------- HUD (128 x 128)


def round_face(color):
    c = Canvas(128)
    c.circle(64, 67, 58, darker(color, 0.72))
    c.circle(64, 62, 58, color)
    c.circle(64, 56, 48, darker(color, 1.1) if color != WHEAT else color, 0.3)
    return c


def house_glyph(c, color):
    c.polygon([(30, 64), (64, 32), (98, 64)], color)
    c.box(40, 60, 88, 96, color, 3)
    c.box(57, 74, 71, 96, darker(BARN, 0.95), 2)


def icon_home():
    c = round_face(BARN)
    house_glyph(c, WHITE)
    return c


def icon_options():
    c = round_face(WHEAT)
    teeth = []
    for i in range(16):
        ang = i * math.pi / 8 + math.pi / 16
        r = 40 if i % 2 == 0 else 31
        for k in (-0.16, 0.16):
            teeth.append((64 + r * math.cos(ang + k), 62 + r * math.sin(ang + k)))
    c.polygon(teeth, WHITE)
    c.circle(64, 62, 13, WHEAT)
    return c


def icon_farm():
    c = round_face(MEADOW)
    # a barn with its doors, and the way back beside it
    c.polygon([(36, 58), (64, 34), (92, 58)], WHITE)
    c.box(42, 56, 86, 94, WHITE, 3)
    c.box(54, 68, 74, 94, MEADOW_DARK, 2)
    c.stroke(54, 68, 74, 94, 3, WHITE)
    c.stroke(74, 68, 54, 94, 3, WHITE)
    return c


def icon_apple():
    c = Canvas(128)
    red, dark = (214, 62, 52), (160, 38, 34)
    c.circle(48, 76, 36, dark)
    c.circle(80, 76, 36, dark)
    c.circle(48, 72, 34, red)
    c.circle(80, 72, 34, red)
    c.ellipse(64, 98, 34, 14, red)
    c.ellipse(48, 58, 10, 14, WHITE, 0.35)
    c.stroke(64, 44, 70, 20, 7, WOOD)
    c.ellipse(84, 26, 16, 8, MEADOW)
    return c


def icon_fence():
    c = Canvas(128)
    for x in (24, 54, 84):
        c.polygon([(x, 34), (x + 10, 24), (x + 20, 34), (x + 20, 108), (x, 108)], WOOD)
        c.box(x + 3, 36, x + 8, 104, darker(WOOD, 1.2), 2, 0.5)
    c.box(14, 48, 114, 62, darker(WOOD, 0.85), 4)
    c.box(14, 78, 114, 92, darker(WOOD, 0.85), 4)
    return c


def icon_news():
    """The makers' news: a folded newspaper with a headline and lines of text."""
    c = round_face(BARN)
    c.box(30, 34, 98, 94, darker(CREAM, 0.85), 5)
    c.box(34, 30, 94, 90, CREAM, 5)
    c.box(42, 38, 86, 50, BARN_DARK, 2)
    for y in (58, 68, 78):
        c.stroke(42, y, 62, y, 5, STONE)
        c.stroke(70, y, 86, y, 5, STONE)
    return c


def icon_guide():
    """How to play: an open book with a horseshoe on its page."""
    c = round_face(MEADOW)
    c.polygon([(24, 42), (62, 48), (62, 96), (24, 90)], CREAM)
    c.polygon([(104, 42), (66, 48), (66, 96), (104, 90)], CREAM)
    c.stroke(64, 48, 64, 96, 4, darker(CREAM, 0.75))
    for y in (58, 68, 78):
        c.stroke(32, y - 4, 54, y, 4, STONE)
    c.ring(85, 70, 10, 5, WOOD, 150, 30)
    c.stroke(76, 75, 77, 84, 5, WOOD)
    c.stroke(94, 75, 93, 84, 5, WOOD)
    return c


def icon_games():
    """More games: a game controller."""
    c = round_face(WHEAT)
    c.ellipse(42, 72, 20, 18, WHITE)
    c.ellipse(86, 72, 20, 18, WHITE)
    c.box(38, 50, 90, 82, WHITE, 14)
    c.box(34, 64, 50, 70, CHOCOLATE, 2)
    c.box(39, 59, 45, 75, CHOCOLATE, 2)
    c.circle(84, 60, 5, BARN)
    c.circle(94, 70, 5, MEADOW_DARK)
    c.circle(74, 70, 5, SKY)
    c.circle(84, 80, 5, WHEAT)
    return c


def sparkle():
    c = Canvas(64)
    c.circle(32, 32, 14, (255, 236, 170), 0.55)
    for ang in (0, 90):
        a = math.radians(ang)
        dx, dy = math.cos(a), math.sin(a)
        c.polygon([(32 + 30 * dx, 32 + 30 * dy), (32 - 5 * dy, 32 + 5 * dx),
                   (32 - 30 * dx, 32 - 30 * dy), (32 + 5 * dy, 32 - 5 * dx)], (255, 246, 200))
    c.circle(32, 32, 6, WHITE)
    return c


# ---------------------------------------------------------------- ride cards (256 x 160)


class Wide(Canvas):
    """A picture wider than high (the canvas above is square)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]


def sky(c, top, bottom):
    for y in range(c.h):
        t = y / (c.h - 1)
        col = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        c.box(0, y, c.w, y + 1, col)


def hill(c, cx, cy, rx, ry, color):
    c.ellipse(cx, cy, rx, ry, color)


def tree(c, x, y, size, leaf):
    c.box(x - size * 0.08, y - size * 0.1, x + size * 0.08, y + size * 0.5, WOOD)
    c.circle(x, y - size * 0.25, size * 0.4, leaf)
    c.circle(x - size * 0.22, y - size * 0.05, size * 0.28, leaf)
    c.circle(x + size * 0.24, y - size * 0.08, size * 0.3, darker(leaf, 0.9))


def pine(c, x, y, size, color):
    c.box(x - size * 0.06, y, x + size * 0.06, y + size * 0.3, WOOD)
    c.polygon([(x, y - size), (x + size * 0.4, y + size * 0.05), (x - size * 0.4, y + size * 0.05)], color)


def trail(c, points, width, color):
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        c.stroke(ax, ay, bx, by, width, color)


def round_card(c, radius=18):
    w, h = c.w, c.h
    for y in range(h):
        for x in range(w):
            qx = abs(x + 0.5 - w / 2) - (w / 2 - radius)
            qy = abs(y + 0.5 - h / 2) - (h / 2 - radius)
            d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
            c.px[y * w + x][3] *= min(1.0, max(0.0, 0.5 - d))
    return c


def ride_meadow():
    c = Wide(256, 160)
    sky(c, (150, 205, 240), (226, 240, 248))
    c.circle(206, 34, 16, (255, 240, 180))
    hill(c, 60, 150, 150, 70, (140, 190, 100))
    hill(c, 220, 160, 150, 80, MEADOW)
    trail(c, [(128, 160), (120, 130), (146, 110), (136, 92)], 12, (214, 180, 124))
    for x, y, col in ((40, 128, (240, 120, 130)), (70, 140, WHITE), (200, 132, (250, 210, 80)),
                      (176, 146, (240, 120, 130)), (226, 120, WHITE), (96, 120, (250, 210, 80))):
        c.circle(x, y, 4, col)
    tree(c, 214, 98, 40, MEADOW_DARK)
    return round_card(c)


def ride_forest():
    c = Wide(256, 160)
    sky(c, (170, 210, 230), (220, 236, 220))
    hill(c, 128, 170, 190, 80, (96, 150, 80))
    trail(c, [(110, 160), (124, 130), (112, 108), (126, 90)], 14, (170, 130, 90))
    for x, y, s in ((30, 120, 80), (70, 110, 64), (190, 118, 76), (232, 124, 84), (156, 96, 50), (100, 92, 44)):
        pine(c, x, y, s, darker(MEADOW_DARK, 0.85))
    return round_card(c)


def ride_lake():
    c = Wide(256, 160)
    sky(c, (140, 200, 240), (230, 242, 250))
    hill(c, 40, 110, 120, 40, (150, 180, 120))
    hill(c, 230, 108, 100, 34, (130, 170, 110))
    c.ellipse(150, 122, 120, 26, (90, 160, 210))
    c.ellipse(150, 118, 90, 12, (150, 200, 235), 0.6)
    hill(c, 60, 175, 150, 50, MEADOW)
    trail(c, [(40, 160), (70, 146), (120, 150), (170, 142)], 10, (214, 190, 140))
    tree(c, 34, 122, 36, MEADOW_DARK)
    return round_card(c)


def ride_hills():
    c = Wide(256, 160)
    sky(c, (130, 190, 235), (236, 232, 220))
    hill(c, 60, 120, 110, 60, (120, 170, 100))
    hill(c, 190, 110, 120, 70, (104, 156, 90))
    hill(c, 128, 175, 200, 70, (150, 196, 110))
    trail(c, [(100, 160), (136, 132), (118, 112), (160, 86), (190, 62)], 10, (214, 180, 124))
    c.stroke(40, 152, 230, 150, 3, WOOD, 0.7)
    for x in range(48, 232, 26):
        c.box(x - 2, 140, x + 2, 154, WOOD)
    return round_card(c)


# ---------------------------------------------------------------- portraits (192 x 192)


def face(c, skin, hair, smile=True):
    c.ellipse(96, 176, 70, 40, hair)  # shoulders
    c.ellipse(96, 104, 44, 50, skin)
    c.ellipse(52, 106, 9, 13, darker(skin, 0.92))
    c.ellipse(140, 106, 9, 13, darker(skin, 0.92))
    c.circle(80, 100, 6, CHOCOLATE)
    c.circle(112, 100, 6, CHOCOLATE)
    c.circle(82, 98, 2, WHITE)
    c.circle(114, 98, 2, WHITE)
    c.circle(70, 120, 8, (240, 150, 140), 0.45)
    c.circle(122, 120, 8, (240, 150, 140), 0.45)
    if smile:
        c.ring(96, 114, 16, 5, BARN_DARK, 25, 155)


def portrait(bg, body, skin, hair, hat):
    c = Canvas(192)
    c.circle(96, 96, 94, darker(bg, 0.8))
    c.circle(96, 96, 90, bg)
    c.ellipse(96, 190, 80, 46, body)
    face(c, skin, body)
    hat(c, hair)
    # everything stays inside the round frame
    for y in range(c.h):
        for x in range(c.w):
            cov = min(1.0, max(0.0, 94.5 - math.hypot(x + 0.5 - 96, y + 0.5 - 96)))
            c.px[y * c.w + x][3] *= cov
    return c


def hat_straw(c, hair):
    c.ellipse(96, 64, 78, 16, WHEAT)
    c.box(58, 26, 134, 66, WHEAT, 18)
    c.box(58, 52, 134, 62, BARN)


def hat_helmet(c, hair):
    c.ellipse(96, 66, 48, 40, CHOCOLATE)
    c.box(46, 62, 146, 74, CHOCOLATE, 6)
    c.box(90, 30, 102, 66, darker(CHOCOLATE, 1.4), 4)
    c.ellipse(142, 76, 26, 7, CHOCOLATE)


def hat_cap(c, hair):
    c.ellipse(96, 64, 46, 30, MEADOW)
    c.box(50, 60, 142, 72, MEADOW_DARK, 6)
    c.ellipse(60, 72, 30, 8, MEADOW_DARK)


def hair_bun(c, hair):
    c.ellipse(96, 62, 46, 26, hair)
    c.circle(96, 36, 18, hair)
    c.ellipse(54, 90, 10, 26, hair)
    c.ellipse(138, 90, 10, 26, hair)


def hair_band(c, hair):
    c.ellipse(96, 64, 48, 28, hair)
    c.box(50, 62, 142, 72, SKY, 4)
    c.ellipse(56, 94, 12, 30, hair)
    c.ellipse(136, 94, 12, 30, hair)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "ui")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "music_on": icon_music(True),
        "music_off": icon_music(False),
        "sound_on": icon_sound(True),
        "sound_off": icon_sound(False),
        "contact": icon_contact(),
        "star": icon_star(),
        "horseshoe": icon_horseshoe(),
        "hud_home": icon_home(),
        "hud_options": icon_options(),
        "hud_farm": icon_farm(),
        "apple": icon_apple(),
        "fence": icon_fence(),
        "sparkle": sparkle(),
        "ride_meadow": ride_meadow(),
        "ride_forest": ride_forest(),
        "ride_lake": ride_lake(),
        "ride_hills": ride_hills(),
        "tick": icon_tick(),
        "chevron_left": icon_chevron(False),
        "chevron_right": icon_chevron(True),
        "badge": icon_badge(),
        "pencil": icon_pencil(),
        "menu_news": icon_news(),
        "menu_guide": icon_guide(),
        "menu_games": icon_games(),
        "portrait_farm": portrait(SKY, BARN, SKIN, (120, 78, 40), hat_straw),
        "portrait_riding": portrait((180, 210, 150), CHOCOLATE, SKIN, (60, 40, 30), hat_helmet),
        "portrait_stable": portrait(WHEAT, MEADOW_DARK, SKIN_DARK, (40, 30, 25), hat_cap),
        "portrait_saddlehouse": portrait((226, 160, 120), WOOD, SKIN, (170, 80, 40), hair_bun),
        "portrait_paddock": portrait((170, 215, 170), SKY, SKIN, (230, 190, 90), hair_band),
    }
    for name, canvas in pictures.items():
        canvas.write(os.path.join(out, name + ".png"))
    print(f"wrote {len(pictures)} pictures to {out}")


if __name__ == "__main__":
    main()
