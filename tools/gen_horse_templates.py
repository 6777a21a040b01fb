#!/usr/bin/env python3
"""Writes the breed templates (content/resources/horses) and their stroke-game zones and cameras
(content/resources/horses/stroke) from the anchor points of the generated horses:

    build/tools/horse_gen/horse_gen --anchors content/breeds/*.json > /tmp/anchors.json
    tools/gen_horse_templates.py /tmp/anchors.json

Run it again when a breed's build changes; the same anchors give the same files.
"""

import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "content", "resources", "horses")

# Breed -> (loca id of the default name, a line about the breed for the file's comment).
BREEDS = {
    "BigBrownHorse": ("HORSE_NAME_BIGBROWN", "the bay riding horse every new farm starts with"),
    "BigWhiteHorse": ("HORSE_NAME_BIGWHITE", "the grey riding horse every new farm starts with"),
    "PremiumPony": ("HORSE_NAME_PONY", "the farm's one small horse, a chestnut pony with a flaxen mane"),
    "Appaloosa": ("HORSE_NAME_APPALOOSA", "the spotted Appaloosa"),
    "ShireHorse": ("HORSE_NAME_SHIRE", "the black Shire horse with white feathers"),
    "Quarterhorse": ("HORSE_NAME_QUARTER", "the quick, stocky Quarter Horse"),
    "Clydesdale": ("HORSE_NAME_CLYDESDALE", "the bay Clydesdale with its white face and legs"),
    "Mustang": ("HORSE_NAME_MUSTANG", "the wild Mustang"),
    "Knabstrupper": ("HORSE_NAME_KNABSTRUPPER", "the leopard-spotted Knabstrupper"),
    "Unicorn": ("HORSE_NAME_UNICORN", "the unicorn"),
    "Tinker": ("HORSE_NAME_TINKER", "the piebald Tinker with its long mane and feathers"),
    "Halloween18": ("HORSE_NAME_HALLOWEEN", "the Halloween horse, a prize of the autumn event"),
    "Christmas18": ("HORSE_NAME_CHRISTMAS", "the Christmas horse, a prize of the winter event"),
}

# Hit zones: name, anchor, half-extents in multiples of the breed's size, and where the camera
# looks from (a direction from the zone; the camera side of the horse is -x).
ZONES = [
    ("hb_head", "Anchor_Head", (0.13, 0.16, 0.26), (-1.0, 0.25, 0.75), 1.25),
    ("hb_muzzle", "Anchor_Muzzle", (0.1, 0.1, 0.12), (-0.9, 0.15, 0.9), 0.9),
    ("hb_neck", "Anchor_Neck", (0.12, 0.22, 0.2), (-1.0, 0.2, 0.35), 1.5),
    ("hb_mane", "Anchor_Mane", (0.08, 0.1, 0.32), (-1.0, 0.55, 0.2), 1.4),
    ("hb_chest", "Anchor_Chest", (0.22, 0.2, 0.1), (-0.55, 0.1, 1.0), 1.4),
    ("hb_back", "Anchor_Back", (0.2, 0.08, 0.4), (-1.0, 0.9, 0.0), 1.6),
    ("hb_flank", "Anchor_Flank", (0.08, 0.22, 0.45), (-1.0, 0.15, 0.0), 1.9),
    ("hb_belly", "Anchor_Belly", (0.22, 0.08, 0.4), (-1.0, -0.15, 0.1), 1.6),
    ("hb_croup", "Anchor_Croup", (0.22, 0.12, 0.22), (-0.9, 0.6, -0.5), 1.6),
    ("hb_tail", "Anchor_Tail", (0.1, 0.35, 0.1), (-0.8, 0.2, -1.0), 1.6),
    ("hb_hoof_FL", "Anchor_Hoof_FL", (0.07, 0.08, 0.08), (-1.0, 0.55, 0.6), 0.95),
    ("hb_hoof_FR", "Anchor_Hoof_FR", (0.07, 0.08, 0.08), (-0.4, 0.55, 1.0), 1.05),
    ("hb_hoof_HL", "Anchor_Hoof_HL", (0.07, 0.08, 0.08), (-1.0, 0.55, -0.6), 0.95),
    ("hb_hoof_HR", "Anchor_Hoof_HR", (0.07, 0.08, 0.08), (-0.4, 0.55, -1.0), 1.05),
]


# The legs between hoof and knee (or hock): where the hose and the hoof oil work. Placed from the
# hoof anchors: name, hoof anchor, height of the centre above the hoof and half-extents (in
# multiples of the breed's size), camera direction and distance.
LEGS = [
    ("hb_leg_FL", "Anchor_Hoof_FL", 0.3, (0.07, 0.2, 0.08), (-1.0, 0.35, 0.55), 1.25),
    ("hb_leg_FR", "Anchor_Hoof_FR", 0.3, (0.07, 0.2, 0.08), (-0.5, 0.35, 1.0), 1.35),
    ("hb_leg_HL", "Anchor_Hoof_HL", 0.3, (0.08, 0.2, 0.09), (-1.0, 0.35, -0.55), 1.25),
    ("hb_leg_HR", "Anchor_Hoof_HR", 0.3, (0.08, 0.2, 0.09), (-0.5, 0.35, -1.0), 1.35),
]

# A lifted hoof held for the pick or the oil brush: where it is while the horse holds it up (the
# clips "hoof_XX_up"/"_clean" raise a fore hoof and fold it back, a hind hoof forward a little),
# in multiples of the breed's size from the standing hoof; half-extents; camera as above.
HOOVES_UP = [
    ("hb_hoofup_FL", "Anchor_Hoof_FL", (0.0, 0.3, -0.12), (0.1, 0.12, 0.13), (-1.0, 0.6, 0.45), 1.0),
    ("hb_hoofup_FR", "Anchor_Hoof_FR", (0.0, 0.3, -0.12), (0.1, 0.12, 0.13), (-0.55, 0.6, 0.8), 1.1),
    ("hb_hoofup_HL", "Anchor_Hoof_HL", (0.0, 0.32, 0.04), (0.1, 0.12, 0.13), (-1.0, 0.6, -0.45), 1.0),
    ("hb_hoofup_HR", "Anchor_Hoof_HR", (0.0, 0.32, 0.04), (0.1, 0.12, 0.13), (-0.55, 0.6, -0.8), 1.1),
]

# What the stable box holds around a horse at its centre (the box faces the aisle on the horse's
# -x side, the horse's head to +z): the water trough in the front corner by the head, the feed
# manger in the back corner by the head and the bedding behind the horse. These do not grow with
# the breed: name, centre, full size, camera eye, camera look-at.
BOX_ZONES = [
    ("hb_trough", (-1.55, 0.62, 1.95), (0.62, 0.2, 0.5), (-2.25, 1.75, 0.55), (-1.55, 0.55, 1.95)),
    ("hb_manger", (0.75, 0.98, 0.9), (0.46, 0.24, 0.6), (0.45, 2.35, 1.75), (0.75, 0.92, 0.9)),
    ("hb_bedding", (-1.15, 0.12, -1.35), (1.6, 0.3, 1.9), (-2.3, 2.35, 0.55), (-1.1, 0.1, -1.45)),
]


def r3(v):
    return [round(x, 3) for x in v]


def look_rotation(eye, target):
    """Euler degrees (pitch down positive, yaw about +y from +z) that look from eye to target."""
    d = [t - e for t, e in zip(target, eye)]
    n = math.sqrt(sum(x * x for x in d))
    d = [x / n for x in d]
    pitch = math.degrees(-math.asin(max(-1.0, min(1.0, d[1]))))
    yaw = math.degrees(math.atan2(d[0], d[2]))
    return [round(pitch, 2), round(yaw, 2), 0]


def stroke_stuff(breed, anchors):
    # The horse's size: withers height over a riding horse's 1.6 m (the rider anchor sits above).
    k = anchors["Anchor_Back"][1] / 1.45
    zones, cams = [], []

    # A touch zone of `half` size (scaled to the horse) at p, and its camera looking at it from
    # the direction `view`, `dist` metres away.
    def add(name, p, half, view, dist):
        zones.append({"name": name, "layer": 8, "position": r3(p),
                      "components": [{"type": "BoxCollider", "size": r3([2 * h * k for h in half])}]})
        n = math.sqrt(sum(x * x for x in view))
        eye = [p[i] + view[i] / n * dist * k for i in range(3)]
        cams.append({"name": "cam" + name[2:], "position": r3(eye),
                     "components": [{"type": "CameraTarget", "offset": [0, 0, 0],
                                     "rotation": look_rotation(eye, p)}]})

    for name, anchor, half, view, dist in ZONES:
        p = anchors[anchor]
        add(name, p, half, view, dist)
    for name, anchor, up, half, view, dist in LEGS:
        h = anchors[anchor]
        p = [h[0], h[1] + up * k, h[2]]
        add(name, p, half, view, dist)
    for name, anchor, shift, half, view, dist in HOOVES_UP:
        h = anchors[anchor]
        p = [h[i] + shift[i] * k for i in range(3)]
        add(name, p, half, view, dist)
    # All four legs at once, from low at the side (the hose).
    belly = anchors["Anchor_Belly"]
    look = [0.0, 0.5 * k, belly[2]]
    eye = [-2.1 * k, 0.9 * k, belly[2] + 0.15 * k]
    cams.append({"name": "cam_legs", "position": r3(eye),
                 "components": [{"type": "CameraTarget", "offset": [0, 0, 0], "rotation": look_rotation(eye, look)}]})
    for name, centre, size, eye, look in BOX_ZONES:
        zones.append({"name": name, "layer": 8, "position": r3(centre),
                      "components": [{"type": "BoxCollider", "size": r3(size)}]})
        cams.append({"name": "cam" + name[2:], "position": r3(eye),
                     "components": [{"type": "CameraTarget", "offset": [0, 0, 0],
                                     "rotation": look_rotation(eye, look)}]})
    return {"name": "StrokeStuff_" + breed, "children": [
        {"name": "hitboxes", "children": zones},
        {"name": "cameras", "children": cams}]}


# What the horse in a stable box plays: entry 0 is its rest, the others the care games' reactions
# (a game names its set) and the short movements a resting horse makes now and then.
def stable_sets():
    sets = [
        {"identifier": "idle", "anims": [{"animName": "idle"}]},
        {"identifier": "fidget", "anims": [{"animName": "shake", "weight": 1}, {"animName": "hayrack", "weight": 2}]},
        {"identifier": "groomed", "anims": [{"animName": "groomed"}]},
        {"identifier": "stroke", "anims": [{"animName": "stroke_loop"}]},
        {"identifier": "eat", "anims": [{"animName": "eat_trough"}]},
        {"identifier": "drink", "anims": [{"animName": "drink"}]},
    ]
    for leg in ("FL", "FR", "HL", "HR"):
        base = "hoof_" + leg
        sets.append({"identifier": base + "_up", "anims": [{"animName": base + "_up"}]})
        # Progress drives the cleaning clip: it must not run by itself.
        sets.append({"identifier": base + "_clean", "anims": [{"animName": base + "_clean", "speed": 0}]})
        sets.append({"identifier": base + "_down", "anims": [{"animName": base + "_down"}]})
    return sets


def ghost_parts():
    parts = [{"name": "Rider", "active": False}]
    for mesh in ("Body", "Eyes", "Hair"):
        parts.append({"name": mesh, "components": [{"type": "SkinnedMeshRenderer", "material": "HorseGhost"}]})
    return parts


def template(breed, loca):
    model = "models/horses/%s.glb" % breed
    return {
        "name": breed,
        "components": [{
            "type": "HorseTemplate", "horseType": breed, "horseName": loca,
            "horseRide": "horse_ride", "horseStable": "horse_stable", "ghostHorse": "horse_ghost",
            "iconTexture": "textures/horses/icon_%s.png" % breed,
            "hideObjects": ["horse_ride/Rider"],
            "strokeGameStuff": "@horses/stroke/%s" % breed,
            "pimpItemsTemplate": "@models/horses/%s_gear.glb" % breed}],
        "children": [
            {"name": "horse_ride", "template": model},
            {"name": "horse_stable", "template": model,
             "components": [{"type": "AnimationQueue", "idleOnComplete": True, "anims": stable_sets()}],
             "children": [{"name": "Rider", "active": False}]},
            {"name": "horse_ghost", "template": model, "children": ghost_parts()},
        ],
    }


def dumps(obj, indent=""):
    """JSON with one object per line group and short lists of numbers on one line."""
    inner = indent + "  "
    if isinstance(obj, dict):
        simple = all(not isinstance(v, (dict, list)) or (isinstance(v, list) and all(
            isinstance(x, (int, float)) for x in v)) for v in obj.values())
        if simple and len(json.dumps(obj)) < 100:
            return json.dumps(obj).replace("-0.0,", "0.0,")
        items = ['%s"%s": %s' % (inner, k, dumps(v, inner)) for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + indent + "}"
    if isinstance(obj, list):
        if all(isinstance(x, (int, float, str, bool)) for x in obj):
            return json.dumps(obj)
        return "[\n" + ",\n".join(inner + dumps(v, inner) for v in obj) + "\n" + indent + "]"
    return json.dumps(obj)


def write(path, comment, obj):
    text = "// " + comment + "\n" + dumps(obj) + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        anchors = json.load(f)
    os.makedirs(os.path.join(OUT, "stroke"), exist_ok=True)
    for breed, (loca, about) in BREEDS.items():
        if breed not in anchors:
            sys.exit("no anchors for " + breed)
        write(os.path.join(OUT, breed + ".json"),
              "The breed template of %s: riding, stable and placeholder models, portrait, gear and "
              "stroke-game zones. Written by tools/gen_horse_templates.py." % about,
              template(breed, loca))
        write(os.path.join(OUT, "stroke", breed + ".json"),
              "Stroke-game hit zones (layer 8, under \"hitboxes\") and camera targets of %s, for a "
              "horse standing at the origin facing +z. Written by tools/gen_horse_templates.py." % breed,
              stroke_stuff(breed, anchors[breed]))


if __name__ == "__main__":
    main()
