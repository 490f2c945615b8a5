"""Decodes a non-interlaced 8-bit PNG picture into RGBA pixels with the standard library alone."""

import os
import stat
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
# A screenshot is 320x240; the limits only keep a damaged or hostile file from costing much.
MAX_FILE_BYTES = 64 * 1024 * 1024
MAX_SIDE = 16384
MAX_PIXELS = 64 * 1024 * 1024

# Bytes per pixel of each colour type at 8 bits per sample.
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(Exception):
    """A picture that is not a PNG file this reader takes; the message names the file."""


class Picture:
    """Width, height and the pixels as bytes, four (R, G, B, A) per pixel, rows from the top."""

    def __init__(self, width, height, rgba):
        self.width = width
        self.height = height
        self.rgba = rgba

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.rgba[i : i + 4])


def _chunks(data, name):
    pos = len(SIGNATURE)
    while True:
        if pos + 8 > len(data):
            raise PngError(f"{name}: truncated before its IEND chunk")
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        end = pos + 8 + length + 4
        if length > len(data) or end > len(data):
            raise PngError(f"{name}: chunk {kind!r} runs past the end of the file")
        body = data[pos + 8 : pos + 8 + length]
        (crc,) = struct.unpack(">I", data[end - 4 : end])
        if zlib.crc32(kind + body) != crc:
            raise PngError(f"{name}: chunk {kind!r} has a wrong checksum")
        yield kind, body
        if kind == b"IEND":
            return
        pos = end


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, bpp, name):
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise PngError(f"{name}: image data holds {len(raw)} bytes, {height * (stride + 1)} expected")
    out = bytearray(height * stride)
    prior = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prior[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prior[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prior[i], upleft)) & 0xFF
        elif kind != 0:
            raise PngError(f"{name}: row {y} has the unknown filter {kind}")
        out[y * stride : (y + 1) * stride] = line
        prior = line
    return out


def _inflate(compressed, limit, name):
    inflater = zlib.decompressobj()
    try:
        raw = inflater.decompress(compressed, limit + 1)
    except zlib.error as error:
        raise PngError(f"{name}: image data cannot be inflated ({error})") from None
    if len(raw) > limit or inflater.unconsumed_tail:
        raise PngError(f"{name}: image data inflates to more than the picture holds")
    return raw


def decode(data, name="picture"):
    """Returns the Picture of PNG bytes; raises PngError naming `name` for anything else."""
    if len(data) > MAX_FILE_BYTES:
        raise PngError(f"{name}: larger than {MAX_FILE_BYTES} bytes")
    if not data.startswith(SIGNATURE):
        raise PngError(f"{name}: not a PNG file")
    header = None
    palette = None
    transparency = None
    idat = []
    for kind, body in _chunks(data, name):
        if header is None and kind != b"IHDR":
            raise PngError(f"{name}: the first chunk is not IHDR")
        if kind == b"IHDR":
            if len(body) != 13 or header is not None:
                raise PngError(f"{name}: damaged IHDR chunk")
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"tRNS":
            transparency = body
        elif kind == b"IDAT":
            idat.append(body)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        raise PngError(f"{name}: only non-interlaced 8-bit pictures are read (depth {depth}, colour type {colour})")
    if not 0 < width <= MAX_SIDE or not 0 < height <= MAX_SIDE or width * height > MAX_PIXELS:
        raise PngError(f"{name}: size {width}x{height} is out of range")
    bpp = CHANNELS[colour]
    raw = _inflate(b"".join(idat), height * (width * bpp + 1), name)
    samples = _unfilter(raw, width, height, bpp, name)

    rgba = bytearray(width * height * 4)
    if colour == 6:
        rgba[:] = samples
    elif colour == 2:
        rgba[0::4], rgba[1::4], rgba[2::4] = samples[0::3], samples[1::3], samples[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        if transparency is not None and len(transparency) == 6:
            key = bytes(transparency[1::2])
            for i in range(width * height):
                if rgba[i * 4 : i * 4 + 3] == key:
                    rgba[i * 4 + 3] = 0
    elif colour == 0 or colour == 4:
        grey = samples[0::bpp]
        rgba[0::4], rgba[1::4], rgba[2::4] = grey, grey, grey
        rgba[3::4] = samples[1::2] if colour == 4 else b"\xff" * (width * height)
    else:
        if palette is None or len(palette) % 3 != 0:
            raise PngError(f"{name}: a palette picture without a valid PLTE chunk")
        entries = len(palette) // 3
        alpha = transparency or b""
        table = [
            bytes(palette[i * 3 : i * 3 + 3]) + bytes([alpha[i] if i < len(alpha) else 255]) for i in range(entries)
        ]
        for i, index in enumerate(samples):
            if index >= entries:
                raise PngError(f"{name}: pixel {i % width},{i // width} uses palette entry {index} of {entries}")
            rgba[i * 4 : i * 4 + 4] = table[index]
    return Picture(width, height, bytes(rgba))


def read(path):
    """Decodes the PNG file at `path`, refusing anything but a regular file within the size limit."""
    name = str(path)
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | getattr(os, "O_NONBLOCK", 0))
    except OSError as error:
        raise PngError(f"{name}: cannot be opened ({error.strerror})") from None
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise PngError(f"{name}: not a regular file")
        data = b""
        while len(data) <= MAX_FILE_BYTES:
            block = os.read(fd, MAX_FILE_BYTES + 1 - len(data))
            if not block:
                break
            data += block
    finally:
        os.close(fd)
    return decode(data, name)


def differences(expected, actual):
    """Returns (count of differing pixels, first differing (x, y) or None); sizes must match."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        raise ValueError("pictures of different sizes")
    count = 0
    first = None
    a, b = expected.rgba, actual.rgba
    if a == b:
        return 0, None
    for i in range(0, len(a), 4):
        if a[i : i + 4] != b[i : i + 4]:
            count += 1
            if first is None:
                first = ((i // 4) % expected.width, (i // 4) // expected.width)
    return count, first
