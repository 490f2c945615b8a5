#!/usr/bin/env python3
"""Writes the code page tables of the web build's converter, taken from this machine's C library, so
that a page decodes and encodes game text exactly as the desktop build does.

Usage: make-tables.py OUTDIR CODEPAGE...   (writes OUTDIR/CPnnn.bin for each)

A table: "ZCP1"; 256 little-endian uint32 for the single bytes (the code point, Invalid, or Lead);
for each lead byte in order, 256 uint32 for its trail bytes; a uint32 count, then that many encodings
of 8 bytes (uint32 code point, uint8 length, up to 3 bytes)."""
import ctypes
import ctypes.util
import errno
import os
import struct
import sys

INVALID = 0xFFFFFFFF
LEAD = 0xFFFFFFFE

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
libc.iconv_close.argtypes = [ctypes.c_void_p]
FAILED = ctypes.c_size_t(-1).value


def convert(cd, data, room=16):
    """(bytes converted, errno or 0); the converter is reset first."""
    libc.iconv(cd, None, None, None, None)
    src_buffer = ctypes.create_string_buffer(data, len(data))
    out_buffer = ctypes.create_string_buffer(room)
    src = ctypes.c_char_p(ctypes.addressof(src_buffer))
    dst = ctypes.c_char_p(ctypes.addressof(out_buffer))
    left = ctypes.c_size_t(len(data))
    free = ctypes.c_size_t(room)
    result = libc.iconv(cd, ctypes.byref(src), ctypes.byref(left), ctypes.byref(dst), ctypes.byref(free))
    code = ctypes.get_errno() if result == FAILED else 0
    if code == 0 and left.value != 0:
        code = errno.EINVAL
    return out_buffer.raw[: room - free.value], code


def decoded(cd, data):
    out, code = convert(cd, data)
    if code == 0 and len(out) == 4:
        return struct.unpack("<I", out)[0]
    return LEAD if code == errno.EINVAL and len(data) == 1 else INVALID


def table(number):
    name = ("CP%d" % number).encode()
    decoder = libc.iconv_open(b"UTF-32LE", name)
    encoder = libc.iconv_open(name, b"UTF-32LE")
    if decoder in (None, FAILED) or encoder in (None, FAILED):
        sys.exit("make-tables: this C library has no converter for CP%d" % number)
    singles = [decoded(decoder, bytes([b])) for b in range(256)]
    rows = []
    for lead in range(256):
        if singles[lead] == LEAD:
            rows.append([decoded(decoder, bytes([lead, t])) for t in range(256)])
    encodings = []
    for cp in range(0x10000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        out, code = convert(encoder, struct.pack("<I", cp))
        if code == 0 and 1 <= len(out) <= 3:
            encodings.append(struct.pack("<IB", cp, len(out)) + out.ljust(3, b"\0"))
    libc.iconv_close(decoder)
    libc.iconv_close(encoder)
    data = b"ZCP1" + struct.pack("<256I", *singles)
    for row in rows:
        data += struct.pack("<256I", *row)
    return data + struct.pack("<I", len(encodings)) + b"".join(encodings)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-tables.py OUTDIR CODEPAGE...")
    os.makedirs(sys.argv[1], exist_ok=True)
    for number in sys.argv[2:]:
        path = os.path.join(sys.argv[1], "CP%s.bin" % number)
        with open(path + ".part", "wb") as out:
            out.write(table(int(number)))
        os.replace(path + ".part", path)


main()
