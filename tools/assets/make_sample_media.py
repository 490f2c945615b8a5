#!/usr/bin/env python3
"""Draws the sample game's pictures: the system graphic (System/System.png), the title picture
(Title/Title.png), the chipset (ChipSet/World.png: water, animated tiles, twelve autotile terrains,
plain lower and upper tiles), the character sheets (CharSet/Hero1.png, People1.png, Objects.png),
the faces (FaceSet/Faces.png), the panorama sky (Panorama/Sky.png) and the picture shown at dusk
(Picture/Moon.png). The battle pictures come from make_sample_battle.py, music and sounds from
make_sample_music.py and make_sample_sounds.py, the movie from make_sample_movie.py; this script
runs them as well. Every file is drawn by code and comes out the same on every run.

Usage (from the repository root): tools/assets/make_sample_media.py [OUT_DIR]  (default samples/game)
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_logos import FONT  # noqa: E402
from pixelart import Canvas, mix, noise, shade, write_png  # noqa: E402
import make_sample_battle  # noqa: E402
import make_sample_movie  # noqa: E402
import make_sample_music  # noqa: E402
import make_sample_sounds  # noqa: E402
import chipset_layout as layout  # noqa: E402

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


def system_graphic(out):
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
    write_png(os.path.join(out, 'System', 'System.png'), W, H, pal, px)



# ---------------------------------------------------------------------------------------------
# Ground textures, as functions of the pixel's place inside its 16 x 16 tile (so that tiles join
# without seams).

GRASS = (76, 156, 68)


def grass(x, y, seed=1):
    n = noise(x, y, seed)
    if n < 18:
        return (56, 124, 52)
    if n > 236:
        return (112, 188, 92)
    return GRASS if (x * 7 + y * 3) % 11 else (68, 144, 62)


def textured(base, seed, amount=0.12):
    def fill(x, y):
        n = noise(x, y, seed)
        return shade(base, 1 - amount + 2 * amount * (n // 64) / 3)
    return fill


def planks(x, y):
    base = (150, 104, 60) if (y // 4) % 2 else (140, 96, 54)
    if y % 4 == 3:
        return (96, 62, 34)
    if (x + (y // 4) * 5) % 16 == 0:
        return (110, 72, 40)
    return base


def carpet(x, y):
    if (x + y) % 8 == 0 or (x - y) % 8 == 0:
        return (200, 160, 60)
    return (168, 40, 48)


def cobble(x, y):
    cx, cy = x % 8, (y + 4 * ((x // 8) % 2)) % 8
    if cx == 0 or cy == 0:
        return (90, 88, 96)
    return shade((150, 148, 156), 0.9 + 0.1 * (noise(x // 8, y // 8, 5) % 3))


def meadow(x, y):
    n = noise(x, y, 7)
    if n < 10:
        return (240, 220, 80)
    if n < 20:
        return (240, 240, 250)
    if n < 28:
        return (220, 110, 160)
    return grass(x, y, 8)


def hedge(x, y):
    n = noise(x, y, 11)
    return (28, 96, 40) if n < 90 else (44, 120, 52) if n < 200 else (70, 150, 70)


def rocks(x, y):
    n = noise(x // 3, y // 3, 13)
    return (120, 116, 110) if n < 120 else (146, 140, 132) if n < 220 else (96, 92, 88)


def lava(x, y):
    n = noise(x // 2, y // 2, 17)
    return (230, 90, 20) if n < 160 else (255, 180, 40) if n < 230 else (160, 40, 20)


TERRAIN_ART = {
    # name: (fill, edge colour, outside)
    'dirt': (textured((170, 128, 80), 21), (120, 88, 52), grass),
    'tallgrass': (lambda x, y: (44, 116, 44) if (x + 2 * (y // 3)) % 4 == 0 else (60, 140, 56), (36, 96, 36), grass),
    'sand': (textured((226, 204, 140), 23, 0.06), (196, 170, 110), grass),
    'meadow': (meadow, (60, 136, 56), grass),
    'cobble': (cobble, (84, 80, 88), grass),
    'hedge': (hedge, (20, 70, 30), grass),
    'snow': (textured((236, 240, 250), 25, 0.04), (190, 200, 220), grass),
    'wood': (planks, (70, 44, 24), lambda x, y: (40, 30, 28)),
    'carpet': (carpet, (120, 24, 32), planks),
    'rocks': (rocks, (80, 76, 72), grass),
    'mud': (textured((110, 84, 60), 27), (80, 60, 44), grass),
    'lava': (lava, (100, 30, 20), textured((70, 60, 60), 29)),
}


def terrain_block(c, x0, y0, name):
    """A 48 x 64 autotile block: the small preview, the inner corners and a 3 x 3 blob whose rim
    joins the ground around it."""
    fill, edge, outside = TERRAIN_ART[name]

    def pixel(gx, gy, w, h, lx, ly):
        # (gx, gy) inside a w x h blob; the rim is 2 pixels of outside ground and 2 of edge colour.
        dx = min(gx, w - 1 - gx)
        dy = min(gy, h - 1 - gy)
        if dx < 4 and dy < 4:
            d = 4 - math.hypot(4 - dx - 0.5, 4 - dy - 0.5) + 0.5
        else:
            d = min(dx, dy)
        if d < 1.5:
            return outside(lx, ly)
        if d < 3:
            return edge
        return fill(lx, ly)

    for y in range(48):
        for x in range(48):
            c.put(x0 + x, y0 + 16 + y, pixel(x, y, 48, 48, x % 16, y % 16))
    for y in range(16):
        for x in range(16):
            c.put(x0 + x, y0 + y, pixel(x, y, 16, 16, x, y))
            # Inner corners: the ground shows only in a small notch at each corner.
            cx, cy = min(x, 15 - x), min(y, 15 - y)
            d = cx + cy
            colour = outside(x, y) if d < 2 else edge if d < 4 else fill(x, y)
            c.put(x0 + 32 + x, y0 + y, colour)
            c.put(x0 + 16 + x, y0 + y, fill(x, y))


def water_piece(c, x0, y0, kind, borders, frame, deep=False):
    """One 16 x 16 water piece; `borders` says which sides (or, for 'corners', which corners) meet
    the shore."""
    for y in range(16):
        for x in range(16):
            wave = (x + 2 * frame + (y // 4) * 3) % 8
            base = (36, 80, 180) if deep else (48, 112, 208)
            colour = shade(base, 1.15) if wave == 0 and y % 4 == frame % 4 else base
            if not deep and noise(x + 5 * frame, y, 31) > 248:
                colour = (170, 210, 250)
            d = 99
            if borders == 'corners':
                d = min(x, 15 - x) + min(y, 15 - y)
                d = d - 2
            else:
                if 'l' in borders:
                    d = min(d, x)
                if 'r' in borders:
                    d = min(d, 15 - x)
                if 't' in borders:
                    d = min(d, y)
                if 'b' in borders:
                    d = min(d, 15 - y)
            if d < 2:
                colour = grass(x, y) if kind == 0 else rocks(x, y)
            elif d < 3:
                colour = (220, 236, 250) if kind == 0 else (90, 86, 84)
            c.put(x0 + x, y0 + y, colour)


def water(c):
    pieces = ['lrtb', 'lr', 'tb', 'corners', '']
    for frame in range(3):
        for row, borders in enumerate(pieces):
            water_piece(c, 16 * frame, 16 * row, 0, borders, frame)
            if row < 4:
                water_piece(c, 48 + 16 * frame, 16 * row, 1, borders, frame)
        # Rows 10-11: the shore piece of the border flags; 12-13 the deep water edge; 14-15 deep water.
        water_piece(c, 16 * frame, 80, 0, 'corners', frame)
        water_piece(c, 16 * frame, 96, 2, 'corners', frame, deep=True)
        water_piece(c, 16 * frame, 112, 2, '', frame, deep=True)


def animated(c):
    """Three 16 x 64 columns of four frames each: swaying flowers, a fountain and a torch."""
    for frame in range(4):
        y0 = 64 + 16 * frame
        for y in range(16):
            for x in range(16):
                c.put(48 + x, y0 + y, grass(x, y))
                c.put(64 + x, y0 + y, cobble(x, y))
                c.put(80 + x, y0 + y, (60, 56, 64) if (x // 4 + y // 4) % 2 else (70, 66, 74))
        sway = (0, 1, 0, -1)[frame]
        for fx, fy, colour in ((3, 5, (240, 90, 120)), (10, 3, (250, 220, 70)), (7, 10, (240, 240, 250)),
                               (12, 11, (170, 120, 240))):
            c.rect(48 + fx + sway, y0 + fy + 2, 1, 3, (40, 110, 40))
            c.rect(48 + fx - 1 + sway, y0 + fy, 3, 2, colour)
        # Fountain: a stone basin with water rising and falling.
        c.ellipse(64 + 8, y0 + 10, 7, 5, (120, 120, 130))
        c.ellipse(64 + 8, y0 + 10, 5, 3.5, (60, 120, 220))
        height = (6, 8, 6, 4)[frame]
        c.rect(64 + 7, y0 + 10 - height, 2, height, (180, 220, 255))
        for s in (-1, 1):
            c.put(64 + 8 + s * (2 + frame % 2), y0 + 10 - height + 1, (200, 230, 255))
        # Torch: a post and a flame that flickers.
        c.rect(80 + 7, y0 + 7, 2, 9, (110, 70, 40))
        flame = (4, 5, 3, 5)[frame]
        c.ellipse(80 + 8, y0 + 6 - flame / 2 + 2, 2.5, flame / 2 + 1, (250, 140, 30))
        c.ellipse(80 + 8, y0 + 6, 1.2, 1.5, (255, 240, 140))


def plain_lower(c, k, x0, y0):
    name = layout.LOWER[k] if k < len(layout.LOWER) else None
    for y in range(16):
        for x in range(16):
            if name == 'sky':
                colour = None  # the panorama shows through
            elif name in ('grass', None) and (name or k % 3 == 0):
                colour = grass(x, y, 1 + (k if name is None else 0))
            elif name == 'grass2':
                colour = grass(x, y, 3) if (x % 5 or y % 3) else (120, 196, 96)
            elif name == 'path':
                colour = textured((170, 128, 80), 21)(x, y)
            elif name == 'stone':
                colour = (128, 126, 134) if x % 8 and y % 8 else (96, 94, 104)
            elif name in ('wall', 'window'):
                colour = (196, 170, 120) if x % 8 else (150, 124, 84)
                if y in (0, 15):
                    colour = (120, 84, 50)
                if name == 'window' and 3 <= x <= 12 and 3 <= y <= 11:
                    colour = (120, 84, 50) if x in (3, 12) or y in (3, 11) or x in (7, 8) else (150, 200, 240)
            elif name == 'roof':
                colour = (176, 60, 48) if (y % 4) else (130, 40, 36)
                if y % 4 and (x + 4 * ((y // 4) % 2)) % 8 == 0:
                    colour = (140, 44, 38)
            elif name == 'eave':
                colour = (176, 60, 48) if y < 8 else (96, 30, 26) if y < 11 else (196, 170, 120)
            elif name == 'cliff':
                colour = shade((140, 112, 82), 0.85 + 0.15 * ((x // 4 + y // 5) % 2)) if (y % 5) else (100, 78, 56)
            elif name == 'cliffbase':
                colour = (140, 112, 82) if y < 6 else grass(x, y)
            elif name == 'innerwall':
                colour = (226, 214, 186) if (x + y) % 6 else (206, 192, 162)
            elif name == 'wainscot':
                colour = (150, 104, 60) if y > 3 else (110, 72, 40)
            elif name == 'void':
                colour = (20, 16, 20)
            elif name == 'bridge':
                colour = planks(y, x)
            elif name == 'doorway':
                colour = (50, 34, 26) if y < 14 else (90, 70, 50)
            elif name == 'mat':
                colour = planks(x, y) if x < 2 or x > 13 or y < 3 or y > 12 else (60, 110, 150)
            elif name == 'stonewall':
                row = y // 4
                colour = (90, 90, 100) if y % 4 == 3 or (x + row * 4) % 8 == 0 else (130, 130, 140)
            elif name == 'stairs':
                colour = (110, 106, 100) if y % 4 < 3 else (70, 66, 60)
            else:
                # Plain swatches: bricks and tiles in a run of colours.
                hue = [(180, 90, 70), (100, 140, 170), (160, 150, 110), (120, 160, 110), (150, 120, 170),
                       (200, 180, 150)][k % 6]
                style = (k // 6) % 4
                if style == 0:
                    edge = y % 8 == 7 or (x + 8 * ((y // 8) % 2)) % 16 == 15
                elif style == 1:
                    edge = x % 8 == 7 or y % 8 == 7
                elif style == 2:
                    edge = (x + y) % 8 == 0
                else:
                    edge = False
                colour = shade(hue, 0.7) if edge else shade(hue, 0.95 + 0.05 * (noise(x, y, k) % 3))
            c.put(x0 + x, y0 + y, colour)


def plain_upper(c, k, x0, y0):
    name = layout.UPPER[k] if k < len(layout.UPPER) else 'crate'
    put = lambda x, y, col: c.put(x0 + x, y0 + y, col)  # noqa: E731
    rect = lambda x, y, w, h, col: c.rect(x0 + x, y0 + y, w, h, col)  # noqa: E731
    ell = lambda x, y, rx, ry, col: c.ellipse(x0 + x, y0 + y, rx, ry, col)  # noqa: E731
    if name == 'none':
        return
    if name == 'treetop':
        ell(8, 9, 8, 8, (30, 90, 40))
        ell(7, 8, 6.5, 6.5, (44, 120, 52))
        ell(6, 6, 3, 3, (80, 160, 80))
    elif name == 'trunk':
        ell(8, 2, 7, 4, (30, 90, 40))
        rect(6, 2, 4, 12, (110, 72, 40))
        rect(6, 2, 1, 12, (80, 52, 30))
        ell(8, 15, 5, 1.5, (40, 80, 36))
    elif name == 'bush':
        ell(8, 9, 7, 6, (36, 104, 44))
        ell(6, 7, 3, 2.5, (70, 150, 70))
    elif name == 'flowerpot':
        rect(4, 10, 8, 5, (170, 90, 50))
        ell(8, 7, 5, 4, (50, 130, 50))
        for fx, fy in ((5, 6), (9, 5), (10, 8)):
            rect(fx, fy, 2, 2, (240, 80, 110))
    elif name == 'barrel':
        ell(8, 9, 6, 7, (130, 86, 46))
        rect(2, 5, 12, 1, (70, 60, 60))
        rect(2, 12, 12, 1, (70, 60, 60))
        ell(8, 3, 5, 2, (160, 110, 60))
    elif name == 'table':
        rect(1, 3, 14, 8, (150, 100, 56))
        rect(1, 10, 14, 2, (100, 64, 34))
        rect(2, 12, 2, 4, (100, 64, 34))
        rect(12, 12, 2, 4, (100, 64, 34))
        ell(10, 6, 2, 1.5, (230, 230, 230))
    elif name == 'bedtop':
        rect(1, 2, 14, 14, (120, 80, 44))
        rect(2, 3, 12, 13, (240, 240, 240))
        rect(3, 4, 10, 5, (250, 250, 255))
        rect(2, 11, 12, 5, (70, 110, 180))
    elif name == 'bedfoot':
        rect(1, 0, 14, 14, (120, 80, 44))
        rect(2, 0, 12, 12, (70, 110, 180))
        rect(2, 11, 12, 1, (50, 80, 140))
    elif name in ('shelftop', 'shelf'):
        rect(1, 0, 14, 16, (110, 70, 40))
        for row in ((2, 7) if name == 'shelftop' else (1, 7)):
            for bx in range(2, 14, 2):
                rect(bx, row, 2, 5, [(180, 60, 60), (60, 100, 170), (200, 170, 70), (70, 140, 80)][(bx + row) % 4])
        if name == 'shelf':
            rect(1, 13, 14, 3, (80, 50, 30))
    elif name == 'sign':
        rect(7, 8, 2, 8, (110, 72, 40))
        rect(2, 2, 12, 7, (170, 124, 70))
        rect(4, 4, 8, 1, (90, 60, 30))
        rect(4, 6, 6, 1, (90, 60, 30))
    elif name == 'fence':
        rect(0, 5, 16, 2, (200, 170, 120))
        rect(0, 10, 16, 2, (200, 170, 120))
        for px in (1, 7, 13):
            rect(px, 3, 2, 12, (170, 140, 96))
    elif name == 'rock':
        ell(8, 10, 7, 5, (120, 116, 110))
        ell(6, 8, 3, 2, (160, 156, 150))
    elif name == 'lamptop':
        rect(5, 6, 6, 6, (40, 40, 48))
        rect(6, 7, 4, 4, (255, 230, 140))
        rect(7, 12, 2, 4, (40, 40, 48))
    elif name == 'lamppost':
        rect(7, 0, 2, 14, (40, 40, 48))
        rect(5, 13, 6, 3, (60, 60, 68))
    elif name == 'well':
        ell(8, 10, 7, 5, (130, 130, 140))
        ell(8, 10, 4.5, 3, (30, 50, 90))
        rect(2, 1, 2, 9, (110, 72, 40))
        rect(12, 1, 2, 9, (110, 72, 40))
        rect(1, 0, 14, 2, (150, 50, 40))
    elif name == 'stool':
        ell(8, 9, 4, 2, (150, 100, 56))
        rect(5, 10, 1, 4, (100, 64, 34))
        rect(10, 10, 1, 4, (100, 64, 34))
    elif name == 'jar':
        ell(8, 10, 5, 5, (80, 110, 150))
        rect(6, 3, 4, 3, (80, 110, 150))
        ell(6, 9, 1.5, 2, (140, 170, 210))
    elif name == 'chimney':
        rect(5, 4, 6, 12, (120, 110, 110))
        rect(4, 3, 8, 2, (90, 84, 84))
        ell(10, 1, 3, 1.5, (200, 200, 200))
    elif name == 'counter':
        rect(0, 4, 16, 10, (150, 100, 56))
        rect(0, 4, 16, 2, (180, 130, 80))
    elif name == 'roofpeak':
        for y in range(10, 16):
            for x in range(16):
                if abs(x - 7.5) < (y - 9) * 1.5 + 2:
                    put(x, y, (150, 44, 38) if y % 3 else (110, 34, 30))
    else:  # crates in a run of colours
        hue = [(170, 124, 70), (120, 100, 80), (150, 90, 90), (100, 120, 90), (110, 110, 140), (160, 140, 80)][k % 6]
        rect(2, 3, 12, 12, hue)
        rect(2, 3, 12, 1, shade(hue, 0.6))
        rect(2, 14, 12, 1, shade(hue, 0.6))
        rect(2, 3, 1, 12, shade(hue, 0.6))
        rect(13, 3, 1, 12, shade(hue, 0.6))
        for i in range(12):
            put(2 + i, 3 + i, shade(hue, 0.75))


def chipset(out):
    c = Canvas(480, 256)
    water(c)
    animated(c)
    origins = [(0, 16), (6, 16), (0, 24), (6, 24), (12, 0), (18, 0), (12, 8), (18, 8), (12, 16), (18, 16),
               (12, 24), (18, 24)]
    for t, name in enumerate(layout.TERRAINS):
        ox, oy = origins[t]
        terrain_block(c, ox * 8, oy * 8, name)
    for k in range(144):
        x = 24 + (k // 96) * 12 + (k % 6) * 2
        y = ((k % 96) // 6) * 2
        plain_lower(c, k, x * 8, y * 8)
    for k in range(144):
        m = k + 48
        x = 36 + (m // 96) * 12 + (k % 6) * 2
        y = ((m % 96) // 6) * 2
        plain_upper(c, k, x * 8, y * 8)
    c.save(os.path.join(out, 'ChipSet', 'World.png'))


# ---------------------------------------------------------------------------------------------
# Characters: eight per sheet, three walking patterns in four directions (up, right, down, left).

SKIN = (240, 200, 160)


def figure(c, x0, y0, direction, pattern, look):
    """One 24 x 32 frame of a person; `look` holds hair, body, legs colours and a few options."""
    hair, body, legs = look['hair'], look['body'], look.get('legs', (70, 60, 60))
    outline = (30, 24, 24)
    step = {0: -1, 1: 0, 2: 1}[pattern]
    # Shadow, legs, body.
    c.ellipse(x0 + 12, y0 + 30, 7, 2, (40, 60, 40))
    if direction in (0, 2):
        c.rect(x0 + 8, y0 + 22, 3, 7 + (step if step > 0 else 0), legs)
        c.rect(x0 + 13, y0 + 22, 3, 7 + (-step if step < 0 else 0), legs)
    else:
        c.rect(x0 + 10 + step * 2, y0 + 22, 3, 7, legs)
        c.rect(x0 + 11 - step * 2, y0 + 22, 3, 7, shade(legs, 0.8))
    long = look.get('robe')
    c.rect(x0 + 6, y0 + 14, 12, 9 + (4 if long else 0), body)
    c.rect(x0 + 6, y0 + 14, 12, 1, shade(body, 0.7))
    if look.get('belt'):
        c.rect(x0 + 6, y0 + 20, 12, 1, look['belt'])
    # Arms swing with the steps.
    if direction in (0, 2):
        c.rect(x0 + 4, y0 + 15 + max(0, step), 2, 7, shade(body, 0.85))
        c.rect(x0 + 18, y0 + 15 + max(0, -step), 2, 7, shade(body, 0.85))
        c.rect(x0 + 4, y0 + 21 + max(0, step), 2, 2, SKIN)
        c.rect(x0 + 18, y0 + 21 + max(0, -step), 2, 2, SKIN)
    else:
        front = 1 if direction == 1 else -1
        c.rect(x0 + 11 + step * front, y0 + 15, 3, 7, shade(body, 0.8))
        c.rect(x0 + 11 + step * front, y0 + 21, 3, 2, SKIN)
    # Head and hair.
    c.ellipse(x0 + 12, y0 + 9, 6, 6.5, SKIN)
    if direction == 0:
        c.ellipse(x0 + 12, y0 + 8, 6.5, 6.5, hair)
    else:
        c.ellipse(x0 + 12, y0 + 5, 6.5, 4, hair)
        if direction == 1:
            c.rect(x0 + 6, y0 + 5, 3, 6, hair)
        elif direction == 3:
            c.rect(x0 + 15, y0 + 5, 3, 6, hair)
        else:
            c.rect(x0 + 6, y0 + 5, 2, 5, hair)
            c.rect(x0 + 16, y0 + 5, 2, 5, hair)
    if look.get('longhair') and direction != 2:
        c.rect(x0 + 7, y0 + 8, 10, 8, hair)
    elif look.get('longhair'):
        c.rect(x0 + 5, y0 + 7, 2, 9, hair)
        c.rect(x0 + 17, y0 + 7, 2, 9, hair)
    eyes = {0: [], 1: [14], 2: [9, 14], 3: [9]}[direction]
    for ex in eyes:
        c.rect(x0 + ex, y0 + 10, 1, 2, outline)
    if look.get('beard') and direction != 0:
        c.ellipse(x0 + 12 + {1: 2, 2: 0, 3: -2}[direction], y0 + 14, 4, 3, look['beard'])
    if look.get('hat'):
        c.rect(x0 + 5, y0 + 3, 14, 2, look['hat'])
        c.rect(x0 + 8, y0 + 0, 8, 4, look['hat'])


def thing(c, x0, y0, kind, state):
    """Objects drawn in a 24 x 32 frame: a chest closed (state 0) or open (1), a door, a sign, a
    sparkle marking an item on the ground."""
    if kind == 'chest':
        c.rect(x0 + 3, y0 + 16, 18, 12, (150, 96, 44))
        c.rect(x0 + 3, y0 + 27, 18, 1, (90, 56, 26))
        c.rect(x0 + 3, y0 + 21, 18, 1, (220, 180, 60))
        if state == 0:
            c.rect(x0 + 3, y0 + 11, 18, 6, (170, 112, 54))
            c.rect(x0 + 3, y0 + 16, 18, 1, (220, 180, 60))
            c.rect(x0 + 11, y0 + 15, 2, 3, (240, 210, 80))
        else:
            c.rect(x0 + 3, y0 + 6, 18, 6, (170, 112, 54))
            c.rect(x0 + 4, y0 + 12, 16, 4, (40, 24, 16))
    elif kind == 'door':
        if state == 0:
            c.rect(x0 + 4, y0 + 10, 16, 22, (120, 76, 40))
            for x in (8, 12, 16):
                c.rect(x0 + x, y0 + 10, 1, 22, (90, 56, 30))
            c.rect(x0 + 16, y0 + 21, 2, 2, (230, 200, 80))
        else:
            c.rect(x0 + 4, y0 + 10, 16, 22, (40, 28, 22))
            c.rect(x0 + 4, y0 + 10, 3, 22, (120, 76, 40))
    elif kind == 'sparkle':
        size = (2, 3, 2)[state % 3]
        c.rect(x0 + 12 - size, y0 + 24, 2 * size + 1, 1, (255, 250, 200))
        c.rect(x0 + 12, y0 + 24 - size, 1, 2 * size + 1, (255, 250, 200))
        c.rect(x0 + 11, y0 + 23, 3, 3, (120, 220, 120))
    elif kind == 'bramble':  # a knot of thorny vines with an eye; its eye blinks with the pattern
        for k in range(5):
            c.ellipse(x0 + 5 + k * 3.5, y0 + 24 - (k % 2) * 5, 5, 6, (50 + k * 6, 100 + k * 5, 40))
        for tx, ty in ((4, 18), (10, 13), (16, 15), (20, 22), (7, 27), (15, 28)):
            c.put(x0 + tx, y0 + ty, (230, 220, 180))
        c.ellipse(x0 + 12, y0 + 22, 3, 2 if state == 0 else 1, (250, 200, 60))
        c.rect(x0 + 9, y0 + 10, 3, 3, (200, 40, 70))
        c.rect(x0 + 14, y0 + 11, 3, 3, (200, 40, 70))
    elif kind == 'cat':
        c.ellipse(x0 + 12, y0 + 25, 6, 4, (90, 90, 96))
        c.ellipse(x0 + 12 + (state - 1), y0 + 19, 4, 4, (90, 90, 96))
        c.rect(x0 + 9 + (state - 1), y0 + 14, 2, 2, (90, 90, 96))
        c.rect(x0 + 14 + (state - 1), y0 + 14, 2, 2, (90, 90, 96))


def sheet(out, name, cells):
    c = Canvas(288, 256)
    for index, cell in enumerate(cells):
        bx, by = (index % 4) * 72, (index // 4) * 128
        for d in range(4):
            for p in range(3):
                x0, y0 = bx + p * 24, by + d * 32
                if isinstance(cell, dict):
                    figure(c, x0, y0, d, p, cell)
                else:
                    kind, by_direction = cell
                    # Objects keep one picture per direction row: the state shown.
                    thing(c, x0, y0, kind, by_direction[d] if kind != 'sparkle' else p)
    c.save(os.path.join(out, 'CharSet', name + '.png'))


HEROES = [
    {'hair': (120, 70, 30), 'body': (190, 50, 44), 'legs': (60, 50, 90), 'belt': (90, 60, 30)},   # Alex
    {'hair': (240, 210, 110), 'body': (70, 110, 200), 'legs': (240, 240, 240), 'robe': True,
     'longhair': True},                                                                          # Mira
]
PEOPLE = [
    {'hair': (200, 200, 200), 'body': (110, 70, 150), 'robe': True, 'beard': (230, 230, 230)},   # elder
    {'hair': (60, 40, 30), 'body': (80, 150, 90), 'robe': True, 'longhair': True},               # Hana
    {'hair': (200, 110, 50), 'body': (230, 130, 170), 'legs': (240, 200, 160)},                  # Lily
    {'hair': (30, 30, 40), 'body': (200, 160, 80), 'hat': (120, 80, 40)},                        # Kenta
    {'hair': (90, 50, 30), 'body': (60, 120, 160), 'belt': (230, 230, 230), 'beard': (90, 50, 30)},  # Bram
    {'hair': (150, 40, 40), 'body': (240, 230, 210), 'robe': True, 'longhair': True},            # Rosa
]
OBJECTS = [('chest', [1, 0, 0, 0]), ('door', [1, 0, 0, 0]), ('sparkle', [0, 0, 0, 0]), ('cat', [0, 1, 2, 1]),
           ('bramble', [0, 0, 0, 0])]


# ---------------------------------------------------------------------------------------------
# Faces (48 x 48 cells, four to a row), the panorama sky, the dusk picture and the title.

def face(c, x0, y0, look, background):
    for y in range(48):
        for x in range(48):
            c.put(x0 + x, y0 + y, mix(background, shade(background, 0.6), (y // 6) / 7))
    hair, body = look['hair'], look['body']
    c.ellipse(x0 + 24, y0 + 50, 20, 12, body)
    c.rect(x0 + 20, y0 + 32, 8, 8, shade(SKIN, 0.9))
    if look.get('longhair'):
        c.rect(x0 + 9, y0 + 14, 30, 28, hair)
    c.ellipse(x0 + 24, y0 + 22, 13, 15, SKIN)
    c.ellipse(x0 + 24, y0 + 12, 14, 8, hair)
    c.rect(x0 + 10, y0 + 12, 4, 12, hair)
    c.rect(x0 + 34, y0 + 12, 4, 12, hair)
    for ex in (18, 29):
        c.rect(x0 + ex, y0 + 21, 3, 4, (40, 30, 40))
        c.put(x0 + ex + 1, y0 + 21, (255, 255, 255))
    c.rect(x0 + 21, y0 + 31, 6, 1, (170, 80, 80))
    if look.get('beard'):
        c.ellipse(x0 + 24, y0 + 34, 9, 7, look['beard'])
        c.rect(x0 + 21, y0 + 31, 6, 1, (150, 120, 120))
    if look.get('hat'):
        c.rect(x0 + 6, y0 + 8, 36, 4, look['hat'])
        c.rect(x0 + 13, y0 + 0, 22, 9, look['hat'])


def faces(out):
    c = Canvas(192, 192)
    looks = HEROES + PEOPLE
    backgrounds = [(200, 120, 110), (120, 150, 220), (150, 120, 190), (120, 180, 130), (230, 170, 190),
                   (210, 190, 120), (130, 190, 200), (220, 200, 150)]
    for i, look in enumerate(looks):
        face(c, 48 * (i % 4), 48 * (i // 4), look, backgrounds[i])
    c.save(os.path.join(out, 'FaceSet', 'Faces.png'))


def panorama(out):
    """A sky that loops sideways: a gradient with soft clouds and distant hills."""
    W, H = 320, 240
    c = Canvas(W, H)
    for y in range(H):
        sky = mix((90, 150, 230), (200, 226, 250), (y * 24 // H) / 23)
        for x in range(W):
            colour = shade(sky, 1.0) if (x + y) % 2 else shade(sky, 0.985)
            c.put(x, y, colour)
    clouds = [(40, 40, 34, 9), (150, 70, 44, 11), (260, 30, 30, 8), (210, 120, 38, 10), (90, 150, 30, 7)]
    for cx, cy, rx, ry in clouds:
        for dx in (-W, 0, W):
            c.ellipse(cx + dx, cy + 3, rx, ry * 0.8, (214, 226, 240))
            c.ellipse(cx + dx - rx / 3, cy, rx / 2, ry, (240, 246, 252))
            c.ellipse(cx + dx + rx / 3, cy + 1, rx / 2, ry * 0.9, (250, 252, 255))
    for x in range(W):
        top = int(200 - 14 * (1 + math.sin(2 * math.pi * x / W * 3)) - 6 * math.sin(2 * math.pi * x / W * 7))
        for y in range(top, H):
            c.put(x, y, mix((120, 150, 190), (90, 120, 160), min(8, (y - top) // 5) / 8))
    c.save(os.path.join(out, 'Panorama', 'Sky.png'))


def moon(out):
    """The picture shown at dusk: a crescent moon with a glow, 64 x 64, transparent around it."""
    c = Canvas(64, 64)
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5)
            if d < 30 and d >= 20:
                if (x + y) % 2 == 0 and d < 26:
                    c.put(x, y, (250, 240, 190))
    c.ellipse(32, 32, 19, 19, (250, 236, 170))
    c.ellipse(40, 27, 16, 16, None)
    for y in range(64):
        for x in range(64):
            if c.get(x, y) and math.hypot(x - 40, y - 27) < 16:
                c.put(x, y, None)
    c.save(os.path.join(out, 'Picture', 'Moon.png'))


def title_picture(out):
    W, H = 320, 240
    c = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            c.put(x, y, mix((40, 30, 90), (230, 140, 110), min(32, y * 32 // 170) / 32))
    for k in range(40):  # stars
        c.put((k * 113) % W, (k * 37) % 90, (255, 255, 255))
    c.ellipse(276, 98, 14, 14, (255, 230, 170))  # clear of the letters
    for x in range(W):  # hills, the village, a lake
        top = int(150 - 30 * abs(math.sin(x / 53.0)) - 10 * math.sin(x / 17.0))
        for y in range(top, H):
            c.put(x, y, (60, 60, 90) if y < 180 else (40, 60, 50))
    for hx, hw in ((60, 30), (110, 24), (180, 34), (232, 26)):
        c.rect(hx, 160, hw, 20, (30, 28, 40))
        for i in range(hw // 2 + 2):
            c.rect(hx - 2 + i, 160 - i // 1 * 0 - min(i, hw + 3 - i) // 2, 1, 1 + min(i, hw + 3 - i) // 2, (50, 30, 40))
        c.rect(hx + hw // 2 - 3, 168, 5, 5, (255, 210, 120))
    for y in range(196, H):
        for x in range(W):
            if (x // 4 + y) % 5 == 0:
                c.put(x, y, (120, 110, 150))
            else:
                c.put(x, y, (50, 60, 100))

    def text(s, y0, scale, colour, shadow):
        width = len(s) * 6 * scale - scale
        x0 = (W - width) // 2
        for col, d in ((shadow, max(1, scale // 2)), (colour, 0)):
            for n, ch in enumerate(s):
                for gy, row in enumerate(FONT[ch]):
                    for gx, bit in enumerate(row):
                        if bit == '1':
                            c.rect(x0 + (n * 6 + gx) * scale + d, y0 + gy * scale + d, scale, scale, col)
    text("ZAN QUEST", 34, 5, (255, 236, 170), (60, 30, 10))
    c.save(os.path.join(out, 'Title', 'Title.png'))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'samples/game'
    system_graphic(out)
    title_picture(out)
    chipset(out)
    sheet(out, 'Hero1', HEROES)
    sheet(out, 'People1', PEOPLE)
    sheet(out, 'Objects', OBJECTS)
    faces(out)
    panorama(out)
    moon(out)
    make_sample_battle.write_all(out)
    make_sample_music.write_all(out)
    make_sample_sounds.write_all(out)
    make_sample_movie.write_all(out)


if __name__ == '__main__':
    main()
