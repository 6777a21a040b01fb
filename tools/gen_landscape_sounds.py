#!/usr/bin/env python3
"""Writes the far free rides' sounds: each landscape's ambience and tune (winter valley, mountain
pass, desert oasis) and their few calls (a crow, ice that sings, cow bells, the waterfall, a
hawk). Built from the same sines and filtered noise as the other sounds (tools/gen_sounds.py),
seeded, so a rerun writes the same files:

    tools/gen_landscape_sounds.py [OUTPUT_DIR]   (default: content/sounds)
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sounds import (BED_PEAK, RATE, TAU, bell, envelope, highpass, lowpass, mix, noise, note,  # noqa: E402
                        pluck, silence, sweep, tone, wind_loop, write)


def winter_atmo():
    rng = random.Random(101)
    out = wind_loop(14.0, rng, 520, 0.06)
    # A higher whistle of wind in the pines now and then.
    gust = lowpass(highpass(noise(3.0, rng), 900), 1800)
    gust = [v * math.sin(math.pi * i / len(gust)) ** 2 for i, v in enumerate(gust)]
    mix(out, gust, 5.0, 0.35, wrap=True)
    return out


def crow():
    rng = random.Random(102)
    out = silence(1.6)
    for k, t in enumerate((0.0, 0.45, 0.95)):
        caw = sweep(720, 520, 0.28, amp_decay=2)
        rough = lowpass(noise(0.28, rng), 1500)
        body = [c * (0.6 + 0.4 * r) for c, r in zip(caw, rough)]
        mix(out, body, t, 1.0 - 0.2 * k)
    return out


def ice():
    # The lake's ice singing: a falling, ringing twang.
    rng = random.Random(103)
    out = silence(2.4)
    mix(out, sweep(1400, 160, 1.4, amp_decay=1.6), 0.0, 0.6)
    mix(out, sweep(900, 120, 1.8, amp_decay=1.2), 0.05, 0.4)
    thump = lowpass(noise(0.4, rng, "brown"), 200)
    mix(out, [v * math.exp(-i / (0.08 * RATE)) for i, v in enumerate(thump)], 0.0, 0.5)
    return out


def frozen_lake():
    # Out on the ice: a thinner wind and, now and then, the ice singing far off.
    rng = random.Random(104)
    out = wind_loop(16.0, rng, 700, 0.08)
    out = [v * 0.7 for v in out]
    for t, g in ((3.0, 0.5), (10.5, 0.35)):
        mix(out, ice(), t, g, wrap=True)
    return out


def mountain_atmo():
    rng = random.Random(111)
    out = wind_loop(14.0, rng, 700, 0.09)
    for _ in range(10):
        f0 = rng.uniform(2800, 3600)
        mix(out, sweep(f0, f0 * 1.3, 0.07, amp_decay=9), rng.uniform(0, 13.8), 0.08, wrap=True)
    return out


def cow_bells():
    rng = random.Random(112)
    out = silence(3.0)
    for k in range(7):
        f = rng.choice((520, 610, 680))
        clank = tone(f, 0.9, ((1, 1.0), (2.76, 0.5), (5.4, 0.25), (8.9, 0.1)), decay=4.0, attack=0.002)
        mix(out, clank, k * 0.36 + rng.uniform(0, 0.1), 0.6)
    return out


def waterfall():
    rng = random.Random(113)
    roar = lowpass(noise(9.0, rng), 1400)
    low = lowpass(noise(9.0, rng, "brown"), 300)
    out = [0.6 * a + 0.5 * b for a, b in zip(roar, low)]
    for _ in range(160):
        f0 = rng.uniform(600, 1600)
        mix(out, sweep(f0, f0 * 1.6, 0.04, amp_decay=30), rng.uniform(0, 8.9), 0.06, wrap=True)
    k = int(0.8 * RATE)
    for i in range(k):
        w = i / k
        out[i] = out[i] * w + out[len(out) - k + i] * (1 - w)
    return out[:len(out) - k]


def desert_atmo():
    rng = random.Random(121)
    out = wind_loop(14.0, rng, 420, 0.05, color="brown")
    # Sand hissing over the dune crests.
    for _ in range(5):
        hiss = highpass(noise(1.6, rng), 3000)
        hiss = [v * math.sin(math.pi * i / len(hiss)) ** 3 for i, v in enumerate(hiss)]
        mix(out, hiss, rng.uniform(0, 12), 0.12, wrap=True)
    return out


def oasis():
    # Water lapping at the pool's edge, reeds in the breeze and a few small birds.
    rng = random.Random(122)
    out = wind_loop(12.0, rng, 900, 0.15)
    out = [v * 0.5 for v in out]
    for _ in range(60):
        f0 = rng.uniform(300, 700)
        mix(out, sweep(f0, f0 * 1.4, rng.uniform(0.05, 0.1), amp_decay=20), rng.uniform(0, 11.9), 0.12, wrap=True)
    for _ in range(6):
        t0 = rng.uniform(0, 11)
        for k in range(3):
            f = rng.uniform(2800, 3600)
            mix(out, sweep(f, f * 1.3, 0.07, amp_decay=9), t0 + k * 0.14, 0.12, wrap=True)
    return out


def hawk():
    out = silence(1.6)
    mix(out, sweep(2600, 1500, 0.9, amp_decay=1.5), 0.0, 0.8)
    mix(out, sweep(2200, 1400, 0.5, amp_decay=2.0), 1.0, 0.5)
    return out


def tune(bpm, chords, melody, voice, seed, bass=0.5, strum=0.2):
    beat = 60.0 / bpm
    total = len(chords) * 4 * beat
    out = silence(total)
    rng = random.Random(seed)
    for b, chord in enumerate(chords):
        t0 = b * 4 * beat
        mix(out, pluck(note(chord[0]) / 2, 2 * beat, brightness=0.2, rng=rng), t0, bass, wrap=True)
        mix(out, pluck(note(chord[2]) / 2, 2 * beat, brightness=0.2, rng=rng), t0 + 2 * beat, bass * 0.8, wrap=True)
        for n in chord:
            mix(out, tone(note(n), 4 * beat, ((1, 1.0), (2, 0.2)), decay=0.2, attack=0.5), t0, 0.07, wrap=True)
        for beat_i in (1, 3):
            for k, n in enumerate(chord):
                mix(out, pluck(note(n), 1.4 * beat, brightness=0.4, rng=rng), t0 + beat_i * beat + k * 0.02, strum, wrap=True)
        t = t0
        for name, beats in melody[b]:
            if name:
                mix(out, voice(note(name), beats * beat + 0.4), t, 0.45, wrap=True)
            t += beats * beat
    return out


def winter_music():
    # Slow and glassy, in D major with a music-box voice.
    chords = [("D3", "F#3", "A3"), ("B2", "D3", "F#3"), ("G2", "B2", "D3"), ("A2", "C#3", "E3")] * 2
    melody = [[("A5", 1), ("F#5", 1), ("D5", 2)], [("E5", 1), ("F#5", 1), ("D5", 1), ("B4", 1)],
              [("D5", 1.5), ("E5", 0.5), ("G5", 2)], [("F#5", 1), ("E5", 1), ("C#5", 2)],
              [("A5", 1), ("B5", 1), ("A5", 1), ("F#5", 1)], [("D5", 2), ("F#5", 1), ("E5", 1)],
              [("B4", 1), ("D5", 1), ("G5", 1), ("F#5", 1)], [("E5", 1), ("C#5", 1), ("D5", 2)]]
    return tune(76, chords, melody, lambda f, s: bell(f, s, decay=2.2), 131, bass=0.4, strum=0.12)


def mountain_music():
    # A lilting alpine tune in F major, on a soft reed-like voice.
    chords = [("F3", "A3", "C4"), ("C3", "E3", "G3"), ("F3", "A3", "C4"), ("A#2", "D3", "F3"),
              ("F3", "A3", "C4"), ("A#2", "D3", "F3"), ("C3", "E3", "G3"), ("F3", "A3", "C4")]
    voice = lambda f, s: tone(f, s, ((1, 1.0), (2, 0.45), (3, 0.25), (4, 0.1)), decay=1.0, attack=0.03, vibrato=0.005)
    melody = [[("C5", 1), ("F5", 1), ("A5", 1), ("F5", 1)], [("G5", 1.5), ("E5", 0.5), ("C5", 2)],
              [("A5", 1), ("C6", 1), ("A5", 1), ("F5", 1)], [("D5", 1), ("F5", 1), ("A#5", 2)],
              [("A5", 1), ("G5", 1), ("F5", 1), ("A5", 1)], [("A#5", 1), ("A5", 1), ("G5", 1), ("F5", 1)],
              [("E5", 1), ("G5", 1), ("C5", 1), ("E5", 1)], [("F5", 3), (None, 1)]]
    return tune(100, chords, melody, voice, 141, bass=0.5, strum=0.2)


def desert_music():
    # A dreamy tune over D with a raised fourth and a flat second, plucked like an oud.
    chords = [("D3", "A3", "D4"), ("D#3", "G3", "A#3"), ("D3", "A3", "D4"), ("C3", "G3", "C4")] * 2
    rng = random.Random(151)
    voice = lambda f, s: pluck(f, s, brightness=0.7, rng=rng)
    melody = [[("D5", 0.5), ("D#5", 0.5), ("F#5", 1), ("G5", 1), ("A5", 1)], [("A#5", 1), ("A5", 1), ("G5", 1), ("F#5", 1)],
              [("A5", 1.5), ("G5", 0.5), ("F#5", 1), ("D#5", 1)], [("D5", 2), ("C5", 1), ("D5", 1)],
              [("F#5", 1), ("G5", 1), ("A5", 1), ("C6", 1)], [("A#5", 1.5), ("A5", 0.5), ("G5", 2)],
              [("F#5", 1), ("A5", 1), ("G5", 1), ("F#5", 1)], [("D5", 3), (None, 1)]]
    out = tune(84, chords, melody, voice, 152, bass=0.55, strum=0.14)
    # A soft frame drum on every beat.
    beat = 60.0 / 84
    drng = random.Random(153)
    for i in range(int(len(out) / RATE / beat)):
        hit = lowpass(noise(0.25, drng, "brown"), 160)
        mix(out, [v * math.exp(-j / (0.05 * RATE)) for j, v in enumerate(hit)], i * beat, 0.7 if i % 4 == 0 else 0.35, wrap=True)
    return out


if __name__ == "__main__":
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content", "sounds")
    loops = {"freeride_winter_atmo": winter_atmo, "freeride_mountain_atmo": mountain_atmo, "freeride_desert_atmo": desert_atmo,
             "freeride_mountain_waterfall": waterfall, "freeride_winter_lake": frozen_lake, "freeride_desert_oasis": oasis}
    music = {"music_winter": winter_music, "music_mountain": mountain_music, "music_desert": desert_music}
    shots = {"freeride_winter_crow": crow, "freeride_winter_ice": ice, "freeride_mountain_bells": cow_bells,
             "freeride_desert_hawk": hawk}
    for name, make in loops.items():
        write(os.path.join(out_dir, name + ".wav"), make(), loop=True, peak=BED_PEAK)
    for name, make in music.items():
        write(os.path.join(out_dir, name + ".wav"), make(), loop=True, peak=BED_PEAK)
    for name, make in shots.items():
        write(os.path.join(out_dir, name + ".wav"), make())
