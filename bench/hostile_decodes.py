#!/usr/bin/env python3
"""Writes asset folders whose art or sound effects are small files that decode to a great deal, to see what the game
makes of them (bench/README.md, "Art and sound effects that decode to a lot"):

    OUTDIR/effects/   ASSETS with five sound effects (EFFECTS below) made ten minutes of mono 44.1 kHz silence each:
                      Ogg Vorbis files of about 670 KB, 106 MB each once decoded for a 44.1 kHz stereo device
    OUTDIR/understated/  the same, with each file's last page claiming one second (its granule position, the count of
                      frames the stream holds, set to 44100 and the page's CRC made right), so only decoding tells
    OUTDIR/map/       ASSETS with the island map, gfx/level_select_background.png, made a PNG of 16000 x 16000
                      pixels of one colour: 745 KB, a gigabyte once decoded
    OUTDIR/embedded/  ASSETS with the backdrop of every scene, gfx/background.svg, made SVG art that embeds that
                      PNG as base64 data in an <image>: 1 MB of text, the same gigabyte for the SVG renderer

Everything else is a symbolic link into ASSETS. The sounds are made by sox and oggenc (scripts/deps installs both).

Usage: bench/hostile_decodes.py ASSETS OUTDIR
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import zlib

EFFECTS = ["win_level", "lose_level", "heal_large1", "heal_large2", "build_room"]
MAP = "level_select_background.png"
SIDE = 16000
SECONDS = 600


def linked_folder(assets, folder, changed):
    """FOLDER as ASSETS, every entry a link, except the folder `changed` (gfx, sounds), whose files are links too."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, changed))
    for entry in os.listdir(assets):
        if entry != changed:
            os.symlink(os.path.join(assets, entry), os.path.join(folder, entry))
    for entry in os.listdir(os.path.join(assets, changed)):
        os.symlink(os.path.join(assets, changed, entry), os.path.join(folder, changed, entry))


def silence(path):
    """Ten minutes of mono silence at 44.1 kHz, at oggenc's lowest quality (the smallest file)."""
    os.remove(path)
    wav = subprocess.Popen(["sox", "-V1", "-n", "-r", "44100", "-c", "1", "-b", "16", "-t", "wav", "-", "trim", "0",
                            str(SECONDS)], stdout=subprocess.PIPE)
    subprocess.run(["oggenc", "-Q", "-q", "-1", "-o", path, "-"], stdin=wav.stdout, check=True)
    wav.wait()


def ogg_crc(data):
    """The CRC of an Ogg page: polynomial 0x04c11db7, starting at 0, most significant bit first."""
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) & 0xFFFFFFFF if crc & 0x80000000 else (crc << 1) & 0xFFFFFFFF
    return crc


def understate(path, frames):
    """Sets the granule position of the file's last page to `frames`, with the page's CRC made right."""
    data = bytearray(open(path, "rb").read())
    at, last = 0, None
    while at + 27 <= len(data):
        if data[at:at + 4] != b"OggS":
            sys.exit("%s: no Ogg page at %d" % (path, at))
        segments = data[at + 26]
        size = 27 + segments + sum(data[at + 27:at + 27 + segments])
        last = (at, size)
        at += size
    at, size = last
    data[at + 6:at + 14] = struct.pack("<q", frames)
    data[at + 22:at + 26] = b"\0\0\0\0"
    data[at + 22:at + 26] = struct.pack("<I", ogg_crc(bytes(data[at:at + size])))
    with open(path, "wb") as out:
        out.write(data)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def huge_png(path):
    """SIDE x SIDE pixels of the sea's blue, 8-bit RGB, written row by row."""
    os.remove(path)
    row = b"\x00" + b"\x20\x60\xa0" * SIDE
    squeeze = zlib.compressobj(9)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 2, 0, 0, 0)))
        pending = b""
        for _ in range(SIDE):
            pending += squeeze.compress(row)
            if len(pending) > 1 << 20:
                out.write(chunk(b"IDAT", pending))
                pending = b""
        pending += squeeze.flush()
        out.write(chunk(b"IDAT", pending))
        out.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets, outdir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    effects = os.path.join(outdir, "effects")
    linked_folder(assets, effects, "sounds")
    for name in EFFECTS:
        silence(os.path.join(effects, "sounds", name + ".ogg"))
    print(effects)
    understated = os.path.join(outdir, "understated")
    linked_folder(assets, understated, "sounds")
    for name in EFFECTS:
        path = os.path.join(understated, "sounds", name + ".ogg")
        os.remove(path)
        shutil.copyfile(os.path.join(effects, "sounds", name + ".ogg"), path)
        understate(path, 44100)
    print(understated)
    pictures = os.path.join(outdir, "map")
    linked_folder(assets, pictures, "gfx")
    huge_png(os.path.join(pictures, "gfx", MAP))
    print(pictures)
    embedded = os.path.join(outdir, "embedded")
    linked_folder(assets, embedded, "gfx")
    backdrop = os.path.join(embedded, "gfx", "background.svg")
    os.remove(backdrop)
    with open(os.path.join(pictures, "gfx", MAP), "rb") as png, open(backdrop, "w") as out:
        out.write('<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="900">'
                  '<rect width="1200" height="900" fill="#2060a0"/>'
                  '<image width="1200" height="900" href="data:image/png;base64,%s"/></svg>'
                  % base64.b64encode(png.read()).decode())
    print(embedded)


if __name__ == "__main__":
    main()
