#!/usr/bin/env python3
"""Writes the sample game's movie Movie/Moonrise.avi: three seconds at ten pictures a second,
160 x 120, the moon rising over the hill at dusk while the stars come out and the game's name
fades in. Every picture is drawn by code into a 256-colour palette and stored run-length encoded
(8-bit RLE bitmaps, each picture a key frame), so the file is small and every run gives the same
bytes.

Usage (from the repository root): tools/assets/make_sample_movie.py [OUT_DIR]  (default samples/game)
"""
import math
import os
import struct
import sys

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_logos import FONT  # noqa: E402

WIDTH, HEIGHT = 160, 120
FPS = 10
FRAMES = 30

# The palette: 0 black, 1..64 the sky from night to dusk, 65..96 the hills, 97..112 the moon's
# glow, 113..128 the stars and letters (brightness ramps).
PALETTE = [(0, 0, 0)] * 256
for i in range(64):
    t = i / 63
    PALETTE[1 + i] = (int(20 + 210 * t), int(16 + 120 * t), int(60 + 50 * t))
for i in range(32):
    t = i / 31
    PALETTE[65 + i] = (int(30 + 40 * t), int(40 + 60 * t), int(40 + 30 * t))
for i in range(16):
    t = i / 15
    PALETTE[97 + i] = (int(120 + 135 * t), int(110 + 130 * t), int(90 + 90 * t))
for i in range(16):
    t = i / 15
    PALETTE[113 + i] = (int(40 + 215 * t), int(40 + 210 * t), int(60 + 170 * t))


def picture(frame):
    """One picture as rows of palette indexes, top row first."""
    t = frame / (FRAMES - 1)
    moon_x, moon_y = 112, 96 - 60 * t
    rows = []
    for y in range(HEIGHT):
        row = bytearray(WIDTH)
        for x in range(WIDTH):
            top = int(86 - 10 * math.sin(x / 23.0) - 4 * math.sin(x / 7.0))
            if y >= top:
                row[x] = 65 + min(31, (y - top) // 2)
                continue
            # The sky darkens as the moon climbs; banded so the runs stay long.
            level = int((1 - t * 0.6) * 48 * (y / 90)) // 4 * 4
            row[x] = 1 + max(0, min(63, level + 8))
            d = math.hypot(x - moon_x, y - moon_y)
            if d < 9:
                row[x] = 112
            elif d < 9 + 6 * t:
                row[x] = 97 + int(8 * (1 - (d - 9) / (6 * t + 0.01)))
        rows.append(row)
    # Stars appear one by one.
    for k in range(int(24 * t)):
        sx, sy = (k * 53 + 7) % WIDTH, (k * 29 + 3) % 60
        if rows[sy][sx] < 65:
            rows[sy][sx] = 113 + min(15, 6 + (frame + k) % 10)
    # The game's name fades in over the last second.
    bright = max(0, min(15, int((frame - 19) * 1.6)))
    if bright:
        s = "ZAN QUEST"
        scale = 2
        x0 = (WIDTH - (len(s) * 6 * scale - scale)) // 2
        for n, ch in enumerate(s):
            for gy, line in enumerate(FONT[ch]):
                for gx, bit in enumerate(line):
                    if bit == '1':
                        for yy in range(scale):
                            for xx in range(scale):
                                rows[20 + gy * scale + yy][x0 + (n * 6 + gx) * scale + xx] = 113 + bright
    return rows


def rle8(rows):
    """8-bit RLE: bottom row first, runs of one colour as (count, index), 00 00 ends a row, 00 01
    the picture."""
    out = bytearray()
    for row in reversed(rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and row[x + run] == row[x] and run < 255:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += b'\x00\x00'
    out[-2:] = b'\x00\x01'
    return bytes(out)


def chunk(tag, data):
    body = tag + struct.pack('<I', len(data)) + data
    return body + (b'\x00' if len(data) % 2 else b'')


def riff_list(tag, kind, data):
    return chunk(tag, kind + data)


def movie():
    frames = [rle8(picture(f)) for f in range(FRAMES)]
    largest = max(len(f) for f in frames)
    avih = struct.pack('<IIIIIIIIII4I', 1000000 // FPS, largest * FPS, 0, 0x10, FRAMES, 0, 1, largest,
                       WIDTH, HEIGHT, 0, 0, 0, 0)
    strh = (b'vids' + b'mrle' + struct.pack('<IHHIIIIIIII', 0, 0, 0, 0, 1, FPS, 0, FRAMES, largest,
                                            0xFFFFFFFF, 0) + struct.pack('<hhhh', 0, 0, WIDTH, HEIGHT))
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    strf = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 8, 1, largest, 0, 0, 256, 0) + palette
    hdrl = riff_list(b'LIST', b'hdrl', chunk(b'avih', avih) +
                     riff_list(b'LIST', b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
    movi_data = b''
    index = b''
    for data in frames:
        index += b'00dc' + struct.pack('<III', 0x10, 4 + len(movi_data), len(data))
        movi_data += chunk(b'00dc', data)
    movi = riff_list(b'LIST', b'movi', movi_data)
    return riff_list(b'RIFF', b'AVI ', hdrl + movi + chunk(b'idx1', index))


def write_all(out):
    os.makedirs(os.path.join(out, 'Movie'), exist_ok=True)
    with open(os.path.join(out, 'Movie', 'Moonrise.avi'), 'wb') as f:
        f.write(movie())


if __name__ == '__main__':
    write_all(sys.argv[1] if len(sys.argv) > 1 else 'samples/game')
