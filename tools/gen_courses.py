#!/usr/bin/env python3
"""The riding hall's courses: one table, written out as the hall's gate and jump templates, the
challenge templates of the catalogue, their texts in both loca files and their course plans.

    tools/gen_courses.py               writes content/resources/riding/Gate*.json, Jump*.json,
                                       content/resources/challenges/*.json and the loca block
    tools/gen_courses.py --plans DIR   paints each course's plan as DIR/<id>.png (at build time)

Every run writes the same bytes. Challenge ids are what saves store: a shipped id never changes.
The riding hall holds ids 0-23; the outdoor and event rides fill the ids above.
"""

import json
import math
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# Gaits: the gear table's walk types and speeds (content/resources/riding/RidingRig.json).
SPEED = {"Strode": 1.6, "Trod": 3.5, "Gallop": 5.5, "Reverse": 0.9, "Idle": 3.5, "All": 3.5}
GAIT_COLOR = {"Strode": [0.24, 0.49, 0.79], "Trod": [0.91, 0.72, 0.19], "Gallop": [0.78, 0.27, 0.23],
              "Idle": [0.31, 0.64, 0.35], "Reverse": [0.54, 0.36, 0.76], "All": [0.95, 0.95, 0.92]}

# Gate kinds: (template, walk types, message)
KINDS = {
    # The start passes once the horse moves off inside it (it stands in it at first).
    "S": ("GateStart", ["Strode", "Trod", "Gallop"], "RIDING_GATE_START"),
    "W": ("GateWalk", ["Strode"], "RIDING_GATE_WALK"),
    "T": ("GateTrot", ["Trod"], "RIDING_GATE_TROT"),
    "G": ("GateCanter", ["Gallop"], "RIDING_GATE_CANTER"),
    "H": ("GateHalt", ["Idle"], "RIDING_GATE_HALT"),
    "R": ("GateReverse", ["Reverse"], "RIDING_GATE_REVERSE"),
}
JUMP_SHAPES = {"X": "Cross", "V": "Vertical", "O": "Oxer"}
COLORS = {"r": "Red", "b": "Blue", "g": "Green", "y": "Yellow"}

# The track inside the hall (x across, z along the short axis; headings in degrees, 0 = +z).
L = {  # stations of the long sides and the ends
    "a1": (-13, -6.5, 90), "a2": (-5, -6.5, 90), "a3": (3, -6.5, 90), "a4": (11, -6.5, 90),
    "e1": (15.5, 0, 0),
    "b1": (11, 6.5, 270), "b2": (3, 6.5, 270), "b3": (-5, 6.5, 270), "b4": (-13, 6.5, 270),
    "e2": (-15.5, 0, 180),
    "c1": (-6, 0, 90), "c2": (0, 0, 90), "c3": (6, 0, 90),
    "c1r": (6, 0, 270), "c2r": (0, 0, 270), "c3r": (-6, 0, 270),
    "d1": (-5, 3.2, 121), "d2": (0, 0, 121), "d3": (5, -3.2, 121),
    "f1": (-5, -3.2, 59), "f2": (0, 0, 59), "f3": (5, 3.2, 59),
}

# id, group, kind of course, English and German name, gates as (kind, station[, dx, dz]);
# reward xp per star, energy.
COURSES = [
    (0, "Ridinghall", "gait", "First steps", "Erste Schritte",
     "A calm walk once around the hall.", "Im Schritt einmal durch die Halle.",
     ["S a1", "W a3", "W e1", "W b2", "W b4"], 10, 5),
    (1, "Ridinghall", "jump", "Little cross", "Kleines Kreuz",
     "Canter on and pop over two low crosses.", "Angaloppieren und über zwei niedrige Kreuze.",
     ["S a1", "G a2", "Xb a3", "G e1", "Xy b3", "G e2"], 12, 6),
    (2, "Ridinghall", "gait", "Walk and trot", "Schritt und Trab",
     "Change between walk and trot at the markers.", "Wechsle an den Markierungen zwischen Schritt und Trab.",
     ["S a1", "W a2", "T a4", "T e1", "W b2", "T b4", "T e2"], 14, 6),
    (3, "Ridinghall", "jump", "Two colours", "Zwei Farben",
     "A blue and a green cross on the long sides.", "Ein blaues und ein grünes Kreuz an den langen Seiten.",
     ["S a1", "Xb a2", "G e1", "Xg b2", "G e2", "G a3"], 16, 7),
    (4, "Ridinghall", "gait", "Halt!", "Halt!",
     "Trot the circuit and halt in the green boxes.", "Trabe die Runde und halte in den grünen Feldern.",
     ["S a1", "T a2", "H a4", "T e1", "T b2", "H b4"], 18, 7),
    (5, "Ridinghall", "jump", "First vertical", "Der erste Steilsprung",
     "Your first upright: straight and steady.", "Dein erster Steilsprung: gerade und ruhig.",
     ["S a1", "G a2", "Vr a3", "G e1", "Xy b2", "G e2", "Xg f2"], 20, 8),
    (6, "Ridinghall", "gait", "Across the diagonal", "Durch die Diagonale",
     "Through the middle of the hall and round again.", "Quer durch die Mitte der Halle und wieder herum.",
     ["S a1", "T a3", "T e1", "W b2", "T d1", "T d3", "W e1", "T b3"], 22, 8),
    (7, "Ridinghall", "jump", "One after another", "Einer nach dem anderen",
     "Two crosses in a row, then a vertical.", "Zwei Kreuze hintereinander, dann ein Steilsprung.",
     ["S a1", "Xg a2", "Xb a3", "G e1", "Vy b3", "G e2"], 24, 9),
    (8, "Ridinghall", "gait", "All three gaits", "Alle drei Gangarten",
     "Walk, trot and canter: each marker asks for one.", "Schritt, Trab und Galopp: jede Markierung will eine.",
     ["S a1", "W a2", "T a4", "G e1", "G b2", "T b4", "W e2"], 26, 9),
    (9, "Ridinghall", "jump", "Red and blue", "Rot und Blau",
     "A vertical, a close double and the diagonal.", "Ein Steilsprung, eine enge Zweifache und die Diagonale.",
     ["S a1", "Vr a3", "G e1", "Xb b2", "Vb b3", "G e2", "Xr f2"], 28, 10),
    (10, "Ridinghall", "gait", "Rein back", "Rückwärtsrichten",
     "Halt, then step back through the purple marker.", "Halten, dann rückwärts durch die lila Markierung.",
     ["S a1", "T a3", "H a4", "R a4 -2.4", "T e1", "W b2", "T b4"], 30, 10),
    (11, "Ridinghall", "jump", "The oxer", "Der Oxer",
     "A wide oxer asks for a bold canter.", "Ein breiter Oxer will einen mutigen Galopp.",
     ["S a1", "G a2", "Og a3", "G e1", "Vy b2", "G e2", "Xb f2"], 32, 11),
    (12, "ChallengePack", "gait", "Figure of eight", "Die Acht",
     "Both diagonals in trot, turns in walk.", "Beide Diagonalen im Trab, die Wendungen im Schritt.",
     ["S a1", "W a3", "T d3r", "T d1r", "W b4", "T f1", "T f3", "W b1", "W e1"], 34, 11),
    (13, "ChallengePack", "jump", "Colour parade", "Farbenparade",
     "One jump in every colour of the hall.", "Ein Sprung in jeder Farbe der Halle.",
     ["S a1", "Xr a2", "Vb a3", "G e1", "Og b2", "Vy b3", "G e2", "Xg f2"], 36, 12),
    (14, "Ridinghall", "gait", "Stop and go", "Halt und los",
     "Halts between trot and canter, all the way round.", "Halten zwischen Trab und Galopp, rundherum.",
     ["S a1", "T a2", "H a3", "G e1", "H b2", "T b3", "H e2", "T c2"], 38, 12),
    (15, "Ridinghall", "jump", "The double", "Die Zweifache",
     "Two jumps close together: keep the rhythm.", "Zwei Sprünge dicht hintereinander: halte den Takt.",
     ["S a1", "Vr a2", "Vr a3", "G e1", "Ob b3", "G e2", "Xg f2"], 40, 13),
    (16, "Ridinghall", "gait", "Dressage test", "Dressurprüfung",
     "A full test: every gait, a halt and a rein back.", "Eine ganze Prüfung: jede Gangart, Halten und Rückwärtsrichten.",
     ["S a1", "W a2", "T a4", "G e1", "G b2", "T d1", "H d2", "R d2 -2.4", "T d3", "W e1", "T b4"], 44, 14),
    (17, "Ridinghall", "jump", "Diagonal line", "Über die Diagonale",
     "Round the hall and over the diagonal; mind your turns.", "Rund um die Halle und über die Diagonale; achte auf die Wendungen.",
     ["S a1", "G a3", "G e1", "Vy b2", "G e2", "Og f2", "G e1", "Xb b3"], 48, 15),
    (18, "ChallengePack", "gait", "Serpentine", "Schlangenlinie",
     "Weave from side to side in trot and canter.", "Schlängle dich im Trab und Galopp von Seite zu Seite.",
     ["S e2", "T b4", "T c1", "T a2", "G c2", "G b2", "T c3", "T a4", "W e1"], 50, 16),
    (19, "ChallengePack", "jump", "Puissance", "Mächtigkeitsspringen",
     "Three wide oxers around the hall.", "Drei breite Oxer rund um die Halle.",
     ["S a1", "Or a3", "G e1", "Ob b2", "G e2", "Og f2"], 52, 16),
    (20, "Ridinghall", "gait", "Grand prix dressage", "Grand-Prix-Dressur",
     "The hardest test: quick changes, halts and rein backs.", "Die schwerste Prüfung: schnelle Wechsel, Halten und Rückwärtsrichten.",
     ["S a1", "T a2", "G a4", "H e1", "R e1 -2.4", "G b2", "W b3", "T d1", "G d3", "H a4", "T e1", "G b3", "W e2"], 56, 18),
    (21, "Ridinghall", "jump", "Jump-off", "Stechen",
     "Fast and clean: the clock decides.", "Schnell und fehlerfrei: die Uhr entscheidet.",
     ["S a1", "Vr a2", "Ob a3", "G e1", "Vg b2", "Xy b3", "G e2", "Or f2"], 60, 18),
    (22, "ChallengePack", "gait", "Freestyle to music", "Kür",
     "Every gait and figure in one flowing ride.", "Jede Gangart und Figur in einem fließenden Ritt.",
     ["S e2", "W b4", "T f1", "G f3", "G e1", "T b2", "H b3", "R b3 -2.4", "W e2", "T a2", "G d3r", "T d1r", "H b4"], 64, 20),
    (23, "ChallengePack", "jump", "Grand prix", "Großer Preis",
     "The great course of the hall: six fences, no mistakes.", "Der große Parcours der Halle: sechs Hindernisse, kein Fehler.",
     ["S a1", "Xr a2", "Vb a3", "G e1", "Og b2", "Ob b3", "G e2", "Vy f2", "G e1"], 70, 22),
]

TIPS_EN = ["Shift up a gear well before a marker: the horse needs a moment to change its gait.",
           "Press jump anywhere in the approach: your horse picks its own stride to the fence.",
           "Ride through the middle of each marker, straight on: a marker ridden backwards counts as wrong.",
           "A halt counts as soon as you stand still inside the green box; then ride on."]
TIPS_DE = ["Schalte rechtzeitig vor einer Markierung: dein Pferd braucht einen Moment für den Gangwechsel.",
           "Drücke irgendwo im Anritt auf Springen: dein Pferd findet selbst den Absprung.",
           "Reite gerade durch die Mitte jeder Markierung: verkehrt herum zählt sie als falsch.",
           "Ein Halt zählt, sobald du im grünen Feld stillstehst; dann reite weiter."]

TEXTS = [  # id, English, German
    ("HOUSE_RIDINGHALL_SELECTION", "Riding hall", "Reithalle"),
    ("RIDINGHALL_SELECTION_TITLE", "Riding hall", "Reithalle"),
    ("RIDINGHALL_ICON_ALL", "All courses", "Alle Parcours"),
    ("RIDINGHALL_ICON_ALL_DESC", "Show jumping and dressage, from the first steps to the grand prix.",
     "Springen und Dressur, von den ersten Schritten bis zum Großen Preis."),
    ("RIDINGHALL_ICON_FREE", "Hall courses", "Hallen-Parcours"),
    ("RIDINGHALL_ICON_FREE_DESC", "The hall's own courses without the challenge pack.",
     "Die Parcours der Halle ohne das Aufgaben-Paket."),
    ("RIDING_FIRST_VISIT",
     "Welcome to the riding hall! Ride through the markers in the gait they show and jump the fences. "
     "Drag the gear lever up or press W to ride on, steer with A and D or the arrow keys, jump with Space.",
     "Willkommen in der Reithalle! Reite in der angezeigten Gangart durch die Markierungen und spring "
     "über die Hindernisse. Schiebe den Schalthebel hoch oder drücke W zum Losreiten, lenke mit A und D "
     "oder den Pfeiltasten, springe mit der Leertaste."),
    ("RIDING_OVERVIEW_TITLE", "Courses", "Parcours"),
    ("RIDING_OVERVIEW_HINT", "Pick a course. Every course costs the horse a little energy.",
     "Wähle einen Parcours. Jeder Ritt kostet dein Pferd etwas Energie."),
    ("RIDING_LOCKED", "Finish the course before this one to open it.",
     "Beende zuerst den Parcours davor, um diesen zu öffnen."),
    ("RIDING_LOCKED_SHORT", "Locked", "Gesperrt"),
    ("LESS_ENERGY", "Your horse is too tired for this course. Let it rest, or feed and care for it in the stable.",
     "Dein Pferd ist zu müde für diesen Parcours. Lass es ausruhen oder füttere und pflege es im Stall."),
    ("RIDING_MEDAL_TIME", "Medal", "Medaille"),
    ("RIDING_BEST_TIME", "Best", "Bestzeit"),
    ("RIDING_RESULTS_TITLE", "Result", "Ergebnis"),
    ("RIDING_RESULTS_BACK", "Courses", "Parcours"),
    ("RIDING_RESULTS_AGAIN", "Ride again", "Nochmal reiten"),
    ("RIDING_JUMP", "Jump", "Springen"),
    ("RIDING_CAMERA", "View", "Ansicht"),
    ("RIDING_GEAR_0", "Back", "Rückwärts"),
    ("RIDING_GEAR_1", "Halt", "Halt"),
    ("RIDING_GEAR_2", "Walk", "Schritt"),
    ("RIDING_GEAR_3", "Trot", "Trab"),
    ("RIDING_GEAR_4", "Canter", "Galopp"),
    ("RIDING_GATE_START", "Ride on: shift up a gear", "Los geht's: schalte einen Gang hoch"),
    ("RIDING_GATE_WALK", "Walk through the blue marker", "Im Schritt durch die blaue Markierung"),
    ("RIDING_GATE_TROT", "Trot through the yellow marker", "Im Trab durch die gelbe Markierung"),
    ("RIDING_GATE_CANTER", "Canter through the red marker", "Im Galopp durch die rote Markierung"),
    ("RIDING_GATE_HALT", "Halt in the green box", "Halte im grünen Feld"),
    ("RIDING_GATE_REVERSE", "Step back through the purple marker", "Rückwärts durch die lila Markierung"),
    ("RIDING_GATE_JUMP", "Canter on and jump!", "Im Galopp anreiten und springen!"),
    ("RIDING_TUTORIAL_GAIT",
     "Each marker shows a gait by its colour: blue walk, yellow trot, red canter, green halt, purple back. "
     "Shift with the lever, W and S or the arrow keys.",
     "Jede Markierung zeigt eine Gangart durch ihre Farbe: blau Schritt, gelb Trab, rot Galopp, grün Halt, "
     "lila rückwärts. Schalte mit dem Hebel, W und S oder den Pfeiltasten."),
    ("RIDING_TUTORIAL_JUMP",
     "Canter towards the fence and press jump (Space) when the button lights up. A fence you do not jump "
     "falls down and costs two seconds.",
     "Galoppiere auf das Hindernis zu und drücke Springen (Leertaste), sobald der Knopf leuchtet. Ein "
     "Hindernis, über das du nicht springst, fällt und kostet zwei Sekunden."),
]


def gate_list(course):
    """Each gate as (name, kind, shape, colour, x, z, heading)."""
    out = []
    for i, entry in enumerate(course[7]):
        parts = entry.split()
        code, station = parts[0], parts[1]
        rev = station.endswith("r") and station not in L
        x, z, h = L[station[:-1] if rev else station]
        if rev:
            h = (h + 180) % 360
        if len(parts) > 2:
            # An offset along the heading (a double, or a rein-back box behind a halt).
            d = float(parts[2])
            x += d * math.sin(math.radians(h))
            z += d * math.cos(math.radians(h))
        kind, shape, color = code[0], None, None
        if kind in JUMP_SHAPES:
            shape, color = JUMP_SHAPES[kind], COLORS[code[1]]
        out.append((f"gate{i + 1:02d}", kind, shape, color, round(x, 3), round(z, 3), h))
    return out


def medal_time(gates):
    """A good rider's time with a little room: the legs between the gates at the gaits they ask
    for, the turns at the horse's turning rate, the halts and shifts."""
    t = 0.0
    for (_, _, _, _, x0, z0, h0), g in zip(gates, gates[1:]):
        _, kind, shape, _, x1, z1, h1 = g
        d = math.hypot(x1 - x0, z1 - z0)
        gait = "Gallop" if shape else ("Trod" if kind == "S" else KINDS[kind][1][0])
        v = SPEED[gait]
        if kind == "R":
            t += d / SPEED["Reverse"] + 1.0
            continue
        turn = abs((h1 - h0 + 180) % 360 - 180)
        t += d / v + turn / 72.0 * 0.5 + (1.2 if kind == "H" else 0.4)
    return math.ceil(t * 1.15 * 2) / 2


def jump_template(shape, color):
    # Origin at the middle of the obstacle; the horse comes along +z.
    front = {"Cross": 0.0, "Vertical": 0.0, "Oxer": -0.5}[shape]
    return {
        "name": f"Jump{shape}{color}",
        "components": [
            {"type": "JumpGate", "triggerBox": "Approach", "landingZone": "Landing", "obstacle": "Obstacle",
             "tumbleSound": "Obstacle", "allowedWalkTypes": ["Gallop"], "messageLocaId": "RIDING_GATE_JUMP",
             "arrowsToGate": "hint_arrows"}],
        "children": [
            {"name": "Obstacle", "template": f"scenery/Jump{shape}{color}",
             "components": [{"type": "AudioSource", "clip": "sounds/riding_pole_fall.wav", "volume": 0.8}]},
            # Where a jump can be asked for: the trigger point 1.8 to 6 m before the fence.
            {"name": "Approach", "layer": 2, "position": [0, 1.2, front - 3.9],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3.4, 2.4, 4.2]}]},
            {"name": "Landing", "layer": 2, "position": [0, 1.2, front + 5.5],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [5.0, 2.4, 11.0]}]},
            arrows([1.0, 0.86, 0.3], 2.6),
        ],
    }


def arrows(color, height):
    return {"name": "hint_arrows", "position": [0, height, 0], "active": False,
            "components": [{"type": "SinusShake", "shakeInfo": {"maxMovement": [0, 0.12, 0], "speed": 3.2}}],
            "children": [
                {"name": "Arrow", "rotation": [180, 0, 0], "scale": [0.32, 0.42, 0.32],
                 "components": [{"type": "MeshRenderer", "mesh": "cone",
                                 "material": {"color": color, "floats": {"_Glossiness": 0.4}},
                                 "castShadows": False}]}]}


def gate_template(kind):
    name, walk, message = KINDS[kind]
    color = GAIT_COLOR["All" if kind == "S" else walk[0]]
    halt = kind == "H"
    depth = 3.2 if halt or kind == "S" else (1.4 if kind == "R" else 1.6)
    posts = []
    for side, x in (("L", -1.9), ("R", 1.9)):
        posts.append({"name": "Post" + side, "position": [x, 0.75, 0], "scale": [0.14, 0.75, 0.14],
                      "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                      "material": {"color": [0.96, 0.95, 0.9], "floats": {"_Glossiness": 0.3}}},
                                     {"type": "CapsuleCollider", "radius": 0.5, "height": 2}]})
        posts.append({"name": "Band" + side, "position": [x, 1.38, 0], "scale": [0.16, 0.14, 0.16],
                      "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": {"color": color}}]})
        posts.append({"name": "Flag" + side, "position": [x + (0.28 if x < 0 else -0.28), 1.32, 0],
                      "scale": [0.46, 0.3, 0.03],
                      "components": [{"type": "MeshRenderer", "mesh": "box",
                                      "material": {"color": color}}]})
        posts.append({"name": "Cap" + side, "position": [x, 1.53, 0], "scale": [0.17, 0.17, 0.17],
                      "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": {"color": color}}]})
        posts.append({"name": "Sign" + side, "position": [x, 1.9, 0], "scale": [0.56, 0.56, 0.03],
                      "components": [{"type": "MeshRenderer", "mesh": "box", "castShadows": False,
                                      "material": {"texture": f"textures/courses/sign_{SIGN_NAMES[kind]}.png",
                                                   "transparent": True}}]})
    if kind == "S":
        posts.append({"name": "Banner", "position": [0, 1.95, 0], "scale": [3.96, 0.36, 0.05],
                      "components": [{"type": "MeshRenderer", "mesh": "box",
                                      "material": {"color": [0.78, 0.33, 0.24]}}]})
    # The marked ground of the gate: a strip (a box for a halt) of the gait's colour in the sand.
    posts.append({"name": "Ground", "position": [0, 0.012, 0], "scale": [3.6, 0.02, depth if halt else 0.16],
                  "components": [{"type": "MeshRenderer", "mesh": "box",
                                  "material": {"color": color, "floats": {"_Glossiness": 0.05}},
                                  "castShadows": False}]})
    posts.append({"name": "Box", "layer": 2, "position": [0, 1.2, 0],
                  "components": [{"type": "BoxCollider", "isTrigger": True, "size": [3.4, 2.4, depth]}]})
    posts.append(arrows(color, 2.8))
    return {"name": name,
            "components": [{"type": "Gate", "triggerBox": "Box", "allowedWalkTypes": walk, "messageLocaId": message,
                            "arrowsToGate": "hint_arrows"}],
            "children": posts}


def challenge(course):
    cid, group, style, en, de, desc_en, desc_de, _, reward, energy = course
    gates = gate_list(course)
    children = []
    for name, kind, shape, color, x, z, h in gates:
        tmpl = f"riding/Jump{shape}{color}" if shape else f"riding/{KINDS[kind][0]}"
        children.append({"name": name, "template": tmpl, "position": [x, 0, z], "rotation": [0, h, 0]})
    # Coin places: between the gates, a little off the line, at the rider's chest height.
    coins = []
    for i, ((_, _, _, _, x0, z0, _), (_, _, _, _, x1, z1, _)) in enumerate(zip(gates, gates[1:])):
        if i % 2 == 1 or math.hypot(x1 - x0, z1 - z0) < 6:
            continue
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        children.append({"name": f"coin{len(coins) + 1:02d}", "position": [round(mx, 2), 1.3, round(mz, 2)]})
        coins.append(f"coin{len(coins) + 1:02d}")
    chain = [c[0] for c in COURSES]
    nxt = chain.index(cid) + 1
    return {
        "name": f"Challenge{cid:02d}",
        "components": [{
            "type": "GateChallenge", "challengeGroup": group, "id": cid, "needsUnlock": cid != 0,
            "unlockId": chain[nxt] if nxt < len(chain) else -1,
            "overviewImage": f"textures/courses/{cid:02d}.png",
            "nameLocaId": f"RIDING_COURSE_{cid:02d}", "descriptionLocaId": f"RIDING_COURSE_{cid:02d}_DESC",
            "rewardXP": reward, "targetTimeSeconds": medal_time(gates), "energyCost": energy,
            "tutorialLocaId": ("RIDING_TUTORIAL_JUMP" if style == "jump" else "RIDING_TUTORIAL_GAIT") if cid in (0, 1) else "",
            "coins": coins, "coinTemplate": "@riding/Coin"}],
        "children": children,
    }


def dump(obj, path, comment):
    body = json.dumps(obj, indent=1, ensure_ascii=False)
    # Short lists of numbers and names on one line.
    body = re.sub(r"\[\s*((?:[-\d.e]+|\"[^\"\n]*\")(?:,\s*(?:[-\d.e]+|\"[^\"\n]*\"))*)\s*\]",
                  lambda m: "[" + ", ".join(x.strip() for x in m.group(1).split(",")) + "]", body)
    text = "// " + comment + " Written by tools/gen_courses.py.\n" + body + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def xml_escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def loca_block(lang):
    rows = []
    for cid, _, _, en, de, desc_en, desc_de, *_ in COURSES:
        rows.append((f"RIDING_COURSE_{cid:02d}", en if lang == "en" else de))
        rows.append((f"RIDING_COURSE_{cid:02d}_DESC", desc_en if lang == "en" else desc_de))
    for key, en, de in TEXTS:
        rows.append((key, en if lang == "en" else de))
    for i, (en, de) in enumerate(zip(TIPS_EN, TIPS_DE)):
        rows.append((f"TIP_{i + 1}", en if lang == "en" else de))
    return rows


def replace_loca_block(lang, start, end, rows):
    """Writes the generator's own block of texts (between the marker lines `start` and `end`) as
    the last block of the language's loca file, in place of the block an earlier run wrote."""
    path = os.path.join(ROOT, "content", "resources", "xml", f"loca_{lang}.xml")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if start in text:
        text = text[:text.index(start)] + text[text.index(end) + len(end):]
    probe = text.rfind("\n", 0, text.index("</Default>")) + 1
    block = start + "".join(f'    <{k}>{xml_escape(v)}</{k}>\n' for k, v in rows) + end
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:probe] + block + text[probe:])


def write_loca():
    for lang in ("en", "de"):
        replace_loca_block(lang, "    <!-- riding: written by tools/gen_courses.py -->\n", "    <!-- /riding -->\n",
                           loca_block(lang))


def write_templates():
    riding = os.path.join(ROOT, "content", "resources", "riding")
    for kind in KINDS:
        t = gate_template(kind)
        dump(t, os.path.join(riding, t["name"] + ".json"), f"A course marker: {KINDS[kind][1][0]}.")
    for shape in JUMP_SHAPES.values():
        for color in COLORS.values():
            t = jump_template(shape, color)
            dump(t, os.path.join(riding, t["name"] + ".json"), f"A jump of a course: {shape.lower()}, {color.lower()}.")
    out = os.path.join(ROOT, "content", "resources", "challenges")
    os.makedirs(out, exist_ok=True)
    for c in COURSES:
        dump(challenge(c), os.path.join(out, f"Challenge{c[0]:02d}.json"), f"Riding hall course {c[0]}: {c[3]}.")


# The markers' signs: what each gate asks for, drawn so a rider who cannot read the message sees
# it too. More horseshoes go faster; a halt pauses; a reverse points back; the start is a flag.
SIGN_NAMES = {"S": "start", "W": "walk", "T": "trot", "G": "canter", "H": "halt", "R": "reverse"}


def paint_sign(gp, kind):
    c = gp.Canvas(128)
    color = tuple(int(v * 255) for v in GAIT_COLOR["All" if kind == "S" else KINDS[kind][1][0]])
    dark = (74, 50, 34)
    c.circle(64, 64, 62, dark)
    c.circle(64, 64, 58, color)
    c.circle(64, 64, 46, (255, 244, 222))

    def shoe(cx, cy, k):
        c.ring(cx, cy - 4 * k, 13 * k, 7 * k, dark, 150, 30)
        c.stroke(cx - 11.5 * k, cy + 3 * k, cx - 10.5 * k, cy + 14 * k, 7 * k, dark)
        c.stroke(cx + 11.5 * k, cy + 3 * k, cx + 10.5 * k, cy + 14 * k, 7 * k, dark)

    if kind in "WTG":
        n = {"W": 1, "T": 2, "G": 3}[kind]
        k = {1: 1.6, 2: 1.15, 3: 0.95}[n]
        step = 30 * k
        for i in range(n):
            shoe(64 + (i - (n - 1) / 2) * step, 64, k)
    elif kind == "H":
        c.box(44, 40, 58, 88, dark, radius=4)
        c.box(70, 40, 84, 88, dark, radius=4)
    elif kind == "R":
        c.ring(64, 64, 24, 9, dark, 200, 120)
        c.polygon([(30, 66), (52, 66), (41, 82)], dark)
    else:
        c.stroke(46, 34, 46, 94, 6, dark)
        for row in range(3):
            for col in range(4):
                col_ = dark if (row + col) % 2 == 0 else (255, 255, 255)
                c.box(49 + col * 9, 36 + row * 9, 58 + col * 9, 45 + row * 9, col_)
    return c


def paint_plans(out_dir):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen_pictures as gp
    os.makedirs(out_dir, exist_ok=True)
    W, H = 240, 150
    sx = lambda x: W / 2 + x * 5.6
    sy = lambda z: H / 2 - z * 5.6
    for c in COURSES:
        cv = gp.Wide(W, H)
        cv.box(0, 0, W, H, (214, 184, 140), radius=14)
        cv.box(6, 6, W - 6, H - 6, (233, 208, 164), radius=10)
        gates = gate_list(c)
        pts = [(sx(g[4]), sy(g[5])) for g in gates]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(bx - ax, by - ay) / 7))
            for k in range(n):
                t0, t1 = k / n, (k + 0.55) / n
                cv.stroke(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1, ay + (by - ay) * t1,
                          2.2, (150, 110, 70))
        for name, kind, shape, color, x, z, h in gates:
            cx, cy = sx(x), sy(z)
            dx, dy = math.cos(math.radians(h)), math.sin(math.radians(h))
            if shape:
                col = {"Red": (200, 70, 58), "Blue": (60, 110, 200), "Green": (70, 150, 80), "Yellow": (230, 180, 50)}[color]
                cv.stroke(cx - dx * 11, cy - dy * 11, cx + dx * 11, cy + dy * 11, 5 if shape == "Oxer" else 3.6, col)
            else:
                col = tuple(int(v * 255) for v in GAIT_COLOR[KINDS[kind][1][0]])
                for s in (-1, 1):
                    cv.circle(cx + s * dx * 10, cy + s * dy * 10, 3.6, (74, 50, 34))
                    cv.circle(cx + s * dx * 10, cy + s * dy * 10, 2.6, col)
        sx0, sy0 = pts[0]
        cv.circle(sx0, sy0, 6, (74, 50, 34))
        cv.circle(sx0, sy0, 4.2, (255, 244, 222))
        cv.write(os.path.join(out_dir, f"{c[0]:02d}.png"))
    for kind, name in SIGN_NAMES.items():
        paint_sign(gp, kind).write(os.path.join(out_dir, f"sign_{name}.png"))


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--plans":
        paint_plans(sys.argv[2])
    else:
        write_templates()
        write_loca()
        print(f"wrote {len(COURSES)} courses")
