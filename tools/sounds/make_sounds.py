#!/usr/bin/env python3
"""Synthesises the game's sound effects with SoX and encodes them as OGG.

Each effect is a list of layers (a tone, a chime partial or a noise burst,
each with its own envelope and start time) mixed together, then given a short
room reverb, cut to its length, faded at the very end against clicks and
normalised so that every effect peaks at the same level.

    tools/sounds/make_sounds.py            writes assets/sounds/*.ogg
    tools/sounds/make_sounds.py --out DIR  writes them to DIR instead
    tools/sounds/make_sounds.py --check    regenerates into a temporary folder
                                           and compares with the committed files
"""

import argparse
import os
import random
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import audiolib  # noqa: E402

PEAK_DB = -3.0  # every effect peaks here; the music stays well below
PEAK_TOLERANCE_DB = 0.2
MAX_SECONDS = 1.45
QUALITY = 4


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


class Layer:
    """One synthesised voice: SoX synth arguments, its effects, and when it starts."""

    def __init__(self, start, synth, effects):
        self.start = start
        self.synth = synth
        self.effects = effects


def env(dur, attack=0.004, shape="x"):
    """Quick attack, then a decay over the rest of the note. Shape "x" stacks
    three linear fades, a cubic fall close to the exponential decay of a
    struck or plucked sound; the others are SoX's own fade shapes."""
    release = max(dur - attack, 0.001)
    if shape != "x":
        return ["fade", shape, attack, dur, release]
    return ["fade", "t", attack, dur, release, "fade", "t", 0, dur, release, "fade", "t", 0, dur, release]


def tone(start, freq, dur, wave="sine", vol=1.0, attack=0.004, shape="x", extra=()):
    freq_arg = freq if isinstance(freq, str) else "%.3f" % freq
    return Layer(start, ["synth", dur, wave, freq_arg], env(dur, attack, shape) + ["vol", vol] + list(extra))


def chime(start, midi, dur, vol=1.0):
    """A bell-like note: a sine with two quieter, faster-dying overtones."""
    f = hz(midi)
    return [
        tone(start, f, dur, vol=vol, attack=0.008),
        tone(start, f * 2.0, dur * 0.6, vol=vol * 0.3),
        tone(start, f * 3.01, dur * 0.35, vol=vol * 0.12),
    ]


def noise(start, dur, centre, width, vol=1.0, attack=0.004, shape="x", skip=0.0, extra=()):
    """A noise burst through a band-pass filter. `skip` starts further into
    SoX's fixed noise sequence so that bursts of the same length differ."""
    effects = []
    if skip:
        effects += ["trim", skip]
    effects += ["sinc", "%d-%d" % (max(centre - width // 2, 20), centre + width // 2)]
    effects += env(dur, attack, shape) + ["vol", vol] + list(extra)
    return Layer(start, ["synth", dur + skip, "whitenoise"], effects)


def sparkle(start, dur, seed, count=6):
    """Twinkles over the healing chimes: short, quiet, high pings at places
    drawn from a fixed seed, so each effect has its own but the same on
    every run."""
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        at = start + rng.uniform(0.0, dur)
        midi = rng.choice([96, 98, 100, 103, 105, 108])
        out.append(tone(at, hz(midi), 0.12, vol=rng.uniform(0.08, 0.16), attack=0.003))
    return out


# ----------------------------------------------------------------- effects ---

WOOD = ["lowpass", 2500]  # takes the string's brightness off a plucked knock


def build_hallway():
    # Two light wooden taps: a plucked knock with a click of noise on top.
    out = []
    for i, (t, m) in enumerate([(0.0, 55), (0.16, 60)]):
        out.append(tone(t, hz(m), 0.22, wave="pluck", vol=0.9, extra=WOOD))
        out.append(tone(t, hz(m) * 0.5, 0.12, vol=0.5))
        out.append(noise(t, 0.04, 2500, 2000, vol=0.5, skip=0.05 * i))
    return out, 0.6


def build_room():
    # A soft thump as the room lands, two knocks and a bright chime: done.
    out = [
        tone(0.0, "140:55", 0.28, vol=1.0),
        noise(0.0, 0.12, 400, 600, vol=0.6),
        tone(0.12, hz(57), 0.2, wave="pluck", vol=0.6, extra=WOOD),
        tone(0.22, hz(62), 0.2, wave="pluck", vol=0.6, extra=WOOD),
    ]
    out += chime(0.34, 84, 0.5, vol=0.45) + chime(0.42, 91, 0.45, vol=0.35)
    return out, 1.0


def manual_cure():
    # A rising zap that blooms into a chord of chimes.
    out = [tone(0.0, "500:2200", 0.26, wave="triangle", vol=0.4, attack=0.02, shape="q", extra=["lowpass", 5000])]
    for i, m in enumerate([84, 88, 91, 96]):
        out += chime(0.18 + 0.04 * i, m, 0.7 - 0.06 * i, vol=0.5)
    out += sparkle(0.2, 0.6, seed=3)
    return out, 1.0


def heal(notes, step, note_len, vol=0.8, shimmer=0.0, bass=None, chord=None, seed=0):
    """Healing family: an arpeggio of chimes; more notes, a wider range and
    a longer shimmer make a bigger heal."""
    out = []
    for i, m in enumerate(notes):
        out += chime(i * step, m, note_len, vol=vol)
    end = step * (len(notes) - 1)
    if chord:
        for m in chord:
            out += chime(end + step, m, note_len * 1.3, vol=vol * 0.5)
    if bass is not None:
        out.append(tone(0.0, hz(bass), end + note_len, wave="triangle", vol=0.35, attack=0.03, shape="h"))
    if shimmer:
        out += sparkle(step, shimmer, seed=seed, count=int(shimmer * 12))
    return out


HEAL_SMALL = [[79, 84], [84, 88], [81, 86], [76, 83]]
HEAL_MEDIUM = [[72, 76, 79, 84], [74, 78, 81, 86], [77, 81, 84, 89], [71, 74, 79, 83]]
HEAL_LARGE = [([72, 76, 79, 84, 88, 91, 96], [84, 88, 91], 48), ([74, 79, 83, 86, 91, 95, 98], [86, 91, 95], 55)]


def heal_small(i):
    return heal(HEAL_SMALL[i], 0.08, 0.3, vol=0.7), 0.5


def heal_medium(i):
    return heal(HEAL_MEDIUM[i], 0.075, 0.45, vol=0.75, shimmer=0.35, seed=10 + i), 0.85


def heal_large(i):
    notes, chord, bass = HEAL_LARGE[i]
    return heal(notes, 0.07, 0.6, vol=0.8, shimmer=0.8, bass=bass, chord=chord, seed=20 + i), 1.4


# Sickening family: a queasy, slightly detuned groan sliding down, wobbling.
SICK = [
    dict(parts=[(0.0, 0.55, 330, 220)], wobble=6, cut=1400),
    dict(parts=[(0.0, 0.22, 294, 262), (0.26, 0.45, 247, 175)], wobble=5, cut=1200),
    dict(parts=[(0.0, 0.7, 262, 147)], wobble=9, cut=1000),
    dict(parts=[(0.0, 0.4, 370, 294), (0.38, 0.35, 220, 165)], wobble=7, cut=1600, bubbles=True),
]


def sick(i):
    spec = SICK[i]
    out = []
    for start, dur, hi, lo in spec["parts"]:
        sweep = "%d:%d" % (hi, lo)
        detuned = "%d:%d" % (hi * 1.018, lo * 1.018)
        extra = ["lowpass", spec["cut"], "tremolo", spec["wobble"], 45]
        out.append(tone(start, sweep, dur, wave="sawtooth", vol=0.5, attack=0.03, shape="q", extra=extra))
        out.append(tone(start, detuned, dur, wave="sawtooth", vol=0.4, attack=0.03, shape="q", extra=extra))
        out.append(tone(start, "%d:%d" % (hi / 2, lo / 2), dur, vol=0.5, attack=0.03, shape="q"))
    if spec.get("bubbles"):
        for k, t in enumerate([0.05, 0.16, 0.3]):
            out.append(tone(t, "%d:%d" % (500 - 60 * k, 900 - 80 * k), 0.06, vol=0.35, attack=0.005, shape="h"))
    return out, 0.95


# Coughs: noise bursts through a band-pass with a sharp attack and quick decay,
# a little voiced rasp underneath.
COUGH = [
    [(0.0, 0.2, 1100, 1.0), (0.3, 0.17, 1000, 0.8)],
    [(0.0, 0.16, 1300, 0.9), (0.2, 0.15, 1200, 1.0), (0.4, 0.2, 1000, 0.7)],
]


def sick_cough(i):
    out = []
    for k, (t, dur, centre, vol) in enumerate(COUGH[i]):
        out.append(noise(t, dur, centre, 1600, vol=vol, attack=0.008, shape="t", skip=0.07 * k + 0.3 * i,
                         extra=["overdrive", 8]))
        out.append(noise(t, dur * 0.5, 3500, 2500, vol=vol * 0.3, attack=0.004, skip=0.05 * k))
        out.append(tone(t, "%d:%d" % (170 - 20 * i, 120 - 10 * i), dur * 0.8, wave="sawtooth", vol=vol * 0.25,
                        attack=0.008, extra=["lowpass", 700]))
    return out, 0.85


# Drawing a room card: a papery swish (band-passed noise stepping through
# centre frequencies) ending in a little flick.
DRAW = [
    dict(centres=[700, 1100, 1700, 2500, 3500], step=0.035, flick=True),
    dict(centres=[3200, 2400, 1800, 1300, 1000], step=0.04, flick=True),
    dict(centres=[900, 1500, 2400, 3600], step=0.05, flick=False),
]


def draw_new_room(i):
    spec = DRAW[i]
    out = []
    for k, c in enumerate(spec["centres"]):
        out.append(noise(k * spec["step"], spec["step"] * 2.4, c, c, vol=0.6, attack=spec["step"], shape="h",
                         skip=0.02 * (k + 5 * i)))
    end = spec["step"] * len(spec["centres"])
    if spec["flick"]:
        out.append(noise(end + 0.02, 0.03, 5000, 4000, vol=0.8, attack=0.002, skip=0.3 + 0.1 * i))
    else:
        out.append(tone(end, hz(88), 0.12, wave="pluck", vol=0.3))
    return out, 0.45


def info_card_popup():
    # A soft pop, then two notes that ask for attention.
    out = [tone(0.0, "350:900", 0.07, vol=0.6, attack=0.003, shape="h")]
    out += chime(0.06, 83, 0.4, vol=0.6) + chime(0.16, 88, 0.45, vol=0.6)
    return out, 0.7


def lose_level():
    # Four sad steps down, the last one long and wobbling.
    out = []
    steps = [(0.0, 0.24, 67), (0.27, 0.24, 66), (0.54, 0.24, 65), (0.81, 0.6, 64)]
    for k, (t, dur, m) in enumerate(steps):
        wobble = ["tremolo", 6, 60] if k == 3 else []
        out.append(tone(t, hz(m), dur, wave="sawtooth", vol=0.55, attack=0.03, shape="q",
                        extra=["lowpass", 900] + wobble))
        out.append(tone(t, hz(m - 12), dur, wave="triangle", vol=0.4, attack=0.03, shape="q"))
    return out, 1.45


def win_level():
    # A bright rising fanfare that lands on a ringing major chord.
    out = []
    for k, m in enumerate([72, 76, 79]):
        out.append(tone(0.12 * k, hz(m), 0.14, wave="square", vol=0.25, attack=0.005, shape="q",
                        extra=["lowpass", 3000]))
        out += chime(0.12 * k, m + 12, 0.3, vol=0.4)
    for m in [72, 76, 79, 84]:
        out.append(tone(0.36, hz(m), 0.95, wave="triangle", vol=0.35, attack=0.01, shape="h"))
        out += chime(0.36, m + 12, 0.9, vol=0.35)
    out.append(tone(0.36, hz(48), 0.9, wave="triangle", vol=0.4, attack=0.01, shape="h"))
    out += sparkle(0.4, 0.9, seed=30, count=10)
    return out, 1.45


def catalogue():
    """Every effect by identifier, in the order the sound manager registers them."""
    items = [("build_hallway", build_hallway), ("build_room", build_room), ("manual_cure", manual_cure)]
    items += [("heal_large%d" % (i + 1), lambda i=i: heal_large(i)) for i in range(2)]
    items += [("heal_medium%d" % (i + 1), lambda i=i: heal_medium(i)) for i in range(4)]
    items += [("heal_small%d" % (i + 1), lambda i=i: heal_small(i)) for i in range(4)]
    items += [("sick%d" % (i + 1), lambda i=i: sick(i)) for i in range(4)]
    items += [("sick_cough%d" % (i + 1), lambda i=i: sick_cough(i)) for i in range(2)]
    items += [("draw_new_room%d" % (i + 1), lambda i=i: draw_new_room(i)) for i in range(3)]
    items += [("info_card_popup", info_card_popup), ("lose_level", lose_level), ("win_level", win_level)]
    return items


def render(name, make, work, out_dir, serial):
    layers, length = make()
    if length > MAX_SECONDS:
        raise SystemExit("%s: %.2f s is too long for an effect" % (name, length))
    parts = []
    for k, layer in enumerate(layers):
        part = os.path.join(work, "%s_%02d.wav" % (name, k))
        audiolib.sox([None], part, layer.synth + layer.effects + ["pad", "%.4f" % layer.start])
        parts.append(part)
    mixed = os.path.join(work, name + "_mix.wav")
    audiolib.sox(parts, mixed, [])
    final = os.path.join(work, name + ".wav")
    shaped = ["pad", 0, length, "reverb", 25, 50, 40, "trim", 0, length, "fade", "h", 0, length, 0.06]
    ogg = os.path.join(out_dir, name + ".ogg")
    # The encoder moves sharp peaks by up to a decibel or so; aim again from
    # the decoded peak until it lands on the common level.
    def encode(level):
        audiolib.sox([mixed], final, shaped + ["gain", "-n", "%.3f" % level], float_out=False)
        audiolib.encode_ogg(final, ogg, QUALITY, serial)
        return audiolib.stats(ogg)[1]

    level = PEAK_DB
    best = None
    for _ in range(6):
        peak = encode(level)
        if best is None or abs(peak - PEAK_DB) < abs(best[1] - PEAK_DB):
            best = (level, peak)
        if abs(peak - PEAK_DB) <= PEAK_TOLERANCE_DB:
            return
        level += PEAK_DB - peak
    encode(best[0])


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for serial, (name, make) in enumerate(catalogue(), start=1001):
            render(name, make, work, out_dir, serial)
    return [name + ".ogg" for name, _ in catalogue()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=audiolib.SOUNDS)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        return audiolib.check_fresh(generate, "effects")
    audiolib.print_levels(args.out, generate(args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
