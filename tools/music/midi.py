"""A small Standard MIDI File writer (format 1), standard library only."""

import struct

TICKS = 480  # ticks per quarter note


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    """Events of one track, kept as (tick, order, bytes); at equal ticks,
    controllers come first, then note-offs, then note-ons."""

    def __init__(self):
        self.events = []
        self.end = 0

    def _add(self, tick, order, data):
        tick = int(round(tick))
        self.events.append((tick, order, len(self.events), data))
        self.end = max(self.end, tick)

    def tempo(self, tick, bpm):
        micros = int(round(60_000_000 / bpm))
        self._add(tick, 0, b"\xff\x51\x03" + micros.to_bytes(3, "big"))

    def time_signature(self, tick, beats):
        self._add(tick, 0, bytes([0xFF, 0x58, 0x04, beats, 2, 24, 8]))

    def name(self, text):
        raw = text.encode("ascii")
        self._add(0, 0, b"\xff\x03" + _varlen(len(raw)) + raw)

    def program(self, tick, channel, program):
        self._add(tick, 0, bytes([0xC0 | channel, program]))

    def control(self, tick, channel, controller, value):
        self._add(tick, 0, bytes([0xB0 | channel, controller, value]))

    def note(self, tick, length, channel, pitch, velocity):
        if not 0 <= pitch <= 127 or length <= 0:
            return
        velocity = max(1, min(127, int(velocity)))
        self._add(tick, 2, bytes([0x90 | channel, pitch, velocity]))
        self._add(tick + length, 1, bytes([0x80 | channel, pitch, 0]))

    def finish(self, tick):
        self.end = max(self.end, int(round(tick)))

    def encode(self):
        body = bytearray()
        last = 0
        for tick, _, _, data in sorted(self.events):
            body += _varlen(tick - last) + data
            last = tick
        body += _varlen(self.end - last) + b"\xff\x2f\x00"
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def write(path, tracks):
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS))
        for track in tracks:
            out.write(track.encode())
