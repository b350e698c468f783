"""Shared helpers for the sound and music generators.

Every external program is started with an argument list (never through a
shell), so no file name or value can change what a command does. SoX runs in
repeatable mode (-R): its noise and dither generators start from a fixed seed,
so the same script gives the same samples on every run.
"""

import array
import os
import re
import subprocess
import sys
import tempfile

RATE = 44100
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(REPO, "assets")
SOUNDS = os.path.join(ASSETS, "sounds")


def _call(args):
    """Runs one program; stops the whole generation if it is missing or fails."""
    try:
        result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except FileNotFoundError:
        sys.stderr.write("%s is not installed; scripts/deps installs it\n" % args[0])
        raise SystemExit(1)
    if result.returncode != 0:
        sys.stderr.write("command failed: %s\n%s" % (" ".join(args), result.stderr.decode(errors="replace")))
        raise SystemExit(1)
    return result


def run(args):
    """Runs one program and returns what it wrote to its output."""
    return _call(args).stdout


def run_for_report(args):
    """Runs a program that reports on its error stream (SoX's stats)."""
    return _call(args).stderr.decode(errors="replace")


def sox(inputs, output, effects, channels=1, float_out=True):
    """One SoX pass: inputs (file names, or None for silence to synthesise
    into), an output file and a chain of effect arguments."""
    args = ["sox", "-R", "-V1"]
    if len(inputs) > 1:
        args.append("-m")
    for name in inputs:
        if name is None:
            args += ["-n", "-r", str(RATE), "-c", str(channels)]
        else:
            args += ["-v", "1", name]
    args += ["-r", str(RATE), "-c", str(channels)]
    args += ["-e", "floating-point", "-b", "32"] if float_out else ["-e", "signed-integer", "-b", "16"]
    args.append(output)
    args += [str(e) for e in effects]
    run(args)


def encode_ogg(wav, ogg, quality, serial):
    """Encodes with a fixed stream serial number so that re-encoding the same
    samples gives the same file."""
    run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", ogg, wav])


def decode(path):
    """Decoded samples of any file SoX reads, as floats in -1..1, plus the
    channel count."""
    channels = int(run(["soxi", "-c", path]).decode().strip())
    raw = run(["sox", "-V1", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"])
    samples = array.array("f")
    samples.frombytes(raw)
    if sys.byteorder != "little":
        samples.byteswap()
    return samples, channels


def stats(path):
    """(seconds, peak dBFS, RMS dBFS) of a sound file, over all channels."""
    values = {}
    for line in run_for_report(["sox", path, "-n", "stats"]).splitlines():
        # "Pk lev dB  -8.00  -8.00  -8.51": the first number is over all channels.
        found = re.match(r"^([A-Za-z][A-Za-z .]*?)\s+(-?[0-9.]+|-?inf)", line)
        if found:
            values[found.group(1)] = found.group(2)
    try:
        return float(values["Length s"]), float(values["Pk lev dB"]), float(values["RMS lev dB"])
    except KeyError:
        sys.stderr.write("%s: sox could not measure it\n" % path)
        raise SystemExit(1)


def same_content(a, b, tolerance=2e-3):
    """True when two files decode to the same samples (within the rounding an
    encoder may add); the encoded bytes may differ."""
    sa, ca = decode(a)
    sb, cb = decode(b)
    if ca != cb or abs(len(sa) - len(sb)) > 4096 * ca:
        return False
    n = min(len(sa), len(sb))
    worst = 0.0
    for i in range(0, n, 7):
        d = abs(sa[i] - sb[i])
        if d > worst:
            worst = d
    return worst <= tolerance


def check_against(generated_dir, committed_dir, names):
    """Compares a fresh generation with the committed files; returns the
    names that differ."""
    bad = []
    for name in names:
        committed = os.path.join(committed_dir, name)
        fresh = os.path.join(generated_dir, name)
        if not os.path.exists(committed) or not same_content(fresh, committed):
            bad.append(name)
    return bad


def check_fresh(generate, what):
    """Regenerates into a temporary folder with `generate(folder)` (which
    returns the file names it wrote) and compares with the committed sounds.
    Returns the exit status."""
    with tempfile.TemporaryDirectory() as fresh:
        names = generate(fresh)
        bad = check_against(fresh, SOUNDS, names)
    if bad:
        print("differ from a fresh generation: " + ", ".join(bad))
        return 1
    print("all %d %s match a fresh generation" % (len(names), what))
    return 0


def print_levels(folder, names):
    """One line per file: its length, peak and average level."""
    for name in names:
        seconds, peak, rms = stats(os.path.join(folder, name))
        print("%-22s %7.2f s  peak %6.2f dBFS  rms %6.2f dBFS" % (name, seconds, peak, rms))
