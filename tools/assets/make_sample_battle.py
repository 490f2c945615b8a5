#!/usr/bin/env python3
"""Draws the sample game's battle pictures: the monsters (Monster/Slime.png, Monster/Bat.png,
Monster/Bramble.png, the boss of the hill), the battle backdrop of the hill (Backdrop/Hill.png,
320 x 160) and the game-over picture (GameOver/GameOver.png, 320 x 240). Index 0 of every picture
is its transparent colour; every file is drawn by code and comes out the same on every run.

Usage (from the repository root): tools/assets/make_sample_battle.py [OUT_DIR]  (default samples/game)
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_logos import FONT  # noqa: E402
from pixelart import Canvas, mix, noise, shade  # noqa: E402

# The letters the title font lacks.
LETTERS = dict(FONT)
LETTERS['V'] = ["10001", "10001", "10001", "10001", "10001", "01010", "00100"]
LETTERS['H'] = ["10001", "10001", "10001", "11111", "10001", "10001", "10001"]
LETTERS['K'] = ["10001", "10010", "10100", "11000", "10100", "10010", "10001"]
LETTERS['.'] = ["00000", "00000", "00000", "00000", "00000", "01100", "01100"]


def text(c, s, x0, y0, scale, colour, shadow=None):
    """Block letters of the title font; x0 None centres the line."""
    width = len(s) * 6 * scale - scale
    if x0 is None:
        x0 = (c.width - width) // 2
    layers = ([(shadow, max(1, scale // 2))] if shadow else []) + [(colour, 0)]
    for col, d in layers:
        for n, ch in enumerate(s):
            for gy, row in enumerate(LETTERS[ch]):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        c.rect(x0 + (n * 6 + gx) * scale + d, y0 + gy * scale + d, scale, scale, col)


def outline(c, rgb):
    """A one-pixel dark edge around everything drawn, inside the picture."""
    edge = []
    for y in range(c.height):
        for x in range(c.width):
            if c.get(x, y):
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < c.width and 0 <= ny < c.height and c.get(nx, ny):
                    edge.append((x, y))
                    break
    for x, y in edge:
        c.put(x, y, rgb)


def slime(out):
    """A round blue slime with a shine and two eyes, 48 x 40."""
    c = Canvas(48, 40)
    body, dark = (70, 140, 230), (40, 80, 170)
    for y in range(6, 38):
        for x in range(3, 45):
            # A drop: round at the bottom, drawn to a tip at the top.
            dy = (y - 26) / 12.0 if y >= 26 else (y - 26) / 20.0
            dx = (x - 23.5) / (20.0 - max(0, 26 - y) * 0.55)
            if dx * dx + dy * dy <= 1:
                c.put(x, y, mix(body, dark, max(0.0, min(1.0, (y - 14) / 26.0))))
    c.ellipse(16, 18, 4, 3, (200, 230, 255))
    for ex in (17, 29):
        c.rect(ex, 24, 3, 5, (20, 20, 40))
        c.put(ex, 24, (255, 255, 255))
    c.rect(21, 31, 6, 1, (20, 30, 80))
    outline(c, (16, 24, 60))
    c.save(os.path.join(out, 'Monster', 'Slime.png'))


def bat(out):
    """A purple bat with spread wings, 64 x 40."""
    c = Canvas(64, 40)
    wing, body = (120, 70, 150), (80, 50, 110)
    for side in (-1, 1):
        for x in range(0, 29):
            top = 8 + int(x * 0.25)
            bottom = 22 + int(6 * abs(math.sin(x / 4.6)))
            for y in range(top, bottom):
                c.put(32 + side * (4 + x) - (1 if side < 0 else 0), y, shade(wing, 1.0 - 0.25 * (x % 7 == 0)))
    c.ellipse(32, 20, 7, 10, body)
    c.rect(27, 8, 3, 5, body)
    c.rect(34, 8, 3, 5, body)
    for ex in (29, 34):
        c.rect(ex, 17, 2, 2, (255, 220, 60))
    c.rect(30, 24, 1, 2, (250, 250, 250))
    c.rect(33, 24, 1, 2, (250, 250, 250))
    outline(c, (30, 16, 40))
    c.save(os.path.join(out, 'Monster', 'Bat.png'))


def bramble(out):
    """The boss of the hill: a knot of thorny vines with a glowing eye and a crown of roses,
    96 x 96."""
    c = Canvas(96, 96)
    vine, dark = (70, 120, 50), (40, 80, 30)
    for k in range(7):  # vines turning round the centre
        a0 = k * 2 * math.pi / 7
        for i in range(120):
            t = i / 120.0
            r = 8 + 36 * t
            a = a0 + 3.2 * t
            x, y = 48 + r * math.cos(a), 56 + r * math.sin(a) * 0.8
            w = 5.5 - 4 * t
            c.ellipse(x, y, w, w, mix(vine, dark, t))
            if i % 14 == 7:  # thorns
                tx, ty = x + 5 * math.cos(a + 1.3), y + 5 * math.sin(a + 1.3)
                c.put(int(tx), int(ty), (230, 220, 180))
                c.put(int((x + tx) / 2), int((y + ty) / 2), (200, 190, 150))
    c.ellipse(48, 56, 14, 12, (50, 90, 36))
    c.ellipse(48, 56, 8, 7, (250, 200, 60))
    c.ellipse(48, 56, 4, 6, (150, 30, 20))
    c.put(46, 53, (255, 255, 255))
    for k, rx in enumerate((30, 42, 54, 66)):  # roses
        ry = 20 + (4 if k in (0, 3) else 0)
        c.ellipse(rx, ry, 6, 5, (200, 40, 70))
        c.ellipse(rx, ry, 3, 2.5, (240, 90, 120))
        c.put(rx, ry, (120, 20, 40))
    outline(c, (20, 36, 16))
    c.save(os.path.join(out, 'Monster', 'Bramble.png'))


def backdrop(out):
    """The hill at dusk behind a battle, 320 x 160: sky, far hills, the grass with its tufts."""
    W, H = 320, 160
    c = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            if y < 90:
                c.put(x, y, mix((60, 50, 120), (240, 150, 110), (y // 6) / 15))
    for k in range(24):
        c.put((k * 131 + 17) % W, (k * 29) % 40, (255, 250, 230))
    c.ellipse(64, 48, 14, 14, (255, 220, 150))
    for x in range(W):
        far = int(78 - 14 * abs(math.sin(x / 41.0)) - 6 * math.sin(x / 13.0))
        near = int(104 - 10 * math.sin(x / 67.0 + 1.0))
        for y in range(far, H):
            if y < near:
                c.put(x, y, mix((80, 70, 110), (60, 80, 80), (y - far) / 40.0))
            else:
                g = mix((70, 120, 60), (40, 80, 40), min(1.0, (y - near) / 60.0))
                c.put(x, y, shade(g, 0.92 if noise(x // 2, y // 2, 7) < 60 else 1.0))
    for k in range(40):  # tufts of grass
        x0, y0 = (k * 97 + 11) % W, 112 + (k * 53) % 44
        for i in range(-2, 3):
            c.rect(x0 + i * 2, y0 - (3 - abs(i)), 1, 3 - abs(i) + 1, (110, 170, 80))
    c.save(os.path.join(out, 'Backdrop', 'Hill.png'))


def game_over(out):
    """The picture of a lost game, 320 x 240: the words over a dark red glow and a fallen sword."""
    W, H = 320, 240
    c = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            d = math.hypot((x - 160) / 1.6, y - 120) / 200.0
            c.put(x, y, mix((90, 20, 24), (8, 4, 10), min(1.0, d) ** 0.8 * 15 // 1 / 15))
    text(c, "GAME OVER", None, 70, 5, (240, 220, 200), (40, 0, 0))
    # The sword, lying on the ground below the words.
    c.rect(100, 170, 100, 5, (190, 190, 200))
    c.rect(100, 170, 100, 1, (240, 240, 250))
    c.rect(200, 164, 4, 17, (200, 160, 60))
    c.rect(204, 170, 18, 5, (110, 70, 40))
    c.rect(222, 169, 4, 7, (200, 160, 60))
    for k in range(30):  # embers
        c.put((k * 71 + 5) % W, 190 + (k * 13) % 40, (200, 90, 60))
    c.save(os.path.join(out, 'GameOver', 'GameOver.png'))


def write_all(out):
    for folder in ('Monster', 'Backdrop', 'GameOver'):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    slime(out)
    bat(out)
    bramble(out)
    backdrop(out)
    game_over(out)


if __name__ == '__main__':
    write_all(sys.argv[1] if len(sys.argv) > 1 else 'samples/game')
