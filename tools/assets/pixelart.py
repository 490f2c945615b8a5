"""Small helpers for drawing paletted pictures in code: a canvas that collects its colours into a
palette as they are used, simple shapes, a deterministic noise and an 8-bit PNG writer."""
import os
import struct
import zlib


class Canvas:
    """A width x height picture of palette indexes. Index 0 is the transparent colour (black unless
    `background` names another); every other colour gets the next free index when it is first used."""

    def __init__(self, width, height, background=(0, 0, 0)):
        self.width, self.height = width, height
        self.palette = [tuple(background)]
        self.index = {}
        self.pixels = bytearray(width * height)

    def colour(self, rgb):
        rgb = tuple(max(0, min(255, int(c))) for c in rgb)
        found = self.index.get(rgb)
        if found is None:
            if len(self.palette) >= 256:
                raise ValueError('more than 255 colours in one picture')
            found = len(self.palette)
            self.palette.append(rgb)
            self.index[rgb] = found
        return found

    def put(self, x, y, rgb):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = 0 if rgb is None else self.colour(rgb)

    def put_index(self, x, y, index):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = index

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def rect(self, x0, y0, w, h, rgb):
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                self.put(x, y, rgb)

    def ellipse(self, cx, cy, rx, ry, rgb):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if rx > 0 and ry > 0 and ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                    self.put(x, y, rgb)

    def copy(self, sx, sy, w, h, dx, dy):
        block = [self.pixels[(sy + y) * self.width + sx + x] for y in range(h) for x in range(w)]
        for y in range(h):
            for x in range(w):
                self.put_index(dx + x, dy + y, block[y * w + x])

    def save(self, path):
        write_png(path, self.width, self.height, self.palette, self.pixels)


def noise(x, y, seed=0):
    """A repeatable pseudo-random number 0..255 for a pixel."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) & 0xFF


def shade(rgb, f):
    return tuple(max(0, min(255, int(c * f))) for c in rgb)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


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
