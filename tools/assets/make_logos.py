#!/usr/bin/env python3
"""Draws the three start-up logos of the player and writes them as XYZ images
(assets/resources/logo1.xyz .. logo3.xyz). Run from the repository root."""
import math
import struct
import zlib

W, H = 320, 240

# A 5x7 pixel font for the few letters the logos use.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'G': ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'Q': ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    'Z': ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    ' ': ["00000"] * 7,
}


def text(pixels, s, x0, y0, scale, index, shadow=None):
    width = len(s) * 6 * scale - scale
    if x0 is None:
        x0 = (W - width) // 2
    for layer, (dx, colour) in enumerate(((scale // 2 or 1, shadow), (0, index))):
        if colour is None:
            continue
        for n, ch in enumerate(s):
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        for yy in range(scale):
                            for xx in range(scale):
                                x = x0 + (n * 6 + gx) * scale + xx + dx
                                y = y0 + gy * scale + yy + dx
                                if 0 <= x < W and 0 <= y < H:
                                    pixels[y * W + x] = colour


def write_xyz(path, palette, pixels):
    raw = bytearray()
    for i in range(256):
        raw += bytes(palette[i] if i < len(palette) else (0, 0, 0))
    raw += bytes(pixels)
    with open(path, 'wb') as f:
        f.write(b'XYZ1' + struct.pack('<HH', W, H) + zlib.compress(bytes(raw), 9))


def logo1():
    # Night sky gradient, the name in gold with a dark shadow.
    palette = [(0, 0, 0)] + [(8 + i // 3, 10 + i // 2, 40 + i) for i in range(120)]
    gold, shadow, star = 121, 122, 123
    palette += [(255, 208, 64), (40, 20, 0), (255, 255, 255)]
    pixels = [1 + min(119, y // 2) for y in range(H) for _ in range(W)]
    for k in range(60):
        x, y = (k * 97) % W, (k * 53) % 140
        pixels[y * W + x] = star
    text(pixels, "ZAN", None, 60, 12, gold, shadow)
    text(pixels, "PLAYER", None, 160, 5, gold, shadow)
    return palette, pixels


def logo2():
    # A warm sunrise over hills and a line about what the program is.
    palette = [(0, 0, 0)] + [(255 - i, 120 + i // 2, 40 + i) for i in range(100)]
    hill, hill2, ink = 101, 102, 103
    palette += [(30, 90, 40), (20, 60, 30), (250, 250, 240)]
    pixels = [1 + min(99, y * 100 // 170) for y in range(H) for _ in range(W)]
    for x in range(W):
        top = int(170 + 18 * math.sin(x / 37.0))
        top2 = int(195 + 12 * math.sin(x / 23.0 + 1.3))
        for y in range(top, H):
            pixels[y * W + x] = hill2 if y >= top2 else hill
    text(pixels, "ROLE PLAYING", None, 50, 4, ink)
    text(pixels, "GAMES", None, 100, 6, ink)
    return palette, pixels


def logo3():
    # A round emblem: concentric rings with a star, and a closing line.
    palette = [(0, 0, 0), (12, 12, 20)]
    ring = [(40 + 20 * i, 60 + 15 * i, 140 + 10 * i) for i in range(6)]
    palette += ring
    starc, ink = 8, 9
    palette += [(255, 240, 120), (230, 230, 230)]
    pixels = [1] * (W * H)
    cx, cy = 160, 100
    for y in range(H):
        for x in range(W):
            r = math.hypot(x - cx, y - cy)
            if r < 72:
                pixels[y * W + x] = 2 + int(r) // 12 % 6
    for y in range(H):
        for x in range(W):
            a = math.atan2(y - cy, x - cx)
            r = math.hypot(x - cx, y - cy)
            limit = 22 + 22 * (0.5 + 0.5 * math.cos(5 * a))
            if r < limit:
                pixels[y * W + x] = starc
    text(pixels, "WELCOME", None, 196, 4, ink)
    return palette, pixels


if __name__ == "__main__":
  for n, make in enumerate((logo1, logo2, logo3), start=1):
    palette, pixels = make()
    write_xyz('assets/resources/logo%d.xyz' % n, palette, pixels)
