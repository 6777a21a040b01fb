#!/usr/bin/env python3
"""Paints the paddock's menu icons: a horse rolling in the grass and a hay rack with hay.

Built with the shapes and palette of the menus' and the stable's pictures, so a rerun writes the
same bytes:

    tools/gen_paddock_pictures.py [OUTPUT_DIR]      (default: content/textures/paddock)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_pictures import CHOCOLATE, MEADOW, MEADOW_DARK, WOOD, Canvas, darker  # noqa: E402

COAT = (176, 112, 62)
COAT_DARK = (120, 72, 38)
HAY = (226, 190, 96)
HAY_DARK = (184, 144, 62)
HOOF = (70, 52, 40)


def icon_roll():
    """A horse on its back, legs in the air, in a tuft of grass, with motion arcs."""
    c = Canvas(128)
    c.box(10, 96, 118, 112, MEADOW, radius=8)
    for x in range(16, 116, 12):
        c.stroke(x, 100, x - 4, 88, 4, MEADOW_DARK)
    # The body lying on its back, the head to the left.
    c.box(34, 66, 96, 96, COAT, radius=15)
    c.stroke(40, 80, 20, 90, 14, COAT)
    c.circle(18, 92, 10, COAT)
    c.circle(14, 94, 2.4, CHOCOLATE)
    for (x, lean) in ((44, -8), (58, -3), (74, 4), (88, 9)):
        c.stroke(x, 70, x + lean, 38, 8, COAT_DARK)
        c.box(x + lean - 5, 32, x + lean + 5, 40, HOOF, radius=2)
    c.stroke(96, 80, 112, 70, 6, COAT_DARK)
    # Motion arcs above.
    c.ring(64, 58, 46, 4, darker(MEADOW, 0.7), 205, 250)
    c.ring(64, 58, 46, 4, darker(MEADOW, 0.7), 290, 335)
    return c


def icon_hayrack():
    """A wooden rack on legs, heaped with hay."""
    c = Canvas(128)
    for x in (24, 104):
        c.stroke(x, 48, x, 114, 8, darker(WOOD, 0.85))
    c.box(18, 44, 110, 54, WOOD, radius=3)
    c.box(18, 84, 110, 92, WOOD, radius=3)
    for i in range(7):
        x = 28 + i * 12
        c.stroke(x, 50, x + 4, 88, 4, darker(WOOD, 0.9))
    # The hay heaped over the top.
    c.circle(40, 42, 17, HAY)
    c.circle(64, 36, 20, HAY)
    c.circle(88, 42, 17, HAY)
    for (x0, y0, a) in ((30, 30, 0.5), (50, 22, -0.4), (70, 20, 0.2), (86, 28, -0.7), (60, 34, 1.0), (96, 36, 0.4)):
        c.stroke(x0, y0, x0 + math.cos(a) * 18, y0 + math.sin(a) * 18, 3, HAY_DARK)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures", "paddock")
    os.makedirs(out, exist_ok=True)
    pictures = {"icon_roll": icon_roll(), "icon_hayrack": icon_hayrack()}
    for name, canvas in pictures.items():
        canvas.write(os.path.join(out, name + ".png"))
    print(f"wrote {len(pictures)} pictures to {out}")


if __name__ == "__main__":
    main()
