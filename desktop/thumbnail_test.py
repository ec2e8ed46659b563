#!/usr/bin/env python3
"""thumbnail_test.py ENTRY TYPES GEN2D MAKESAMPLES TARVO

Runs the thumbnailer ENTRY's Exec line as a file manager does (its %s, %i
and %o filled in, run without a shell) on the samples and on a drawing of
thousands of everyday objects, and checks each PNG: its size, that it is
drawn in well under a second, and that its lines keep their ink at 128 and
256 pixels. TYPES is the types file whose types the entry must name."""
import configparser
import os
import re
import shlex
import struct
import subprocess
import sys
import tempfile
import time
import zlib

entry, types, gen2d, makesamples, tarvo = sys.argv[1:6]
failures = []


def fail(message):
    failures.append(message)
    print("FAILED:", message)


def readpng(path):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA or RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 4 if colour == 6 else 3
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        previous = line
    return width, height, rows


def ink(pixel):
    """How far a pixel, laid on white, is from white: 0 to 255."""
    r, g, b, a = pixel
    return max(255 - (255 * (255 - a) + c * a) // 255 for c in (r, g, b))


config = configparser.ConfigParser(interpolation=None)
config.optionxform = str
config.read(entry)
section = config["Thumbnailer Entry"]
if not os.access(section["TryExec"], os.X_OK):
    fail(f"TryExec {section['TryExec']} is not a program")
named = set(filter(None, section["MimeType"].split(";")))
declared = set(re.findall(r'<mime-type type="([^"]+)"', open(types).read()))
if named != {"application/x-tarvo-drawing", "application/x-tarvo-shade"} or not named <= declared:
    fail(f"the entry names the types {sorted(named)}")
command = shlex.split(section["Exec"])


def thumbnail(size, path, output):
    """Runs the Exec line; its exit status and the seconds it took."""
    fields = {"%s": str(size), "%i": path, "%o": output, "%u": "file://" + path, "%%": "%"}
    argv = [fields.get(word, word) for word in command]
    start = time.monotonic()
    status = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    return status, time.monotonic() - start


with tempfile.TemporaryDirectory() as scratch:
    os.chdir(scratch)
    subprocess.run([makesamples, "."], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([gen2d, "5000", "plan.2d", "42", "realistic"], check=True, stdout=subprocess.DEVNULL)
    os.symlink("sample.2d", "no extension")
    # Each case: the file, and the least number of strongly inked pixels
    # (at least half black on white) per pixel of the thumbnail's size. The
    # sample drawing's few lines, drawn at the width that they have in
    # tarvosvg's own picture, fade to a grey haze: 2 such pixels at 128,
    # 33 at 256. The shade file's polygons are filled; the large drawing
    # is there for the time its thumbnail takes: its picture's frame holds
    # its turned texts of up to 1000 units, which the thumbnail hides, so
    # its lines fill a smaller part of it.
    cases = [("sample.2d", 1), ("sample.shd", 5), ("plan.2d", 0.5), ("no extension", 1)]
    for name, least in cases:
        path = os.path.join(scratch, name)
        for size in (128, 256):
            output = os.path.join(scratch, f"{name}-{size}.png")
            status, seconds = thumbnail(size, path, output)
            if status.returncode == 0 and seconds > 0.8:
                # Once more, in case a busy machine held it up.
                status, seconds = thumbnail(size, path, output)
            if status.returncode != 0:
                fail(f"{name} at {size}: exit status {status.returncode}: {status.stderr.decode()}")
                continue
            if seconds > 0.8:
                fail(f"{name} at {size}: {seconds:.2f} seconds")
            width, height, rows = readpng(output)
            if max(width, height) != size or min(width, height) < 1:
                fail(f"{name} at {size}: {width} x {height} pixels")
            strong = sum(1 for row in rows for pixel in row if ink(pixel) >= 128)
            if strong < least * size:
                fail(f"{name} at {size}: {strong} strongly inked pixels, fewer than {least * size}")
            print(f"{name} at {size}: {width} x {height}, {seconds:.3f} s, {strong} strongly inked pixels")
    # A file that is not a drawing gives no thumbnail and no output.
    open("broken.2d", "wb").write(b"not a drawing")
    status, _ = thumbnail(128, os.path.join(scratch, "broken.2d"), os.path.join(scratch, "broken.png"))
    if status.returncode == 0 or os.path.exists("broken.png"):
        fail(f"broken.2d: exit status {status.returncode}, a PNG left: {os.path.exists('broken.png')}")

sys.exit(1 if failures else 0)
