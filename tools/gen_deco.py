#!/usr/bin/env python3
"""The gear catalogue: one table of every item (id, tab, kind, price, model name, texts in English
and German, colours) written out as the game's content:

    tools/gen_deco.py

- content/resources/deco/DecoManager.json  the catalogue below the manager object of "_main"
- content/textures/deco/<model name>.png   each item's icon (128 x 128, painted here)
- content/resources/xml/loca_en.xml, loca_de.xml: the names and descriptions, between the
  markers "gear catalogue" and "end of gear catalogue" inside <Default> (the rest of the files
  is left as it is)

Ids are what saves store: an id, once shipped, never changes or goes to another item, and new
items take new ids after the highest one. The same table always writes the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_pictures import Canvas  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def hexc(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


# ---------------------------------------------------------------- the sets and their looks
# Colours follow the gear meshes of the horse generator (main, second, trim, metal) so that an
# icon shows what the horse will wear.

SETS = {
    "Default": {
        "SaddleCloth": ("#22356b", "#1b2a55", "#f2f0ea", "#c9c9cc"), "Saddle": ("#6b3a1e", "#4e2a15", "#3a2010", "#c9c9cc"),
        "Bridle": ("#5a3019", "#5a3019", "#3a2010", "#c9c9cc"), "Bandages": ("#f3f1ec", "#e2ded6", "#d0ccc4", "#c9c9cc"),
        "cut": "classic", "pattern": "plain", "saddle": "english", "bridle": "snaffle", "wraps": "bandage"},
    "Pony": {
        "SaddleCloth": ("#f28cc0", "#f7b5d6", "#ffffff", "#e8c65a"), "Saddle": ("#9b6ad1", "#7e4fb8", "#f7b5d6", "#e8c65a"),
        "Bridle": ("#f06aa8", "#ffffff", "#9b6ad1", "#e8c65a"), "Bandages": ("#f7a8cf", "#ffffff", "#9b6ad1", "#e8c65a"),
        "cut": "round", "pattern": "hearts", "saddle": "pony", "bridle": "pony", "wraps": "bandage", "studs": True},
    "Appaloosa": {
        "SaddleCloth": ("#2aa39a", "#c8643c", "#f1e2c4", "#c9c9cc"), "Saddle": ("#b98548", "#8a5c2e", "#2aa39a", "#c9c9cc"),
        "Bridle": ("#8a5c2e", "#2aa39a", "#c8643c", "#c9c9cc"), "Bandages": ("#c8643c", "#f1e2c4", "#2aa39a", "#c9c9cc"),
        "cut": "western", "pattern": "zigzag", "saddle": "western", "bridle": "western", "wraps": "boot"},
    "Shire": {
        "SaddleCloth": ("#1f5a34", "#9c1f27", "#e8c65a", "#d8b04a"), "Saddle": ("#1e1a18", "#141110", "#d8b04a", "#d8b04a"),
        "Bridle": ("#1e1a18", "#1e1a18", "#d8b04a", "#d8b04a"), "Bandages": ("#1f5a34", "#174428", "#e8c65a", "#d8b04a"),
        "cut": "square", "pattern": "plaid", "saddle": "english", "bridle": "snaffle", "wraps": "bandage", "studs": True},
    "ShowJumping": {
        "SaddleCloth": ("#f4f4f2", "#e8e8e6", "#1d2f6b", "#d0d0d4"), "Saddle": ("#1c1a19", "#121110", "#1c1a19", "#d0d0d4"),
        "Bridle": ("#1c1a19", "#f4f4f2", "#1c1a19", "#d0d0d4"), "Bandages": ("#1d2f6b", "#162452", "#f4f4f2", "#d0d0d4"),
        "cut": "shaped", "pattern": "plain", "saddle": "jumping", "bridle": "flash", "wraps": "boot"},
    "Western": {
        "SaddleCloth": ("#b3262a", "#f0e0c0", "#2b2b2b", "#d9d9dc"), "Saddle": ("#7a4a22", "#5e3718", "#c9a067", "#d9d9dc"),
        "Bridle": ("#6a3e1c", "#6a3e1c", "#d9d9dc", "#d9d9dc"), "Bandages": ("#6a3e1c", "#553116", "#c9a067", "#d9d9dc"),
        "cut": "western", "pattern": "stripes", "saddle": "western", "bridle": "western", "wraps": "boot"},
    "Dressage": {
        "SaddleCloth": ("#141414", "#1c1c1c", "#d9b552", "#d9b552"), "Saddle": ("#161514", "#0f0e0e", "#161514", "#d0d0d4"),
        "Bridle": ("#161514", "#f4f4f2", "#161514", "#d9b552"), "Bandages": ("#f4f4f2", "#e6e4de", "#d9b552", "#d9b552"),
        "cut": "square", "pattern": "plain", "saddle": "dressage", "bridle": "double", "wraps": "bandage", "studs": True},
    "Unicorn": {
        "SaddleCloth": ("#c9a6f0", "#f7a8c8", "#fff3c0", "#e9c25a"), "Saddle": ("#f7f5fb", "#ebe4f5", "#e9c25a", "#e9c25a"),
        "Bridle": ("#f7a8c8", "#9fc8f5", "#e9c25a", "#e9c25a"), "Bandages": ("#c9a6f0", "#9fc8f5", "#f7a8c8", "#e9c25a"),
        "cut": "shaped", "pattern": "rainbow", "saddle": "english", "bridle": "pony", "wraps": "bandage", "studs": True},
}

COLOURS = {"Red": "#b3262a", "Green": "#2f7a3c", "Purple": "#6e3f9c", "Sky": "#5aa7e0", "Black": "#1c1a19"}
SADDLE_COLOURS = {"Black": "#1c1a19", "Chestnut": "#8a4a24", "White": "#efece6"}

KIND_OF_SET = {
    "Default": "DefaultItem", "Pony": "UnlockByPonyInapp", "Appaloosa": "UnlockByAppaloosaInapp",
    "Shire": "UnlockByShireHorseInapp", "ShowJumping": "UnlockByDecoShowJumingInapp",
    "Western": "UnlockByDecoWesternInapp", "Dressage": "UnlockByDecoDressageInapp", "Unicorn": "UnlockByUnicornInapp",
}

# ---------------------------------------------------------------- texts

SET_TEXTS = {
    "SaddleCloth": {
        "Default": ("Classic saddle cloth", "Navy blue with a white trim: the cloth every horse on the farm starts with.",
                    "Klassische Schabracke", "Marineblau mit weißer Kante: die Schabracke, mit der jedes Pferd auf dem Hof beginnt."),
        "Pony": ("Sweetheart saddle cloth", "Pink, round and covered in little hearts. Made for the pony.",
                 "Herzchen-Schabracke", "Rosa, rund und voller kleiner Herzen. Wie gemacht für das Pony."),
        "Appaloosa": ("Prairie blanket", "A western blanket in turquoise and terracotta with a zigzag weave.",
                      "Prärie-Decke", "Eine Westerndecke in Türkis und Terrakotta mit Zickzackmuster."),
        "Shire": ("Highland saddle cloth", "Green tartan with a gold edge, as proud as a Shire horse.",
                  "Highland-Schabracke", "Grünes Schottenkaro mit goldener Kante, so stolz wie ein Shire Horse."),
        "ShowJumping": ("Show jumping pad", "Bright white and shaped to the saddle, for the big day at the show.",
                        "Springschabracke", "Strahlend weiß und passend zum Sattel geschnitten, für den großen Turniertag."),
        "Western": ("Western blanket", "Red with cream stripes, woven for long rides across the plains.",
                    "Westerndecke", "Rot mit cremefarbenen Streifen, gewebt für lange Ritte durch die Prärie."),
        "Dressage": ("Dressage saddle cloth", "Square and black with golden piping: elegance in every step.",
                     "Dressurschabracke", "Eckig und schwarz mit goldener Paspel: Eleganz bei jedem Schritt."),
        "Unicorn": ("Rainbow saddle cloth", "Lilac with a rainbow border, shimmering like a unicorn's mane.",
                    "Regenbogen-Schabracke", "Flieder mit Regenbogenborte, schimmernd wie eine Einhornmähne."),
    },
    "Saddle": {
        "Default": ("Brown leather saddle", "A sturdy all-round saddle of brown leather.",
                    "Brauner Ledersattel", "Ein robuster Vielseitigkeitssattel aus braunem Leder."),
        "Pony": ("Sweetheart pony saddle", "A small purple saddle with a soft pink seat.",
                 "Herzchen-Ponysattel", "Ein kleiner lila Sattel mit weichem rosa Sitz."),
        "Appaloosa": ("Prairie saddle", "A tan western saddle with a turquoise horn.",
                      "Prärie-Sattel", "Ein hellbrauner Westernsattel mit türkisem Horn."),
        "Shire": ("Highland saddle", "Black leather with gleaming brass, strong enough for a gentle giant.",
                  "Highland-Sattel", "Schwarzes Leder mit glänzendem Messing, stark genug für einen sanften Riesen."),
        "ShowJumping": ("Jumping saddle", "Forward-cut flaps and a close fit for clearing every fence.",
                        "Springsattel", "Vorgeschnittene Sattelblätter und enger Kontakt für jeden Sprung."),
        "Western": ("Western saddle", "Deep seat, high horn and tooled leather for a day on the ranch.",
                    "Westernsattel", "Tiefer Sitz, hohes Horn und verziertes Leder für einen Tag auf der Ranch."),
        "Dressage": ("Dressage saddle", "Long straight flaps and a deep seat for a perfect posture.",
                     "Dressursattel", "Lange gerade Sattelblätter und ein tiefer Sitz für die perfekte Haltung."),
        "Unicorn": ("Pearl saddle", "Pearly white with golden trim, fit for a unicorn.",
                    "Perlmutt-Sattel", "Perlweiß mit goldenen Verzierungen, eines Einhorns würdig."),
    },
    "Bridle": {
        "Default": ("Brown snaffle bridle", "A simple brown leather bridle with a gentle snaffle bit.",
                    "Braune Trense", "Ein schlichter brauner Lederzaum mit sanftem Trensengebiss."),
        "Pony": ("Sweetheart bridle", "Pink and white with sparkling stones on the browband.",
                 "Herzchen-Zaum", "Rosa und weiß mit funkelnden Steinen am Stirnriemen."),
        "Appaloosa": ("Prairie bridle", "A western headstall in brown and turquoise.",
                      "Prärie-Zaum", "Ein Westernzaum in Braun und Türkis."),
        "Shire": ("Highland bridle", "Black leather with brass studs on the browband.",
                  "Highland-Zaum", "Schwarzes Leder mit Messingnieten am Stirnriemen."),
        "ShowJumping": ("Jumping bridle", "Black, with a flash noseband and a white browband.",
                        "Springzaum", "Schwarz, mit Sperrhalfter und weißem Stirnriemen."),
        "Western": ("Western headstall", "Brown leather with silver conchos that catch the sun.",
                    "Westernzaum", "Braunes Leder mit silbernen Conchos, die in der Sonne blitzen."),
        "Dressage": ("Double bridle", "Two bits and a white browband for the finest dressage.",
                     "Kandare", "Zwei Gebisse und ein weißer Stirnriemen für feinste Dressur."),
        "Unicorn": ("Rainbow bridle", "Pastel pink and blue with glittering gems.",
                    "Regenbogen-Zaum", "Pastellrosa und Hellblau mit glitzernden Steinen."),
    },
    "Bandages": {
        "Default": ("White bandages", "Soft white bandages that protect the legs.",
                    "Weiße Bandagen", "Weiche weiße Bandagen, die die Beine schützen."),
        "Pony": ("Sweetheart bandages", "Pink bandages with a white edge for little legs.",
                 "Herzchen-Bandagen", "Rosa Bandagen mit weißem Rand für kleine Beine."),
        "Appaloosa": ("Prairie boots", "Terracotta boots for rides over rough ground.",
                      "Prärie-Gamaschen", "Terrakotta-Gamaschen für Ritte über rauen Boden."),
        "Shire": ("Highland bandages", "Green bandages with a golden edge.",
                  "Highland-Bandagen", "Grüne Bandagen mit goldener Kante."),
        "ShowJumping": ("Jumping boots", "Navy boots that guard the legs over every fence.",
                        "Springgamaschen", "Marineblaue Gamaschen, die die Beine bei jedem Sprung schützen."),
        "Western": ("Western boots", "Brown leather boots with a tan edge.",
                    "Westerngamaschen", "Braune Ledergamaschen mit heller Kante."),
        "Dressage": ("Dressage bandages", "Bright white with a gold edge for a perfect test.",
                     "Dressurbandagen", "Strahlend weiß mit Goldrand für die perfekte Prüfung."),
        "Unicorn": ("Rainbow bandages", "Lilac and blue with pink stripes.",
                    "Regenbogen-Bandagen", "Flieder und Hellblau mit rosa Streifen."),
    },
}

COLOUR_WORDS = {  # English adjective, German adjective stem (declined below)
    "Red": ("Cherry red", "Kirschrot"), "Green": ("Clover green", "Kleegrün"), "Sky": ("Sky blue", "Himmelblau"),
    "Purple": ("Plum", "Pflaumenfarben"), "Black": ("Midnight black", "Mitternachtsschwarz"),
    "Chestnut": ("Chestnut", "Kastanienbraun"), "White": ("White", "Weiß"),
}

COLOUR_TEXTS = {
    # tab: (English noun, German noun, German ending of the adjective, English line, German line)
    "SaddleCloth": ("saddle cloth", "Schabracke", "e", "A classic cut in {en}.", "Klassischer Schnitt in {de}."),
    "Bridle": ("bridle", "Trense", "e", "A snaffle bridle in {en}.", "Eine Trense in {de}."),
    "Bandages": ("bandages", "Bandagen", "e", "Soft leg bandages in {en}.", "Weiche Beinbandagen in {de}."),
    "Saddle": ("saddle", "Sattel", "er", "Polished {en} leather, a saddle for every day.",
               "Poliertes Leder in {de}, ein Sattel für jeden Tag."),
}
COLOUR_IN = {  # the colour as a noun phrase inside a sentence
    "Red": ("bright cherry red", "leuchtendem Kirschrot"), "Green": ("meadow green", "Wiesengrün"),
    "Sky": ("the blue of a clear morning", "Morgenhimmelblau"), "Purple": ("deep plum", "sattem Pflaumenlila"),
    "Black": ("midnight black", "Mitternachtsschwarz"), "Chestnut": ("warm chestnut", "warmem Kastanienbraun"),
    "White": ("dazzling white", "strahlendem Weiß"),
}

FUN = [
    # model name, kind, price, English name, English line, German name, German line, id key
    ("Fun_FlowerWreath", "FreeItem", 0, "Flower wreath", "Daisies and forget-me-nots woven into a wreath.",
     "Blumenkranz", "Gänseblümchen und Vergissmeinnicht, zu einem Kranz geflochten."),
    ("Fun_TailBow", "UnlockByPonyInapp", 0, "Tail bow", "A big pink bow for a well-groomed tail.",
     "Schweifschleife", "Eine große rosa Schleife für einen gepflegten Schweif."),
    ("Fun_FlowerEar", "UnlockByAppaloosaInapp", 0, "Ear blossom", "A bright blossom tucked behind one ear.",
     "Ohrblüte", "Eine leuchtende Blüte, hinters Ohr gesteckt."),
    ("Fun_EarBonnet", "UnlockByDecoShowJumingInapp", 0, "Ear bonnet", "A crocheted bonnet that keeps flies and noise away at the show.",
     "Ohrenhaube", "Eine gehäkelte Haube, die beim Turnier Fliegen und Lärm fernhält."),
    ("Fun_UnicornHorn", "UnlockByUnicornInapp", 0, "Unicorn horn", "A spiralled golden horn: any horse can be a unicorn for a day!",
     "Einhorn-Horn", "Ein gedrehtes goldenes Horn: So wird jedes Pferd für einen Tag zum Einhorn!"),
    ("Fun_StarBrow", "NormalItem", 60, "Star browband", "A row of golden stars across the forehead.",
     "Sternen-Stirnband", "Eine Reihe goldener Sterne quer über die Stirn."),
    ("Fun_SantaHat", "NormalItem", 125, "Santa hat", "Red and white with a fluffy bobble. Ho ho ho!",
     "Weihnachtsmütze", "Rot und weiß mit flauschigem Bommel. Ho ho ho!"),
    ("Fun_WitchHat", "NormalItem", 150, "Witch hat", "A pointed black hat with an orange band for spooky nights.",
     "Hexenhut", "Ein spitzer schwarzer Hut mit orangem Band für gruselige Nächte."),
    ("Fun_Crown", "NormalItem", 1200, "Golden crown", "For the true queen or king of the stable.",
     "Goldene Krone", "Für die wahre Königin oder den wahren König des Stalls."),
]

PRICES = {
    # A ladder per tab: the first rung within the first minutes, the top one a goal of weeks.
    "SaddleCloth": {"Red": 8, "Green": 15, "Sky": 40, "Purple": 80, "Black": 225},
    "Saddle": {"Chestnut": 90, "Black": 300, "White": 600},
    "Bridle": {"Red": 5, "Green": 10, "Sky": 20, "Purple": 50, "Black": 175},
    "Bandages": {"Red": 3, "Green": 6, "Sky": 12, "Purple": 30, "Black": 90},
}

TAB_IDS = {"SaddleCloth": "CLOTH", "Saddle": "SADDLE", "Bridle": "BRIDLE", "Fun": "FUN", "Bandages": "BANDAGES"}
TABS = ["SaddleCloth", "Saddle", "Bridle", "Fun", "Bandages"]


def catalogue():
    """Every item in catalogue order. Ids are counted in this order and pinned by a test."""
    items = []

    def add(tab, model, kind, price, en, en_d, de, de_d, look):
        loca = "DECO_%s_%s" % (TAB_IDS[tab], model.split("_", 1)[1].upper())
        items.append({"id": len(items) + 1, "tab": tab, "model": model, "kind": kind, "price": price,
                      "loca": loca, "texts": (en, en_d, de, de_d), "look": look})

    for tab in TABS:
        if tab == "Fun":
            for model, kind, price, en, en_d, de, de_d in FUN:
                add(tab, model, kind, price, en, en_d, de, de_d, {"fun": model})
            continue
        for set_name, look in SETS.items():
            en, en_d, de, de_d = SET_TEXTS[tab][set_name]
            add(tab, "%s_%s" % (tab, set_name), KIND_OF_SET[set_name], 0, en, en_d, de, de_d,
                dict(look, colours=look[tab]))
        colours = SADDLE_COLOURS if tab == "Saddle" else COLOURS
        noun_en, noun_de, ending, line_en, line_de = COLOUR_TEXTS[tab]
        for colour, price in PRICES[tab].items():
            word_en, word_de = COLOUR_WORDS[colour]
            in_en, in_de = COLOUR_IN[colour]
            base = colours[colour]
            look = dict(SETS["Default"])
            look["colours"] = (base, base, SETS["Default"][tab][2], SETS["Default"][tab][3])
            add(tab, "%s_%s" % (tab, colour), "NormalItem", price,
                "%s %s" % (word_en, noun_en), line_en.format(en=in_en),
                "%s%s %s" % (word_de, ending, noun_de), line_de.format(de=in_de), look)
    return items


# ---------------------------------------------------------------- icons

OUTLINE = (74, 50, 34)
SHADOW_ALPHA = 0.22


def lighter(c, k=0.35):
    return tuple(int(v + (255 - v) * k) for v in c)


def darker(c, k=0.75):
    return tuple(int(v * k) for v in c)


def sdf_box(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def sdf_ellipse(cx, cy, rx, ry):
    def f(x, y):
        k = math.hypot((x - cx) / rx, (y - cy) / ry)
        return (k - 1.0) * min(rx, ry)
    return f


def sdf_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sdf_grow(f, d):
    return lambda x, y: f(x, y) - d


def fill(c, f, color, alpha=1.0, bbox=None):
    c.shape(f, color, alpha, bbox)


def shadowed(c, f, color, bbox, outline=True):
    """A shape with a soft drop shadow and a darker rim, as the game's widgets are drawn."""
    x0, y0, x1, y1 = bbox
    c.shape(lambda x, y: f(x - 2, y - 4) - 1.5, (40, 25, 15), SHADOW_ALPHA, (x0 - 4, y0, x1 + 6, y1 + 8))
    if outline:
        c.shape(lambda x, y: f(x, y) - 2.0, darker(color, 0.62), 1.0, (x0 - 3, y0 - 3, x1 + 3, y1 + 3))
    c.shape(f, color, 1.0, bbox)


def cloth_shape(cut):
    if cut == "round":
        return sdf_union(sdf_ellipse(64, 66, 46, 40), sdf_box(20, 30, 108, 66, 10))
    if cut == "western":
        return sdf_box(16, 28, 112, 104, 6)
    if cut == "square":
        return sdf_box(18, 26, 110, 102, 4)
    if cut == "shaped":
        top = sdf_box(22, 26, 106, 70, 14)
        return sdf_union(top, sdf_ellipse(64, 74, 42, 30))
    return sdf_box(18, 28, 110, 100, 16)


def icon_cloth(look):
    main, second, trim, metal = (hexc(h) for h in look["colours"])
    c = Canvas(128)
    body = cloth_shape(look["cut"])
    bbox = (12, 20, 116, 112)
    shadowed(c, body, main, bbox)
    inner = sdf_grow(body, -7)
    pattern = look["pattern"]
    clip = lambda f: (lambda x, y: max(f(x, y), inner(x, y)))  # noqa: E731
    if pattern == "hearts":
        for hx, hy in ((42, 52), (82, 50), (62, 76), (36, 86), (90, 84)):
            heart = sdf_union(sdf_ellipse(hx - 4, hy - 2, 5, 5), sdf_ellipse(hx + 4, hy - 2, 5, 5))
            fill(c, clip(heart), second, 1.0, bbox)
            c.polygon([(hx - 8.5, hy), (hx + 8.5, hy), (hx, hy + 9)], second)
    elif pattern == "zigzag":
        for row, col in ((44, second), (66, trim), (88, second)):
            pts = []
            for i in range(9):
                pts.append((16 + i * 12, row + (6 if i % 2 else -6)))
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                c.shape(clip(lambda x, y, ax=ax, ay=ay, bx=bx, by=by: seg(x, y, ax, ay, bx, by) - 3.5), col, 1.0, bbox)
    elif pattern == "plaid":
        for k in range(5):
            x = 26 + k * 19
            c.shape(clip(lambda px, py, x=x: abs(px - x) - 3), second, 0.8, bbox)
            y = 36 + k * 15
            c.shape(clip(lambda px, py, y=y: abs(py - y) - 3), second, 0.8, bbox)
        for k in range(5):
            x = 35 + k * 19
            c.shape(clip(lambda px, py, x=x: abs(px - x) - 0.8), trim, 0.9, bbox)
    elif pattern == "stripes":
        for y in (44, 58, 72, 86):
            c.shape(clip(lambda px, py, y=y: abs(py - y) - 3.5), second, 1.0, bbox)
    elif pattern == "rainbow":
        bands = [(247, 168, 200), (201, 166, 240), (159, 200, 245), (168, 236, 210), (255, 240, 160)]
        for i, col in enumerate(bands):
            y = 78 + i * 5
            c.shape(clip(lambda px, py, y=y: abs(py - y) - 2.6), col, 1.0, bbox)
    elif pattern == "plain" and look.get("cut") == "shaped":
        c.shape(clip(lambda x, y: abs(sdf_grow(body, -12)(x, y)) - 1.5), second, 1.0, bbox)
    # Trim along the edge and a leather tab where the girth goes.
    c.shape(lambda x, y: abs(sdf_grow(body, -4)(x, y)) - 2.2, trim, 1.0, bbox)
    c.box(56, 20, 72, 34, darker(main, 0.7), 3)
    return c


def seg(x, y, ax, ay, bx, by):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * t, py - vy * t)


def icon_saddle(look):
    main, second, trim, metal = (hexc(h) for h in look["colours"])
    kind = look["saddle"]
    c = Canvas(128)
    # Stirrup leather and iron hang below the flap.
    c.stroke(62, 70, 62, 104, 5, darker(second, 0.8))
    c.ring(62, 108, 8, 3.2, hexc("#b8b8bc") if metal[0] > 150 else metal)
    if kind == "western":
        skirt = sdf_box(24, 52, 104, 92, 14)
        shadowed(c, skirt, second, (18, 46, 110, 98))
        c.shape(lambda x, y: abs(sdf_grow(skirt, -6)(x, y)) - 1.4, trim, 1.0, (18, 46, 110, 98))
    flap = {"jumping": sdf_box(42, 50, 90, 96, 16), "dressage": sdf_box(48, 50, 80, 104, 10),
            "pony": sdf_box(40, 50, 86, 88, 14)}.get(kind, sdf_box(40, 50, 88, 96, 12))
    shadowed(c, flap, darker(main, 0.9), (34, 44, 96, 108))
    # The seat seen from the side: low in the middle, rising to the pommel (left) and cantle.
    def seat(x, y):
        u = (x - 64) / 46
        top = 24 + 16 * (1 - u * u) - (6 if u > 0.55 else 0) * (u - 0.55) / 0.45
        bottom = 54 - 4 * u * u
        return max(top - y, y - bottom, abs(x - 64) - 46)
    shadowed(c, seat, main, (14, 8, 114, 62))
    c.shape(lambda x, y: max(abs(y - (33 + 14 * (1 - ((x - 64) / 30) ** 2))) - 3, abs(x - 64) - 30),
            lighter(main, 0.22), 1.0, (30, 20, 98, 56))
    if kind == "western":
        c.box(24, 4, 34, 30, second, 4)
        c.ellipse(29, 6, 9, 5, trim)
    else:
        c.ellipse(22, 30, 8, 10, darker(main, 0.85))
        c.ellipse(107, 24, 8, 11, trim if trim != main else darker(main, 0.85))
    if kind == "pony":
        for hx in (52, 64, 76):
            c.circle(hx, 46, 3.5, hexc("#f7b5d6"))
    return c


def icon_bridle(look):
    main, second, trim, metal = (hexc(h) for h in look["colours"])
    kind = look["bridle"]
    c = Canvas(128)
    strap = lambda pts, w, col: [shadow_stroke(c, a, b, w, col) for a, b in zip(pts, pts[1:])]  # noqa: E731
    # Crown piece over the poll, cheek pieces down to the bit, browband and noseband across.
    strap([(34, 20), (64, 10), (94, 20)], 7, main)
    strap([(34, 20), (36, 92)], 7, main)
    strap([(94, 20), (92, 92)], 7, main)
    c.shape(lambda x, y: abs(sdf_ellipse(64, 36, 34, 12)(x, y)) - 3.6, second if second != main else darker(main, 0.8),
            1.0, (24, 18, 104, 54))
    nose = sdf_ellipse(64, 78, 33, 12)
    c.shape(lambda x, y: abs(nose(x, y)) - 4.2, main, 1.0, (24, 60, 104, 96))
    if kind == "flash":
        c.shape(lambda x, y: abs(sdf_ellipse(64, 96, 18, 8)(x, y)) - 2.5, main, 1.0, (40, 84, 88, 108))
    metal_c = metal if metal[0] > 150 else hexc("#c9c9cc")
    for bx in (36, 92):
        c.ring(bx, 98, 7, 3, metal_c)
        if kind == "double":
            c.ring(bx, 112, 5, 2.5, metal_c)
    # Reins.
    c.shape(lambda x, y: abs(sdf_ellipse(64, 104, 28, 18)(x, y)) - 2.6, darker(main, 0.85), 1.0, (30, 98, 98, 124))
    if look.get("studs"):
        for k in range(7):
            ang = math.pi * (0.15 + 0.7 * k / 6)
            c.circle(64 - 34 * math.cos(ang), 36 + 12 * math.sin(ang), 2.6, trim if trim[0] > 150 else metal_c)
    if kind == "western":
        for bx in (36, 92):
            c.circle(bx, 36, 6, metal_c)
            c.circle(bx, 36, 3, darker(metal_c, 0.8))
    return c


def shadow_stroke(c, a, b, w, col):
    c.stroke(a[0] + 2, a[1] + 3, b[0] + 2, b[1] + 3, w + 1, (40, 25, 15), SHADOW_ALPHA)
    c.stroke(a[0], a[1], b[0], b[1], w + 2.5, darker(col, 0.62))
    c.stroke(a[0], a[1], b[0], b[1], w, col)


def icon_wraps(look):
    main, second, trim, metal = (hexc(h) for h in look["colours"])
    boot = look["wraps"] == "boot"
    c = Canvas(128)
    for lx in (40, 84):
        leg = sdf_box(lx - 17, 18, lx + 17, 104, 12 if boot else 9)
        shadowed(c, leg, main, (lx - 20, 12, lx + 20, 110))
        if boot:
            for sy in (38, 62, 86):
                c.box(lx - 19, sy - 5, lx + 19, sy + 5, second, 3)
                c.box(lx + 8, sy - 4, lx + 16, sy + 4, trim, 2)
        else:
            for k in range(7):
                y0 = 26 + k * 12
                c.shape(lambda x, y, y0=y0, lx=lx: max(abs((y - y0) - 0.35 * (x - lx)) - 1.6, leg(x, y) + 2),
                        second if second != main else darker(main, 0.9), 1.0, (lx - 20, 14, lx + 20, 110))
            c.box(lx - 17, 18, lx + 17, 26, trim, 4)
            c.box(lx - 17, 96, lx + 17, 104, trim, 4)
    return c


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    return [(cx + (r_out if i % 2 == 0 else r_in) * math.cos(rot + i * math.pi / n),
             cy + (r_out if i % 2 == 0 else r_in) * math.sin(rot + i * math.pi / n)) for i in range(2 * n)]


def flower(c, cx, cy, r, petal, centre):
    for k in range(5):
        a = k * 2 * math.pi / 5 - math.pi / 2
        c.circle(cx + r * 0.62 * math.cos(a), cy + r * 0.62 * math.sin(a), r * 0.48, petal)
    c.circle(cx, cy, r * 0.36, centre)


def icon_fun(model):
    c = Canvas(128)
    gold, gold_dark = hexc("#e9c25a"), hexc("#b8902c")
    if model == "Fun_FlowerWreath":
        c.ring(64, 66, 38, 9, hexc("#6fa85c"))
        cols = [hexc("#ffffff"), hexc("#9fc8f5"), hexc("#f7a8c8"), hexc("#fff0a0")]
        for k in range(10):
            a = k * 2 * math.pi / 10
            flower(c, 64 + 38 * math.cos(a), 66 + 38 * math.sin(a), 11, cols[k % 4], hexc("#f2c230"))
    elif model == "Fun_TailBow":
        pink, dark = hexc("#f06aa8"), hexc("#c2447f")
        c.polygon([(64, 56), (18, 30), (14, 84)], dark)
        c.polygon([(64, 56), (110, 30), (114, 84)], dark)
        c.polygon([(64, 58), (22, 36), (20, 78)], pink)
        c.polygon([(64, 58), (106, 36), (108, 78)], pink)
        c.polygon([(58, 62), (44, 112), (56, 108), (62, 64)], dark)
        c.polygon([(70, 62), (84, 112), (72, 108), (66, 64)], dark)
        c.circle(64, 58, 11, pink)
        c.circle(61, 55, 4, lighter(pink, 0.5))
    elif model == "Fun_FlowerEar":
        c.polygon([(60, 100), (52, 64), (68, 64)], hexc("#4e8242"))
        c.ellipse(44, 90, 14, 6, hexc("#6fa85c"))
        c.ellipse(80, 92, 14, 6, hexc("#6fa85c"))
        flower(c, 62, 56, 40, hexc("#f28c3c"), hexc("#fff0a0"))
        flower(c, 62, 56, 22, hexc("#ffb070"), hexc("#fff0a0"))
    elif model == "Fun_EarBonnet":
        blue, dark = hexc("#1d2f6b"), hexc("#142150")
        for ex in (38, 90):
            c.polygon([(ex - 16, 66), (ex, 10), (ex + 16, 66)], dark)
            c.polygon([(ex - 12, 66), (ex, 18), (ex + 12, 66)], blue)
        c.shape(sdf_ellipse(64, 78, 50, 26), blue)
        for k in range(9):
            c.circle(20 + k * 11, 102, 5, hexc("#f4f4f2"))
        c.ring(64, 78, 16, 2.5, hexc("#f4f4f2"))
    elif model == "Fun_UnicornHorn":
        pts = [(64, 8), (84, 110), (44, 110)]
        c.polygon([(x + 2, y + 4) for x, y in pts], (40, 25, 15), SHADOW_ALPHA)
        c.polygon(pts, gold)
        for k in range(6):
            y = 34 + k * 14
            half = 4 + (y - 8) * 0.2
            c.stroke(64 - half, y + 6, 64 + half, y - 4, 3, gold_dark)
        c.ellipse(64, 110, 22, 7, gold_dark)
    elif model == "Fun_StarBrow":
        band = sdf_ellipse(64, 100, 54, 60)
        c.shape(lambda x, y: max(abs(band(x, y)) - 4.5, y - 96), hexc("#1c1a19"), 1.0, (4, 30, 124, 100))
        for k in range(5):
            a = math.pi * (1.12 + 0.76 * k / 4)
            cx, cy = 64 + 54 * math.cos(a), 100 + 60 * math.sin(a)
            c.polygon(star_points(cx + 1.5, cy + 2.5, 13, 5.5), (40, 25, 15), SHADOW_ALPHA)
            c.polygon(star_points(cx, cy, 13, 5.5), gold)
    elif model in ("Fun_SantaHat", "Fun_WitchHat"):
        santa = model == "Fun_SantaHat"
        main = hexc("#c8103e") if santa else hexc("#2a2530")
        if santa:
            c.polygon([(22, 92), (58, 16), (100, 40), (106, 92)], darker(main, 0.7))
            c.polygon([(26, 90), (60, 20), (96, 44), (102, 90)], main)
            c.box(16, 84, 112, 106, hexc("#f8f8f8"), 10)
            c.circle(100, 40, 13, hexc("#f8f8f8"))
        else:
            c.ellipse(64, 96, 58, 14, darker(main, 0.7))
            c.ellipse(64, 94, 56, 12, main)
            c.polygon([(34, 94), (70, 8), (94, 94)], main)
            c.polygon([(38, 78), (90, 78), (93, 90), (36, 90)], hexc("#ff7a1a"))
            c.polygon(star_points(58, 52, 8, 3.5), gold)
    elif model == "Fun_Crown":
        pts = [(18, 96), (18, 40), (38, 66), (52, 28), (64, 58), (76, 28), (90, 66), (110, 40), (110, 96)]
        c.polygon([(x + 2, y + 4) for x, y in pts], (40, 25, 15), SHADOW_ALPHA)
        c.polygon(pts, gold_dark)
        c.polygon([(22, 92), (22, 50), (38, 72), (52, 36), (64, 64), (76, 36), (90, 72), (106, 50), (106, 92)], gold)
        c.box(16, 88, 112, 104, gold_dark, 3)
        for gx, col in ((34, "#b3262a"), (64, "#2aa39a"), (94, "#6e3f9c")):
            c.circle(gx, 96, 5, hexc(col))
        for tx, ty in ((18, 40), (52, 28), (76, 28), (110, 40)):
            c.circle(tx, ty, 5, gold)
    return c


def paint(item):
    look = item["look"]
    if item["tab"] == "Fun":
        return icon_fun(look["fun"])
    return {"SaddleCloth": icon_cloth, "Saddle": icon_saddle, "Bridle": icon_bridle,
            "Bandages": icon_wraps}[item["tab"]](look)


# ---------------------------------------------------------------- output

def catalogue_json(items):
    lines = ["// The gear catalogue below the DecoManager of \"_main\": every item a horse can wear, in",
             "// catalogue order (the saddle house browses in this order). Written by tools/gen_deco.py: edit",
             "// the table there. Ids are stored in saves and never change.",
             "{", '  "name": "DecoManager",',
             '  "components": [ { "type": "DecoManager" }, { "type": "DontDestroy" } ],',
             '  "children": [']
    rows = []
    for it in items:
        fields = ['"type": "DecoItem"', '"id": %d' % it["id"], '"tab": "%s"' % it["tab"],
                  '"decoType": "%s"' % it["kind"], '"price": %d' % it["price"],
                  '"locaId": "%s"' % it["loca"], '"descrId": "%s_DESC"' % it["loca"],
                  '"icon": "textures/deco/%s.png"' % it["model"],
                  '"modelNameRiding": "%s"' % it["model"], '"modelNameSaddleHouse": "%s"' % it["model"]]
        rows.append('    { "name": "%s", "components": [ { %s } ] }' % (it["model"], ", ".join(fields)))
    lines.append(",\n".join(rows))
    lines += ["  ]", "}", ""]
    return "\n".join(lines)


def xml_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


EXTRA_TEXTS = [
    # id, English, German
    ("DECO_TITLE", "Horse gear", "Pferdezubehör"),
    ("DECO_TAB_SADDLECLOTH", "Saddle cloths", "Schabracken"),
    ("DECO_TAB_SADDLE", "Saddles", "Sättel"),
    ("DECO_TAB_BRIDLE", "Bridles", "Zäume"),
    ("DECO_TAB_FUN", "Fun", "Spaß"),
    ("DECO_TAB_BANDAGES", "Bandages", "Bandagen"),
    ("DECO_NEW", "New", "Neu"),
    ("DECO_OWNED", "Yours", "Gehört dir"),
    ("DECO_HINT", "Buy gear with horseshoes, then dress your horses in the saddle house.",
     "Kaufe Zubehör mit Hufeisen und zieh deine Pferde dann im Sattelhaus an."),
    ("DECO_BUY_QUESTION", "Buy %NAME% for %PRICE% horseshoes?", "%NAME% für %PRICE% Hufeisen kaufen?"),
    ("DECO_BOUGHT", "Bought: %NAME%! Dress your horse with it in the saddle house.",
     "Gekauft: %NAME%! Im Sattelhaus kannst du dein Pferd damit ausstatten."),
]

BEGIN, END = "<!-- gear catalogue: written by tools/gen_deco.py -->", "<!-- end of gear catalogue -->"


def update_loca(path, entries):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    block = "    " + BEGIN + "\n" + "".join("    <%s>%s</%s>\n" % (k, xml_text(v), k) for k, v in entries) + \
        "    " + END + "\n"
    if BEGIN in text:
        start = text.index("    " + BEGIN)
        stop = text.index(END) + len(END) + 1
        text = text[:start] + block + text[stop:]
    else:
        anchor = "  <Default>\n"
        i = text.index(anchor) + len(anchor)
        text = text[:i] + block + text[i:]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    items = catalogue()
    res = os.path.join(ROOT, "content", "resources")
    os.makedirs(os.path.join(res, "deco"), exist_ok=True)
    with open(os.path.join(res, "deco", "DecoManager.json"), "w") as f:
        f.write(catalogue_json(items))
    icons = os.path.join(ROOT, "content", "textures", "deco")
    os.makedirs(icons, exist_ok=True)
    only = set(sys.argv[1:])
    for it in items:
        if not only or it["model"] in only:
            paint(it).write(os.path.join(icons, it["model"] + ".png"))
    for lang, col in (("en", 0), ("de", 2)):
        entries = []
        for key, en, de in EXTRA_TEXTS:
            entries.append((key, en if lang == "en" else de))
        for it in items:
            entries.append((it["loca"], it["texts"][col]))
            entries.append((it["loca"] + "_DESC", it["texts"][col + 1]))
        update_loca(os.path.join(res, "xml", "loca_%s.xml" % lang), entries)
    print("wrote %d items" % len(items))


if __name__ == "__main__":
    main()
