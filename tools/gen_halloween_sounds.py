#!/usr/bin/env python3
"""Writes the Halloween night ride's sounds: thunder, the night's ambience (wind, crickets and a
far owl), fluttering bats and the ghost horse's soft, wavering whinny. Built from the same sines
and filtered noise as the other sounds (tools/gen_sounds.py), seeded, so a rerun writes the same
files:

    tools/gen_halloween_sounds.py [OUTPUT_DIR]   (default: content/sounds)
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sounds import (BED_PEAK, RATE, TAU, envelope, lowpass, mix, noise, tone, wind_loop,  # noqa: E402
                        write)


def thunder():
    rng = random.Random(71)
    n = int(3.2 * RATE)
    out = [0.0] * n
    # A crack, then rumbles rolling away.
    crack = lowpass(noise(0.25, rng), 2400)
    mix(out, [v * math.exp(-i / (0.05 * RATE)) for i, v in enumerate(crack)], 0.0, 0.8)
    for k, (t, length, cut) in enumerate([(0.05, 2.6, 180), (0.4, 2.2, 120), (0.9, 1.8, 90)]):
        body = lowpass(noise(length, rng, "brown"), cut)
        env = envelope(len(body), 0.08, length * 0.8, 1.6)
        mix(out, [v * e for v, e in zip(body, env)], t, 1.0 / (k + 1))
    return out


def owl(rng):
    out = []
    for hoot, length in ((0, 0.32), (0.5, 0.22), (0.8, 0.5)):
        pad = int(hoot * RATE) - len(out)
        out += [0.0] * max(0, pad)
        f = 380 * rng.uniform(0.97, 1.03)
        out += tone(f, length, ((1, 1.0), (2, 0.15)), decay=2.0, attack=0.04, vibrato=0.004)
    return out


def atmo_night():
    rng = random.Random(83)
    out = wind_loop(12.0, rng, 380, 0.07)
    for _ in range(40):
        chirp = tone(rng.uniform(3600, 4300), 0.05, ((1, 1.0),), decay=24)
        mix(out, chirp, rng.uniform(0, 11.8), 0.05, wrap=True)
    mix(out, owl(rng), 4.5, 0.18, wrap=True)
    return out


def bats():
    rng = random.Random(97)
    n = int(2.0 * RATE)
    out = [0.0] * n
    for _ in range(60):
        flap = lowpass(noise(0.03, rng), 1800)
        flap = [v * math.exp(-i / (0.01 * RATE)) for i, v in enumerate(flap)]
        mix(out, flap, rng.uniform(0, 1.9), rng.uniform(0.3, 0.8))
    for _ in range(6):
        squeak = tone(rng.uniform(5200, 6400), 0.04, ((1, 1.0),), decay=30)
        mix(out, squeak, rng.uniform(0.1, 1.8), 0.15)
    return out


def ghost_whinny():
    n = int(1.8 * RATE)
    out = [0.0] * n
    phase = 0.0
    env = envelope(n, 0.2, 0.9, 1.4)
    for i in range(n):
        t = i / RATE
        # A whinny's rise and fall, slowed and trembling: airy rather than loud.
        f = 520 + 260 * math.sin(math.pi * min(1.0, t / 1.2)) + 18 * math.sin(TAU * 7 * t)
        phase += TAU * f / RATE
        out[i] = (math.sin(phase) + 0.3 * math.sin(2 * phase)) * env[i]
    breath = lowpass(noise(1.8, random.Random(5)), 900)
    return [v + 0.25 * b * e for v, b, e in zip(out, breath, env)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    os.makedirs(out, exist_ok=True)
    write(os.path.join(out, "halloween_thunder.wav"), thunder())
    write(os.path.join(out, "atmo_night.wav"), atmo_night(), loop=True, peak=BED_PEAK)
    write(os.path.join(out, "halloween_bats.wav"), bats())
    write(os.path.join(out, "halloween_ghost.wav"), ghost_whinny())
    print("wrote 4 sounds to", out)


if __name__ == "__main__":
    main()
