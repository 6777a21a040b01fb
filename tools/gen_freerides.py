#!/usr/bin/env python3
"""The free rides: four open landscapes (the farm's countryside, the beach, the red canyon, the
open meadow) and the carousel that leads to them, from one table.

    tools/gen_freerides.py          writes the landscapes' site files (tools/scenery_gen/sites),
                                    their scenes and the carousel's (content/scenes), the
                                    challenges 42-49 (content/resources/challenges), the new kit
                                    pieces' templates, skies and grounds, and the texts of both
                                    loca files
    tools/gen_freerides.py --plans DIR   paints each free-ride course's plan as DIR/<id>.png

Every run writes the same bytes. A shipped challenge id never changes.
"""

import json
import math
import os
import random
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_courses as gc  # noqa: E402

HALF = 180          # the sites reach from -HALF to +HALF in x and z
WALK = 150          # the walk area's half size: the rim rises beyond it
COVER = 120         # grass tufts and flowers within this; the rising land beyond is painted only

# Gate codes as in the hall's table: S start, W walk, T trot, G canter, X/V/O + colour jumps.
# A course is a list of (code, x, z); headings point from each gate to the next.
LANDSCAPES = [
    dict(scene="Freeride", group="Freeride", material="kit/TerrainCountryside", sky="SkyCountryside",
         first="FREERIDE_FIRST_VISIT", atmo="sounds/atmo_meadow.wav", music="sounds/music_countryside.wav",
         randoms=["sounds/atmo_bird.wav", "sounds/atmo_bird.wav", "sounds/atmo_snort.wav"],
         settings=dict(ambientLight=[0.64, 0.62, 0.56], ambientSkyColor=[0.6, 0.72, 0.88], ambientGroundColor=[0.42, 0.42, 0.3],
                       fogColor=[0.8, 0.87, 0.93], fogStartDistance=110, fogEndDistance=360, exposure=1.0, warmth=0.25, windStrength=1.0),
         sun=dict(rotation=[44, 30, 0], color=[1, 0.94, 0.82], intensity=1.3),
         cover=dict(density=1.0, flowerDensity=1.0, grassColor=None),
         hills=dict(seed=71, height=12, scale=80, ripple=0.35, rim=[60, 26], calm=[[0, 0, 40, 60]]),
         pond=dict(center=[-70, 60], radii=[16, 10], level=-0.35, depth=1.2, bank=4, seed=3),
         brook=dict(points=[[-70, 48], [-60, 20], [-40, -10], [-30, -60], [-40, -150]], width=2.6, depth=0.6, bank=2.5),
         paths=[dict(points=[[0, -140], [6, -60], [-6, 0], [10, 60], [0, 140]], width=3.2)],
         fences=[dict(name="PastureWest", style="paddock", origin=[0, 0], points=[[-110, -100], [-110, -20], [-80, 10], [-50, 20]]),
                 dict(name="PastureEast", style="paddock", origin=[0, 0], points=[[30, -110], [90, -110], [100, -40], [60, -10]])],
         banks=dict(seed=8, reeds=40, rocks=20),
         forest=[dict(points=[[-175, 170], [-80, 150], [0, 172], [90, 150], [175, 168]], width=30, count=60, seed=31),
                 dict(points=[[-168, 150], [-172, 40], [-160, -60], [-170, -170]], width=28, count=50, seed=32, far=True),
                 dict(points=[[168, 160], [160, 40], [172, -60], [165, -170]], width=28, count=50, seed=33, far=True),
                 dict(points=[[-160, -170], [-60, -160], [40, -172], [160, -162]], width=26, count=46, seed=34, far=True),
                 dict(points=[[60, 60], [100, 90], [130, 120]], width=22, count=18, seed=35)],
         props=[("scenery/Farmhouse", [70, 0, 40], 200, 1.0), ("scenery/Barn", [92, 0, 52], 170, 1.0),
                ("scenery/HayBaleRound", [60, 0, 24], 20, 1.0), ("scenery/HayBaleRound", [63, 0, 21], 70, 1.0),
                ("scenery/Well", [52, 0, 46], 0, 1.0), ("scenery/Signpost", [-8, 0, -120], 30, 1.0),
                ("scenery/Bridge", [-40, 0, -10], 80, 1.0), ("scenery/Bench", [-60, 0, 72], 160, 1.0)],
         scatter=[("scenery/TreeOak", 16, 1.1), ("scenery/TreeLinden", 10, 1.0), ("scenery/TreeApple", 8, 1.0),
                  ("scenery/TreePoplar", 8, 1.1), ("scenery/BushFlowering", 14, 1.0), ("scenery/Bush", 14, 1.0),
                  ("scenery/RockMedium", 8, 1.0)],
         courses=[
             (42, "Along the valley", "Durchs Tal",
              "Canter the whole length of the valley, from the signpost to the far woods.",
              "Galoppiere das ganze Tal entlang, vom Wegweiser bis zu den fernen Wäldern.",
              [("S", 0, -135), ("G", 0, -95), ("G", 0, -55), ("G", 0, -15), ("G", 0, 25), ("G", 0, 65), ("G", 0, 105)], 24, 8),
             (43, "Round the farmstead", "Rund um den Hof",
              "A loop past the farmhouse, over the brook's bridge and through the pastures.",
              "Eine Runde am Bauernhaus vorbei, über die Brücke am Bach und durch die Weiden.",
              [("S", 0, -100), ("T", 10, -60), ("G", 20, -10), ("Xg", 30, 20), ("G", 20, 70), ("T", -20, 95),
               ("G", -80, 90), ("T", -90, 30), ("T", -55, -30), ("G", -20, -70)], 34, 11),
         ]),
    dict(scene="FreerideBeach", group="FreerideBeach", material="kit/TerrainBeach", sky="SkyBeach",
         first="FREERIDE_FIRST_VISIT", atmo="sounds/atmo_surf.wav", music="sounds/music_beach.wav",
         randoms=["sounds/atmo_gull.wav", "sounds/atmo_gull.wav", "sounds/atmo_snort.wav"],
         settings=dict(ambientLight=[0.7, 0.68, 0.62], ambientSkyColor=[0.62, 0.76, 0.94], ambientGroundColor=[0.6, 0.55, 0.42],
                       fogColor=[0.82, 0.9, 0.96], fogStartDistance=120, fogEndDistance=400, exposure=1.05, warmth=0.3, windStrength=1.6),
         sun=dict(rotation=[50, 150, 0], color=[1, 0.96, 0.86], intensity=1.4),
         cover=dict(density=0.35, flowerDensity=0.05, grassColor=[0.62, 0.64, 0.36]),
         hills=dict(seed=81, height=9, scale=45, ripple=0.5, rim=[60, 20], calm=[[0, 60, 80, 50]]),
         # The sea: a wide bay along the north side, the pier reaching out into it.
         pond=dict(center=[0, 330], radii=[420, 200], level=-0.35, depth=2.5, bank=14, seed=5),
         paths=[dict(points=[[-120, -120], [-60, -40], [0, -10], [60, 40], [120, 60]], width=3.0, paint="dirt")],
         banks=dict(seed=9, reeds=0, rocks=26),
         forest=[dict(points=[[-168, -170], [-60, -166], [60, -172], [168, -164]], width=26, count=40, seed=41, far=True)],
         props=[("scenery/Pier", [40, 0, 116], 0, 1.0), ("scenery/BeachHut", [-30, 0, 100], 190, 1.0),
                ("scenery/BeachHut", [-44, 0, 96], 170, 1.0), ("scenery/BeachHut", [96, 0, 98], 200, 1.0),
                ("scenery/Driftwood", [10, 0, 110], 30, 1.0), ("scenery/Driftwood", [-90, 0, 112], 110, 1.0),
                ("scenery/Driftwood", [120, 0, 108], 70, 1.0)],
         scatter=[("scenery/Palm", 36, 1.0), ("scenery/Bush", 16, 0.8), ("scenery/RockMedium", 10, 1.0),
                  ("scenery/RockSmall", 14, 1.0)],
         courses=[
             (44, "Along the surf", "An der Brandung entlang",
              "Trot along the beach at the water's edge and canter back over the dunes.",
              "Trabe am Strand die Wasserlinie entlang und galoppiere über die Dünen zurück.",
              [("S", -120, 90), ("T", -80, 100), ("T", -30, 108), ("T", 20, 104), ("G", 70, 100), ("G", 110, 80),
               ("G", 80, 40), ("G", 20, 30), ("T", -40, 40), ("T", -100, 50)], 30, 10),
             (45, "Dunes and driftwood", "Dünen und Treibholz",
              "Jump the driftwood fences between the dunes and round the beach huts.",
              "Spring über die Treibholz-Hindernisse zwischen den Dünen und um die Strandhütten.",
              [("S", -100, -60), ("G", -60, -40), ("Xy", -20, -20), ("G", 30, 0), ("Vb", 70, 30), ("G", 100, 70),
               ("T", 60, 90), ("G", 0, 80), ("Ob", -60, 70), ("G", -110, 30)], 40, 13),
         ]),
    dict(scene="FreerideWestern", group="FreerideWestern", material="kit/TerrainCanyon", sky="SkyCanyon",
         first="FREERIDE_FIRST_VISIT", atmo="sounds/atmo_canyon.wav", music="sounds/music_western.wav",
         randoms=["sounds/atmo_hawk.wav", "sounds/atmo_snort.wav"],
         settings=dict(ambientLight=[0.7, 0.6, 0.52], ambientSkyColor=[0.62, 0.7, 0.86], ambientGroundColor=[0.62, 0.42, 0.3],
                       fogColor=[0.92, 0.84, 0.74], fogStartDistance=130, fogEndDistance=420, exposure=1.0, warmth=0.4, saturation=0.9, windStrength=0.8),
         sun=dict(rotation=[38, 230, 0], color=[1, 0.88, 0.72], intensity=1.45),
         cover=dict(density=0.22, flowerDensity=0.0, grassColor=[0.64, 0.58, 0.32]),
         hills=dict(seed=91, height=16, scale=60, ripple=0.4, rim=[70, 40], calm=[[0, 0, 60, 50]]),
         paths=[dict(points=[[-140, -40], [-60, -20], [0, 0], [50, 30], [140, 20]], width=3.4)],
         fences=[dict(name="Corral", style="paddock", origin=[0, 0],
                      points=[[60, -80], [90, -80], [90, -56], [60, -56]], closed=True, gates=[3])],
         props=[("scenery/Mesa", [-150, 0, 120], 0, 1.4), ("scenery/Mesa", [-40, 0, 168], 40, 1.1),
                ("scenery/Mesa", [120, 0, 150], 70, 1.6), ("scenery/Mesa", [170, 0, -40], 10, 1.3),
                ("scenery/Mesa", [-172, 0, -90], 50, 1.2), ("scenery/Mesa", [40, 0, -176], 80, 1.4),
                ("scenery/Farmhouse", [100, 0, -100], 200, 0.9), ("scenery/WaterTrough", [70, 0, -50], 90, 1.0),
                ("scenery/Barrel", [84, 0, -94], 0, 1.0), ("scenery/Barrel", [85.5, 0, -95], 30, 1.0),
                ("scenery/Signpost", [-4, 0, -10], 200, 1.0)],
         scatter=[("scenery/Cactus", 40, 1.0), ("scenery/CactusSmall", 40, 1.0), ("scenery/RockRed", 30, 1.0),
                  ("scenery/TreeBare", 6, 0.8)],
         courses=[
             (46, "Canyon trail", "Canyon-Pfad",
              "Follow the dusty trail through the canyon from the ranch to the great mesa.",
              "Folge dem staubigen Pfad durch den Canyon, von der Ranch bis zum großen Tafelberg.",
              [("S", 40, -60), ("T", 10, -30), ("G", -20, 0), ("G", -60, 20), ("G", -100, 50), ("T", -80, 90),
               ("G", -30, 80), ("G", 20, 60)], 36, 12),
             (47, "Rodeo round", "Rodeo-Runde",
              "A fast loop round the cacti with the ranch's barrels to jump.",
              "Eine schnelle Runde um die Kakteen, mit den Fässern der Ranch zum Springen.",
              [("S", 0, -100), ("G", 40, -110), ("Vr", 100, -120), ("G", 120, -60), ("Or", 110, 0), ("G", 70, 40),
               ("T", 20, 20), ("G", -40, -20), ("Xy", -60, -70), ("G", -30, -110)], 46, 15),
         ]),
    dict(scene="Freeride_Free", group="Freeride_Free", material="kit/TerrainMeadow", sky="SkyMeadow",
         first="FREERIDE_FREE_FIRST_VISIT", atmo="sounds/atmo_meadow.wav", music="sounds/music_meadow.wav",
         randoms=["sounds/atmo_bird.wav", "sounds/atmo_bird.wav", "sounds/atmo_snort.wav"],
         settings=dict(ambientLight=[0.66, 0.64, 0.58], ambientSkyColor=[0.62, 0.74, 0.92], ambientGroundColor=[0.44, 0.46, 0.3],
                       fogColor=[0.84, 0.9, 0.95], fogStartDistance=120, fogEndDistance=400, exposure=1.02, warmth=0.2, windStrength=1.3),
         sun=dict(rotation=[56, 320, 0], color=[1, 0.96, 0.86], intensity=1.3),
         cover=dict(density=1.2, flowerDensity=2.0, grassColor=None),
         hills=dict(seed=101, height=8, scale=90, ripple=0.3, rim=[60, 22], calm=[[0, 0, 50, 60]]),
         paths=[],
         banks=dict(seed=10, reeds=24, rocks=10),
         pond=dict(center=[60, -60], radii=[14, 9], level=-0.35, depth=1.0, bank=4, seed=7),
         forest=[dict(points=[[-175, 170], [0, 160], [175, 172]], width=30, count=44, seed=51, far=True),
                 dict(points=[[-172, 150], [-165, 0], [-172, -170]], width=28, count=40, seed=52, far=True),
                 dict(points=[[172, 150], [165, 0], [172, -170]], width=28, count=40, seed=53, far=True),
                 dict(points=[[-160, -172], [0, -164], [160, -172]], width=26, count=36, seed=54, far=True)],
         props=[("scenery/Bench", [56, 0, -44], 180, 1.0)],
         scatter=[("scenery/TreeOak", 10, 1.2), ("scenery/TreeLinden", 6, 1.1), ("scenery/BushFlowering", 20, 1.0),
                  ("scenery/RockSmall", 10, 1.0)],
         courses=[
             (48, "Meadow flowers", "Wiesenblumen",
              "An easy ride across the open meadow: the gates are far apart, the view is wide.",
              "Ein leichter Ritt über die weite Wiese: die Tore liegen weit auseinander, der Blick ist frei.",
              [("S", -100, -100), ("T", -60, -60), ("T", -10, -30), ("G", 40, 0), ("G", 80, 50), ("T", 40, 100),
               ("T", -20, 90), ("T", -80, 50)], 26, 9),
             (49, "Over the hedges", "Über die Hecken",
              "Gallop over the meadow's hedges and round the pond.",
              "Galoppiere über die Hecken der Wiese und um den Teich herum.",
              [("S", 0, -120), ("G", 30, -100), ("Xg", 80, -100), ("G", 110, -60), ("Vg", 100, -10), ("G", 60, 20),
               ("Og", 10, 30), ("G", -50, 10), ("T", -80, -40), ("G", -40, -90)], 42, 14),
         ]),
]

# The carousel's pages: every free ride (the other landscapes' scenes too) and, while the event
# runs, its night ride.
PAGES = [
    ("Freeride", "FREERIDE_PAGE_FARM"), ("FreerideBeach", "FREERIDE_PAGE_BEACH"),
    ("FreerideWestern", "FREERIDE_PAGE_WESTERN"), ("FreerideWinter_Large", "FREERIDE_PAGE_WINTER"),
    ("Freeride_Mountain", "FREERIDE_PAGE_MOUNTAIN"), ("Freeride_Desert", "FREERIDE_PAGE_DESERT"),
    ("Freeride_Free", "FREERIDE_PAGE_FREE"), ("_lvl_halloween", "FREERIDE_PAGE_HALLOWEEN"),
]

TEXTS = [
    ("FREERIDE_TITLE", "Free rides", "Freies Reiten"),
    ("FREERIDE_RIDE", "Ride!", "Losreiten!"),
    ("FREERIDE_PAGE_FARM", "Countryside", "Heimattal"),
    ("FREERIDE_PAGE_FARM_DESC", "The farm's own valley: meadows, a brook, the woods and the old farmhouse.",
     "Das Tal um den Hof: Wiesen, ein Bach, die Wälder und das alte Bauernhaus."),
    ("FREERIDE_PAGE_BEACH", "Beach", "Strand"),
    ("FREERIDE_PAGE_BEACH_DESC", "Dunes, palms and the surf: ride along the water to the old pier.",
     "Dünen, Palmen und Brandung: reite am Wasser entlang bis zum alten Steg."),
    ("FREERIDE_PAGE_WESTERN", "Red canyon", "Roter Canyon"),
    ("FREERIDE_PAGE_WESTERN_DESC", "Mesas, cacti and a ranch under a wide sky.",
     "Tafelberge, Kakteen und eine Ranch unter weitem Himmel."),
    ("FREERIDE_PAGE_WINTER", "Winter land", "Winterland"),
    ("FREERIDE_PAGE_WINTER_DESC", "Snow, a frozen lake and a cabin among snowy pines.",
     "Schnee, ein zugefrorener See und eine Hütte zwischen verschneiten Kiefern."),
    ("FREERIDE_PAGE_MOUNTAIN", "Mountains", "Berge"),
    ("FREERIDE_PAGE_MOUNTAIN_DESC", "Alpine pastures, a high pass and a waterfall.",
     "Almwiesen, ein hoher Pass und ein Wasserfall."),
    ("FREERIDE_PAGE_DESERT", "Desert", "Wüste"),
    ("FREERIDE_PAGE_DESERT_DESC", "Golden dunes, an oasis with palms and old ruins.",
     "Goldene Dünen, eine Oase mit Palmen und alte Ruinen."),
    ("FREERIDE_PAGE_FREE", "Open meadow", "Weite Wiese"),
    ("FREERIDE_PAGE_FREE_DESC", "Nothing but grass, flowers and the sky: ride wherever you like.",
     "Nur Gras, Blumen und Himmel: reite, wohin du willst."),
    ("FREERIDE_PAGE_HALLOWEEN", "Halloween night", "Halloween-Nacht"),
    ("FREERIDE_PAGE_HALLOWEEN_DESC", "A moonlit ride through the wood. Somewhere a pumpkin is hiding!",
     "Ein Ritt durch den Wald im Mondschein. Irgendwo versteckt sich ein Kürbis!"),
    ("COMING_SOON_FREERIDE", "This landscape is still being made ready. Soon you can ride there!",
     "Diese Landschaft wird noch vorbereitet. Bald kannst du dort reiten!"),
    ("FREERIDE_FIRST_VISIT",
     "Out in the open! Here you ride where you like: the gates show a route through the landscape, and "
     "the coins along it are yours. Take your time and enjoy the view.",
     "Raus ins Freie! Hier reitest du, wohin du willst: die Tore zeigen einen Weg durch die Landschaft, "
     "und die Münzen daran gehören dir. Lass dir Zeit und genieß die Aussicht."),
    ("FREERIDE_FREE_FIRST_VISIT",
     "The open meadow is all yours. Pick a route, ride as far as you like and enjoy the wide view.",
     "Die weite Wiese gehört ganz dir. Such dir einen Weg aus, reite so weit du willst und genieß die weite Sicht."),
    ("FREERIDE_TUTORIAL",
     "Free rides are long: canter on with W and steer with A and D. The arrows over the next gate show "
     "the way.",
     "Ausritte sind lang: galoppiere mit W an und lenke mit A und D. Die Pfeile über dem nächsten Tor "
     "zeigen dir den Weg."),
]

# New kit pieces: template name, collider (centre, size) or None, snap tilt.
KIT_TEMPLATES = [
    ("Cactus", "A saguaro cactus, 4 m tall.", ([0, 1.5, 0], [0.7, 3, 0.7]), 0),
    ("CactusSmall", "A young cactus, under 2 m.", ([0, 0.8, 0], [0.4, 1.6, 0.4]), 0),
    ("Palm", "A coconut palm leaning over the sand.", ([0.4, 1.5, 0], [0.6, 3, 0.6]), 0),
    ("Mesa", "A flat-topped butte of red rock, 30 m across.", ([0, 7, 0], [26, 14, 26]), 0),
    ("RockRed", "A sandstone boulder.", ([0, 0.8, 0], [3, 1.6, 2.6]), 0.5),
    ("Pier", "A wooden pier reaching 24 m out into the sea.", None, 0),
    ("BeachHut", "A little beach hut on stilts.", ([0, 1.6, 0], [3, 3.2, 2.6]), 0),
    ("Driftwood", "A bleached log washed up on the sand.", None, 0.6),
]

MATERIALS = {
    "kit/TerrainCountryside": ("The farm's countryside: meadow grass, dirt tracks and the brook's sand.",
                               "textures/surfaces/grass.png", [0.92, 1.0, 0.86], [1.0, 0.93, 0.62], "freeride"),
    "kit/TerrainBeach": ("The beach: pale sand with a little dune grass, dark wet sand by the water.",
                         "textures/surfaces/sand.png", [1.05, 1.0, 0.86], [0.86, 0.9, 0.62], "freeridebeach"),
    "kit/TerrainCanyon": ("The canyon floor: red dust and dry earth.",
                          "textures/surfaces/sand.png", [0.96, 0.78, 0.64], [0.9, 0.64, 0.5], "freeridewestern"),
    "kit/TerrainMeadow": ("The open meadow: lush grass, a little drier on the hills.",
                          "textures/surfaces/grass.png", [0.88, 1.02, 0.8], [1.0, 0.95, 0.66], "freeride_free"),
}

SKIES = {
    "SkyCountryside": ("A fair summer day over the farm's valley.", 0.45, [0.3, 0.55, 0.92], [0.76, 0.86, 0.95]),
    "SkyBeach": ("A bright sky over the sea, a few high clouds.", 0.25, [0.22, 0.5, 0.9], [0.8, 0.9, 0.97]),
    "SkyCanyon": ("A wide, dry sky with a warm haze at the horizon.", 0.15, [0.3, 0.52, 0.86], [0.94, 0.84, 0.7]),
    "SkyMeadow": ("A blue sky with big white clouds over the open meadow.", 0.55, [0.28, 0.56, 0.94], [0.78, 0.88, 0.96]),
}


def site_name(ls):
    return ls["scene"].lower()


def heading(ax, az, bx, bz):
    return round(math.degrees(math.atan2(bx - ax, bz - az)) % 360, 1)


def gates_of(course):
    """(name, code, x, z, heading) for every gate of a course."""
    pts = course[5]
    out = []
    for i, (code, x, z) in enumerate(pts):
        if i + 1 < len(pts):
            h = heading(x, z, pts[i + 1][1], pts[i + 1][2])
        else:
            h = heading(pts[i - 1][1], pts[i - 1][2], x, z)
        out.append((f"gate{i + 1:02d}", code, x, z, h))
    return out


def medal_time(gates):
    t = 0.0
    for (_, _, x0, z0, h0), (_, code, x1, z1, h1) in zip(gates, gates[1:]):
        gait = "Gallop" if code[0] in gc.JUMP_SHAPES else gc.KINDS[code[0]][1][0] if code[0] != "S" else "Trod"
        d = math.hypot(x1 - x0, z1 - z0)
        turn = abs((h1 - h0 + 180) % 360 - 180)
        t += d / gc.SPEED[gait] + turn / 72.0 * 0.5 + 0.4
    return math.ceil(t * 1.15 * 2) / 2


def challenge(ls, course, index):
    cid, en, de, den, dde, _, reward, energy = course
    gates = gates_of(course)
    children = []
    for name, code, x, z, h in gates:
        if code[0] in gc.JUMP_SHAPES:
            tmpl = f"riding/Jump{gc.JUMP_SHAPES[code[0]]}{gc.COLORS[code[1]]}"
        else:
            tmpl = f"riding/{gc.KINDS[code[0]][0]}"
        # Gates stand on the land wherever it rises or falls.
        entry = {"name": name, "template": tmpl, "position": [x, 0, z], "rotation": [0, h, 0]}
        if name != "gate01":
            entry["components"] = [{"type": "SnapToGround"}]
        children.append(entry)
    coins = []
    for i, ((_, _, x0, z0, _), (_, _, x1, z1, _)) in enumerate(zip(gates, gates[1:])):
        if i % 2 == 1:
            continue
        name = f"coin{len(coins) + 1:02d}"
        children.append({"name": name, "position": [round((x0 + x1) / 2, 2), 1.3, round((z0 + z1) / 2, 2)],
                         "components": [{"type": "SnapToGround", "offset": 1.3}]})
        coins.append(name)
    first = index == 0
    return {
        "name": f"Challenge{cid}",
        "components": [{
            "type": "GateChallenge", "challengeGroup": ls["group"], "id": cid, "needsUnlock": not first,
            "unlockId": ls["courses"][1][0] if first else -1,
            "overviewImage": f"textures/freeride/{cid}.png",
            "nameLocaId": f"RIDING_COURSE_{cid}", "descriptionLocaId": f"RIDING_COURSE_{cid}_DESC",
            "rewardXP": reward, "targetTimeSeconds": medal_time(gates), "energyCost": energy,
            "tutorialLocaId": "FREERIDE_TUTORIAL" if first else "",
            "coins": coins, "coinTemplate": "@riding/Coin"}],
        "children": children,
    }


def site(ls):
    s = {"name": site_name(ls), "material": ls["material"], "origin": [-HALF, -HALF], "size": [2 * HALF, 2 * HALF],
         "resolution": 181, "paint": 720, "floor": -6, "ceiling": 44, "hills": ls["hills"]}
    # Each course starts on level ground at height 0, where the horse is put before the gates
    # have settled on the land.
    s["pads"] = [{"name": f"Start{c[0]}", "center": [c[5][0][1], c[5][0][2]], "size": [8, 8], "height": 0, "margin": 10}
                 for c in ls["courses"]]
    for key in ("paths", "pond", "brook", "fences", "banks", "forest"):
        if key in ls and ls[key]:
            s[key] = ls[key]
    return s


def near_track(ls, x, z, room):
    for course in ls["courses"]:
        pts = [(p[1], p[2]) for p in course[5]]
        for (ax, az), (bx, bz) in zip(pts, pts[1:]):
            dx, dz = bx - ax, bz - az
            L2 = dx * dx + dz * dz
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / L2)) if L2 else 0
            if math.hypot(ax + t * dx - x, az + t * dz - z) < room:
                return True
    for path in ls.get("paths", []):
        for (ax, az), (bx, bz) in zip(path["points"], path["points"][1:]):
            dx, dz = bx - ax, bz - az
            L2 = dx * dx + dz * dz
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / L2)) if L2 else 0
            if math.hypot(ax + t * dx - x, az + t * dz - z) < room * 0.6:
                return True
    return False


def in_water(ls, x, z):
    p = ls.get("pond")
    if p and ((x - p["center"][0]) / (p["radii"][0] + p["bank"] + 4)) ** 2 + \
            ((z - p["center"][1]) / (p["radii"][1] + p["bank"] + 4)) ** 2 < 1:
        return True
    b = ls.get("brook")
    if b:
        for (ax, az), (bx, bz) in zip(b["points"], b["points"][1:]):
            dx, dz = bx - ax, bz - az
            L2 = dx * dx + dz * dz
            t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / L2))
            if math.hypot(ax + t * dx - x, az + t * dz - z) < 6:
                return True
    return False


def scatter(ls):
    rnd = random.Random(ls["scene"])
    out = []
    for tmpl, count, size in ls["scatter"]:
        placed = 0
        tries = 0
        while placed < count and tries < count * 40:
            tries += 1
            x, z = round(rnd.uniform(-WALK + 5, WALK - 5), 2), round(rnd.uniform(-WALK + 5, WALK - 5), 2)
            if near_track(ls, x, z, 9) or in_water(ls, x, z):
                continue
            if any(math.hypot(x - p[1][0], z - p[1][2]) < 6 for p in out):
                continue
            s = round(size * rnd.uniform(0.8, 1.25), 2)
            out.append((tmpl, [x, 0, z], rnd.randrange(360), s))
            placed += 1
    return out


def scene(ls):
    name = site_name(ls)
    st = ls["settings"]
    objs = [
        {"name": "RidingHall",
         "components": [{"type": "RidingHall", "startCamera": "/Camera Start", "walkArea": "/Walk Area",
                         "horseTemplate": "@riding/RidingRig", "challengeGroup": ls["group"],
                         "firstVisitLocaId": ls["first"], "showProgressBars": False,
                         "m_BannerAppearAfterChallengesIndex": []}],
         "children": [
             {"name": "Ambience",
              "components": [{"type": "AtmoSoundPlayer", "defaultAtmo": ls["atmo"], "defaultAtmoVolume": 0.6,
                              "randomSounds": ls["randoms"], "RandomSoundIntervalMin": 6,
                              "RandomSoundIntervalMax": 14, "RandomSoundVolume": 0.4}]},
             {"name": "Music",
              "components": [{"type": "AudioSource", "clip": ls["music"], "loop": True, "volume": 0.32,
                              "playOnAwake": True, "channel": "Music"}]}]},
        {"name": "Settings",
         "components": [dict({"type": "SceneRenderSettings", "fog": True, "fogMode": "Linear", "skybox": ls["sky"]}, **st)]},
        {"name": "Camera Start", "position": [0, 20, -WALK + 4],
         "components": [{"type": "CameraTarget", "rotation": [11, 0, 0], "offset": [0, 0, 0]}]},
        {"name": "Sun", "rotation": ls["sun"]["rotation"],
         "components": [{"type": "Light", "lightType": "Directional", "color": ls["sun"]["color"],
                         "intensity": ls["sun"]["intensity"]}]},
        # The horse may go anywhere inside; beyond it the land rises, the woods thicken or the sea begins.
        {"name": "Walk Area", "layer": 2, "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "enabled": False,
                         "size": [2 * WALK, 2, 2 * WALK - (40 if ls.get("pond", {}).get("radii", [0])[0] > 100 else 0)],
                         "center": [0, 0, -20 if ls.get("pond", {}).get("radii", [0])[0] > 100 else 0]}]},
        {"name": "Ground", "position": [-HALF, -6, -HALF], "layer": 11,
         "components": [
             {"type": "Terrain", "heightMap": f"textures/terrain/{name}_height.png", "size": [2 * HALF, 50, 2 * HALF]},
             {"type": "MeshRenderer", "mesh": {"model": f"models/scenery/sites/{name}_Ground.glb", "mesh": 0},
              "material": ls["material"], "castShadows": False},
             {"type": "HeightFieldCollider"}]},
    ]
    if ls.get("pond"):
        objs.append({"name": "Water", "template": f"models/scenery/sites/{name}_Water.glb"})
        objs.append({"name": "Banks", "template": f"models/scenery/sites/{name}_Banks.glb"})
    elif ls.get("brook"):
        objs.append({"name": "Water", "template": f"models/scenery/sites/{name}_Water.glb"})
    if ls.get("forest"):
        objs.append({"name": "Forest", "template": f"models/scenery/sites/{name}_Forest.glb"})
    for f in ls.get("fences", []):
        objs.append({"name": f["name"], "template": f"models/scenery/sites/{name}_{f['name']}.glb"})
    cover = {"type": "GroundCover", "area": [-COVER, -COVER, 2 * COVER, 2 * COVER], "seed": ls["hills"]["seed"],
             "mask": f"textures/terrain/{name}_paint.png", "maskArea": [-HALF, -HALF, 2 * HALF, 2 * HALF],
             "groundLayers": 2048, "density": ls["cover"]["density"], "flowerDensity": ls["cover"]["flowerDensity"]}
    if ls["cover"]["grassColor"]:
        cover["grassColor"] = ls["cover"]["grassColor"]
        cover["dryGrassColor"] = [min(1, c * 1.15) for c in ls["cover"]["grassColor"]]
    objs.append({"name": "Ground Cover", "components": [cover]})
    landmarks = []
    for i, (tmpl, pos, rot, s) in enumerate(ls["props"]):
        o = {"name": f"{tmpl.split('/')[-1]} {i + 1}", "template": tmpl, "position": pos, "rotation": [0, rot, 0]}
        if s != 1.0:
            o["scale"] = [s, s, s]
        landmarks.append(o)
    objs.append({"name": "Landmarks", "children": landmarks})
    plants = []
    for i, (tmpl, pos, rot, s) in enumerate(scatter(ls)):
        plants.append({"name": f"{tmpl.split('/')[-1]} {i + 1}", "template": tmpl, "position": pos,
                       "rotation": [0, rot, 0], "scale": [s, s, s]})
    objs.append({"name": "Scenery", "children": plants})
    return {"objects": objs}


def page(scene_name, loca, index):
    lid = loca
    obj = {
        "name": f"Page {scene_name}",
        "components": [
            {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [700, 420]},
            {"type": "Image", "color": [0.29, 0.2, 0.13, 0.35], "cornerRadius": 30},
            {"type": "Button", "targetGraphic": f"/Carousel/Pages/Page {scene_name}/Face", "pressedColor": [0.88, 0.88, 0.88, 1]},
            {"type": "CanvasGroup"},
            {"type": "House", "levelName": scene_name, "labelLocaId": lid, "comingSoonLocaId": "COMING_SOON_FREERIDE"},
            {"type": "InAppConnection", "inAppType": "Ride"},
            {"type": "EventListener", "target": "/RideSelection", "callback": "OnSelectRide"},
            dict({"type": "RideSelectionPage"}, **({"eventOnly": True} if scene_name == "_lvl_halloween" else {}))],
        "children": [
            {"name": "Face", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 4], "sizeDelta": [0, -8]},
                {"type": "Image", "color": "#FFF4DE", "cornerRadius": 30, "raycastTarget": False}]},
            {"name": "Picture", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -166], "sizeDelta": [540, 316]},
                {"type": "RawImage", "texture": f"textures/freeride/{scene_name}.png", "raycastTarget": False}]},
            {"name": "Name", "template": "ui/Label", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 62], "sizeDelta": [640, 44]},
                {"type": "Text", "fontSize": 32},
                {"type": "LocaText", "id": lid, "fontType": "bold"}]},
            {"name": "Description", "template": "ui/Label", "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 26], "sizeDelta": [660, 36]},
                {"type": "Text", "fontSize": 20, "color": [0.29, 0.2, 0.13, 0.85]},
                {"type": "LocaText", "id": lid + "_DESC"}]},
        ],
    }
    return obj


def selection_scene():
    pages = [page(s, l, i) for i, (s, l) in enumerate(PAGES)]
    arrow = lambda name, x, sprite, op: {
        "name": name, "template": "hud/RoundButton",
        "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [x, 0],
                        "sizeDelta": [96, 96]},
                       {"type": "Image", "sprite": sprite, "cornerRadius": 48},
                       {"type": "EventListener", "target": "/RideSelection", "targetByUniqueName": "", "callback": op}]}
    rnd = random.Random(7)
    trees = []
    for i in range(16):
        side = -1 if i % 2 else 1
        trees.append({"name": f"Tree {i + 1}", "template": rnd.choice(["scenery/TreeOak", "scenery/TreeLinden", "scenery/TreeFir"]),
                      "position": [round(side * rnd.uniform(9, 40), 2), 0, round(rnd.uniform(4, 70), 2)],
                      "rotation": [0, rnd.randrange(360), 0]})
    return {"objects": [
        {"name": "RideSelection",
         "components": [{"type": "RideSelectionTNG", "startCamera": "/Camera Start", "showProgressBars": True,
                         "m_FreeRideLevelParent": "/Carousel/Pages", "m_LoadingOverlay": "/Fade/Overlay",
                         "m_FadeOutTime": 1, "m_PageNumber": "/Carousel/PageNumber",
                         "m_ColorEnabled": [1, 1, 1, 1], "m_ColorDisabled": [0.62, 0.6, 0.58, 1]}],
         "children": [{"name": "Ambience",
                       "components": [{"type": "AtmoSoundPlayer", "defaultAtmo": "sounds/atmo_meadow.wav", "defaultAtmoVolume": 0.6,
                                       "randomSounds": ["sounds/atmo_bird.wav", "sounds/atmo_snort.wav"],
                                       "RandomSoundIntervalMin": 5, "RandomSoundIntervalMax": 11, "RandomSoundVolume": 0.5}]}]},
        {"name": "Settings", "components": [
            {"type": "SceneRenderSettings", "ambientLight": [0.64, 0.62, 0.56], "ambientSkyColor": [0.6, 0.7, 0.86],
             "ambientGroundColor": [0.42, 0.4, 0.3], "fog": True, "fogColor": [0.82, 0.88, 0.94], "fogMode": "Linear",
             "fogStartDistance": 30, "fogEndDistance": 140, "skybox": "Sky"}]},
        {"name": "Camera Start", "position": [0, 3.2, -12],
         "components": [{"type": "CameraTarget", "rotation": [4, 0, 0], "offset": [0, 0, 0]}]},
        {"name": "Sun", "rotation": [40, -35, 0],
         "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0.93, 0.82], "intensity": 1.25}]},
        {"name": "Ground", "scale": [220, 1, 220],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Grass", "castShadows": False}]},
        {"name": "Meadow", "components": [{"type": "GroundCover", "area": [-40, -20, 80, 90], "seed": 13,
                                           "clearAreas": [[-1.8, -14, 3.6, 80]]}]},
        {"name": "Track", "position": [0, 0.02, 20], "scale": [3.4, 1, 80],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Dirt", "castShadows": False}]},
        {"name": "Signpost", "template": "scenery/Signpost", "position": [3.2, 0, -3], "rotation": [0, 200, 0]},
        {"name": "Trees", "children": trees},
        {"name": "Carousel",
         "components": [{"type": "Canvas", "sortingOrder": 5, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
         "children": [
             {"name": "Title", "template": "ui/Header",
              "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -150],
                              "sizeDelta": [520, 72]}],
              "children": [{"name": "Title", "components": [{"type": "LocaText", "id": "FREERIDE_TITLE"}]}]},
             {"name": "Pages",
              "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, -40],
                              "sizeDelta": [700, 420]},
                             {"type": "ScaleToFit", "margin": [150, 150]}],
              "children": pages},
             arrow("PrevButton", -450, "textures/ui/chevron_left.png", "SwipePrev"),
             arrow("NextButton", 450, "textures/ui/chevron_right.png", "SwipeNext"),
             {"name": "RideButton", "template": "ui/ButtonGreen",
              "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 48],
                              "sizeDelta": [300, 76]},
                             {"type": "Button", "defaultFocus": True},
                             {"type": "EventListener", "target": "/RideSelection", "targetByUniqueName": "", "callback": "OnSelectRide"}],
              "children": [{"name": "Face", "children": [{"name": "Label", "components": [{"type": "LocaText", "id": "FREERIDE_RIDE"}]}]}]},
             {"name": "PageNumber", "template": "ui/Label",
              "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-90, 60],
                              "sizeDelta": [140, 40]},
                             {"type": "Text", "fontSize": 26, "text": "1 / 7"}]},
         ]},
        {"name": "Fade",
         "components": [{"type": "Canvas", "sortingOrder": 60, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
         "children": [{"name": "Overlay", "active": False,
                       "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                      {"type": "Image", "color": [0, 0, 0, 0]}]}]},
    ]}


def dump(obj, path, comment):
    body = json.dumps(obj, indent=1, ensure_ascii=False)
    body = re.sub(r"\[\s*((?:[-\d.e]+|\"[^\"\n]*\"|true|false)(?:,\s*(?:[-\d.e]+|\"[^\"\n]*\"|true|false))*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", body)
    with open(path, "w", encoding="utf-8") as f:
        f.write("// " + comment + " Written by tools/gen_freerides.py.\n" + body + "\n")


def loca_rows(lang):
    rows = []
    for ls in LANDSCAPES:
        for cid, en, de, den, dde, *_ in ls["courses"]:
            rows.append((f"RIDING_COURSE_{cid}", en if lang == "en" else de))
            rows.append((f"RIDING_COURSE_{cid}_DESC", den if lang == "en" else dde))
    for key, en, de in TEXTS:
        rows.append((key, en if lang == "en" else de))
    return rows


def write_loca():
    for lang in ("en", "de"):
        gc.replace_loca_block(lang, "    <!-- free rides: written by tools/gen_freerides.py -->\n", "    <!-- /free rides -->\n", loca_rows(lang))


def write_all():
    for ls in LANDSCAPES:
        dump(site(ls), os.path.join(ROOT, "tools", "scenery_gen", "sites", site_name(ls) + ".json"),
             f"The ground of the free ride {ls['scene']}.")
        dump(scene(ls), os.path.join(ROOT, "content", "scenes", ls["scene"] + ".json"),
             f"The free ride {ls['scene']}: a large landscape to roam, with a few gates and coins.")
        for i, c in enumerate(ls["courses"]):
            dump(challenge(ls, c, i), os.path.join(ROOT, "content", "resources", "challenges", f"Challenge{c[0]}.json"),
                 f"Free-ride course {c[0]} ({ls['scene']}): {c[1]}.")
    dump(selection_scene(), os.path.join(ROOT, "content", "scenes", "_lvl_rideselection.json"),
         "The free-ride carousel: a page for every landscape, stepped through with swipes, arrows or the "
         "controller; the chosen ride loads after a fade to black.")
    for name, comment, collider, tilt in KIT_TEMPLATES:
        comps = [{"type": "SnapToGround", "tilt": tilt} if tilt else {"type": "SnapToGround"}]
        if collider:
            comps.append({"type": "BoxCollider", "center": collider[0], "size": collider[1]})
        dump({"template": f"models/scenery/{name}.glb", "components": comps},
             os.path.join(ROOT, "content", "resources", "scenery", name + ".json"), comment)
    for mat, (comment, tex, color, variation, site_stem) in MATERIALS.items():
        dump({"shader": "Terrain", "color": color, "texture": tex,
              "floats": {"_Mapping": 2, "_Tiling": 0.28, "_Variation": 0.85, "_Glossiness": 0.05,
                         "_Layer1Tiling": 0.32, "_Layer2Tiling": 0.4, "_Layer3Tiling": 0.9},
              "colors": {"_VariationColor": variation},
              "textures": {"_SplatMap": f"textures/terrain/{site_stem}_paint.png", "_Layer1": "textures/surfaces/dirt.png",
                           "_Layer2": "textures/surfaces/sand.png", "_Layer3": "textures/surfaces/stone.png"}},
             os.path.join(ROOT, "content", "materials", mat + ".json"), comment)
    for sky, (comment, cover, top, horizon) in SKIES.items():
        dump({"shader": "Sky", "color": [0.86, 0.9, 0.93],
              "floats": {"_CloudCover": cover, "_CloudSpeed": 1, "_SunSize": 1},
              "colors": {"_TopColor": top, "_HorizonColor": horizon, "_BottomColor": [0.62, 0.68, 0.58],
                         "_CloudColor": [1, 0.99, 0.96], "_CloudShadeColor": [0.76, 0.8, 0.88]}},
             os.path.join(ROOT, "content", "materials", sky + ".json"), comment)
    write_loca()


def paint_plans(out_dir):
    import gen_freeride_pages as pages
    import gen_pictures as gp
    os.makedirs(out_dir, exist_ok=True)
    W, H = 240, 150
    for ls in LANDSCAPES:
        pal = pages.LANDSCAPES[ls["scene"]]
        for c in ls["courses"]:
            cv = gp.Wide(W, H)
            cv.box(0, 0, W, H, gp.darker(pal["ground"], 0.8), radius=14)
            cv.box(6, 6, W - 6, H - 6, pal["ground"], radius=10)
            gates = gates_of(c)
            sx = lambda x: W / 2 + x * 0.62
            sy = lambda z: H / 2 - z * 0.42
            pts = [(sx(g[2]), sy(g[3])) for g in gates]
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                cv.stroke(ax, ay, bx, by, 2.4, pal["path"])
            for _, code, x, z, _ in gates:
                col = (200, 70, 58) if code[0] in gc.JUMP_SHAPES else \
                    tuple(int(v * 255) for v in gc.GAIT_COLOR[gc.KINDS[code[0]][1][0] if code[0] != "S" else "All"])
                cv.circle(sx(x), sy(z), 4.2, (74, 50, 34))
                cv.circle(sx(x), sy(z), 3.0, col)
            cv.circle(pts[0][0], pts[0][1], 6, (74, 50, 34))
            cv.circle(pts[0][0], pts[0][1], 4.2, (255, 244, 222))
            cv.write(os.path.join(out_dir, f"{c[0]}.png"))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--plans":
        paint_plans(sys.argv[2])
    else:
        write_all()
        print("wrote", sum(len(ls["courses"]) for ls in LANDSCAPES), "free-ride courses")
