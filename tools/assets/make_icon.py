#!/usr/bin/env python3
"""Draws the player's icon, a blue shield with a golden rim and a white Z, as 32x32 pixel art and
writes it enlarged without smoothing as zanplayer-32.png ... zanplayer-256.png (RGBA).
Usage: tools/assets/make_icon.py [OUT_DIR]   (default: packaging/icons; run from the repository root)"""
import os
import struct
import sys
import zlib

SIZE = 32
SCALES = (1, 2, 4, 8)

OUTLINE = (16, 20, 42, 255)
RIM_LIGHT = (250, 214, 110, 255)
RIM = (226, 164, 44, 255)
RIM_DARK = (168, 104, 26, 255)
FIELD_TOP = (74, 124, 232)
FIELD_BOTTOM = (28, 44, 120)
LETTER = (248, 248, 240, 255)
LETTER_SHADOW = (14, 24, 70, 255)


def half_width(y):
    """Half the shield's width on row y (pixel centres), or None outside it: straight sides down to
    the middle, then a curve to the point."""
    top, middle, bottom = 3.0, 15.0, 29.5
    if y < top or y > bottom:
        return None
    if y <= middle:
        return 12.5
    t = (y - middle) / (bottom - middle)
    return 12.5 * (1 - t * t) ** 0.5


def inside(x, y):
    w = half_width(y + 0.5)
    return w is not None and abs(x + 0.5 - 16) <= w


def near_edge(x, y, distance):
    return any(not inside(x + dx, y + dy)
               for dx in range(-distance, distance + 1) for dy in range(-distance, distance + 1))


def letter(x, y):
    """The Z: two bars and a diagonal three pixels thick."""
    if 10 <= x <= 21 and (8 <= y <= 10 or 20 <= y <= 22):
        return True
    if 11 <= y <= 19:
        # The diagonal runs from the top bar's right end to the bottom bar's left end.
        centre = 31 - y
        return abs(x - centre) <= 1.5
    return False


def draw():
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x, y):
                if near_edge(x, y, 1):
                    pixels[y][x] = OUTLINE
                elif near_edge(x, y, 2):
                    # The rim is lit from the top left.
                    pixels[y][x] = RIM_LIGHT if x + y < 26 else (RIM_DARK if x + y > 40 else RIM)
                else:
                    t = (y - 4) / 24
                    pixels[y][x] = tuple(int(a + (b - a) * t) for a, b in zip(FIELD_TOP, FIELD_BOTTOM)) + (255,)
    for y in range(SIZE):
        for x in range(SIZE):
            if letter(x, y):
                if inside(x + 1, y + 1) and not letter(x + 1, y + 1):
                    pixels[y + 1][x + 1] = LETTER_SHADOW
    for y in range(SIZE):
        for x in range(SIZE):
            if letter(x, y):
                pixels[y][x] = LETTER
    return pixels


def write_png(path, pixels, scale):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    size = SIZE * scale
    rows = []
    for y in range(size):
        row = bytearray(b'\0')
        for x in range(size):
            row += bytes(pixels[y // scale][x // scale])
        rows.append(bytes(row))
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join('packaging', 'icons')
    os.makedirs(out, exist_ok=True)
    pixels = draw()
    for scale in SCALES:
        write_png(os.path.join(out, 'zanplayer-%d.png' % (SIZE * scale)), pixels, scale)


if __name__ == '__main__':
    main()
