#!/usr/bin/env python3
"""Draws the sample game's media of our own: the system graphic (System/System.png), the title
picture (Title/Title.png), the title music (Music/Title.mid), the chipset (ChipSet/World.png) and
the character sheets (CharSet/Hero1.png, People1.png, Objects.png). Run from the repository root; the
files go to samples/game/."""
import math
import os
import struct
import zlib

from make_logos import FONT

OUT = 'samples/game'

DIGITS = {
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '6': ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    '7': ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    '8': ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    '9': ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def write_png(path, width, height, palette, pixels):
    """An 8-bit paletted PNG (colour type 3)."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    plte = b''.join(bytes(c) for c in palette) + bytes(3 * (256 - len(palette)))
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 3, 0, 0, 0)) +
            chunk(b'PLTE', plte) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def system_graphic():
    W, H = 160, 80
    pal = [(0, 0, 0)] * 256
    px = [0] * (W * H)

    def put(x, y, i):
        px[y * W + x] = i
    # Fixed colours.
    pal[1] = (8, 8, 24)        # background of cleared screens
    pal[2] = (250, 250, 250)   # frame light
    pal[3] = (150, 160, 190)   # frame mid
    pal[4] = (60, 64, 90)      # frame dark
    pal[5] = (16, 16, 24)      # text shadow
    pal[6] = (255, 230, 90)    # cursor light
    pal[7] = (200, 150, 30)    # cursor dark
    pal[8] = (255, 250, 200)   # arrows, marks
    pal[9] = (20, 20, 20)      # vehicle shadow
    for k in range(16):        # wallpaper gradient
        pal[16 + k] = (10 + k * 2, 20 + k * 3, 70 + k * 6)
    # Twenty text colours, eight shades each, from light at the top to darker at the bottom.
    hues = [(255, 255, 255), (150, 200, 255), (255, 170, 90), (140, 140, 140), (255, 240, 110),
            (130, 255, 140), (255, 120, 120), (200, 150, 255), (120, 240, 240), (255, 180, 220),
            (230, 230, 180), (180, 255, 200), (255, 210, 150), (170, 170, 220), (255, 255, 160),
            (160, 220, 160), (240, 140, 100), (210, 190, 255), (140, 200, 200), (250, 200, 200)]
    for n, (r, g, b) in enumerate(hues):
        for s in range(8):
            f = 1.0 - s * 0.06
            pal[32 + n * 8 + s] = (int(r * f), int(g * f), int(b * f))
    # Wallpaper (0, 0) 32x32.
    for y in range(32):
        for x in range(32):
            put(x, y, 16 + min(15, (y * 16) // 32))
    # Frame (32, 0) 32x32: a bevelled border two pixels wide; the inside stays transparent.
    for y in range(32):
        for x in range(32):
            edge = min(x, y, 31 - x, 31 - y)
            if edge == 0:
                put(32 + x, y, 2 if (x < 31 and y < 31) else 4)
            elif edge == 1:
                put(32 + x, y, 3)
    # Arrows at (40, 8) and (40, 16), 16x8 each.
    for row in range(5):
        for x in range(8 - row - 1, 8 + row + 1):
            put(40 + x, 8 + 1 + row, 8)       # pointing up
            put(40 + x, 16 + 6 - row, 8)      # pointing down
    # Cursor blink frames (64, 0) and (96, 0): a golden outline, the second one paler.
    for frame, base in enumerate((64, 96)):
        for y in range(32):
            for x in range(32):
                edge = min(x, y, 31 - x, 31 - y)
                if edge == 0:
                    put(base + x, y, 6 if frame == 0 else 7)
                elif edge == 1 and frame == 0:
                    put(base + x, y, 7)
    # Marks (128, 0): 4x4 cells of 8x8, a diamond that grows with the column (animation frame).
    for row in range(4):
        for col in range(4):
            size = 1 + col
            for y in range(8):
                for x in range(8):
                    if abs(x - 3.5) + abs(y - 3.5) <= size + (row % 2):
                        put(128 + col * 8 + x, row * 8 + y, 8)
    put(0, 32, 1)    # background colour
    put(16, 32, 5)   # shadow colour
    # Timer digits 0-9 at (32 + 8n, 32) and the colon at (112, 32), 8x16 each.
    for n in range(10):
        glyph = DIGITS[str(n)]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == '1':
                    for yy in range(2):
                        put(32 + 8 * n + 1 + gx, 33 + gy * 2 + yy, 2)
    for y in (37, 38, 43, 44):
        for x in (115, 116):
            put(x, 32 + (y - 32), 2)
    # Vehicle shadow: two soft ellipses at (128, 32) and (144, 32).
    for layer, base in enumerate((128, 144)):
        for y in range(16):
            for x in range(16):
                if ((x - 7.5) / (7 - layer * 2)) ** 2 + ((y - 11) / (3 - layer)) ** 2 <= 1:
                    put(base + x, 32 + y, 9)
    # Text colour textures at (16 * (n mod 10), 48 + 16 * (n div 10)).
    for n in range(20):
        x0, y0 = 16 * (n % 10), 48 + 16 * (n // 10)
        for y in range(16):
            for x in range(16):
                put(x0 + x, y0 + y, 32 + n * 8 + min(7, y // 2))
    write_png(os.path.join(OUT, 'System', 'System.png'), W, H, pal, px)


def title_picture():
    W, H = 320, 240
    pal = [(0, 0, 0)] * 256
    for k in range(64):   # evening sky
        pal[1 + k] = (30 + k * 3, 20 + k, 80 + k)
    pal[70] = (40, 60, 50)
    pal[71] = (25, 40, 35)
    pal[72] = (255, 236, 170)
    pal[73] = (60, 30, 10)
    pal[74] = (255, 255, 255)
    px = [1 + min(63, y * 64 // 180) for y in range(H) for _ in range(W)]
    for x in range(W):      # mountains and a nearer ridge
        top = int(150 - 40 * abs(math.sin(x / 53.0)) - 10 * math.sin(x / 17.0))
        near = int(190 + 10 * math.sin(x / 29.0 + 2))
        for y in range(top, H):
            px[y * W + x] = 71 if y >= near else 70
    for k in range(40):     # stars
        px[((k * 37) % 90) * W + (k * 113) % W] = 74
    def text(s, y0, scale, index, shadow):
        width = len(s) * 6 * scale - scale
        x0 = (W - width) // 2
        for colour, d in ((shadow, scale // 2 or 1), (index, 0)):
            for n, ch in enumerate(s):
                for gy, row in enumerate(FONT[ch]):
                    for gx, bit in enumerate(row):
                        if bit == '1':
                            for yy in range(scale):
                                for xx in range(scale):
                                    x, y = x0 + (n * 6 + gx) * scale + xx + d, y0 + gy * scale + yy + d
                                    if 0 <= x < W and 0 <= y < H:
                                        px[y * W + x] = colour
    text("ZAN QUEST", 40, 5, 72, 73)
    write_png(os.path.join(OUT, 'Title', 'Title.png'), W, H, pal, px)


def title_music():
    """A short looping tune on a soft lead over held chords (format 0, 96 ticks per quarter)."""
    ev = bytearray()
    def delta(t):
        out = [t & 0x7F]
        t >>= 7
        while t:
            out.insert(0, 0x80 | (t & 0x7F))
            t >>= 7
        return bytes(out)
    ev += delta(0) + bytes([0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0])   # 100 beats a minute
    ev += delta(0) + bytes([0xC0, 73]) + delta(0) + bytes([0xC1, 89])  # flute, pad
    melody = [72, 74, 76, 79, 77, 76, 74, 72, 74, 76, 72, 69, 71, 72]
    chords = [(60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62)]
    pending = 0
    for bar, chord in enumerate(chords):
        for note in chord:
            ev += delta(pending) + bytes([0x91, note, 60])
            pending = 0
        for step in range(4):
            note = melody[(bar * 4 + step) % len(melody)]
            ev += delta(pending) + bytes([0x90, note, 90])
            ev += delta(90) + bytes([0x80, note, 0])
            pending = 6
        for note in chord:
            ev += delta(pending) + bytes([0x81, note, 0])
            pending = 0
    ev += delta(0) + bytes([0xFF, 0x2F, 0x00])
    data = b'MThd' + struct.pack('>IHHH', 6, 0, 1, 96) + b'MTrk' + struct.pack('>I', len(ev)) + bytes(ev)
    os.makedirs(os.path.join(OUT, 'Music'), exist_ok=True)
    with open(os.path.join(OUT, 'Music', 'Title.mid'), 'wb') as f:
        f.write(data)


def chipset():
    """A 480 x 256 chipset: water and terrain blocks on the left, 144 plain lower tiles in earth and
    grass shades with a darker rim, and the upper-layer tiles left transparent."""
    W, H = 480, 256
    pal = [(0, 0, 0), (40, 88, 200), (64, 120, 224), (56, 144, 64), (72, 168, 80), (120, 96, 56),
           (152, 124, 80), (96, 96, 104), (136, 136, 144), (32, 104, 48), (100, 76, 40)]
    px = [0] * (W * H)
    for y in range(H):
        for x in range(W):
            if x >= 384 or (x >= 288 and y >= 128):
                continue  # upper-layer tiles: transparent
            rim = x % 16 in (0, 15) or y % 16 in (0, 15)
            if x < 48:  # water
                px[y * W + x] = 1 if rim or (x + y) % 7 == 0 else 2
            elif x < 192:  # animated and terrain blocks: grass
                px[y * W + x] = 9 if rim else 3
            else:
                k = ((x - 192) // 16) % 6 + (y // 16) * 6
                base = (3, 5, 7)[k % 3]
                px[y * W + x] = (base + 6 if base < 5 else base - 1) if rim else base + (1 if (x * 3 + y) % 11 == 0 else 0)
    write_png(os.path.join(OUT, 'ChipSet', 'World.png'), W, H, pal, px)


def charset(name, colours):
    """A 288 x 256 sheet of eight simple figures (head, body, two legs that step with the pattern),
    one colour per character; the eyes show the direction."""
    W, H = 288, 256
    pal = [(0, 0, 0), (24, 24, 24), (240, 208, 176)] + colours
    px = [0] * (W * H)

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y * W + x] = c

    for ch in range(8):
        bx, by = (ch % 4) * 72, (ch // 4) * 128
        body = 3 + ch % len(colours)
        for d in range(4):
            for p in range(3):
                x0, y0 = bx + p * 24, by + d * 32
                rect(x0 + 7, y0 + 4, x0 + 17, y0 + 14, 2)   # head
                rect(x0 + 6, y0 + 14, x0 + 18, y0 + 26, body)  # body
                step = (0, 2, 0)[p] if p != 1 else 0
                rect(x0 + 7, y0 + 26, x0 + 11, y0 + 31 - step, 1)
                rect(x0 + 13, y0 + 26, x0 + 17, y0 + 31 - (2 - step if p == 2 else 0), 1)
                eyes = {0: [], 1: [(14, 8)], 2: [(9, 8), (14, 8)], 3: [(9, 8)]}[d]
                for ex, ey in eyes:
                    rect(x0 + ex, y0 + ey, x0 + ex + 2, y0 + ey + 2, 1)
    write_png(os.path.join(OUT, 'CharSet', name + '.png'), W, H, pal, px)


if __name__ == '__main__':
    system_graphic()
    title_picture()
    title_music()
    chipset()
    charset('Hero1', [(200, 48, 48), (48, 80, 200), (224, 176, 32), (64, 160, 64)])
    charset('People1', [(160, 96, 200), (200, 120, 48), (80, 160, 176), (176, 56, 96)])
    charset('Objects', [(120, 80, 40), (150, 150, 150), (200, 170, 60), (90, 60, 30)])
