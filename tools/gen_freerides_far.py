#!/usr/bin/env python3
"""The three far free rides - the winter valley, the mountain pass and the desert oasis - from one
table: their ground (site files for the scenery generator), their scenes, their challenges (ids
50-57), the texts in both loca files and the challenges' overview pictures.

    tools/gen_freerides_far.py                writes tools/scenery_gen/sites/{winter,mountain,desert}.json,
                                              content/scenes/<scene>.json, Challenge50-57.json and the loca block
    tools/gen_freerides_far.py --plans DIR    paints each challenge's overview as DIR/<id>.png (at build time)

Every run writes the same bytes. Props stand on the ground through SnapToGround, so the scene need
not know the heights the scenery generator makes.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_courses as gc  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HALF = 100  # the walk area's half size; the land rises just beyond it

# ---- the landscapes -------------------------------------------------------------------------

LANDS = {
    "winter": {
        "scene": "FreerideWinter_Large", "group": "FreerideWinter_Large",
        "comment": "The winter valley: deep snow under a pale sky, a frozen lake to ride across, snowy pines "
                   "on the slopes all round and a log cabin with a snowman by its door.",
        "site": {
            "hills": {"seed": 61, "height": 5, "scale": 55, "ripple": 0.35,
                      "calm": [[25, -30, 34, 14], [-40, 35, 10, 10], [-10, -72, 10, 10]]},
            "rim": {"center": [0, 0], "half": [90, 90], "height": 30, "width": 46},
            "pond": {"center": [25, -30], "radii": [27, 17], "level": -0.12, "depth": 0.08, "bank": 5, "seed": 14,
                     "material": "kit/Ice"},
            "pads": [{"name": "Cabin", "center": [-40, 35], "size": [9, 8], "margin": 6, "paint": "dirt", "paintMargin": 1.5},
                     {"name": "Start", "center": [-10, -72], "size": [8, 8], "margin": 6}],
            "paths": [{"points": [[-10, -85], [-12, -60], [-25, -30], [-38, 0], [-40, 30]], "width": 1.9},
                      {"points": [[-40, 40], [-30, 60], [0, 72], [40, 62], [70, 30]], "width": 1.7}],
            "banks": {"seed": 8, "reeds": 26, "rocks": 22},
            "kind": "snowpine",
        },
        "material": "kit/TerrainWinter", "floor": -4, "ceiling": 50,
        "sky": "SkyWinter",
        "render": {"ambientLight": [0.66, 0.7, 0.8], "ambientSkyColor": [0.7, 0.78, 0.92], "ambientGroundColor": [0.62, 0.64, 0.7],
                   "fog": True, "fogColor": [0.86, 0.9, 0.95], "fogMode": "Linear", "fogStartDistance": 60, "fogEndDistance": 245,
                   "exposure": 1.0, "warmth": -0.25, "saturation": 0.95, "windStrength": 0.7},
        "sun": {"rotation": [28, 200, 0], "color": [1.0, 0.95, 0.9], "intensity": 1.15},
        "cover": {"density": 1.2, "flowerDensity": 0, "plantDensity": 0, "size": 0.75,
                  "grassColor": [0.78, 0.74, 0.6, 1], "dryGrassColor": [0.86, 0.82, 0.7, 1]},
        "atmo": "sounds/freeride_winter_atmo.wav", "music": "sounds/music_winter.wav",
        "random": ["sounds/freeride_winter_crow.wav", "sounds/freeride_winter_ice.wav", "sounds/atmo_snort.wav"],
        "areas": [("sounds/freeride_winter_lake.wav", [[-5, -50, 60, 40]], 0.7)],
        "camera": {"position": [-28, 9, -98], "rotation": [8, 28, 0]},
        "props": [("LogCabin", -40, 35, 160, 1.0), ("Snowman", -33.5, 30.5, 200, 1.0), ("Bench", -45.5, 30.2, 160, 1.0),
                  ("Signpost", -17.5, -62, 20, 1.0), ("RockSnow", 58, -12, 30, 1.2), ("RockSnow", 44, -52, 100, 0.9),
                  ("CliffSnow", 84, 40, 250, 1.0), ("CliffSnow", -86, -30, 80, 1.1), ("CliffSnow", 30, 92, 180, 1.0),
                  ("SnowPineSmall", 6, -22, 0, 1.0), ("SnowPineSmall", 8, -40, 70, 0.9), ("HayBaleRound", -35, 40.5, 0, 1.0),
                  ("FencePaddock", -47.5, 39.5, 90, 1.0), ("FencePaddock", -47.5, 36.5, 90, 1.0), ("Barrel", -35.6, 31.2, 0, 1.0)],
        "trees": ("SnowPine", 46, 71),
        "peaks": ("PeakSnowy", 7, 5),
        "palette": {"ground": (238, 243, 250), "edge": (196, 210, 228), "water": (176, 210, 232), "path": (190, 170, 150),
                    "tree": (64, 104, 92)},
    },
    "mountain": {
        "scene": "Freeride_Mountain", "group": "Freeride_Mountain",
        "comment": "The mountain pass: an alpine meadow of flowers in a bowl of peaks, a waterfall tumbling "
                   "from the western cliffs into its pool, a brook, a herdsman's hut and the track up to the pass.",
        "site": {
            "hills": {"seed": 73, "height": 5, "scale": 70, "ripple": 0.4,
                      "calm": [[0, -72, 18, 14], [40, 50, 10, 10], [-76, 18, 16, 12]]},
            "rim": {"center": [0, 0], "half": [88, 88], "height": 44, "width": 50},
            "pond": {"center": [-76, 18], "radii": [9, 7], "level": -0.3, "depth": 1.0, "bank": 3, "seed": 5},
            "brook": {"points": [[-69, 17], [-50, 10], [-30, 14], [-8, 0], [10, -20], [22, -46], [28, -80]],
                      "width": 2.4, "depth": 0.5, "bank": 2.6},
            "pads": [{"name": "Hut", "center": [40, 50], "size": [9, 8], "margin": 6, "paint": "dirt", "paintMargin": 1.2},
                     {"name": "Start", "center": [0, -72], "size": [8, 8], "margin": 6},
                     {"name": "Pass", "center": [-5, 86], "size": [22, 10], "height": 11, "margin": 36, "paint": "sand", "paintMargin": 5},
                     {"name": "Scree", "center": [70, -40], "size": [14, 10], "margin": 4, "paint": "sand", "paintMargin": 6, "flatten": False}],
            "paths": [{"points": [[0, -88], [2, -60], [-10, -30], [8, 0], [20, 30], [36, 48]], "width": 2.4},
                      {"points": [[36, 52], [20, 66], [0, 78], [-5, 92]], "width": 2.2}],
            "banks": {"seed": 4, "reeds": 18, "rocks": 40},
            "kind": "pine",
        },
        "material": "kit/TerrainMountain", "floor": -4, "ceiling": 70,
        "sky": "SkyMountain",
        "render": {"ambientLight": [0.62, 0.64, 0.62], "ambientSkyColor": [0.55, 0.7, 0.92], "ambientGroundColor": [0.4, 0.44, 0.3],
                   "fog": True, "fogColor": [0.74, 0.83, 0.94], "fogMode": "Linear", "fogStartDistance": 85, "fogEndDistance": 248,
                   "exposure": 1.0, "warmth": 0.1, "saturation": 1.05, "windStrength": 1.0},
        "sun": {"rotation": [42, 140, 0], "color": [1.0, 0.96, 0.88], "intensity": 1.3},
        "cover": {"density": 12, "flowerDensity": 1.4, "plantDensity": 0.4, "size": 0.85,
                  "grassColor": [0.3, 0.55, 0.2, 1], "dryGrassColor": [0.5, 0.56, 0.24, 1],
                  "flowerColors": [[1, 1, 1, 1], [0.98, 0.82, 0.2, 1], [0.55, 0.45, 0.95, 1], [0.95, 0.35, 0.5, 1]]},
        "atmo": "sounds/freeride_mountain_atmo.wav", "music": "sounds/music_mountain.wav",
        "random": ["sounds/freeride_mountain_bells.wav", "sounds/atmo_bird.wav", "sounds/atmo_snort.wav"],
        "areas": [("sounds/freeride_mountain_waterfall.wav", [[-100, -5, 45, 45]], 0.8)],
        "camera": {"position": [-12, 10, -100], "rotation": [6, 12, 0]},
        "props": [("Waterfall", -88, 18, 90, 1.0), ("AlpineHut", 40, 50, 200, 1.0), ("CliffGrey", -86, -26, 80, 1.2),
                  ("CliffGrey", -84, 56, 100, 1.1), ("CliffGrey", 88, 10, 270, 1.3), ("CliffGrey", 20, 100, 180, 1.2),
                  ("CliffGrey", -30, 98, 170, 1.1), ("RockLarge", 68, -38, 20, 1.2), ("RockLarge", 74, -44, 100, 0.9),
                  ("RockMedium", 63, -45, 50, 1.0), ("RockMedium", -62, 22, 10, 1.0), ("RockLarge", -66, 10, 200, 1.0),
                  ("Signpost", 8, -62, 0, 1.0), ("Signpost", -9, 80, 180, 1.0), ("Bench", 46, 45, 200, 1.0),
                  ("WaterTrough", 34, 44, 90, 1.0), ("Bridge", -8.5, 0.5, 140, 1.0), ("RockFlat", -4, 86, 0, 1.6)],
        "trees": ("Pine", 30, 73),
        "peaks": ("PeakAlpine", 8, 6),
        "palette": {"ground": (150, 196, 110), "edge": (150, 150, 150), "water": (120, 180, 220), "path": (190, 160, 120),
                    "tree": (52, 96, 64)},
    },
    "desert": {
        "scene": "Freeride_Desert", "group": "Freeride_Desert",
        "comment": "The desert: golden dunes under a hot, hazy sky, an oasis of palms round a blue pool, and "
                   "the ruins of an old caravan town half buried in the sand.",
        "site": {
            "hills": {"seed": 83, "height": 6, "scale": 34, "ripple": 0.5,
                      "calm": [[20, 10, 26, 14], [-45, -30, 16, 10], [10, -72, 10, 10]]},
            "rim": {"center": [0, 0], "half": [90, 90], "height": 24, "width": 42},
            "pond": {"center": [20, 10], "radii": [15, 10], "level": -0.3, "depth": 1.0, "bank": 3, "seed": 21},
            "pads": [{"name": "Oasis", "center": [20, 10], "size": [34, 24], "margin": 8, "paint": "sand", "paintMargin": 9, "flatten": False},
                     {"name": "Ruins", "center": [-45, -30], "size": [22, 16], "margin": 6, "paint": "cobbles", "paintMargin": 2},
                     {"name": "Start", "center": [10, -72], "size": [8, 8], "margin": 6}],
            "paths": [{"points": [[10, -88], [8, -60], [-20, -40], [-40, -32], [-60, -10], [-50, 30], [-10, 45], [20, 30]], "width": 3.0}],
            "banks": {"seed": 3, "reeds": 34, "rocks": 10},
            "kind": "palm",
        },
        "material": "kit/TerrainDesert", "floor": -4, "ceiling": 44,
        "sky": "SkyDesert",
        "render": {"ambientLight": [0.72, 0.64, 0.54], "ambientSkyColor": [0.62, 0.7, 0.86], "ambientGroundColor": [0.7, 0.56, 0.4],
                   "fog": True, "fogColor": [0.95, 0.86, 0.72], "fogMode": "Linear", "fogStartDistance": 75, "fogEndDistance": 248,
                   "exposure": 1.05, "warmth": 0.45, "saturation": 1.0, "windStrength": 0.5},
        "sun": {"rotation": [50, 250, 0], "color": [1.0, 0.9, 0.74], "intensity": 1.4},
        "cover": {"density": 1.2, "flowerDensity": 0, "plantDensity": 0.08, "size": 1.1,
                  "grassColor": [0.62, 0.56, 0.3, 1], "dryGrassColor": [0.74, 0.64, 0.4, 1]},
        "atmo": "sounds/freeride_desert_atmo.wav", "music": "sounds/music_desert.wav",
        "random": ["sounds/freeride_desert_hawk.wav", "sounds/atmo_snort.wav"],
        "areas": [("sounds/freeride_desert_oasis.wav", [[-8, -12, 56, 44]], 0.7)],
        "camera": {"position": [30, 8, -96], "rotation": [6, -12, 0]},
        "props": [("RuinsWall", -45, -24, 0, 1.0), ("RuinsArch", -52, -36, 90, 1.0), ("RuinsColumn", -38, -34, 0, 1.0),
                  ("RuinsColumn", -38, -40, 0, 1.0), ("RuinsColumnBroken", -32, -34, 40, 1.0), ("RuinsColumnBroken", -32, -40, 200, 1.0),
                  ("RuinsColumnBroken", -58, -24, 120, 1.0), ("PalmOasis", 6, 14, 0, 1.0), ("PalmOasis", 10, 24, 60, 1.1),
                  ("PalmOasis", 32, 22, 120, 0.95), ("PalmOasis", 36, 4, 200, 1.05), ("PalmSmall", 26, -4, 30, 1.0),
                  ("PalmSmall", 4, 2, 250, 1.0), ("PalmOasis", 18, -4, 300, 0.9), ("PalmSmall", 38, 14, 80, 1.0),
                  ("Well", 2, 18, 0, 1.0), ("BoulderRed", 60, -50, 20, 1.3), ("CliffRed", 80, 40, 250, 1.0),
                  ("CliffRed", -84, 20, 90, 1.1), ("CliffRed", -20, 92, 180, 1.0), ("BoulderRed", -70, 60, 60, 1.1),
                  ("Barrel", 5, 21, 0, 1.0), ("Signpost", 17, -60, 10, 1.0), ("CliffRed", 60, -96, 200, 1.2),
                  ("CliffRed", -70, -90, 150, 1.0), ("BoulderRed", 90, -20, 0, 1.4), ("BoulderRed", -96, -40, 90, 1.3),
                  ("CliffRed", 96, 80, 230, 1.1), ("BoulderRed", -40, 96, 30, 1.2), ("BoulderRed", 30, -40, 70, 0.8)],
        "trees": ("PalmOasis", 16, 91),
        "peaks": ("PeakRed", 5, 7),
        "palette": {"ground": (236, 204, 150), "edge": (214, 170, 110), "water": (90, 170, 200), "path": (190, 150, 110),
                    "tree": (80, 140, 70)},
    },
}

# ---- the kit's new pieces as templates: the model and what the horse cannot ride through --------

def box(center, size):
    return {"type": "BoxCollider", "center": center, "size": size}


PIECES = {
    "SnowPine": ("A tall spruce with snow on its boughs.", [box([0, 1.5, 0], [0.8, 3, 0.8])]),
    "SnowPineSmall": ("A young spruce under snow.", [box([0, 1, 0], [0.5, 2, 0.5])]),
    "Pine": ("A tall, dark mountain spruce.", [box([0, 1.5, 0], [0.8, 3, 0.8])]),
    "LogCabin": ("A log cabin under a thick roof of snow, smoke-dark chimney and lit windows.", [box([0, 2, 0], [6.6, 4, 5.1])]),
    "AlpineHut": ("A herdsman's log hut with a shingle roof.", [box([0, 2, 0], [6.6, 4, 5.1])]),
    "Snowman": ("A snowman with a carrot nose and a red scarf.", [box([0, 0.8, 0], [1, 1.6, 1])]),
    "CliffSnow": ("A snow-capped cliff of heaped boulders, 16 m wide.", [box([0, 4, -0.5], [15, 8, 4])]),
    "CliffGrey": ("A grey cliff of heaped boulders, 16 m wide.", [box([0, 4, -0.5], [15, 8, 4])]),
    "CliffRed": ("A red sandstone cliff, 14 m wide.", [box([0, 3, -0.5], [13, 6, 4])]),
    "RockSnow": ("A boulder with a cap of snow.", [box([0, 0.8, 0], [2.6, 1.6, 2.4])]),
    "BoulderRed": ("A red desert boulder.", [box([0, 0.9, 0], [2.6, 1.8, 2.4])]),
    "PeakSnowy": ("A snowy mountain for the horizon, 120 m high.", []),
    "PeakAlpine": ("A rocky alpine peak with a snow cap, 130 m high.", []),
    "PeakRed": ("A worn red mesa for the desert's horizon.", []),
    "Waterfall": ("A waterfall down a 12 m rock face into a foaming pool.", [box([0, 6, -0.6], [17, 12, 4])]),
    "PalmOasis": ("A tall palm with a crown of fronds and coconuts.", [box([0, 1.5, 0], [0.5, 3, 0.5])]),
    "PalmSmall": ("A young palm.", [box([0, 1.5, 0], [0.45, 3, 0.45])]),
    "RuinsColumn": ("A whole column of the old city, with its capital.", [box([0, 2.8, 0], [1.3, 5.6, 1.3])]),
    "RuinsColumnBroken": ("A column broken off, its drum lying beside it.", [box([0, 1.3, 0], [1.3, 2.6, 1.3])]),
    "RuinsWall": ("A broken town wall with a round-headed doorway.",
                  [box([-2.9, 1.7, 0], [3.5, 3.4, 0.9]), box([2.9, 1.7, 0], [3.5, 3.4, 0.9])]),
    "RuinsArch": ("A gateway of two piers and a lintel.", [box([-2.3, 2.4, 0], [1, 4.8, 1]), box([2.3, 2.4, 0], [1, 4.8, 1])]),
}


def write_pieces():
    for name, (comment, comps) in PIECES.items():
        path = os.path.join(ROOT, "content", "resources", "scenery", name + ".json")
        write_json({"template": f"models/scenery/{name}.glb", "components": comps}, path, comment)


# ---- the challenges: id, land, English and German name, description, gates, reward, energy --------

# Gates as (kind, x, z): headings follow the line from one to the next.
CHALLENGES = [
    (50, "winter", "Round the frozen lake", "Rund um den zugefrorenen See",
     "Trot along the shore of the ice and back past the pines.", "Trabe am Ufer des Eises entlang und zwischen den Kiefern zurück.",
     [("S", -10, -72), ("T", -14, -52), ("T", -6, -14), ("W", 24, -2), ("T", 60, -24), ("G", 48, -58), ("T", 20, -62)], 30, 8),
    (51, "winter", "To the cabin", "Zur Hütte",
     "Follow the track up the valley to the log cabin, then over the ice.", "Folge der Spur das Tal hinauf zur Blockhütte, dann über das Eis.",
     [("S", -10, -72), ("G", -22, -38), ("G", -36, -2), ("W", -36, 24), ("H", -30, 42), ("T", -4, 10), ("T", 20, -30), ("G", 40, -40)], 36, 10),
    (52, "winter", "Winter tour", "Wintertour",
     "The whole valley: the lake, the cabin and the long track below the pines.", "Das ganze Tal: der See, die Hütte und die lange Spur unter den Kiefern.",
     [("S", -10, -72), ("G", -24, -34), ("T", -40, 10), ("W", -40, 48), ("G", -10, 70), ("G", 36, 62), ("T", 66, 30), ("G", 64, -20),
      ("T", 24, -30), ("W", 0, -56)], 44, 12),
    (53, "mountain", "Alpine meadow", "Almwiese",
     "A gentle ride through the flowers to the herdsman's hut.", "Ein gemütlicher Ritt durch die Blumen zur Almhütte.",
     [("S", 0, -72), ("T", 2, -52), ("T", -8, -26), ("T", 10, 6), ("W", 30, 34), ("H", 36, 44)], 32, 8),
    (54, "mountain", "By the waterfall", "Am Wasserfall",
     "Along the brook to the foot of the waterfall and back down the meadow.", "Den Bach entlang bis zum Fuß des Wasserfalls und über die Wiese zurück.",
     [("S", 0, -72), ("G", -16, -36), ("T", -36, -4), ("W", -60, 6), ("T", -56, 34), ("G", -24, 40), ("G", 4, 12), ("T", 14, -30)], 38, 10),
    (55, "mountain", "Over the pass", "Über den Pass",
     "Climb the mule track past the hut to the top of the pass.", "Erklimme den Saumpfad an der Hütte vorbei bis hinauf zum Pass.",
     [("S", 0, -72), ("G", 4, -40), ("T", 8, 0), ("T", 22, 32), ("W", 30, 58), ("W", 12, 72), ("W", -2, 80), ("H", -5, 86)], 46, 13),
    (56, "desert", "The oasis", "Die Oase",
     "Canter over the dunes to the palms and round the pool.", "Galoppiere über die Dünen zu den Palmen und um das Wasser herum.",
     [("S", 10, -72), ("G", 8, -48), ("T", 4, -16), ("W", -2, 10), ("T", 20, 30), ("T", 44, 14), ("G", 40, -16)], 34, 9),
    (57, "desert", "The lost city", "Die verlorene Stadt",
     "Follow the old caravan track to the ruins and on to the oasis.", "Folge der alten Karawanenspur zu den Ruinen und weiter zur Oase.",
     [("S", 10, -72), ("G", 4, -52), ("T", -20, -42), ("W", -45, -30), ("T", -62, -8), ("G", -50, 28), ("G", -12, 44), ("T", 8, 30)], 48, 13),
]

TEXTS = [
    ("FREERIDE_FAR_FIRST_VISIT",
     "Out into the open country! Ride wherever you like, or pick a course and follow its markers. Coins lie along "
     "the way. W and S change the gait, A and D steer, Space jumps.",
     "Hinaus ins freie Land! Reite, wohin du willst, oder wähle einen Ritt und folge seinen Markierungen. Unterwegs "
     "liegen Münzen. W und S wechseln die Gangart, A und D lenken, die Leertaste springt."),
    ("FREERIDE_WINTER_NAME", "Winter valley", "Wintertal"),
    ("FREERIDE_WINTER_DESC", "Snow, a frozen lake, snowy pines and a cabin in the woods.",
     "Schnee, ein zugefrorener See, verschneite Kiefern und eine Hütte im Wald."),
    ("FREERIDE_MOUNTAIN_NAME", "Mountain pass", "Bergpass"),
    ("FREERIDE_MOUNTAIN_DESC", "Alpine pastures full of flowers, a waterfall and the way up to the pass.",
     "Almwiesen voller Blumen, ein Wasserfall und der Weg hinauf zum Pass."),
    ("FREERIDE_DESERT_NAME", "Desert oasis", "Wüstenoase"),
    ("FREERIDE_DESERT_DESC", "Golden dunes, an oasis with palms and the ruins of a lost city.",
     "Goldene Dünen, eine Oase mit Palmen und die Ruinen einer verlorenen Stadt."),
]

TUTORIALS = {  # id: English, German
    50: ("The ice holds: ride straight across the lake if you like. The markers show the gait: blue walk, yellow trot, red canter.",
         "Das Eis hält: reite ruhig quer über den See. Die Markierungen zeigen die Gangart: blau Schritt, gelb Trab, rot Galopp."),
    51: ("The cabin's track is long: canter the straights and halt in the green box by the door.",
         "Die Spur zur Hütte ist lang: galoppiere auf den Geraden und halte im grünen Feld an der Tür."),
    52: ("The great tour: keep an eye on the arrows, the next marker may be far away behind the pines.",
         "Die große Tour: achte auf die Pfeile, die nächste Markierung kann weit hinter den Kiefern stehen."),
    53: ("Up here the meadow rises and falls: a horse is slower uphill, so shift up in good time.",
         "Hier oben steigt und fällt die Wiese: bergauf ist ein Pferd langsamer, schalte also rechtzeitig hoch."),
    54: ("Cross the brook on the little bridge or wade through it, and listen for the waterfall.",
         "Überquere den Bach auf der kleinen Brücke oder reite hindurch, und lausche dem Wasserfall."),
    55: ("The mule track climbs steeply near the top: walk the last markers and halt on the pass.",
         "Der Saumpfad wird oben steil: reite die letzten Markierungen im Schritt und halte auf dem Pass."),
    56: ("Over the dunes to the oasis: ride round the pool, the water is deep in the middle.",
         "Über die Dünen zur Oase: reite um das Wasser herum, in der Mitte ist es tief."),
    57: ("Walk through the old arch of the ruins, then canter along the caravan track.",
         "Reite im Schritt durch den alten Torbogen der Ruinen, dann galoppiere die Karawanenspur entlang."),
}


def heading(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360, 1)


def gates_of(ch):
    pts = ch[5]
    out = []
    for i, (kind, x, z) in enumerate(pts):
        nxt = pts[i + 1] if i + 1 < len(pts) else None
        prv = pts[i - 1] if i > 0 else None
        if nxt and prv:
            h1, h2 = heading(prv[1:], (x, z)), heading((x, z), nxt[1:])
            d = (h2 - h1 + 180) % 360 - 180
            h = (h1 + d / 2) % 360
        else:
            h = heading((x, z), nxt[1:]) if nxt else heading(prv[1:], (x, z))
        out.append((f"gate{i + 1:02d}", kind, None, None, float(x), float(z), round(h, 1)))
    return out


def medal_time(gates):
    # Open country asks for more than the hall: rises, wide turns round trees.
    return math.ceil(gc.medal_time(gates) * 1.2 * 2) / 2


def challenge(ch, chain):
    cid, land, en, de, *_ = ch
    reward, energy = ch[6], ch[7]
    gates = gates_of(ch)
    children = []
    for name, kind, _, _, x, z, h in gates:
        children.append({"name": name, "template": f"riding/{gc.KINDS[kind][0]}", "position": [x, 0, z], "rotation": [0, h, 0],
                         "components": [{"type": "SnapToGround"}]})
    coins = []
    for i, (a, b) in enumerate(zip(gates, gates[1:])):
        if math.hypot(b[4] - a[4], b[5] - a[5]) < 14:
            continue
        # A little off the line, so a coin is a small detour.
        mx, mz = (a[4] + b[4]) / 2, (a[5] + b[5]) / 2
        side = 2.5 if i % 2 else -2.5
        dx, dz = b[5] - a[5], -(b[4] - a[4])
        n = math.hypot(dx, dz) or 1
        name = f"coin{len(coins) + 1:02d}"
        children.append({"name": name, "position": [round(mx + dx / n * side, 2), 1.3, round(mz + dz / n * side, 2)],
                         "components": [{"type": "SnapToGround", "offset": 1.3}]})
        coins.append(name)
    pos = chain.index(cid)
    first = pos == 0
    nxt = chain[pos + 1] if pos + 1 < len(chain) else -1
    return {
        "name": f"Challenge{cid:02d}",
        "components": [{
            "type": "GateChallenge", "challengeGroup": LANDS[land]["group"], "id": cid, "needsUnlock": not first,
            "unlockId": nxt, "overviewImage": f"textures/courses/{cid:02d}.png",
            "nameLocaId": f"RIDING_COURSE_{cid:02d}", "descriptionLocaId": f"RIDING_COURSE_{cid:02d}_DESC",
            "rewardXP": reward, "targetTimeSeconds": medal_time(gates), "energyCost": energy,
            "tutorialLocaId": f"RIDING_COURSE_{cid:02d}_TUTORIAL",
            "coins": coins, "coinTemplate": "@riding/Coin"}],
        "children": children,
    }


def site(key):
    L = LANDS[key]
    s = L["site"]
    out = {"name": key, "material": L["material"], "origin": [-220, -220], "size": [440, 440], "resolution": 221,
           "paint": 1024, "floor": L["floor"], "ceiling": L["ceiling"], "hills": s["hills"], "rim": s["rim"],
           "pads": s["pads"], "paths": s["paths"]}
    for k in ("pond", "brook", "banks"):
        if k in s:
            out[k] = s[k]
    belts = []
    kind = s["kind"]
    # Thick woods on the rising land all round, then a far ring for the horizon (the desert's
    # edge is its high dunes and red rocks: palms grow only at the water).
    for i, r in enumerate((118, 138) if kind != "palm" else ()):
        ring = [[round(r * math.cos(a * math.pi / 8), 1), round(r * math.sin(a * math.pi / 8), 1)] for a in range(17)]
        belts.append({"points": ring, "width": 18, "count": 80 if i == 0 else 60, "seed": 40 + i, "kind": kind})
    if kind != "palm":
        ring = [[round(175 * math.cos(a * math.pi / 8), 1), round(175 * math.sin(a * math.pi / 8), 1)] for a in range(17)]
        belts.append({"points": ring, "width": 30, "count": 70, "seed": 43, "kind": kind, "far": True})
    if belts:
        out["forest"] = belts
    return out


def prop(name, template, x, z, yaw, scale, offset=0.0):
    o = {"name": name, "template": f"scenery/{template}", "position": [x, 0, z], "rotation": [0, yaw, 0]}
    if scale != 1.0:
        o["scale"] = [scale, scale, scale]
    snap = {"type": "SnapToGround"}
    if offset:
        snap["offset"] = offset
    o["components"] = [snap]
    return o


def scatter_trees(key):
    L = LANDS[key]
    if not L["trees"]:
        return []
    template, count, seed = L["trees"]
    rng = random.Random(seed)
    s = L["site"]
    out = []
    tries = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        x, z = rng.uniform(-92, 92), rng.uniform(-92, 92)
        if key == "desert":
            c, r = s["pond"]["center"], s["pond"]["radii"]
            a, d = rng.uniform(0, 2 * math.pi), rng.uniform(1.35, 1.9)
            x, z = c[0] + math.cos(a) * r[0] * d, c[1] + math.sin(a) * r[1] * d
        # Not on the tracks, the water, the places or the courses' lines.
        if "pond" in s:
            c, r = s["pond"]["center"], s["pond"]["radii"]
            if ((x - c[0]) / (r[0] + 8)) ** 2 + ((z - c[1]) / (r[1] + 8)) ** 2 < 1:
                continue
        if any(math.hypot(x - p["center"][0], z - p["center"][1]) < max(p["size"]) * 0.5 + 8 for p in s["pads"]
               if p.get("flatten", True)):
            continue
        room = 3 if key == "desert" else 6  # palms crowd round the water
        if any(near_line(path["points"], x, z) < room for path in s["paths"]):
            continue
        if any(near_line([(g[1], g[2]) for g in ch[5]], x, z) < room + 1 for ch in CHALLENGES if ch[1] == key):
            continue
        if "brook" in s and near_line(s["brook"]["points"], x, z) < 5:
            continue
        if any(math.hypot(x - p[1], z - p[2]) < room + 1 for p in L["props"]):
            continue
        if any(math.hypot(x - t["position"][0], z - t["position"][2]) < (4 if key == "desert" else 7) for t in out):
            continue
        # Clumps: more trees towards the edges.
        if key != "desert" and max(abs(x), abs(z)) < 45 and rng.random() < 0.6:
            continue
        out.append(prop(f"Tree {len(out) + 1}", template, round(x, 2), round(z, 2), round(rng.uniform(0, 360), 1),
                        round(rng.uniform(0.75, 1.2), 2)))
    return out


def near_line(pts, x, z):
    best = 1e9
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        dx, dz = bx - ax, bz - az
        ll = dx * dx + dz * dz
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / ll)) if ll else 0
        best = min(best, math.hypot(x - (ax + dx * t), z - (az + dz * t)))
    return best


def scene(key):
    L = LANDS[key]
    name = key
    s = L["site"]
    tag = key.upper()
    objects = [
        {"name": "RidingHall", "components": [{
            "type": "RidingHall", "startCamera": "/Camera Start", "walkArea": "/Walk Area", "horseTemplate": "@riding/RidingRig",
            "challengeGroup": L["group"], "firstVisitLocaId": "FREERIDE_FAR_FIRST_VISIT", "showProgressBars": False,
            "m_BannerAppearAfterChallengesIndex": []}],
         "children": [
             {"name": "Ambience", "components": [{
                 "type": "AtmoSoundPlayer", "defaultAtmo": L["atmo"], "defaultAtmoVolume": 0.6,
                 "soundAreas": [{"rects": r, "clip": c, "volume": v} for c, r, v in L["areas"]],
                 "randomSounds": L["random"], "RandomSoundIntervalMin": 10, "RandomSoundIntervalMax": 22, "RandomSoundVolume": 0.35}]},
             {"name": "Music", "components": [{"type": "LandscapeMusic", "music": L["music"], "volume": 0.5}]}]},
        {"name": "Settings", "components": [dict({"type": "SceneRenderSettings", "skybox": L["sky"]}, **L["render"])]},
        {"name": "Camera Start", "position": L["camera"]["position"],
         "components": [{"type": "CameraTarget", "rotation": L["camera"]["rotation"], "offset": [0, 0, 0]}]},
        {"name": "Sun", "rotation": L["sun"]["rotation"],
         "components": [{"type": "Light", "lightType": "Directional", "color": L["sun"]["color"], "intensity": L["sun"]["intensity"]}]},
        {"name": "Ground", "position": [-220, L["floor"], -220], "layer": 11, "components": [
            {"type": "Terrain", "heightMap": f"textures/terrain/{name}_height.png", "size": [440, L["ceiling"] - L["floor"], 440]},
            {"type": "MeshRenderer", "mesh": {"model": f"models/scenery/sites/{name}_Ground.glb", "mesh": 0},
             "material": L["material"], "castShadows": False},
            {"type": "HeightFieldCollider"}]},
        # The horse's ground box: the land rises, freezes over or grows into forest just past it.
        {"name": "Walk Area", "layer": 2, "position": [0, 20, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [2 * HALF, 80, 2 * HALF]}]},
    ]
    if "pond" in s or "brook" in s:
        objects.append({"name": "Water", "template": f"models/scenery/sites/{name}_Water.glb"})
    if s.get("banks"):
        objects.append({"name": "Banks", "template": f"models/scenery/sites/{name}_Banks.glb"})
    if s["kind"] != "palm":
        objects.append({"name": "Forest", "template": f"models/scenery/sites/{name}_Forest.glb"})
    cover = {"type": "GroundCover", "area": [-HALF - 10, -HALF - 10, 2 * HALF + 20, 2 * HALF + 20], "seed": 50 + len(key),
             "mask": f"textures/terrain/{name}_paint.png", "maskArea": [-220, -220, 440, 440], "groundLayers": 2048}
    cover.update(L["cover"])
    objects.append({"name": "Cover", "components": [cover]})
    if key == "desert":
        c = s["pond"]["center"]
        objects.append({"name": "Oasis Grass", "components": [{
            "type": "GroundCover", "area": [c[0] - 22, c[1] - 17, 44, 34], "seed": 77, "groundLayers": 2048, "density": 10,
            "flowerDensity": 0.3, "plantDensity": 0.5, "clearAreas": [[c[0] - 16, c[1] - 11, 32, 22]],
            "grassColor": [0.32, 0.56, 0.2, 1], "dryGrassColor": [0.5, 0.55, 0.24, 1]}]})
    props = [prop(f"{t} {i + 1}", t, x, z, yaw, sc) for i, (t, x, z, yaw, sc) in enumerate(L["props"])]
    objects.append({"name": "Places", "children": props})
    # Mountains round the horizon, standing on the far land (their feet sink into it).
    peak, count, seed = L["peaks"]
    rng = random.Random(seed)
    horizon = []
    for i in range(count):
        a = (i + rng.uniform(-0.25, 0.25)) / count * 2 * math.pi
        d = rng.uniform(200, 212)
        horizon.append({"name": f"Peak {i + 1}", "template": f"scenery/{peak}",
                        "position": [round(math.cos(a) * d, 1), 0, round(math.sin(a) * d, 1)],
                        "components": [{"type": "SnapToGround", "offset": -8}],
                        "rotation": [0, round(rng.uniform(0, 360), 1), 0], "scale": [round(rng.uniform(0.85, 1.15), 2)] * 3})
    objects.append({"name": "Horizon", "children": horizon})
    trees = scatter_trees(key)
    if trees:
        objects.append({"name": "Woods", "components": [{"type": "DistanceHider", "m_RegroupObjectsDimension": 24,
                                                         "m_HideDistanceSqr": 120}], "children": trees})
    return {"objects": objects}, L["comment"]


def write_json(obj, path, comment):
    body = json.dumps(obj, indent=1, ensure_ascii=False)
    import re
    body = re.sub(r"\[\s*((?:[-\d.e]+|\"[^\"\n]*\")(?:,\s*(?:[-\d.e]+|\"[^\"\n]*\"))*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", body)
    with open(path, "w", encoding="utf-8") as f:
        f.write("// " + comment + " Written by tools/gen_freerides_far.py.\n" + body + "\n")


def loca_rows(lang):
    rows = []
    for ch in CHALLENGES:
        cid = ch[0]
        rows.append((f"RIDING_COURSE_{cid:02d}", ch[2] if lang == "en" else ch[3]))
        rows.append((f"RIDING_COURSE_{cid:02d}_DESC", CH_DESC[cid][0 if lang == "en" else 1]))
        rows.append((f"RIDING_COURSE_{cid:02d}_TUTORIAL", TUTORIALS[cid][0] if lang == "en" else TUTORIALS[cid][1]))
    for key, en, de in TEXTS:
        rows.append((key, en if lang == "en" else de))
    return rows


def write_loca():
    for lang in ("en", "de"):
        gc.replace_loca_block(lang, "    <!-- far free rides: written by tools/gen_freerides_far.py -->\n", "    <!-- /far free rides -->\n", loca_rows(lang))


def paint_plans(out_dir):
    import gen_pictures as gp
    os.makedirs(out_dir, exist_ok=True)
    W, H = 240, 150
    for ch in CHALLENGES:
        L = LANDS[ch[1]]
        pal, s = L["palette"], L["site"]
        sx = lambda x: W / 2 + x * 0.68
        sy = lambda z: H / 2 - z * 0.68 * 0.62
        cv = gp.Wide(W, H)
        cv.box(0, 0, W, H, pal["edge"], radius=14)
        cv.ellipse(W / 2, H / 2, W / 2 - 8, H / 2 - 8, pal["ground"])
        if "pond" in s:
            c, r = s["pond"]["center"], s["pond"]["radii"]
            cv.ellipse(sx(c[0]), sy(c[1]), r[0] * 0.68, r[1] * 0.68 * 0.62, pal["water"])
        if "brook" in s:
            pts = s["brook"]["points"]
            for a, b in zip(pts, pts[1:]):
                cv.stroke(sx(a[0]), sy(a[1]), sx(b[0]), sy(b[1]), 2.4, pal["water"])
        rng = random.Random(ch[0])
        for _ in range(26):
            a = rng.uniform(0, 2 * math.pi)
            x, y = W / 2 + math.cos(a) * (W / 2 - 14), H / 2 + math.sin(a) * (H / 2 - 12)
            r = rng.uniform(4, 7)
            if ch[1] == "desert":
                cv.ellipse(x, y, r * 1.3, r * 0.7, pal["edge"])  # dunes
            else:
                cv.polygon([(x, y - r * 1.4), (x + r, y + r * 0.8), (x - r, y + r * 0.8)], pal["tree"])
        # The landmarks, small as on a tourist's map.
        for name, x, z, *_ in L["props"]:
            X, Y = sx(x), sy(z)
            if name in ("LogCabin", "AlpineHut"):
                cv.box(X - 5, Y - 2, X + 5, Y + 5, (150, 100, 60), radius=1)
                cv.polygon([(X - 6.5, Y - 1.5), (X + 6.5, Y - 1.5), (X, Y - 7)], (210, 225, 240) if name == "LogCabin" else (120, 70, 50))
            elif name == "Waterfall":
                cv.box(X - 6, Y - 5, X + 2, Y + 5, (140, 140, 140), radius=2)
                cv.box(X - 1, Y - 3, X + 2, Y + 3, (230, 245, 255), radius=1)
            elif name.startswith("Ruins"):
                cv.box(X - 2.2, Y - 2.2, X + 2.2, Y + 2.2, (226, 190, 140), radius=0.8)
            elif name.startswith("Palm"):
                for leaf in range(5):
                    a = leaf / 5 * 2 * math.pi
                    cv.stroke(X, Y, X + math.cos(a) * 4.5, Y + math.sin(a) * 4.5, 1.6, (70, 140, 60))
            elif name == "Snowman":
                cv.circle(X, Y + 1.5, 2.2, (255, 255, 255))
                cv.circle(X, Y - 1.6, 1.5, (255, 255, 255))
        gates = gates_of(ch)
        pts = [(sx(g[4]), sy(g[5])) for g in gates]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(bx - ax, by - ay) / 7))
            for i in range(n):
                t0, t1 = i / n, (i + 0.55) / n
                cv.stroke(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1, 2.2, (120, 84, 52))
        for (name, kind, *_), (x, y) in zip(gates, pts):
            col = tuple(int(v * 255) for v in gc.GAIT_COLOR[gc.KINDS[kind][1][0]])
            cv.circle(x, y, 4.2, (74, 50, 34))
            cv.circle(x, y, 3.0, col)
        cv.circle(pts[0][0], pts[0][1], 6, (74, 50, 34))
        cv.circle(pts[0][0], pts[0][1], 4.2, (255, 244, 222))
        cv.write(os.path.join(out_dir, f"{ch[0]:02d}.png"))


CH_DESC = {ch[0]: (ch[4], ch[5]) for ch in []}


def main():
    global CH_DESC
    # Unpack the table's descriptions (kept beside the names for reading).
    table = []
    for ch in CHALLENGES:
        cid, land, en, de, desc_en, desc_de, gates, reward, energy = ch
        CH_DESC[cid] = (desc_en, desc_de)
        table.append((cid, land, en, de, None, gates, reward, energy))
    return table


if __name__ == "__main__":
    TABLE = main()
    CHALLENGES = TABLE
    if len(sys.argv) > 2 and sys.argv[1] == "--plans":
        paint_plans(sys.argv[2])
        sys.exit(0)
    for key, L in LANDS.items():
        write_json(site(key), os.path.join(ROOT, "tools", "scenery_gen", "sites", f"{key}.json"),
                   f"The ground of the {L['scene']} ride: open land in the middle, rising all round.")
        obj, comment = scene(key)
        write_json(obj, os.path.join(ROOT, "content", "scenes", f"{L['scene']}.json"), comment)
    for land in LANDS:
        chain = [c[0] for c in CHALLENGES if c[1] == land]
        for ch in CHALLENGES:
            if ch[1] == land:
                write_json(challenge(ch, chain), os.path.join(ROOT, "content", "resources", "challenges", f"Challenge{ch[0]:02d}.json"),
                           f"Free ride {ch[0]} in the {LANDS[land]['scene']} landscape: {ch[2]}.")
    write_pieces()
    write_loca()
    print(f"wrote {len(LANDS)} landscapes and {len(CHALLENGES)} challenges")
