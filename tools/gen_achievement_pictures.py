#!/usr/bin/env python3
"""Paints the achievements' pictures (one per kind of goal) and the HUD's achievements button.

Built from the same shapes and palette as the menu icons (tools/gen_pictures.py):

    tools/gen_achievement_pictures.py [OUTPUT_DIR]   (default: content/textures/achievements)

The HUD button goes beside the other HUD pictures in content/textures/ui.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_pictures import (BARN, BARN_DARK, CHOCOLATE, CREAM, MEADOW, MEADOW_DARK, SKY, STONE, WHEAT,  # noqa: E402
                          WHITE, WOOD, Canvas, round_face)

GOLD = (246, 196, 70)


def tint(c, k):
    """Darker below 1, lighter above, kept inside the colour range."""
    return tuple(min(255, int(v * k)) for v in c)
BLUE = (86, 140, 200)


def star_points(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        ang = turn + i * math.pi / points
        r = outer if i % 2 == 0 else inner
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


def medallion(c, color):
    """The round plate every picture sits on."""
    c.circle(64, 68, 58, tint(color, 0.72))
    c.circle(64, 64, 58, color)
    c.ring(64, 64, 51, 3, tint(color, 1.12) if color != WHEAT else CREAM)


def pic_gear():
    c = Canvas(128)
    medallion(c, (226, 160, 120))
    # a saddle seen from the side: seat, pommel, cantle, flap and stirrup
    c.polygon([(30, 62), (44, 50), (64, 58), (84, 50), (98, 60), (92, 70), (36, 72)], WOOD)
    c.ellipse(64, 62, 30, 9, tint(WOOD, 1.18))
    c.box(50, 68, 78, 92, tint(WOOD, 0.85), 6)
    c.stroke(64, 72, 64, 96, 3, CHOCOLATE)
    c.ring(64, 100, 7, 3, STONE)
    return c


def pic_click():
    c = Canvas(128)
    medallion(c, SKY)
    # a rosette: the ribbon tails, the pleated ring and the gold heart
    c.polygon([(50, 76), (40, 112), (54, 104), (62, 116), (62, 80)], BARN_DARK)
    c.polygon([(78, 76), (88, 112), (74, 104), (66, 116), (66, 80)], BARN)
    c.polygon(star_points(64, 56, 38, 31, 14), BARN)
    c.circle(64, 56, 24, CREAM)
    c.circle(64, 56, 18, GOLD)
    return c


def pic_coins():
    c = Canvas(128)
    medallion(c, MEADOW)
    for dx, dy in ((-18, 12), (18, 12), (0, -10)):
        x, y = 64 + dx, 60 + dy
        c.ring(x, y, 17, 9, tint(WOOD, 0.9), 150, 30)
        c.stroke(x - 15, y + 8, x - 14, y + 22, 9, tint(WOOD, 0.9))
        c.stroke(x + 15, y + 8, x + 14, y + 22, 9, tint(WOOD, 0.9))
        c.ring(x, y - 2, 17, 9, GOLD, 150, 30)
        c.stroke(x - 15, y + 6, x - 14, y + 20, 9, GOLD)
        c.stroke(x + 15, y + 6, x + 14, y + 20, 9, GOLD)
    return c


def pic_stars():
    c = Canvas(128)
    medallion(c, BLUE)
    for cx, cy, r in ((36, 70, 18), (92, 70, 18), (64, 52, 25)):
        c.polygon([(x, y + 3) for x, y in star_points(cx, cy, r, r * 0.45)], tint(GOLD, 0.7))
        c.polygon(star_points(cx, cy, r, r * 0.45), GOLD)
    return c


def pic_medal():
    c = Canvas(128)
    medallion(c, BARN)
    c.polygon([(44, 18), (60, 18), (70, 56), (56, 56)], BLUE)
    c.polygon([(84, 18), (68, 18), (58, 56), (72, 56)], tint(BLUE, 0.8))
    c.circle(64, 78, 28, tint(GOLD, 0.75))
    c.circle(64, 76, 28, GOLD)
    c.circle(64, 76, 20, tint(GOLD, 1.08))
    c.polygon(star_points(64, 76, 14, 6), CREAM)
    return c


def pic_group():
    c = Canvas(128)
    medallion(c, MEADOW_DARK)
    # a trail over a hill to a flag
    c.ellipse(64, 108, 54, 30, MEADOW)
    c.stroke(30, 104, 56, 88, 8, WHEAT)
    c.stroke(56, 88, 80, 80, 8, WHEAT)
    c.stroke(84, 80, 84, 26, 5, CHOCOLATE)
    c.polygon([(86, 26), (110, 34), (86, 44)], BARN)
    return c


def pic_minigame():
    c = Canvas(128)
    medallion(c, WHEAT)
    # a grooming brush with its strap and bristles
    c.box(28, 50, 100, 74, WOOD, 10)
    c.box(34, 44, 94, 56, tint(WOOD, 1.2), 6)
    for x in range(34, 98, 7):
        c.stroke(x, 74, x, 92, 4, CREAM)
    c.stroke(36, 44, 92, 44, 6, BARN)
    return c


def pic_gates():
    c = Canvas(128)
    medallion(c, (180, 210, 150))
    # a show jump: two wings and striped poles
    for x in (30, 98):
        c.box(x - 6, 34, x + 6, 100, CREAM, 3)
        c.box(x - 9, 96, x + 9, 104, tint(WOOD, 1.1), 2)
    for y in (52, 76):
        c.box(30, y - 5, 98, y + 5, WHITE, 4)
        for x in range(34, 96, 16):
            c.box(x, y - 5, x + 8, y + 5, BARN, 2)
    return c


def pic_rides():
    c = Canvas(128)
    medallion(c, CHOCOLATE)
    # a horseshoe with a lap arrow round it
    c.ring(64, 60, 24, 13, STONE, 150, 30)
    c.stroke(43, 73, 44, 92, 13, STONE)
    c.stroke(85, 73, 84, 92, 13, STONE)
    c.ring(64, 64, 44, 5, WHEAT, 200, 140)
    c.polygon([(92, 96), (106, 88), (104, 104)], WHEAT)
    return c


def pic_freeride():
    c = Canvas(128)
    medallion(c, SKY)
    # a compass rose over the land
    c.circle(64, 64, 36, CREAM)
    c.ring(64, 64, 36, 4, WOOD)
    c.polygon([(64, 30), (72, 64), (64, 98), (56, 64)], BARN)
    c.polygon([(64, 64), (72, 64), (64, 98), (56, 64)], tint(STONE, 0.9))
    c.polygon([(30, 64), (64, 57), (98, 64), (64, 71)], tint(WOOD, 1.1), 0.6)
    c.circle(64, 64, 5, CHOCOLATE)
    return c


def hud_achievements():
    c = round_face(WHEAT)
    # a trophy cup with handles and a star
    c.polygon([(40, 32), (88, 32), (82, 64), (64, 74), (46, 64)], WHITE)
    c.ring(40, 46, 12, 5, WHITE, 90, 270)
    c.ring(88, 46, 12, 5, WHITE, 270, 90)
    c.box(58, 72, 70, 86, WHITE, 2)
    c.box(46, 86, 82, 96, WHITE, 4)
    c.polygon(star_points(64, 50, 11, 5), WHEAT)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures", "achievements")
    ui = os.path.join(os.path.dirname(out), "ui")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "gear": pic_gear(),
        "button": pic_click(),
        "coins": pic_coins(),
        "stars": pic_stars(),
        "medal": pic_medal(),
        "group": pic_group(),
        "care": pic_minigame(),
        "gates": pic_gates(),
        "rides": pic_rides(),
        "freeride": pic_freeride(),
    }
    for name, canvas in pictures.items():
        canvas.write(os.path.join(out, name + ".png"))
    os.makedirs(ui, exist_ok=True)
    hud_achievements().write(os.path.join(ui, "hud_achievements.png"))
    print(f"wrote {len(pictures) + 1} pictures to {out} and {ui}")


if __name__ == "__main__":
    main()
