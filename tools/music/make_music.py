#!/usr/bin/env python3
"""Composes the game's three background tracks and renders them to OGG.

Each track is written as a General MIDI file by this script (chord
progressions, a melody built from short motifs over them, bass, accompaniment
and soft drums), rendered with FluidSynth and the Fluid (R3) GM sound font,
cut with SoX to the track's exact length with a fade at its end, normalised
to a level well below the sound effects, and encoded with oggenc.

    tools/music/make_music.py             writes assets/sounds/music*.ogg
    tools/music/make_music.py --out DIR   writes them to DIR instead
    tools/music/make_music.py --midi DIR  also keeps the MIDI files there
    tools/music/make_music.py --check     regenerates into a temporary folder
                                          and compares with the committed files

The composition is deterministic: every choice comes from a generator seeded
per track.
"""

import argparse
import os
import random
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "sounds"))
import audiolib  # noqa: E402
import midi  # noqa: E402

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RMS_DB = -24.0  # average level; the effects peak at -3 dBFS and the music sits well below
PEAK_DB = -6.0
FADE_SECONDS = 4.0
FINAL_CHORD_SECONDS = 5.0  # the closing chord starts this long before the end
QUALITY = 2

MAJOR = [0, 2, 4, 5, 7, 9, 11]
CHORD_CENTRE = 6  # middle of the accompaniment's chords, in degrees above the tonic an octave down
MELODY, COUNTER, CHORDS, BASS, PAD, DRUMS = 0, 1, 2, 3, 4, 9

# Rhythm cells for one bar of melody: (onset, length) in beats.
CELLS = {
    4: [
        [(0, 1), (1, 1), (2, 1), (3, 1)],
        [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)],
        [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2)],
        [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)],
        [(0, 2), (2, 1), (3, 1)],
        [(0, 1), (1, 1), (2, 2)],
    ],
    3: [
        [(0, 1), (1, 1), (2, 1)],
        [(0, 2), (2, 1)],
        [(0, 1.5), (1.5, 0.5), (2, 1)],
        [(0, 0.5), (0.5, 0.5), (1, 1), (2, 1)],
        [(0, 1), (1, 2)],
    ],
}


# Melodic shapes for one cell, as scale steps from note to note.
CONTOURS = [[1, 1, 1, -1], [-1, -1, -1, 1], [1, 1, -1, -1], [-1, -1, 1, 1], [3, -1, -1, -1], [-3, 1, 1, 1],
            [2, 2, -1, -1], [-2, -2, 1, 1], [2, -1, 2, -1], [-2, 1, -2, 1], [4, -1, -1, -2]]


class Song:
    def __init__(self, ident, seconds, seed, key, beats, instruments, sections, form, accompaniment, lift=0):
        self.ident = ident
        self.seconds = seconds
        self.seed = seed
        self.key = key  # MIDI pitch of the tonic, melody register
        self.beats = beats  # beats per bar
        self.instruments = instruments  # channel -> (GM program, volume, pan, reverb)
        self.sections = sections  # letter -> chord degrees, one per bar (0 is I, 4 is V ...)
        self.form = form  # (letter, melody channel or None, counter line, drum level, pad)
        self.accompaniment = accompaniment
        self.lift = lift  # semitones the tune sits above the key's register


def part(letter, melody=MELODY, counter=False, drums=1, pad=False):
    return (letter, melody, counter, drums, pad)


SONGS = [
    # Bright and strolling: marimba tune over nylon guitar arpeggios.
    Song("music", 162.0, 1101, 65, 4,
         {MELODY: (12, 100, 64, 50), COUNTER: (73, 70, 50, 60), CHORDS: (24, 90, 78, 50),
          BASS: (32, 100, 64, 30), PAD: (49, 55, 64, 70), DRUMS: (0, 70, 64, 40)},
         {"I": [0, 3, 0, 4], "A": [0, 4, 5, 3, 0, 4, 3, 4], "B": [3, 4, 2, 5, 1, 4, 0, 0],
          "C": [5, 3, 0, 4, 5, 3, 1, 4], "O": [3, 4]},
         [part("I", None, drums=0), part("A"), part("A", counter=True, drums=2), part("B", drums=2, pad=True),
          part("A", drums=2), part("C", COUNTER, drums=0, pad=True), part("B", drums=2, pad=True),
          part("A", counter=True, drums=2), part("O", None, drums=1, pad=True)],
         "arp"),
    # A gentle waltz: flute over piano, plucked strings in the bass.
    Song("music2", 155.0, 2202, 67, 3,
         {MELODY: (73, 95, 60, 60), COUNTER: (71, 70, 70, 60), CHORDS: (0, 85, 70, 50),
          BASS: (45, 100, 56, 40), PAD: (48, 50, 64, 70), DRUMS: (0, 55, 64, 40)},
         {"I": [0, 3, 4, 0], "A": [0, 5, 3, 4, 0, 5, 1, 4], "B": [3, 0, 1, 4, 3, 0, 4, 0],
          "C": [5, 2, 3, 0, 1, 4, 0, 4], "O": [3, 4]},
         [part("I", None, drums=0), part("A"), part("A", counter=True), part("B", pad=True), part("A", drums=2),
          part("C", COUNTER, drums=0, pad=True), part("C", drums=1, pad=True), part("B", drums=2, pad=True),
          part("A", counter=True, drums=2), part("A", drums=1), part("O", None, drums=0, pad=True)],
         "waltz"),
    # Light and bouncy: celesta and recorder over electric piano.
    Song("music3", 157.0, 3303, 62, 4,
         {MELODY: (8, 127, 70, 55), COUNTER: (74, 75, 54, 60), CHORDS: (4, 62, 64, 50),
          BASS: (33, 90, 64, 30), PAD: (89, 45, 64, 70), DRUMS: (0, 70, 64, 40)},
         {"I": [0, 5, 3, 4], "A": [0, 2, 3, 4, 0, 2, 3, 4], "B": [5, 4, 3, 4, 5, 4, 1, 4],
          "C": [3, 3, 0, 0, 3, 3, 4, 4], "O": [3, 4]},
         [part("I", None, drums=1), part("A"), part("B", drums=2), part("A", counter=True, drums=2),
          part("C", COUNTER, drums=0, pad=True), part("C", drums=1, pad=True), part("B", counter=True, drums=2, pad=True),
          part("A", drums=2, pad=True), part("O", None, drums=1, pad=True)],
         "comp", lift=12),
]


def pitch(key, degree):
    """MIDI pitch of a diatonic degree counted from the tonic (7 = octave up)."""
    return key + 12 * (degree // 7) + MAJOR[degree % 7]


def chord_tones(chord):
    return {chord % 7, (chord + 2) % 7, (chord + 4) % 7}


def nearest_chord_tone(degree, chord, direction):
    """The chord tone closest to `degree`, ties broken toward `direction`."""
    tones = chord_tones(chord)
    for distance in range(0, 4):
        for sign in ((1, -1) if direction >= 0 else (-1, 1)):
            if (degree + sign * distance) % 7 in tones:
                return degree + sign * distance
    return degree


def voicing(chord, centre, size=3):
    """A close chord (degrees) whose middle is nearest to `centre`."""
    best = None
    for root in range(centre - 9, centre + 3):
        if root % 7 not in chord_tones(chord):
            continue
        notes = [root]
        while len(notes) < size:
            nxt = notes[-1] + 1
            while nxt % 7 not in chord_tones(chord):
                nxt += 1
            notes.append(nxt)
        score = abs(sum(notes) / len(notes) - centre)
        if best is None or score < best[0]:
            best = (score, notes)
    return best[1]


class Composer:
    def __init__(self, song):
        self.song = song
        self.rng = random.Random(song.seed)
        self.beat = midi.TICKS
        self.bar = song.beats * midi.TICKS
        self.tracks = {ch: midi.Track() for ch in song.instruments}
        self.motifs = {}
        self.low, self.high = 2, 11  # melody range in degrees: the third up to the fifth an octave above
        self.current = 7
        self.guide = 7

    def velocity(self, base, spread=6):
        return base + self.rng.randint(-spread, spread)

    def tune(self, channel, degree):
        """Pitch of a tune note; the lead instrument may sit higher than the key."""
        return pitch(self.song.key + (self.song.lift if channel == MELODY else 0), degree)

    def motif(self, letter):
        """Two bars of rhythm and melodic steps, made once per section letter
        so that each return of a section is recognisable."""
        if letter not in self.motifs:
            cells = [self.rng.choice(CELLS[self.song.beats]) for _ in range(2)]
            steps = []
            for cell in cells:
                shape = self.rng.choice(CONTOURS)
                steps.append([shape[k % len(shape)] for k in range(len(cell))])
            self.motifs[letter] = list(zip(cells, steps))
        return self.motifs[letter]

    def melody_bar(self, channel, start, index, chord, letter, next_chord):
        beats = self.song.beats
        track = self.tracks[channel]
        motif = self.motif(letter)
        if index in (3, 7):
            # Phrase ends: a held chord tone, then (half-way) a pickup note.
            target = nearest_chord_tone(self.current, chord, -1 if self.current > 7 else 1)
            held = beats if index == 7 else beats - 1
            track.note(start, int(held * self.beat * 0.95), channel, self.tune(channel, target), self.velocity(84))
            self.current = target
            if index == 3:
                pick = nearest_chord_tone(target + 1, next_chord, 1)
                track.note(start + held * self.beat, int(self.beat * 0.9), channel, self.tune(channel, pick),
                           self.velocity(72))
                self.current = pick
            return
        cell, steps = motif[index % 2]
        if index == 4:
            self.current = min(self.current + 2, self.high - 2)  # second half of the phrase climbs
        turn = 1  # at the edge of the range the rest of the cell turns around
        for (onset, length), step in zip(cell, steps):
            step *= turn
            target = self.current + step
            if not self.low <= target <= self.high:
                turn, step = -turn, -step
                target = self.current + step
            strong = onset == 0 or (beats == 4 and onset == 2) or length >= 1.5
            if strong:
                target = nearest_chord_tone(target, chord, step)
                if not self.low <= target <= self.high:
                    target = nearest_chord_tone(target - step, chord, -step)
            self.current = target
            accent = 88 if onset == 0 else 76
            track.note(start + onset * self.beat, int(length * self.beat * 0.92), channel,
                       self.tune(channel, self.current), self.velocity(accent))

    def counter_bar(self, start, chord):
        """A slow guide-tone line under the tune: one chord tone a bar,
        moving as little as possible."""
        self.guide = nearest_chord_tone(self.guide, chord, -1)
        if self.guide < 2:
            self.guide = nearest_chord_tone(self.guide + 2, chord, 1)
        elif self.guide > 7:
            self.guide = nearest_chord_tone(self.guide - 2, chord, -1)
        self.tracks[COUNTER].note(start, int(self.bar * 0.97), COUNTER, pitch(self.song.key - 12, self.guide),
                                  self.velocity(62, 4))

    def chords_bar(self, start, chord):
        key = self.song.key - 12
        track = self.tracks[CHORDS]
        style = self.song.accompaniment
        if style == "arp":
            root = chord if chord < 4 else chord - 7  # keep the arpeggio under the tune
            tones = [root, root + 4, root + 7, root + 9]
            order = [0, 1, 2, 3, 2, 1, 2, 1][: self.song.beats * 2]
            for k, which in enumerate(order):
                track.note(start + k * self.beat // 2, int(self.beat * 0.9), CHORDS, pitch(key, tones[which]),
                           self.velocity(62 if k % 2 == 0 else 54))
        elif style == "waltz":
            for beat in (1, 2):
                for degree in voicing(chord, CHORD_CENTRE):
                    track.note(start + beat * self.beat, int(self.beat * 0.7), CHORDS, pitch(key, degree),
                               self.velocity(56 if beat == 1 else 48, 4))
        else:  # comp: a long chord and an off-beat push
            for onset, length, vel in ((0, 2.4, 60), (2.5, 1.4, 52)):
                for degree in voicing(chord, CHORD_CENTRE, 4):
                    track.note(start + int(onset * self.beat), int(length * self.beat), CHORDS, pitch(key, degree),
                               self.velocity(vel, 4))

    def bass_bar(self, start, chord, previous, next_chord):
        key = self.song.key - 24
        track = self.tracks[BASS]
        root = chord if chord < 4 else chord - 7
        if self.song.beats == 3:
            note = root + 4 if chord == previous else root
            track.note(start, int(self.beat * 1.8), BASS, pitch(key, note), self.velocity(80))
            return
        nxt = next_chord if next_chord < 4 else next_chord - 7
        approach = nxt + (1 if nxt < root else -1) if nxt != root else root + 4
        for onset, length, note, vel in ((0, 1.6, root, 84), (2, 0.9, root + 4, 72), (3, 0.9, approach, 68)):
            track.note(start + onset * self.beat, int(length * self.beat), BASS, pitch(key, note), self.velocity(vel))

    def pad_bar(self, start, chord):
        for degree in voicing(chord, 4):
            self.tracks[PAD].note(start, int(self.bar * 0.98), PAD, pitch(self.song.key - 12, degree), 48)

    def drums_bar(self, start, level, first_of_section):
        if level == 0:
            return
        track = self.tracks[DRUMS]
        beats = self.song.beats
        hit = lambda beat, note, vel: track.note(start + int(beat * self.beat), self.beat // 4, DRUMS, note,
                                                 self.velocity(vel, 4))
        hit(0, 36, 58)
        if level == 1:
            for beat in range(beats):
                hit(beat, 42, 30)
            return
        if first_of_section:
            hit(0, 49, 42)
        if beats == 4:
            hit(2, 36, 50)
            for beat in (1, 3):
                hit(beat, 37, 40)
        else:
            for beat in (1, 2):
                hit(beat, 54, 30)
        for half in range(beats * 2):
            hit(half / 2, 42, 30 if half % 2 == 0 else 20)

    def compose(self):
        song = self.song
        bars = [(letter, i, chord, entry) for entry in song.form for letter in [entry[0]]
                for i, chord in enumerate(song.sections[letter])]
        seconds_per_beat = (song.seconds - FINAL_CHORD_SECONDS) / (len(bars) * song.beats)
        conductor = midi.Track()
        conductor.name(song.ident)
        conductor.tempo(0, 60.0 / seconds_per_beat)
        conductor.time_signature(0, song.beats)
        for channel, (program, volume, pan, reverb) in song.instruments.items():
            if channel != DRUMS:
                self.tracks[channel].program(0, channel, program)
            for controller, value in ((7, volume), (10, pan), (91, reverb), (93, 20)):
                self.tracks[channel].control(0, channel, controller, value)
        previous = None
        for n, (letter, index, chord, entry) in enumerate(bars):
            _, melody_channel, counter, drums, pad = entry
            start = n * self.bar
            next_chord = bars[n + 1][2] if n + 1 < len(bars) else 0
            if melody_channel is not None:
                self.melody_bar(melody_channel, start, index, chord, letter, next_chord)
            if counter:
                self.counter_bar(start, chord)
            if pad:
                self.pad_bar(start, chord)
            self.chords_bar(start, chord)
            self.bass_bar(start, chord, previous, next_chord)
            self.drums_bar(start, drums, index == 0)
            previous = chord
        self.final_chord(len(bars) * self.bar, seconds_per_beat)
        end = len(bars) * self.bar + int((FINAL_CHORD_SECONDS + 1.0) / seconds_per_beat * self.beat)
        ordered = [conductor] + [self.tracks[ch] for ch in sorted(self.tracks)]
        for track in ordered:
            track.finish(end)
        return ordered

    def final_chord(self, start, seconds_per_beat):
        length = int(FINAL_CHORD_SECONDS / seconds_per_beat * self.beat)
        key = self.song.key
        self.tracks[MELODY].note(start, length, MELODY, self.tune(MELODY, 7), 80)
        for degree in voicing(0, CHORD_CENTRE, 4):
            self.tracks[CHORDS].note(start, length, CHORDS, pitch(key - 12, degree), 60)
        for degree in voicing(0, 4):
            self.tracks[PAD].note(start, length, PAD, pitch(key - 12, degree), 50)
        self.tracks[BASS].note(start, length, BASS, pitch(key - 24, 0), 80)
        self.tracks[DRUMS].note(start, self.beat, DRUMS, 49, 40)


def render(song, work, out_dir, midi_dir, serial):
    mid = os.path.join(work, song.ident + ".mid")
    midi.write(mid, Composer(song).compose())
    if midi_dir:
        shutil.copy(mid, os.path.join(midi_dir, song.ident + ".mid"))
    raw = os.path.join(work, song.ident + "_raw.wav")
    audiolib.run(["fluidsynth", "-ni", "-q", "-o", "audio.file.format=float", "-F", raw, "-r",
                  str(audiolib.RATE), SOUND_FONT, mid])
    final = os.path.join(work, song.ident + ".wav")
    length = song.seconds
    shaped = os.path.join(work, song.ident + "_shaped.wav")
    audiolib.sox([raw], shaped, ["pad", 0, 2, "trim", 0, length, "fade", "h", 0, length, FADE_SECONDS], channels=2)
    # The three tracks share one average level (their peaks differ with the
    # instruments), never peaking above PEAK_DB.
    _, peak, rms = audiolib.stats(shaped)
    gain = min(RMS_DB - rms, PEAK_DB - peak)
    audiolib.sox([shaped], final, ["gain", "%.2f" % gain], channels=2, float_out=False)
    audiolib.encode_ogg(final, os.path.join(out_dir, song.ident + ".ogg"), QUALITY, serial)


def generate(out_dir, midi_dir=None):
    if not os.path.isfile(SOUND_FONT):
        raise SystemExit("%s is missing; scripts/deps installs fluid-soundfont-gm" % SOUND_FONT)
    os.makedirs(out_dir, exist_ok=True)
    if midi_dir:
        os.makedirs(midi_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for serial, song in enumerate(SONGS, start=2001):
            render(song, work, out_dir, midi_dir, serial)
    return [song.ident + ".ogg" for song in SONGS]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=audiolib.SOUNDS)
    parser.add_argument("--midi")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        return audiolib.check_fresh(generate, "tracks")
    audiolib.print_levels(args.out, generate(args.out, args.midi))
    return 0


if __name__ == "__main__":
    sys.exit(main())
