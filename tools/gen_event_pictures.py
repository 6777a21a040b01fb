#!/usr/bin/env python3
"""Paints the seasonal event's pictures: the pumpkin stamp, its empty slot, the HUD's event
button and the prize ribbon, from the same shapes and palette as the menu icons
(tools/gen_pictures.py):

    tools/gen_event_pictures.py [OUTPUT_DIR]   (default: content/textures/ui)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_pictures import CREAM, MEADOW, MEADOW_DARK, WOOD, Canvas, round_face  # noqa: E402

PUMPKIN = (236, 128, 40)
PUMPKIN_DARK = (196, 92, 24)
NIGHT = (62, 48, 96)


def tint(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


def pumpkin(c, cx, cy, r, face=True):
    """A round pumpkin of five ribs with a stalk, a leaf and, if asked, a friendly face."""
    for dx, k in ((-0.62, 0.9), (0.62, 0.9), (-0.3, 1.0), (0.3, 1.0), (0.0, 1.08)):
        c.ellipse(cx + dx * r, cy + 3, r * 0.52, r * 0.86, tint(PUMPKIN_DARK, 0.85))
        c.ellipse(cx + dx * r, cy, r * 0.5, r * 0.84, tint(PUMPKIN, k))
    c.stroke(cx, cy - r * 0.8, cx + r * 0.12, cy - r * 1.1, r * 0.16, WOOD)
    c.ellipse(cx + r * 0.34, cy - r * 0.96, r * 0.24, r * 0.11, MEADOW)
    if face:
        eye = tint(NIGHT, 0.8)
        c.polygon([(cx - r * 0.42, cy - r * 0.05), (cx - r * 0.26, cy - r * 0.34), (cx - r * 0.1, cy - r * 0.05)], eye)
        c.polygon([(cx + r * 0.1, cy - r * 0.05), (cx + r * 0.26, cy - r * 0.34), (cx + r * 0.42, cy - r * 0.05)], eye)
        c.ring(cx, cy + r * 0.06, r * 0.42, r * 0.12, eye, 30, 150)


def stamp():
    c = Canvas(128)
    pumpkin(c, 64, 70, 46)
    return c


def slot():
    c = Canvas(128)
    c.circle(64, 66, 50, tint(CREAM, 0.86))
    c.ring(64, 66, 48, 4, tint(WOOD, 1.25))
    pumpkin_shadow = Canvas(128)
    pumpkin(pumpkin_shadow, 64, 70, 38, face=False)
    # the outline of a pumpkin still to find, faint
    for i, p in enumerate(pumpkin_shadow.px):
        if p[3] > 0:
            q = c.px[i]
            a = p[3] * 0.22
            for k in range(3):
                q[k] = q[k] * (1 - a) + (WOOD[k] / 255.0) * a
    return c


def hud_event():
    c = round_face(NIGHT)
    c.circle(92, 34, 10, CREAM, 0.9)
    c.circle(97, 30, 9, NIGHT)
    pumpkin(c, 62, 70, 30)
    return c


def won():
    c = Canvas(128)
    c.polygon([(40, 64), (26, 120), (46, 108), (56, 124), (62, 70)], tint(MEADOW_DARK, 0.9))
    c.polygon([(88, 64), (102, 120), (82, 108), (72, 124), (66, 70)], MEADOW)
    pts = []
    for i in range(28):
        ang = i * math.pi / 14
        r = 52 if i % 2 == 0 else 44
        pts.append((64 + r * math.cos(ang), 56 + r * math.sin(ang)))
    c.polygon(pts, PUMPKIN)
    c.circle(64, 56, 36, CREAM)
    pumpkin(c, 64, 60, 24)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures", "ui")
    os.makedirs(out, exist_ok=True)
    pictures = {"event_stamp": stamp(), "event_slot": slot(), "hud_event": hud_event(), "event_won": won()}
    for name, canvas in pictures.items():
        canvas.write(os.path.join(out, name + ".png"))
    print(f"wrote {len(pictures)} pictures to {out}")


if __name__ == "__main__":
    main()
