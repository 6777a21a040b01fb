#!/usr/bin/env python3
"""Writes the free rides' sounds: the surf of the beach, gulls, the canyon's dry wind and a far
hawk, and a music loop for each landscape (a lilting countryside tune, a sunny beach tune on
bells, a slow western tune on plucked strings and an airy meadow tune). Built from the same
sines, plucks and filtered noise as the other sounds (tools/gen_sounds.py), seeded, so a rerun
writes the same files:

    tools/gen_freeride_sounds.py [OUTPUT_DIR]   (default: content/sounds)
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sounds import (BED_PEAK, RATE, TAU, bell, envelope, lowpass, mix, noise, note, pluck,  # noqa: E402
                        silence, tone, wind_loop, write)


def atmo_surf():
    rng = random.Random(5)
    seconds = 12.0
    out = wind_loop(seconds, rng, 320, 0.05)
    out = [v * 0.5 for v in out]
    # Waves: a swell of brown noise that breaks into a hiss, every four seconds or so.
    for t in (0.3, 4.2, 8.1):
        body = lowpass(noise(3.4, rng, "brown"), 500)
        env = envelope(len(body), 1.2, 2.0, 1.4)
        mix(out, [v * e for v, e in zip(body, env)], t, 0.9, wrap=True)
        hiss = lowpass(noise(2.0, rng), 3000)
        env = envelope(len(hiss), 0.15, 1.8, 1.2)
        mix(out, [v * e for v, e in zip(hiss, env)], t + 1.3, 0.25, wrap=True)
    return out


def gull():
    rng = random.Random(17)
    out = []
    for k in range(3):
        f0 = 1500 * rng.uniform(0.95, 1.05)
        n = int(0.22 * RATE)
        call = [math.sin(TAU * (f0 - 500 * (i / n)) * i / RATE) * math.exp(-3 * i / n) *
                min(1.0, i / (0.02 * RATE)) for i in range(n)]
        out += call + [0.0] * int(0.08 * RATE)
    return out


def atmo_canyon():
    rng = random.Random(23)
    out = wind_loop(12.0, rng, 900, 0.07)
    gust = wind_loop(12.0, rng, 2200, 0.03)
    mix(out, [v * 0.35 for v in gust], 0.0, 1.0)
    # Dry grass and a far cricket now and then.
    for _ in range(14):
        chirp = tone(rng.uniform(3000, 3400), 0.04, ((1, 1.0),), decay=30)
        mix(out, chirp, rng.uniform(0, 11.8), 0.04, wrap=True)
    return out


def hawk():
    n = int(1.4 * RATE)
    out = []
    for i in range(n):
        t = i / n
        f = 2600 - 900 * t
        out.append(math.sin(TAU * f * i / RATE + 0.6 * math.sin(TAU * 32 * i / RATE)) * math.exp(-2.4 * t) *
                   min(1.0, i / (0.05 * RATE)))
    return out


def tune(chords, melody, beat, voice, seed, pad_gain=0.06):
    """Chords (one a bar of four beats) plucked under a melody played by `voice`."""
    rng = random.Random(seed)
    out = silence(len(chords) * 4 * beat)
    for b, chord in enumerate(chords):
        t0 = b * 4 * beat
        mix(out, pluck(note(chord[0]) / 2, 2 * beat, brightness=0.25, rng=rng), t0, 0.5, wrap=True)
        mix(out, pluck(note(chord[2]) / 2, 2 * beat, brightness=0.25, rng=rng), t0 + 2 * beat, 0.4, wrap=True)
        for beat_i in (1, 3):
            for k, n in enumerate(chord):
                mix(out, pluck(note(n), 1.2 * beat, brightness=0.35, rng=rng), t0 + beat_i * beat + k * 0.02,
                    0.18, wrap=True)
        for n in chord:
            mix(out, tone(note(n), 4 * beat, ((1, 1.0), (2, 0.2)), decay=0.3, attack=0.5), t0, pad_gain, wrap=True)
        t = t0
        for name, beats in melody[b]:
            if name:
                mix(out, voice(note(name), beats * beat, rng), t, 0.45, wrap=True)
            t += beats * beat
    return out


def flute(f, seconds, rng):
    return tone(f, seconds + 0.3, ((1, 1.0), (2, 0.18), (3, 0.05)), decay=0.9, attack=0.06, vibrato=0.004)


def marimba(f, seconds, rng):
    return bell(f, min(1.2, seconds + 0.4), decay=4.0)


def guitar(f, seconds, rng):
    return pluck(f, seconds + 0.6, brightness=0.55, rng=rng)


COUNTRY_CHORDS = [["G3", "B3", "D4"], ["C4", "E4", "G4"], ["D4", "F#4", "A4"], ["G3", "B3", "D4"],
                  ["E4", "G4", "B4"], ["C4", "E4", "G4"], ["A3", "C4", "E4"], ["D4", "F#4", "A4"]]
COUNTRY_MELODY = [[("D5", 1), ("B4", 1), ("G4", 2)], [("E5", 1.5), ("D5", 0.5), ("C5", 2)],
                  [("A4", 1), ("B4", 1), ("C5", 1), ("A4", 1)], [("B4", 3), (None, 1)],
                  [("G5", 1), ("E5", 1), ("B4", 2)], [("C5", 1), ("E5", 1), ("G5", 2)],
                  [("E5", 1), ("C5", 1), ("A4", 1), ("C5", 1)], [("D5", 3), (None, 1)]]

BEACH_CHORDS = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
BEACH_MELODY = [[("E5", 0.5), ("G5", 0.5), ("E5", 1), ("C5", 1), ("D5", 1)], [("C5", 1), ("A4", 1), ("E5", 2)],
                [("F5", 0.5), ("E5", 0.5), ("C5", 1), ("A4", 2)], [("B4", 1), ("D5", 1), ("G5", 2)],
                [("G5", 1), ("E5", 0.5), ("G5", 0.5), ("C6", 2)], [("A5", 1), ("E5", 1), ("C5", 2)],
                [("F5", 1), ("A5", 1), ("G5", 1), ("F5", 1)], [("D5", 2), ("G4", 2)]]

WESTERN_CHORDS = [["A3", "C4", "E4"], ["D4", "F4", "A4"], ["E3", "G#3", "B3"], ["A3", "C4", "E4"],
                  ["F3", "A3", "C4"], ["D4", "F4", "A4"], ["E3", "G#3", "B3"], ["A3", "C4", "E4"]]
WESTERN_MELODY = [[("E4", 1.5), ("A4", 0.5), ("C5", 2)], [("D5", 1), ("C5", 1), ("A4", 2)],
                  [("B4", 1.5), ("G#4", 0.5), ("E4", 2)], [("A4", 3), (None, 1)],
                  [("C5", 1), ("A4", 1), ("F4", 2)], [("F5", 1.5), ("E5", 0.5), ("D5", 2)],
                  [("E5", 1), ("D5", 1), ("B4", 2)], [("A4", 3), (None, 1)]]

MEADOW_CHORDS = [["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "E4"]] * 2
MEADOW_MELODY = [[("A4", 2), ("F#5", 2)], [("E5", 1), ("D5", 1), ("B4", 2)], [("D5", 2), ("G5", 2)],
                 [("E5", 3), (None, 1)], [("F#5", 1), ("A5", 1), ("F#5", 2)], [("D5", 1), ("B4", 1), ("F#4", 2)],
                 [("G4", 1), ("B4", 1), ("D5", 1), ("G5", 1)], [("E5", 2), ("C#5", 2)]]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    loops = {
        "atmo_surf": atmo_surf(),
        "atmo_canyon": atmo_canyon(),
        "music_countryside": tune(COUNTRY_CHORDS, COUNTRY_MELODY, 0.5, flute, 61),
        "music_beach": tune(BEACH_CHORDS, BEACH_MELODY, 0.42, marimba, 62),
        "music_western": tune(WESTERN_CHORDS, WESTERN_MELODY, 0.62, guitar, 63, pad_gain=0.04),
        "music_meadow": tune(MEADOW_CHORDS, MEADOW_MELODY, 0.55, flute, 64),
    }
    for name, samples in loops.items():
        write(os.path.join(out_dir, name + ".wav"), samples, loop=True, peak=BED_PEAK)
    write(os.path.join(out_dir, "atmo_gull.wav"), gull())
    write(os.path.join(out_dir, "atmo_hawk.wav"), hawk())


if __name__ == "__main__":
    main()
