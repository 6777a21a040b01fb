#!/usr/bin/env python3
"""The outdoor trails: four cross-country scenes on hilly ground and their eighteen courses, from one
table. Each trail is a loop through its landscape; a course is a run of markers and jumps placed
along the loop by distance, so the gates follow the track and (snapped to the ground in the game)
the land.

    tools/gen_outdoor.py               writes the trails' site files (tools/scenery_gen/sites/trail_*),
                                       their scenes, terrain materials, the natural jumps' templates,
                                       challenge templates 24-41 and the loca block
    tools/gen_outdoor.py --plans DIR   paints each course's plan as DIR/<id>.png (at build time)

Every run writes the same bytes. Challenge ids are what saves store: a shipped id never changes.
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_courses as gc  # noqa: E402  (the hall's gates, jumps and writer)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Natural jumps: code -> (kit piece, English, German name of the piece).
NATURAL = {
    "L": "Log", "E": "Hedge", "B": "Brush", "A": "Wall", "D": "Ditch", "K": "Bank",
}
NATURAL_DESC = {
    "Log": "A fallen trunk bedded on two chocks, 0.7 m high.",
    "Hedge": "A hedge clipped low for jumping, with a guard rail.",
    "Brush": "A brush fence: birch brush in a timber frame.",
    "Wall": "A dry-stone wall with a row of copings.",
    "Ditch": "A log over a ditch of dark water.",
    "Bank": "A step of earth faced with logs, grassed on top.",
}

# The trails. Track: control points of the loop (x, z), smoothed into a polyline. The first leg of
# every loop is straight so a course can start on it.
TRAILS = [
    {"scene": "_lvl_ride_meadow", "site": "trail_meadow", "group": "Outdoor", "first": "OUTDOOR_FIRST_VISIT",
     "title": "meadow tracks between hay fields and a pond",
     "track": [(-24, -52), (-24, -20), (-24, 12), (-18, 34), (0, 44), (22, 38), (34, 16), (36, -10), (30, -38),
               (10, -56), (-12, -60)],
     "hills": {"seed": 52, "height": 7, "scale": 55, "ripple": 0.25},
     "pond": {"center": [6, -6], "radii": [9, 6], "level": -0.35, "depth": 1.2, "bank": 3, "seed": 12},
     "brook": None, "ambience": ("sounds/atmo_meadow.wav", [[-6, -18, 24, 24]]),
     "fog": (60, 190), "sun": [44, 30, 0], "light": [1, 0.94, 0.82], "cover": 23, "forest_seed": 40,
     "props": "meadow", "mounds": [((-24, -12), (10, 6), 3.6, 14), ((8, 44), (14, 8), 4.0, 14), ((36, -24), (8, 10), 3.0, 12),
                                   ((-50, 10), (16, 20), 5.0, 16), ((60, 40), (20, 16), 6.0, 18)]},
    {"scene": "_lvl_ride_forest", "site": "trail_forest", "group": "Outdoor_iApp01", "first": "OUTDOOR_FIRST_VISIT",
     "title": "a winding trail through an old wood",
     "track": [(-10, -54), (-10, -22), (-8, 8), (-20, 26), (-34, 40), (-18, 54), (6, 48), (18, 28), (34, 14),
               (40, -10), (28, -32), (30, -52), (14, -64)],
     "hills": {"seed": 61, "height": 9, "scale": 48, "ripple": 0.35},
     "pond": None, "brook": None, "ambience": ("sounds/atmo_meadow.wav", []),
     "fog": (35, 140), "sun": [52, 120, 0], "light": [1, 0.92, 0.78], "cover": 29, "forest_seed": 60,
     "props": "forest", "mounds": [((-10, -18), (8, 6), 4.2, 14), ((36, 2), (8, 10), 5.0, 14), ((-28, 48), (10, 8), 3.5, 12),
                                   ((10, 10), (16, 16), 6.0, 14)]},
    {"scene": "_lvl_ride_lake", "site": "trail_lake", "group": "Outdoor_iApp02", "first": "OUTDOOR_FIRST_VISIT",
     "title": "the shore of a lake, through the water at the brook",
     "track": [(-30, -50), (-30, -18), (-28, 12), (-16, 36), (6, 46), (26, 40), (40, 22), (44, -4), (40, -30),
               (22, -52), (-6, -62)],
     # The brook's valley is calm, so its bed stays shallow where the track fords it.
     "hills": {"seed": 73, "height": 8, "scale": 60, "ripple": 0.3,
               "calm": [[-66, 36, 10, 12], [-44, 26, 12, 12], [-24, 14, 12, 12], [-8, 6, 8, 10]]},
     "pond": {"center": [8, -4], "radii": [20, 16], "level": -0.4, "depth": 1.6, "bank": 4, "seed": 21},
     # The brook runs from the hills in the north-west into the lake and crosses the track.
     "brook": {"points": [[-70, 40], [-44, 26], [-30, 20], [-14, 10], [-4, 4]], "width": 3.2, "depth": 0.4,
               "bank": 4},
     "ambience": ("sounds/atmo_meadow.wav", [[-40, -22, 48, 40]]),
     "fog": (60, 200), "sun": [40, 220, 0], "light": [1, 0.95, 0.86], "cover": 37, "forest_seed": 70,
     "props": "lake", "mounds": [((-30, -22), (8, 6), 3.4, 13), ((48, -18), (8, 12), 4.0, 12), ((10, 50), (16, 6), 3.0, 12),
                                 ((-64, -30), (18, 24), 7.0, 18)]},
    {"scene": "_lvl_ride_hills", "site": "trail_hills", "group": "Outdoor_Free", "first": "OUTDOOR_FREE_FIRST_VISIT",
     "title": "open rolling hills with stone walls",
     "track": [(-20, -56), (-20, -24), (-20, 8), (-30, 32), (-10, 52), (16, 50), (30, 30), (44, 8), (38, -20),
               (24, -44), (2, -64)],
     "hills": {"seed": 84, "height": 13, "scale": 62, "ripple": 0.2},
     "pond": None, "brook": None, "ambience": ("sounds/atmo_meadow.wav", []),
     "fog": (70, 220), "sun": [36, 320, 0], "light": [1, 0.93, 0.8], "cover": 41, "forest_seed": 80,
     "props": "hills", "mounds": [((-20, -20), (8, 8), 5.0, 16), ((-22, 30), (10, 10), 6.5, 16), ((24, 42), (12, 8), 5.5, 16),
                                  ((42, -6), (10, 12), 6.5, 16), ((12, -54), (12, 8), 4.5, 14), ((8, 0), (22, 22), 8.0, 18)]},
]

# id, trail index, English and German name and description, gates as "code@metres[+offset]";
# reward xp, energy. Codes: S W T G H R as in the hall, X V O + colour for show jumps, and the
# natural jumps of NATURAL. Metres run along the trail's loop from its start.
COURSES = [
    # Meadow tracks (Outdoor)
    (24, 0, "Over the meadow", "Über die Wiese",
     "Canter up the meadow track and over your first log.", "Galoppiere den Wiesenweg hinauf und über deinen ersten Baumstamm.",
     ["S@0", "G@8", "L@16", "G@30", "G@44", "G@58"], 20, 7),
    (25, 0, "Round the pond", "Rund um den Teich",
     "Trot the whole loop past the pond; walk the bends.", "Trabe die ganze Runde am Teich vorbei; die Kurven im Schritt.",
     ["S@0", "T@20", "T@46", "W@74", "T@100", "T@130", "W@160", "T@190", "T@218"], 24, 8),
    (26, 0, "Hay field hedges", "Hecken am Heufeld",
     "Two hedges and a log along the fields.", "Zwei Hecken und ein Baumstamm an den Feldern entlang.",
     ["S@0", "G@10", "E@22", "G@44", "L@70", "G@96", "E@122", "G@150"], 28, 9),
    (27, 0, "Country show", "Ländliches Turnier",
     "Show jumps in the field and a halt by the gate.", "Springen auf dem Feld und ein Halt am Tor.",
     ["S@0", "G@10", "Vr@24", "G@50", "Xb@74", "T@104", "H@128", "T@150", "Og@176", "G@200"], 32, 10),
    (28, 0, "The meadow cup", "Der Wiesenpokal",
     "The whole meadow at a gallop: every fence of the track.", "Die ganze Wiese im Galopp: jedes Hindernis der Strecke.",
     ["S@0", "G@8", "L@18", "E@40", "G@64", "B@88", "G@112", "Vy@136", "G@160", "E@184", "L@208", "G@226"], 36, 12),
    # Forest trail (Outdoor_iApp01)
    (29, 1, "Into the wood", "In den Wald",
     "A quiet walk and trot under the trees.", "Ein ruhiger Schritt und Trab unter den Bäumen.",
     ["S@0", "W@14", "T@32", "T@56", "W@80", "T@104", "W@128"], 26, 8),
    (30, 1, "Fallen trees", "Umgestürzte Bäume",
     "The storm left logs across the trail: jump them.", "Der Sturm hat Stämme über den Weg gelegt: spring darüber.",
     ["S@0", "G@8", "L@18", "G@40", "L@62", "G@90", "L@116", "G@140"], 30, 9),
    (31, 1, "Brush and bank", "Reisig und Wall",
     "A brush fence and a bank in the clearing.", "Ein Reisigsprung und ein Wall auf der Lichtung.",
     ["S@0", "G@10", "B@22", "T@50", "G@76", "K@100", "G@126", "L@152", "T@178"], 34, 10),
    (32, 1, "Forest ways", "Waldwege",
     "Halt at the crossing, back up, then on at a canter.", "Halte an der Kreuzung, richte rückwärts, dann weiter im Galopp.",
     ["S@0", "T@16", "H@40", "R@40-2.4", "T@60", "G@90", "L@116", "G@142", "W@172", "T@200", "G@230"], 38, 11),
    (33, 1, "The woodland run", "Der Waldlauf",
     "The long trail through the wood with every jump.", "Der lange Weg durch den Wald mit jedem Sprung.",
     ["S@0", "G@8", "L@18", "G@40", "B@62", "G@86", "K@110", "G@136", "L@160", "D@186", "G@212", "L@240", "G@262"], 44, 13),
    # Lake shore (Outdoor_iApp02)
    (34, 2, "Along the shore", "Am Ufer entlang",
     "Trot along the lake and through the brook.", "Trabe am See entlang und durch den Bach.",
     ["S@0", "T@14", "T@36", "W@56", "T@80", "T@106", "T@134", "W@164"], 32, 9),
    (35, 2, "Splash!", "Platsch!",
     "Canter through the water crossing and over the ditch.", "Galoppiere durch die Furt und über den Graben.",
     ["S@0", "G@10", "D@24", "G@46", "G@66", "T@92", "G@120", "L@146", "G@170"], 36, 10),
    (36, 2, "Reeds and rails", "Schilf und Stangen",
     "Show jumps on the beach, a hedge by the reeds.", "Springen am Strand, eine Hecke beim Schilf.",
     ["S@0", "G@10", "Xg@24", "G@48", "E@70", "G@94", "Ob@120", "T@150", "H@176", "G@200", "Vb@224"], 42, 12),
    (37, 2, "Round the lake", "Rund um den See",
     "The whole shore at speed: water, ditch and walls.", "Das ganze Ufer im Galopp: Wasser, Graben und Mauern.",
     ["S@0", "G@8", "D@20", "G@44", "A@66", "G@90", "L@114", "G@138", "E@162", "G@186", "A@210", "G@236", "Or@258"], 48, 14),
    # Rolling hills (Outdoor_Free)
    (38, 3, "Up and down", "Hinauf und hinab",
     "Trot over the first hills and mind the slopes.", "Trabe über die ersten Hügel und achte auf die Hänge.",
     ["S@0", "T@16", "T@40", "G@66", "T@94", "W@120", "T@146"], 36, 10),
    (39, 3, "Stone walls", "Steinmauern",
     "The old walls of the sheep pastures.", "Die alten Mauern der Schafweiden.",
     ["S@0", "G@8", "A@18", "G@42", "A@66", "G@92", "K@118", "G@144", "A@170"], 42, 12),
    (40, 3, "Hilltop", "Gipfelritt",
     "A halt on the top, a rein back, then down over the bank.", "Ein Halt auf der Kuppe, rückwärts, dann den Wall hinab.",
     ["S@0", "T@18", "G@44", "H@70", "R@70-2.4", "T@92", "G@118", "K@142", "G@168", "B@194", "T@222"], 48, 13),
    (41, 3, "The cross-country cup", "Der Geländepokal",
     "The great ride of the hills: every kind of jump.", "Der große Ritt durch die Hügel: jede Art von Sprung.",
     ["S@0", "G@8", "L@18", "A@40", "G@64", "E@88", "B@112", "G@136", "D@160", "K@184", "G@208", "Vr@232", "A@256", "G@276"],
     56, 15),
]

TUTORIALS = {  # per course: English, German
    24: ("Outdoors the ground rises and falls: keep the canter on and press jump (Space) as you come to the log.",
         "Draußen geht es hinauf und hinab: bleib im Galopp und drücke Springen (Leertaste), wenn du zum Stamm kommst."),
    25: ("A long loop: shift down to walk before the bends, and trot on again after them.",
         "Eine lange Runde: schalte vor den Kurven in den Schritt und danach wieder in den Trab."),
    26: ("Hedges are jumped like poles: canter straight at the middle of the hedge.",
         "Hecken springst du wie Stangen: galoppiere gerade auf die Mitte der Hecke zu."),
    27: ("The show jumps stand on the grass here; the halt box waits by the field gate.",
         "Die Sprünge stehen hier auf dem Gras; das Halt-Feld wartet am Weidetor."),
    28: ("Twelve markers and fences: look ahead for the next arrow while you land.",
         "Zwölf Markierungen und Hindernisse: schau schon beim Landen nach dem nächsten Pfeil."),
    29: ("Under the trees the trail winds: steer gently with A and D.",
         "Unter den Bäumen windet sich der Weg: lenke sanft mit A und D."),
    30: ("A log that you do not jump costs two seconds; ride at it straight.",
         "Ein Stamm, über den du nicht springst, kostet zwei Sekunden; reite gerade darauf zu."),
    31: ("A bank is jumped up and ridden on: canter on before you reach it.",
         "Auf einen Wall springst du hinauf und reitest weiter: galoppiere vorher an."),
    32: ("Halt in the green box, then shift into reverse (S) for the purple marker behind you.",
         "Halte im grünen Feld, dann schalte rückwärts (S) für die lila Markierung hinter dir."),
    33: ("The longest trail of the wood: save your turns for the bends.",
         "Der längste Weg im Wald: spar dir das Lenken für die Kurven auf."),
    34: ("Horses like water: trot straight through the brook, it is shallow.",
         "Pferde mögen Wasser: trabe gerade durch den Bach, er ist flach."),
    35: ("A ditch is jumped like a log: the water under it does not matter.",
         "Einen Graben springst du wie einen Stamm: das Wasser darunter macht nichts."),
    36: ("Beside the reeds the shore is soft: keep on the track.",
         "Neben dem Schilf ist das Ufer weich: bleib auf dem Weg."),
    37: ("Walls do not fall: a horse that runs into one loses time. Jump them clean.",
         "Mauern fallen nicht: wer hineinläuft, verliert Zeit. Spring sauber darüber."),
    38: ("The track climbs and falls over the hills: look for the next marker from the tops.",
         "Der Weg geht über die Hügel hinauf und hinab: halte auf den Kuppen nach der nächsten Markierung Ausschau."),
    39: ("The walls stand where the land is level: line up early.",
         "Die Mauern stehen, wo das Land eben ist: richte dich früh aus."),
    40: ("On the hilltop: halt, rein back, and enjoy the view.",
         "Auf der Kuppe: halten, rückwärts richten und die Aussicht genießen."),
    41: ("Every kind of fence in one ride: log, wall, hedge, brush, ditch and bank.",
         "Jede Art von Hindernis in einem Ritt: Stamm, Mauer, Hecke, Reisig, Graben und Wall."),
}

TEXTS = [  # id, English, German
    ("OUTDOOR_FIRST_VISIT",
     "Welcome to the trails! Out here the track goes up and down over the land, through woods and water. "
     "Ride through the markers and jump the logs, hedges and walls as you did in the hall.",
     "Willkommen im Gelände! Hier draußen geht der Weg über Hügel, durch Wälder und Wasser. Reite durch die "
     "Markierungen und spring über Stämme, Hecken und Mauern, wie du es aus der Halle kennst."),
    ("OUTDOOR_FREE_FIRST_VISIT",
     "The rolling hills: the widest trail of the farm, with old stone walls and banks. The land is steep in "
     "places, so keep a steady gait.",
     "Die sanften Hügel: der weiteste Weg des Hofs, mit alten Steinmauern und Wällen. Das Land ist stellenweise "
     "steil, also halte eine gleichmäßige Gangart."),
    ("OUTDOOR_FREERIDE", "Free rides", "Freies Reiten"),
    ("OUTDOOR_FREERIDE_DESC", "Roam beaches, canyons, snow and mountains at your own pace.",
     "Streife in deinem Tempo über Strände, Schluchten, Schnee und Berge."),
]


# ---------------------------------------------------------------- the track

def smooth_loop(points, step=2.0):
    """A closed Catmull-Rom loop through the control points as a polyline of ~step metres."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = points[(i - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]
        seg = math.hypot(p2[0] - p1[0], p2[1] - p1[1])
        k = max(2, int(seg / step))
        for j in range(k):
            t = j / k
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[c]) + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
                                    + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in (0, 1)))
    out.append(out[0])
    return out


def straight_start(trail):
    """The loop with its first leg (control points 0-2) exactly straight, as courses start on it."""
    pts = smooth_loop(trail["track"])
    a, c = trail["track"][0], trail["track"][2]
    fixed = []
    for x, z in pts:
        if abs(x - a[0]) < 3 and a[1] <= z <= c[1]:
            x = a[0]
        fixed.append((round(x, 2), round(z, 2)))
    return fixed


def along(poly, s):
    """Point and heading (degrees, 0 = +z) at distance s along the polyline (wrapping)."""
    total = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(poly, poly[1:]))
    s %= total
    for a, b in zip(poly, poly[1:]):
        d = math.hypot(b[0] - a[0], b[1] - a[1])
        if s <= d and d > 0:
            t = s / d
            h = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360
            return a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, h
        s -= d
    a, b = poly[-2], poly[-1]
    return b[0], b[1], math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360


def loop_length(poly):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(poly, poly[1:]))


def gate_list(course):
    """Each gate as (name, code, x, z, heading, metres)."""
    poly = straight_start(TRAILS[course[1]])
    out = []
    for i, entry in enumerate(course[6]):
        code, at = entry.split("@")
        back = 0.0
        if "-" in at:
            at, back = at.split("-")
            back = float(back)
        s = float(at)
        x, z, h = along(poly, s)
        if back:
            x -= back * math.sin(math.radians(h))
            z -= back * math.cos(math.radians(h))
            s -= back
        out.append((f"gate{i + 1:02d}", code, round(x, 3), round(z, 3), round(h, 1), s))
    return out


def medal_time(gates):
    """A good rider's time: the track between the gates at the gaits they ask for, the bends, the
    halts and shifts, and a little for the hills."""
    t = 0.0
    for g0, g1 in zip(gates, gates[1:]):
        code = g1[1]
        d = abs(g1[5] - g0[5])
        kind = code[0]
        if kind == "R":
            t += d / gc.SPEED["Reverse"] + 1.0
            continue
        if kind in gc.KINDS and kind != "S":
            v = gc.SPEED[gc.KINDS[kind][1][0]]
        else:
            v = gc.SPEED["Gallop"]
        turn = abs((g1[4] - g0[4] + 180) % 360 - 180)
        t += d / v + turn / 72.0 * 0.5 + (1.2 if kind == "H" else 0.4)
    return math.ceil(t * 1.15 * 1.06 * 2) / 2


def template_of(code):
    if code[0] in NATURAL:
        return f"riding/Jump{NATURAL[code[0]]}"
    if code[0] in gc.JUMP_SHAPES:
        return f"riding/Jump{gc.JUMP_SHAPES[code[0]]}{gc.COLORS[code[1]]}"
    return f"riding/{gc.KINDS[code[0]][0]}"


def is_jump(code):
    return code[0] in NATURAL or code[0] in gc.JUMP_SHAPES


# ---------------------------------------------------------------- templates

def natural_jump_template(piece):
    t = gc.jump_template("Vertical", "Red")
    t["name"] = f"Jump{piece}"
    # Deeper pieces (a bank, a ditch) are taken from the same line: their middle is the fence.
    t["children"][0] = {"name": "Obstacle", "template": f"scenery/Jump{piece}",
                        "components": [{"type": "AudioSource", "clip": "sounds/riding_pole_fall.wav", "volume": 0.6}],
                        # Stops a horse that does not jump, until the fence counts as knocked (as a
                        # pole does in the hall); it is named so that a knock lets the horse on.
                        "addChildren": [{"name": "PoleBlock", "position": [0, 0.45, 0],
                                         "components": [{"type": "BoxCollider", "size": [3.6, 0.9, 0.4]}]}]}
    t["components"].append({"type": "SnapToGround"})
    return t


def scenery_piece(piece):
    return {"template": f"models/scenery/Jump{piece}.glb"}


def challenge(course):
    cid, trail_i, en, de, desc_en, desc_de, _, reward, energy = course
    gates = gate_list(course)
    children = []
    for name, code, x, z, h, _ in gates:
        child = {"name": name, "template": template_of(code), "position": [x, 0, z], "rotation": [0, h, 0]}
        # Markers and show jumps stand on the land wherever it lies.
        if not code[0] in NATURAL:
            child["components"] = [{"type": "SnapToGround"}]
        children.append(child)
    coins = []
    for i, (g0, g1) in enumerate(zip(gates, gates[1:])):
        if i % 2 == 1 or abs(g1[5] - g0[5]) < 14:
            continue
        poly = straight_start(TRAILS[trail_i])
        x, z, _ = along(poly, (g0[5] + g1[5]) / 2)
        name = f"coin{len(coins) + 1:02d}"
        children.append({"name": name, "position": [round(x, 2), 0, round(z, 2)],
                         "components": [{"type": "SnapToGround", "offset": 1.3}]})
        coins.append(name)
    group = [c for c in COURSES if c[1] == trail_i]
    ids = [c[0] for c in group]
    nxt = ids.index(cid) + 1
    return {
        "name": f"Challenge{cid:02d}",
        "components": [{
            "type": "GateChallenge", "challengeGroup": TRAILS[trail_i]["group"], "id": cid,
            "needsUnlock": cid != ids[0], "unlockId": ids[nxt] if nxt < len(ids) else -1,
            "overviewImage": f"textures/courses/{cid:02d}.png",
            "nameLocaId": f"RIDING_COURSE_{cid:02d}", "descriptionLocaId": f"RIDING_COURSE_{cid:02d}_DESC",
            "rewardXP": reward, "targetTimeSeconds": medal_time(gates), "energyCost": energy,
            "tutorialLocaId": f"OUTDOOR_TUTORIAL_{cid:02d}",
            "coins": coins, "coinTemplate": "@riding/Coin"}],
        "children": children,
    }


# ---------------------------------------------------------------- sites and scenes

def offset_line(poly, d):
    """The loop moved d metres to its left (positive) or right."""
    out = []
    for i, (x, z) in enumerate(poly[:-1]):
        a, b = poly[i - 1] if i else poly[-2], poly[i + 1]
        h = math.atan2(b[0] - a[0], b[1] - a[1])
        out.append((round(x - d * math.cos(h), 1), round(z + d * math.sin(h), 1)))
    out.append(out[0])
    return out


def forest_belts(trail):
    s = trail["forest_seed"]
    ring = [[-92, -100], [-40, -104], [40, -100], [94, -102], [96, -40], [92, 40], [94, 96], [40, 98],
            [-40, 94], [-94, 96], [-92, 40], [-96, -40], [-92, -100]]
    belts = [
        # A wood all round closes the ride in; beyond it, far trees under the horizon.
        {"points": ring, "width": 30, "count": 170, "seed": s},
        {"points": [[-114, -114], [114, -114], [114, 114], [-114, 114], [-114, -114]], "width": 12, "count": 90,
         "seed": s + 1, "far": True},
    ]
    if trail["props"] == "forest":
        # The wood fills the loop's inside and its edges.
        belts.append({"points": [[-2, -40], [0, 0], [8, 20], [22, -6], [16, -40]], "width": 22, "count": 60, "seed": s + 2})
        belts.append({"points": [[-50, -70], [-46, -20], [-50, 20], [-60, 60], [-20, 76], [30, 72], [60, 44],
                                 [66, 0], [60, -50], [20, -84]], "width": 22, "count": 110, "seed": s + 3})
    elif trail["props"] == "meadow":
        belts.append({"points": [[-60, 60], [-20, 72], [30, 70]], "width": 14, "count": 22, "seed": s + 2})
    elif trail["props"] == "lake":
        belts.append({"points": [[-60, -70], [-56, -30], [-60, 10]], "width": 16, "count": 26, "seed": s + 2})
    else:
        belts.append({"points": [[60, 60], [70, 20], [64, -30]], "width": 16, "count": 18, "seed": s + 2})
    return belts


def site(trail):
    poly = straight_start(trail)
    x0, z0 = trail["track"][0]
    j = {
        "name": trail["site"], "material": f"kit/Terrain{trail['site'].title().replace('_', '')}",
        "origin": [-120, -120], "size": [240, 240], "resolution": 161, "paint": 512,
        "floor": -4, "ceiling": 26,
        "hills": dict(trail["hills"]),
        # Mounds the track climbs over and rises beyond it: flat-topped hills blended into the land.
        "pads": [{"name": f"Hill{i + 1}", "center": list(c), "size": list(sz), "height": hgt, "margin": m}
                 for i, (c, sz, hgt, m) in enumerate(trail["mounds"])],
        "paths": [{"points": [list(p) for p in poly[::2]] + [list(poly[0])], "width": 3.4}],
    }
    if trail["pond"]:
        j["pond"] = trail["pond"]
    if trail["brook"]:
        j["brook"] = trail["brook"]
    if trail["pond"] or trail["brook"]:
        j["banks"] = {"seed": trail["forest_seed"], "reeds": 36, "rocks": 20}
    j["forest"] = forest_belts(trail)
    if trail["props"] == "meadow":
        j["fences"] = [{"name": "FieldFence", "style": "paddock", "origin": [0, 0],
                        "points": [[-34, -40], [-34, -4], [-36, 30], [-44, 44]]},
                       {"name": "PastureFence", "style": "paddock", "origin": [0, 0],
                        "points": [[46, -40], [48, 0], [44, 30]]}]
    if trail["props"] == "hills":
        j["fences"] = [{"name": "SheepFence", "style": "paddock", "origin": [0, 0],
                        "points": [[-44, -60], [-46, -20], [-48, 20], [-40, 56]]}]
    return j


def site_comment(trail):
    return (f"// The ground of the trail: {trail['title']}. Written by tools/gen_outdoor.py from its trail table;\n"
            f"// the track is painted as a path and the wood closes the ride in.\n")


def terrain_material(trail):
    name = trail["site"]
    return {"shader": "Terrain", "color": [0.9, 1.0, 0.86], "texture": "textures/surfaces/grass.png",
            "floats": {"_Mapping": 2, "_Tiling": 0.28, "_Variation": 0.85, "_Glossiness": 0.05,
                       "_Layer1Tiling": 0.32, "_Layer2Tiling": 0.4, "_Layer3Tiling": 0.9},
            "colors": {"_VariationColor": [1.0, 0.93, 0.62]},
            "textures": {"_SplatMap": f"textures/terrain/{name}_paint.png", "_Layer1": "textures/surfaces/dirt.png",
                         "_Layer2": "textures/surfaces/sand.png", "_Layer3": "textures/surfaces/stone.png"}}


def rnd(seed):
    """A small deterministic generator (the same numbers on every machine)."""
    state = [seed * 2654435761 % 4294967296 or 1]

    def nxt():
        state[0] = (state[0] * 1103515245 + 12345) % 2147483648
        return state[0] / 2147483648
    return nxt


def near_track(poly, x, z, room):
    return any(math.hypot(px - x, pz - z) < room for px, pz in poly)


def props(trail, courses):
    """Trees, bushes, rocks and farm things beside the track (never on it), and show jumps of the
    kit standing about; by the trail's kind."""
    poly = straight_start(trail)
    r = rnd(trail["forest_seed"] * 7 + 3)
    kinds = {
        "meadow": ["TreeOak", "TreeLinden", "TreeApple", "BushFlowering", "Bush", "HayBaleRound", "HayBaleRound",
                   "RockMedium", "TreePoplar", "BushLarge"],
        "forest": ["TreeFir", "TreeFir", "TreeOak", "TreeLinden", "BushLarge", "Bush", "RockLarge", "RockMedium",
                   "TreeFir", "TreeBare"],
        "lake": ["TreePoplar", "TreeLinden", "Reeds", "Reeds", "RockMedium", "RockFlat", "Bush", "TreeOak",
                 "BushFlowering", "RockLarge"],
        "hills": ["RockLarge", "RockMedium", "RockFlat", "Bush", "TreeFir", "TreeOak", "BushLarge", "RockSmall",
                  "TreeLinden", "RockMedium"],
    }[trail["props"]]
    pond = trail["pond"]
    out = []
    n = {"meadow": 70, "forest": 110, "lake": 70, "hills": 80}[trail["props"]]
    tries = 0
    while len(out) < n and tries < 4000:
        tries += 1
        x, z = -68 + 136 * r(), -80 + 150 * r()
        kind = kinds[int(r() * len(kinds))]
        room = 6.0 if kind.startswith("Tree") else 4.2
        if near_track(poly, x, z, room):
            continue
        # Nothing stands in front of the overview's camera.
        cam = (trail["track"][0][0] - 12, trail["track"][0][1] - 16)
        ahead = (cam[0] + 12 * math.sin(math.radians(38)), cam[1] + 12 * math.cos(math.radians(38)))
        if math.hypot(x - cam[0], z - cam[1]) < 14 or math.hypot(x - ahead[0], z - ahead[1]) < 12:
            continue
        if pond and ((x - pond["center"][0]) / (pond["radii"][0] + 3)) ** 2 + \
                ((z - pond["center"][1]) / (pond["radii"][1] + 3)) ** 2 < 1:
            if kind != "Reeds":
                continue
        if kind == "Reeds" and not pond:
            continue
        s = round(0.8 + 0.5 * r(), 2)
        out.append({"name": f"{kind} {len(out) + 1}", "template": f"scenery/{kind}",
                    "position": [round(x, 2), 0, round(z, 2)], "rotation": [0, int(r() * 360), 0],
                    "scale": [s, s, s]})
    # Show jumps of the kit and a bench and signpost at the start, beside the first leg.
    x0, z0 = trail["track"][0]
    extras = [("Signpost", x0 + 3.4, z0 - 2, 200), ("Bench", x0 - 4.5, z0 + 4, 90),
              ("JumpVerticalBlue", x0 + 10, z0 + 30, 90), ("JumpCrossYellow", x0 + 12, z0 + 40, 80),
              ("HayBaleSquare", x0 - 5, z0 + 24, 10)]
    for kind, x, z, h in extras:
        item = {"name": f"{kind} start", "template": f"scenery/{kind}", "position": [x, 0, z], "rotation": [0, h, 0]}
        if kind.startswith("Jump"):
            item["components"] = [{"type": "SnapToGround"}]
        out.append(item)
    return out


def scene(trail, ti):
    courses = [c for c in COURSES if c[1] == ti]
    name = trail["site"]
    x0, z0 = trail["track"][0]
    fog0, fog1 = trail["fog"]
    ambience, brook_rects = trail["ambience"]
    amb = {"type": "AtmoSoundPlayer", "defaultAtmo": ambience, "defaultAtmoVolume": 0.6,
           "randomSounds": ["sounds/atmo_bird.wav", "sounds/atmo_snort.wav", "sounds/atmo_bird.wav"],
           "RandomSoundIntervalMin": 4, "RandomSoundIntervalMax": 11, "RandomSoundVolume": 0.5}
    if brook_rects:
        amb["soundAreas"] = [{"rects": brook_rects, "clip": "sounds/atmo_brook.wav", "volume": 0.5}]
    objects = [
        {"name": "RidingHall",
         "components": [{"type": "RidingHall", "startCamera": "/Camera Start", "walkArea": "/Walk Area",
                         "horseTemplate": "@riding/RidingRig", "challengeGroup": trail["group"],
                         "firstVisitLocaId": trail["first"], "showProgressBars": False,
                         "m_BannerAppearAfterChallengesIndex": []}],
         "children": [{"name": "Ambience", "components": [amb]}]},
        {"name": "Settings", "components": [
            {"type": "SceneRenderSettings", "ambientLight": [0.64, 0.62, 0.56], "ambientSkyColor": [0.6, 0.72, 0.88],
             "ambientGroundColor": [0.42, 0.42, 0.3], "fog": True, "fogColor": [0.8, 0.87, 0.93], "fogMode": "Linear",
             "fogStartDistance": fog0, "fogEndDistance": fog1, "skybox": "Sky", "warmth": 0.2}]},
        {"name": "Camera Start", "position": [x0 - 12, 13, z0 - 16],
         "components": [{"type": "CameraTarget", "rotation": [20, 38, 0], "offset": [0, 0, 0]}]},
        {"name": "Sun", "rotation": trail["sun"],
         "components": [{"type": "Light", "lightType": "Directional", "color": trail["light"], "intensity": 1.3}]},
        # The horse's carrot stays in this box: the wood all round begins at its edges.
        {"name": "Walk Area", "layer": 2, "position": [0, 10, -4],
         "components": [{"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [156, 40, 166]}]},
        {"name": "Ground", "position": [-120, -4, -120], "layer": 11,
         "components": [
             {"type": "Terrain", "heightMap": f"textures/terrain/{name}_height.png", "size": [240, 30, 240]},
             {"type": "MeshRenderer", "mesh": {"model": f"models/scenery/sites/{name}_Ground.glb", "mesh": 0},
              "material": f"kit/Terrain{name.title().replace('_', '')}", "castShadows": False},
             {"type": "HeightFieldCollider"}]},
        {"name": "Forest", "template": f"models/scenery/sites/{name}_Forest.glb"},
        {"name": "Meadow", "components": [
            {"type": "GroundCover", "area": [-70, -84, 140, 156], "seed": trail["cover"],
             "mask": f"textures/terrain/{name}_paint.png", "maskArea": [-120, -120, 240, 240], "groundLayers": 2048}]},
    ]
    if trail["pond"] or trail["brook"]:
        objects.append({"name": "Water", "template": f"models/scenery/sites/{name}_Water.glb"})
        objects.append({"name": "Banks", "template": f"models/scenery/sites/{name}_Banks.glb"})
    for f in site(trail).get("fences", []):
        objects.append({"name": f["name"], "template": f"models/scenery/sites/{name}_{f['name']}.glb"})
    objects.extend(props(trail, courses))
    return {"objects": objects}


def write_scene(trail, ti):
    path = os.path.join(ROOT, "content", "scenes", trail["scene"] + ".json")
    ids = [c[0] for c in COURSES if c[1] == ti]
    comment = (f"The trail ride of {trail['title']}: courses {ids[0]}-{ids[-1]} on hilly ground from\n"
               f"// tools/scenery_gen/sites/{trail['site']}.json.")
    gc.dump(scene(trail, ti), path, comment)


# ---------------------------------------------------------------- loca

def loca_block(lang):
    rows = []
    for cid, _, en, de, desc_en, desc_de, *_ in COURSES:
        rows.append((f"RIDING_COURSE_{cid:02d}", en if lang == "en" else de))
        rows.append((f"RIDING_COURSE_{cid:02d}_DESC", desc_en if lang == "en" else desc_de))
        rows.append((f"OUTDOOR_TUTORIAL_{cid:02d}", TUTORIALS[cid][0 if lang == "en" else 1]))
    for key, en, de in TEXTS:
        rows.append((key, en if lang == "en" else de))
    return rows


def write_loca():
    for lang in ("en", "de"):
        path = os.path.join(ROOT, "content", "resources", "xml", f"loca_{lang}.xml")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        start, end = "    <!-- outdoor: written by tools/gen_outdoor.py -->\n", "    <!-- /outdoor -->\n"
        block = start + "".join(f'    <{k}>{gc.xml_escape(v)}</{k}>\n' for k, v in loca_block(lang)) + end
        if start in text:
            # Rewritten where it stands, so that the other generated blocks keep their order.
            a = text.index(start)
            b = text.index(end) + len(end)
            text = text[:a] + block + text[b:]
        else:
            probe = text.rfind("\n", 0, text.index("</Default>")) + 1
            text = text[:probe] + block + text[probe:]
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def write_all():
    riding = os.path.join(ROOT, "content", "resources", "riding")
    scenery = os.path.join(ROOT, "content", "resources", "scenery")
    for piece in NATURAL.values():
        gc.dump(natural_jump_template(piece), os.path.join(riding, f"Jump{piece}.json"),
                f"A cross-country jump of the trails: {piece.lower()}.")
        body = json.dumps(scenery_piece(piece), ensure_ascii=False)
        with open(os.path.join(scenery, f"Jump{piece}.json"), "w", encoding="utf-8") as f:
            f.write(f"// {NATURAL_DESC[piece]} About 3.6 m wide, taken along +z. Written by tools/gen_outdoor.py.\n"
                    + body + "\n")
    out = os.path.join(ROOT, "content", "resources", "challenges")
    for c in COURSES:
        gc.dump(challenge(c), os.path.join(out, f"Challenge{c[0]:02d}.json"), f"Trail course {c[0]}: {c[2]}.")
    sites = os.path.join(ROOT, "tools", "scenery_gen", "sites")
    mats = os.path.join(ROOT, "content", "materials", "kit")
    for ti, t in enumerate(TRAILS):
        with open(os.path.join(sites, t["site"] + ".json"), "w", encoding="utf-8") as f:
            f.write(site_comment(t) + json.dumps(site(t), indent=1) + "\n")
        mat_name = "Terrain" + t["site"].title().replace("_", "")
        with open(os.path.join(mats, mat_name + ".json"), "w", encoding="utf-8") as f:
            f.write(f"// The ground of the trail: {t['title']}. Written by tools/gen_outdoor.py.\n"
                    + json.dumps(terrain_material(t), indent=1) + "\n")
        write_scene(t, ti)
    write_loca()


# ---------------------------------------------------------------- plans

def paint_plans(out_dir):
    import gen_pictures as gp
    os.makedirs(out_dir, exist_ok=True)
    W, H = 240, 150
    for c in COURSES:
        trail = TRAILS[c[1]]
        poly = straight_start(trail)
        # Seen from above with the start's leg running to the right: screen right is +z, down is +x.
        xs, zs = [p[0] for p in poly], [p[1] for p in poly]
        cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
        k = min((W - 30) / (max(zs) - min(zs)), (H - 24) / (max(xs) - min(xs)))
        sx = lambda x, z: W / 2 + (z - cz) * k  # noqa: E731
        sy = lambda x, z: H / 2 + (x - cx) * k  # noqa: E731
        cv = gp.Wide(W, H)
        cv.box(0, 0, W, H, (120, 150, 86), radius=14)
        cv.box(6, 6, W - 6, H - 6, (152, 186, 104), radius=10)
        if trail["pond"]:
            px, pz = trail["pond"]["center"]
            rx, rz = trail["pond"]["radii"]
            for i in range(12):
                qx, qz = px + rx * 0.45 * math.cos(i / 2), pz + rz * 0.45 * math.sin(i / 2)
                cv.circle(sx(qx, qz), sy(qx, qz), k * min(rx, rz) * 0.7, (86, 150, 196))
        if trail["brook"]:
            pts = trail["brook"]["points"]
            for a, b in zip(pts, pts[1:]):
                cv.stroke(sx(*a), sy(*a), sx(*b), sy(*b), 3.2, (86, 150, 196))
        for a, b in zip(poly, poly[1:]):
            cv.stroke(sx(*a), sy(*a), sx(*b), sy(*b), 3.0, (196, 160, 110))
        gates = gate_list(c)
        for a, b in zip(gates, gates[1:]):
            steps = max(1, int(abs(b[5] - a[5]) / 2))
            for i in range(steps):
                p0 = along(poly, a[5] + (b[5] - a[5]) * i / steps)
                p1 = along(poly, a[5] + (b[5] - a[5]) * (i + 0.5) / steps)
                cv.stroke(sx(*p0[:2]), sy(*p0[:2]), sx(*p1[:2]), sy(*p1[:2]), 2.2, (110, 74, 44))
        for name, code, x, z, h, _ in gates:
            px, py = sx(x, z), sy(x, z)
            # Across the way ridden: the fence line, on screen.
            dx, dy = -math.sin(math.radians(h)), math.cos(math.radians(h))
            if code[0] in NATURAL:
                col = {"L": (120, 80, 46), "E": (56, 110, 50), "B": (150, 120, 70), "A": (150, 150, 150),
                       "D": (60, 100, 150), "K": (110, 90, 60)}[code[0]]
                cv.stroke(px - dx * 8, py - dy * 8, px + dx * 8, py + dy * 8, 5, col)
            elif code[0] in gc.JUMP_SHAPES:
                col = {"Red": (200, 70, 58), "Blue": (60, 110, 200), "Green": (70, 150, 80),
                       "Yellow": (230, 180, 50)}[gc.COLORS[code[1]]]
                cv.stroke(px - dx * 8, py - dy * 8, px + dx * 8, py + dy * 8, 4, col)
            else:
                col = tuple(int(v * 255) for v in gc.GAIT_COLOR[gc.KINDS[code[0]][1][0]])
                for s in (-1, 1):
                    cv.circle(px + s * dx * 7, py + s * dy * 7, 3.2, (74, 50, 34))
                    cv.circle(px + s * dx * 7, py + s * dy * 7, 2.3, col)
        sx0, sy0 = sx(gates[0][2], gates[0][3]), sy(gates[0][2], gates[0][3])
        cv.circle(sx0, sy0, 6, (74, 50, 34))
        cv.circle(sx0, sy0, 4.2, (255, 244, 222))
        cv.write(os.path.join(out_dir, f"{c[0]:02d}.png"))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--plans":
        paint_plans(sys.argv[2])
    else:
        write_all()
        print(f"wrote {len(TRAILS)} trails and {len(COURSES)} courses")
