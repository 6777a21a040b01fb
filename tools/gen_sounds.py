#!/usr/bin/env python3
"""Writes the game's sound effects, music theme and ambience as WAV files.

Everything is synthesised here from sines, plucked strings and filtered noise, so the sounds
belong to the project and can be regenerated at will:

    tools/gen_sounds.py [OUTPUT_DIR]      (default: content/sounds)

Output is 16-bit mono at 22050 Hz. Every file is normalised below full scale (no clipping) and
starts and ends softly; the loops (music, ambience) wrap their tails onto their heads so they
repeat without a seam. The random generator is seeded, so a rerun writes identical files.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi
PEAK = 0.8  # normalised peak of an effect, about -2 dBFS
BED_PEAK = 0.5  # music and ambience sit below the effects, about -6 dBFS


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, start=0.0, gain=1.0, wrap=False):
    """Adds src into dst from `start` seconds; with wrap the overhang continues at the start."""
    o = int(start * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = o + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def envelope(n, attack, release, hold_curve=1.0):
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    env = []
    for i in range(n):
        e = 1.0
        if i < a:
            e = i / a
        tail = n - i
        if tail < r:
            e *= (tail / r) ** hold_curve
        env.append(e)
    return env


def tone(freq, seconds, partials=((1, 1.0),), decay=3.0, attack=0.005, vibrato=0.0):
    """A decaying additive tone; `partials` are (multiple, amplitude) pairs."""
    n = int(seconds * RATE)
    out = [0.0] * n
    env = envelope(n, attack, min(0.05, seconds / 3))
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t))
        s = 0.0
        for mult, amp in partials:
            s += amp * math.sin(TAU * f * mult * t) * math.exp(-decay * mult * 0.5 * t)
        out[i] = s * env[i] * math.exp(-decay * t)
    return out


def bell(freq, seconds, decay=2.5):
    return tone(freq, seconds, ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08)), decay=decay)


def pluck(freq, seconds, brightness=0.5, rng=None):
    """Karplus-Strong plucked string: warm, guitar- or harp-like."""
    rng = rng or random.Random(1)
    period = max(2, int(RATE / freq))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    n = int(seconds * RATE)
    out = [0.0] * n
    idx = 0
    # weighting the average toward the current sample keeps more overtones (a brighter string)
    keep = 0.5 + 0.3 * brightness
    for i in range(n):
        v = buf[idx]
        nxt = buf[(idx + 1) % period]
        buf[idx] = 0.996 * (keep * v + (1 - keep) * nxt)
        out[i] = v
        idx = (idx + 1) % period
    env = envelope(n, 0.002, 0.05)
    return [v * e for v, e in zip(out, env)]


def decayed(samples, length):
    """The samples under an exponential decay falling by 1/e every `length` samples."""
    return [v * math.exp(-i / length) for i, v in enumerate(samples)]


def noise(seconds, rng, color="white"):
    n = int(seconds * RATE)
    out = [0.0] * n
    last = 0.0
    for i in range(n):
        w = rng.uniform(-1, 1)
        if color == "brown":
            last = 0.98 * last + 0.02 * w * 6
            out[i] = last
        else:
            out[i] = w
    return out


def lowpass(samples, cutoff):
    """One-pole low pass; cutoff in Hz (a number or a per-sample function of the index)."""
    out = [0.0] * len(samples)
    y = 0.0
    for i, x in enumerate(samples):
        c = cutoff(i) if callable(cutoff) else cutoff
        a = 1.0 - math.exp(-TAU * c / RATE)
        y += a * (x - y)
        out[i] = y
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def sweep(f0, f1, seconds, amp_decay=4.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    env = envelope(n, 0.01, 0.05)
    for i in range(n):
        t = i / n
        f = f0 * (f1 / f0) ** t
        phase += TAU * f / RATE
        out[i] = math.sin(phase) * env[i] * math.exp(-amp_decay * t * seconds)
    return out


def normalise(samples, peak=PEAK):
    m = max((abs(v) for v in samples), default=0.0)
    if m <= 0:
        return samples
    g = peak / m
    return [v * g for v in samples]


def fade_edges(samples, fade_in=0.004, fade_out=0.02):
    n = len(samples)
    a = min(n // 2, int(fade_in * RATE))
    r = min(n // 2, int(fade_out * RATE))
    out = list(samples)
    for i in range(a):
        out[i] *= i / a
    for i in range(r):
        out[n - 1 - i] *= i / r
    return out


def loop_crossfade(samples, overlap):
    """Folds the last `overlap` seconds onto the start so the loop joins without a click."""
    k = int(overlap * RATE)
    body = samples[:-k]
    tail = samples[-k:]
    for i in range(k):
        w = i / k
        body[i] = body[i] * w + tail[i] * (1 - w)
    return body


def write(path, samples, loop=False, peak=PEAK):
    samples = normalise(samples, peak)
    if not loop:
        samples = fade_edges(samples)
    frames = bytearray()
    for v in samples:
        v = max(-1.0, min(1.0, v))
        frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def note(name):
    """Frequency of a note such as "A4" or "F#5"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


# ---------------------------------------------------------------- effects


def button_click(pitch):
    out = silence(0.09)
    body = tone(pitch, 0.08, ((1, 1.0), (2.7, 0.4)), decay=45)
    mix(out, body)
    rng = random.Random(int(pitch))
    tick = lowpass(decayed(noise(0.01, rng), 40), 4000)
    mix(out, tick, gain=0.5)
    return out


def door_open():
    rng = random.Random(11)
    n = int(0.7 * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        # a slow wooden creak: a low buzz whose pitch wanders upward
        f = 150 + 90 * t + 12 * math.sin(TAU * 3.3 * t)
        phase += TAU * f / RATE
        buzz = sum(math.sin(k * phase) / k for k in range(1, 7))
        out[i] = buzz * 0.25 * (0.6 + 0.4 * math.sin(TAU * 7 * t) ** 2)
    out = lowpass(out, 1400)
    env = envelope(n, 0.05, 0.25)
    out = [v * e for v, e in zip(out, env)]
    thump = lowpass(noise(0.12, rng, "brown"), 300)
    mix(out, decayed(thump, 600), start=0.0, gain=0.6)
    return out


def door_close():
    rng = random.Random(12)
    out = silence(0.45)
    thump = lowpass(noise(0.3, rng, "brown"), 220)
    mix(out, decayed(thump, 900))
    mix(out, tone(95, 0.3, ((1, 1.0), (2, 0.3)), decay=12), gain=0.8)
    latch = highpass(noise(0.03, rng), 2500)
    mix(out, decayed(latch, 80), start=0.12, gain=0.35)
    return out


def gate_passed():
    out = silence(0.55)
    mix(out, bell(note("E6"), 0.3, decay=6))
    mix(out, bell(note("A6"), 0.4, decay=5), start=0.09)
    return out


def gate_failed():
    out = silence(0.6)
    soft = ((1, 1.0), (2, 0.2), (3, 0.05))
    mix(out, tone(note("E4"), 0.3, soft, decay=6, vibrato=0.004))
    mix(out, tone(note("C4"), 0.45, soft, decay=5, vibrato=0.004), start=0.16)
    return out


def start_challenge():
    out = silence(1.1)
    brass = ((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15))
    for k, (n, t) in enumerate((("C5", 0.0), ("E5", 0.14), ("G5", 0.28))):
        mix(out, tone(note(n), 0.25, brass, decay=5, attack=0.02), start=t)
    mix(out, tone(note("C6"), 0.6, brass, decay=3, attack=0.02, vibrato=0.003), start=0.42)
    return out


def riding_jump():
    rng = random.Random(13)
    n = int(0.45 * RATE)
    src = noise(0.45, rng)
    out = lowpass(src, lambda i: 300 + 2500 * math.sin(math.pi * i / n))
    env = envelope(n, 0.12, 0.25, hold_curve=2)
    return [v * e for v, e in zip(out, env)]


def hoof_thud(rng, gain=1.0):
    # A hoof on arena sand: a soft low knock with a little scatter of sand after it.
    n = int(0.16 * RATE)
    body = tone(rng.uniform(78, 96), 0.16, ((1, 1.0), (2, 0.35)), decay=28, attack=0.002)
    grit = lowpass(noise(0.16, rng, "pink"), lambda i: 1400 - 900 * i / n)
    env = envelope(n, 0.003, 0.12, hold_curve=3)
    return [gain * (0.8 * b + 0.35 * g * e) for b, g, e in zip(body, grit, env)]


def hooves_loop(period, beats, cycles, seed):
    # A gait's footfalls on sand, looped: `beats` are the touchdowns as fractions of a stride.
    rng = random.Random(seed)
    out = silence(period * cycles)
    for c in range(cycles):
        for k, b in enumerate(beats):
            t = (c + b) * period + rng.uniform(-0.006, 0.006)
            mix(out, hoof_thud(rng, rng.uniform(0.75, 1.0) * (1.0 if k % 2 == 0 else 0.85)), start=t % (period * cycles), wrap=True)
    # Breath and tack under the hooves, quietly.
    mix(out, [0.05 * v for v in lowpass(noise(period * cycles, rng, "brown"), lambda i: 300)])
    return out


def pole_fall():
    # Wooden poles knocked off their cups: a hollow clonk, a second, and a roll on the sand.
    rng = random.Random(29)
    out = silence(1.1)
    for t, f in ((0.0, 210), (0.17, 180), (0.31, 240)):
        mix(out, tone(f, 0.35, ((1, 1.0), (2.7, 0.5), (5.1, 0.2)), decay=14, attack=0.002), start=t, gain=0.8)
    roll = lowpass(noise(0.6, rng, "pink"), lambda i: 500)
    env = envelope(len(roll), 0.05, 0.4)
    mix(out, [0.3 * v * e for v, e in zip(roll, env)], start=0.4)
    return out


def got_star():
    out = silence(0.75)
    for k, n in enumerate(("E6", "G#6", "B6", "E7")):
        mix(out, bell(note(n), 0.4, decay=6), start=k * 0.05, gain=1.0 - 0.12 * k)
    return out


def got_medal():
    out = silence(1.3)
    for n in ("C5", "E5", "G5", "C6"):
        mix(out, bell(note(n), 1.2, decay=2.2), gain=0.6)
    mix(out, bell(note("G6"), 0.8, decay=3), start=0.08, gain=0.3)
    return out


def gain_energy():
    out = silence(0.6)
    mix(out, sweep(note("C5"), note("C6"), 0.45, amp_decay=2))
    mix(out, bell(note("E6"), 0.3, decay=7), start=0.25, gain=0.4)
    return out


def gain_xp():
    out = silence(0.4)
    mix(out, bell(note("A5"), 0.2, decay=9))
    mix(out, bell(note("E6"), 0.3, decay=7), start=0.07)
    return out


def level_up():
    out = silence(1.5)
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        mix(out, bell(note(n), 0.35, decay=6), start=k * 0.1)
    for n in ("C5", "E5", "G5", "C6", "E6"):
        mix(out, bell(note(n), 1.0, decay=2.5), start=0.45, gain=0.45)
    return out


# ---------------------------------------------------------------- music

BPM = 92
BEAT = 60.0 / BPM
CHORDS = [  # one bar each: G D Em C | G C D G
    ("G3", "B3", "D4"), ("D3", "F#3", "A3"), ("E3", "G3", "B3"), ("C3", "E3", "G3"),
    ("G3", "B3", "D4"), ("C3", "E3", "G3"), ("D3", "F#3", "A3"), ("G3", "B3", "D4"),
]
# (note, beats) per bar; the tune keeps to the G major pentatonic and ends home on G.
MELODY = [
    [("D5", 1), ("B4", 1), ("D5", 1), ("E5", 1)],
    [("D5", 1.5), ("A4", 0.5), ("B4", 1), ("A4", 1)],
    [("G4", 1), ("B4", 1), ("E5", 1.5), ("D5", 0.5)],
    [("E5", 2), ("G5", 1), ("E5", 1)],
    [("D5", 1), ("B4", 1), ("G4", 1), ("B4", 1)],
    [("C5", 1), ("E5", 1), ("D5", 1), ("B4", 1)],
    [("A4", 1.5), ("B4", 0.5), ("A4", 1), ("F#4", 1)],
    [("G4", 3), (None, 1)],
]


def music_theme():
    bars = len(CHORDS)
    total = bars * 4 * BEAT
    out = silence(total)
    rng = random.Random(21)
    for b, chord in enumerate(CHORDS):
        t0 = b * 4 * BEAT
        # bass on beats 1 and 3, a soft strum of the chord on 2 and 4
        mix(out, pluck(note(chord[0]) / 2, 2 * BEAT, brightness=0.2, rng=rng), t0, 0.55, wrap=True)
        mix(out, pluck(note(chord[2]) / 2, 2 * BEAT, brightness=0.2, rng=rng), t0 + 2 * BEAT, 0.45,
            wrap=True)
        for beat in (1, 3):
            for k, n in enumerate(chord):
                mix(out, pluck(note(n), 1.5 * BEAT, brightness=0.4, rng=rng),
                    t0 + beat * BEAT + k * 0.018, 0.22, wrap=True)
        # a quiet sustained pad under the bar
        for n in chord:
            pad = tone(note(n), 4 * BEAT, ((1, 1.0), (2, 0.25)), decay=0.25, attack=0.4)
            mix(out, pad, t0, 0.07, wrap=True)
        t = t0
        for name, beats in MELODY[b]:
            if name:
                mix(out, tone(note(name), beats * BEAT + 0.4, ((1, 1.0), (2, 0.3), (3, 0.12)),
                              decay=1.6, attack=0.015, vibrato=0.003), t, 0.5, wrap=True)
            t += beats * BEAT
    return out


# ---------------------------------------------------------------- ambience


def wind_loop(seconds, rng, cutoff, lfo_rate, color="white"):
    n = int((seconds + 1.0) * RATE)
    src = noise(seconds + 1.0, rng, color)
    out = lowpass(src, lambda i: cutoff * (0.7 + 0.3 * math.sin(TAU * lfo_rate * i / RATE)))
    out = [v * (0.75 + 0.25 * math.sin(TAU * lfo_rate * 0.5 * i / RATE + 1.0)) for i, v in enumerate(out)]
    return loop_crossfade(out[:n], 1.0)


def atmo_meadow():
    rng = random.Random(31)
    out = wind_loop(10.0, rng, 600, 0.1)
    # crickets far away: short high pulses, a few per second
    for k in range(22):
        t = rng.uniform(0, 9.8)
        chirp = tone(rng.uniform(4200, 4800), 0.06, ((1, 1.0),), decay=20)
        mix(out, chirp, t, 0.05, wrap=True)
    return out


def atmo_stable():
    rng = random.Random(32)
    out = wind_loop(10.0, rng, 350, 0.07, color="brown")
    # hay rustles and a distant, calm horse breath
    for k in range(6):
        t = rng.uniform(0, 9.5)
        rustle = highpass(noise(0.35, rng), 1500)
        rustle = [v * math.sin(math.pi * i / len(rustle)) ** 2 for i, v in enumerate(rustle)]
        mix(out, rustle, t, 0.15, wrap=True)
    breath = lowpass(noise(1.2, rng), lambda i: 300 + 500 * math.sin(math.pi * i / (1.2 * RATE)))
    breath = [v * math.sin(math.pi * i / len(breath)) for i, v in enumerate(breath)]
    mix(out, breath, 4.0, 0.6, wrap=True)
    return out


def atmo_brook():
    rng = random.Random(33)
    out = wind_loop(10.0, rng, 1800, 0.23)
    out = [v * 0.6 for v in out]
    # water: many small upward-gliding bubbles
    for k in range(90):
        t = rng.uniform(0, 9.9)
        f0 = rng.uniform(500, 1200)
        mix(out, sweep(f0, f0 * rng.uniform(1.3, 1.8), rng.uniform(0.03, 0.07), amp_decay=30), t,
            rng.uniform(0.05, 0.15), wrap=True)
    return out


def bird_chirp():
    rng = random.Random(41)
    out = silence(0.9)
    t = 0.0
    for k in range(4):
        f0 = rng.uniform(2600, 3400)
        mix(out, sweep(f0, f0 * rng.uniform(1.2, 1.5), 0.08, amp_decay=8), t)
        t += rng.uniform(0.11, 0.18)
    return out


def horse_snort():
    rng = random.Random(42)
    n = int(0.7 * RATE)
    out = lowpass(noise(0.7, rng), lambda i: 500 + 900 * math.exp(-3 * i / n))
    flutter = [0.6 + 0.4 * math.sin(TAU * 28 * i / RATE) for i in range(n)]
    env = envelope(n, 0.04, 0.4, hold_curve=1.5)
    return [v * f * e for v, f, e in zip(out, flutter, env)]


# ---------------------------------------------------------------- care tools
# Loops played while the player rubs in a care game: each is a texture of short strokes on a
# seamless bed, about two seconds, softer than the effects so a long rub never tires the ear.
CARE_PEAK = 0.6


def strokes(seconds, rng, rate, length, colour_cutoff, low=None, gain_jitter=0.3):
    """A loop of noise strokes, `rate` a second, each `length` seconds, band-limited."""
    out = silence(seconds)
    n_strokes = int(seconds * rate)
    for k in range(n_strokes):
        t = (k + rng.uniform(-0.2, 0.2)) / rate
        burst = noise(length, rng)
        burst = highpass(burst, colour_cutoff)
        if low:
            burst = lowpass(burst, low)
        burst = [v * math.sin(math.pi * i / len(burst)) ** 1.5 for i, v in enumerate(burst)]
        mix(out, burst, t % seconds, 1.0 + rng.uniform(-gain_jitter, gain_jitter), wrap=True)
    return out


def care_curry():
    # Rubber on a dusty coat: quick round scrubs.
    rng = random.Random(51)
    return strokes(2.0, rng, 5.5, 0.16, 700, low=5000)


def care_brush():
    # A soft body brush: long, airy sweeps.
    rng = random.Random(52)
    return strokes(2.0, rng, 2.5, 0.32, 2200, low=9000, gain_jitter=0.15)


def care_dandy():
    # Stiff fibres: scratchier, brighter, a little faster.
    rng = random.Random(53)
    return strokes(2.0, rng, 4.0, 0.2, 3000)


def care_comb():
    # A comb through the mane: light ticks of the teeth over a soft swish.
    rng = random.Random(54)
    out = [v * 0.4 for v in strokes(2.0, rng, 2.0, 0.4, 4000, gain_jitter=0.1)]
    for k in range(40):
        t = rng.uniform(0, 2.0)
        tick = decayed(highpass(noise(0.02, rng), 5000), 0.003 * RATE)
        mix(out, tick, t, rng.uniform(0.4, 0.8), wrap=True)
    return out


def care_sponge():
    # A soapy sponge: wet squelches and little bubbles.
    rng = random.Random(55)
    out = strokes(2.0, rng, 3.0, 0.22, 300, low=1800)
    for k in range(26):
        t = rng.uniform(0, 2.0)
        f0 = rng.uniform(900, 1800)
        mix(out, sweep(f0, f0 * 1.6, 0.05, amp_decay=40), t, rng.uniform(0.15, 0.35), wrap=True)
    return out


def care_hose():
    # Water from a spray gun: a steady hiss with a patter of drops.
    rng = random.Random(56)
    out = lowpass(highpass(noise(2.2, rng), 900), 7000)
    out = [v * (0.85 + 0.15 * math.sin(TAU * 3 * i / RATE)) for i, v in enumerate(out)]
    for k in range(60):
        t = rng.uniform(0, 2.2)
        drop = decayed(lowpass(noise(0.03, rng), 2500), 0.006 * RATE)
        mix(out, drop, t, 0.6, wrap=True)
    return loop_crossfade(out, 0.2)


def care_hoofpick():
    # Steel scraping packed dirt from a hoof, with crumbs falling.
    rng = random.Random(57)
    out = strokes(2.0, rng, 3.0, 0.18, 1200, low=4500)
    for k in range(30):
        t = rng.uniform(0, 2.0)
        crumb = decayed(lowpass(noise(0.015, rng), 3000), 0.004 * RATE)
        mix(out, crumb, t, 0.5, wrap=True)
    return out


def care_oil():
    # A brush laying oil on horn: slow, soft and slick.
    rng = random.Random(58)
    return strokes(2.0, rng, 2.0, 0.4, 500, low=2500, gain_jitter=0.1)


def care_feed():
    # Oats pouring into the manger: a stream of tiny grains.
    rng = random.Random(59)
    out = [v * 0.3 for v in lowpass(noise(2.2, rng), 3000)]
    for k in range(320):
        t = rng.uniform(0, 2.2)
        grain = decayed(highpass(noise(0.008, rng), 2500), 0.0015 * RATE)
        mix(out, grain, t, rng.uniform(0.3, 1.0), wrap=True)
    return loop_crossfade(out, 0.2)


def care_pour():
    # Water poured into the trough: a deep gurgle of bubbles.
    rng = random.Random(60)
    out = [v * 0.5 for v in lowpass(noise(2.2, rng, "brown"), 900)]
    for k in range(70):
        t = rng.uniform(0, 2.2)
        f0 = rng.uniform(250, 700)
        mix(out, sweep(f0, f0 * rng.uniform(1.4, 2.0), rng.uniform(0.05, 0.12), amp_decay=18), t,
            rng.uniform(0.3, 0.7), wrap=True)
    return loop_crossfade(out, 0.2)


def care_fork():
    # A fork in straw: dry rustles with a thump of the load.
    rng = random.Random(61)
    out = strokes(2.0, rng, 1.5, 0.45, 1800, gain_jitter=0.2)
    for k in range(3):
        thump = decayed(lowpass(noise(0.12, rng), 200), 0.03 * RATE)
        mix(out, thump, 0.2 + k * 0.66, 1.2, wrap=True)
    return out


def care_stroke():
    # A hand on a warm coat: a soft rustle, and the horse breathing out, content.
    rng = random.Random(62)
    out = [v * 0.6 for v in strokes(2.0, rng, 1.2, 0.6, 1500, low=5000, gain_jitter=0.1)]
    breath = lowpass(noise(0.9, rng), lambda i: 250 + 350 * math.sin(math.pi * i / (0.9 * RATE)))
    breath = [v * math.sin(math.pi * i / len(breath)) ** 2 for i, v in enumerate(breath)]
    mix(out, breath, 0.8, 1.6, wrap=True)
    return out


def care_done():
    # A care game won: a short rising chime with a sparkle on top.
    out = silence(0.9)
    for k, n in enumerate(("G5", "B5", "D6", "G6")):
        mix(out, bell(note(n), 0.6, decay=4.0), k * 0.07, 0.6)
    rng = random.Random(63)
    for k in range(12):
        f0 = rng.uniform(3000, 5000)
        mix(out, sweep(f0, f0 * 1.3, 0.05, amp_decay=30), 0.25 + k * 0.03, 0.15)
    return out


def apple_crunch():
    # A horse biting into an apple and chewing: a crisp crack, then soft wet crunches.
    rng = random.Random(71)
    out = silence(1.6)
    bite = decayed(highpass(noise(0.09, rng), 1800), 0.018 * RATE)
    mix(out, bite, 0.0, 1.0)
    for k, t in enumerate((0.32, 0.58, 0.83, 1.07, 1.3)):
        chew = decayed(lowpass(highpass(noise(0.12, rng), 500), 3200), 0.03 * RATE)
        mix(out, chew, t + rng.uniform(-0.02, 0.02), 0.55 - 0.07 * k)
    return fade_edges(out)


def coin_collect():
    # A bright two-note chime with a glint on top.
    out = silence(0.7)
    mix(out, bell(note("B5"), 0.35, decay=8), gain=0.8)
    mix(out, bell(note("E6"), 0.55, decay=5), start=0.07, gain=0.9)
    mix(out, bell(note("B6"), 0.3, decay=9), start=0.12, gain=0.25)
    return out


def gift_open():
    # Paper rustle, the lid lifting, and a rising sparkle.
    rng = random.Random(73)
    out = silence(1.2)
    rustle = [v * 0.5 for v in lowpass(highpass(noise(0.35, rng), 1200), 6000)]
    mix(out, fade_edges(rustle, 0.05, 0.15), 0.0, 0.7)
    for k, n in enumerate(("G5", "C6", "E6", "G6", "C7")):
        mix(out, bell(note(n), 0.5, decay=5), start=0.25 + k * 0.07, gain=0.75 - 0.1 * k)
    return out


# One hoof touching down, for the ride's footfall events: what it sounds like depends on the
# ground (arena sand, meadow grass, a beaten earth track) and on the gait (a walk sets the hoof
# down, a canter strikes).
HOOF_GROUNDS = {
    # ground: (knock pitch range, knock decay, grit colour cutoff, grit amount, swish amount)
    "sand": ((78, 96), 28, 1400, 0.35, 0.0),
    "grass": ((70, 84), 34, 700, 0.12, 0.22),
    "earth": ((96, 120), 22, 2200, 0.22, 0.0),
}
HOOF_GAITS = {
    # gait: (length in seconds, weight of the strike, peak)
    "walk": (0.14, 0.7, 0.42),
    "trot": (0.15, 0.85, 0.55),
    "canter": (0.17, 1.0, 0.68),
}


def hoof_step(ground, gait, seed):
    rng = random.Random(seed)
    (f_lo, f_hi), decay, grit_cut, grit_amount, swish_amount = HOOF_GROUNDS[ground]
    length, weight, _ = HOOF_GAITS[gait]
    n = int(length * RATE)
    body = tone(rng.uniform(f_lo, f_hi) * (1.1 - 0.15 * weight), length, ((1, 1.0), (2, 0.3), (3.1, 0.08)),
                decay=decay / weight, attack=0.002)
    grit = lowpass(noise(length, rng, "pink"), lambda i: grit_cut - 0.6 * grit_cut * i / n)
    grit_env = envelope(n, 0.002, length * 0.8, hold_curve=3)
    out = [weight * b + grit_amount * g * e for b, g, e in zip(body, grit, grit_env)]
    if swish_amount:
        # Blades brushed aside just before the hoof lands.
        swish = highpass(noise(length, rng), 1800)
        swish_env = envelope(n, 0.01, length * 0.9, hold_curve=2)
        out = [v + swish_amount * w * e for v, w, e in zip(out, swish, swish_env)]
    return out


def gait_bed(period, seed, breath_every=1, creak=0.5, jingle=0.4):
    """Under the hooves: the horse's breath in time with its stride, the saddle's creak and the
    bit's jingle, looped over four strides."""
    rng = random.Random(seed)
    strides = 4
    out = silence(period * strides)
    for k in range(strides):
        t0 = k * period
        if k % breath_every == 0:
            n = int(min(0.45, period * 0.7) * RATE)
            br = lowpass(noise(n / RATE, rng), lambda i: 500 + 700 * math.sin(math.pi * i / n))
            env = envelope(n, n / RATE * 0.35, n / RATE * 0.5, hold_curve=1.5)
            mix(out, [0.35 * v * e for v, e in zip(br, env)], start=t0, wrap=True)
        # Leather flexing as the back swings.
        n = int(0.12 * RATE)
        cr = [math.sin(TAU * (210 + 60 * rng.random()) * i / RATE) * (0.5 + 0.5 * math.sin(TAU * 31 * i / RATE))
              for i in range(n)]
        env = envelope(n, 0.02, 0.08)
        mix(out, [creak * 0.12 * v * e for v, e in zip(cr, env)], start=t0 + period * 0.4, wrap=True)
        # The bit's rings.
        if rng.random() < jingle:
            mix(out, [0.05 * v for v in bell(rng.uniform(2400, 3100), 0.18, decay=18)],
                start=t0 + period * rng.uniform(0.1, 0.8), wrap=True)
    mix(out, [0.04 * v for v in lowpass(noise(period * strides, rng, "brown"), lambda i: 250)])
    return out


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    effects = {
        "button_click_a": button_click(880),
        "button_click_b": button_click(990),
        "door_open": door_open(),
        "door_close": door_close(),
        "riding_gate_passed": gate_passed(),
        "riding_gate_failed": gate_failed(),
        "riding_start_challenge": start_challenge(),
        "riding_jump": riding_jump(),
        "riding_got_star": got_star(),
        "riding_got_medal": got_medal(),
        "gain_energy": gain_energy(),
        "gain_xp": gain_xp(),
        "level_up": level_up(),
        "atmo_bird": bird_chirp(),
        "atmo_snort": horse_snort(),
        "care_done": care_done(),
        "paddock_apple": apple_crunch(),
        "paddock_coin": coin_collect(),
        "paddock_gift": gift_open(),
        "riding_pole_fall": pole_fall(),
    }
    loops = {
        "music_theme": music_theme(),
        "atmo_meadow": atmo_meadow(),
        "atmo_stable": atmo_stable(),
        "atmo_brook": atmo_brook(),
        "riding_hooves_walk": hooves_loop(1.1, (0.0, 0.25, 0.5, 0.75), 2, 41),
        "riding_hooves_trot": hooves_loop(0.72, (0.0, 0.5), 3, 42),
        "riding_hooves_canter": hooves_loop(0.62, (0.0, 0.19, 0.38), 3, 43),
    }
    care = {
        "care_curry": care_curry(),
        "care_brush": care_brush(),
        "care_dandy": care_dandy(),
        "care_comb": care_comb(),
        "care_sponge": care_sponge(),
        "care_hose": care_hose(),
        "care_hoofpick": care_hoofpick(),
        "care_oil": care_oil(),
        "care_feed": care_feed(),
        "care_pour": care_pour(),
        "care_fork": care_fork(),
        "care_stroke": care_stroke(),
    }
    for name, samples in care.items():
        write(os.path.join(out_dir, name + ".wav"), samples, loop=True, peak=CARE_PEAK)
    for name, samples in effects.items():
        write(os.path.join(out_dir, name + ".wav"), samples)
    for name, samples in loops.items():
        write(os.path.join(out_dir, name + ".wav"), samples, loop=True, peak=BED_PEAK)
    seed = 70
    hooves = 0
    for ground in HOOF_GROUNDS:
        for gait, (_, _, peak) in HOOF_GAITS.items():
            seed += 1
            write(os.path.join(out_dir, f"riding_hoof_{ground}_{gait}.wav"), hoof_step(ground, gait, seed), peak=peak)
            hooves += 1
    beds = {
        "riding_gait_walk": gait_bed(1.1, 81, breath_every=2, creak=0.4, jingle=0.3),
        "riding_gait_trot": gait_bed(0.72, 82, breath_every=2, creak=0.7, jingle=0.5),
        "riding_gait_canter": gait_bed(0.62, 83, breath_every=1, creak=0.9, jingle=0.6),
    }
    for name, samples in beds.items():
        write(os.path.join(out_dir, name + ".wav"), samples, loop=True, peak=BED_PEAK * 0.7)
    print(f"wrote {len(effects) + len(loops) + len(care) + hooves + len(beds)} files to {out_dir}")


if __name__ == "__main__":
    main()
