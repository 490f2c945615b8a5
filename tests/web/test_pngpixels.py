"""The browser test's PNG reader against the PNG suite's reference pixels and damaged files."""

import json
import os
import pathlib
import struct
import sys
import tempfile
import unittest
import zlib

# The modules beside it are imported without writing bytecode into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import pngpixels  # noqa: E402

SUITE = pathlib.Path(
    os.environ.get("ZAN_PNGSUITE", pathlib.Path(__file__).resolve().parents[1] / "data-files" / "pngsuite"))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, rows, colour=2, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)
    return (
        pngpixels.SIGNATURE
        + chunk(b"IHDR", header)
        + extra
        + chunk(b"IDAT", zlib.compress(rows))
        + chunk(b"IEND", b"")
    )


class SuitePictures(unittest.TestCase):
    def test_every_reference_picture_decodes_to_its_pixels(self):
        references = sorted((SUITE / "json").glob("*.json"))
        self.assertTrue(references, f"no reference pixels under {SUITE}")
        for reference in references:
            with self.subTest(picture=reference.stem):
                picture = pngpixels.read(SUITE / "png" / (reference.stem + ".png"))
                expected = bytes(json.loads(reference.read_text()))
                self.assertEqual(len(picture.rgba), len(expected))
                count = sum(1 for i in range(0, len(expected), 4) if picture.rgba[i : i + 4] != expected[i : i + 4])
                self.assertEqual(count, 0, f"{count} pixels differ")

    def test_damaged_and_unsupported_files_are_refused_naming_the_file(self):
        for stem in ["xs1n0g01", "xcrn0g04", "xlfn0g04", "xhdn0g08", "xd0n2c08", "xdtn0g01", "basi2c08", "basn0g16"]:
            with self.subTest(picture=stem):
                path = SUITE / "png" / (stem + ".png")
                with self.assertRaises(pngpixels.PngError) as caught:
                    pngpixels.read(path)
                self.assertIn(str(path), str(caught.exception))


class HostileBytes(unittest.TestCase):
    ROWS = b"\x00" + b"\x10\x20\x30" * 2 + b"\x00" + b"\x40\x50\x60" * 2

    def test_a_small_picture_reads_back(self):
        picture = pngpixels.decode(png(2, 2, self.ROWS))
        self.assertEqual(picture.pixel(1, 0), (0x10, 0x20, 0x30, 255))
        self.assertEqual(picture.pixel(0, 1), (0x40, 0x50, 0x60, 255))

    def test_every_truncation_is_refused(self):
        data = png(2, 2, self.ROWS)
        for cut in range(len(data)):
            with self.subTest(cut=cut), self.assertRaises(pngpixels.PngError):
                pngpixels.decode(data[:cut], "cut.png")

    def test_bad_values_are_refused(self):
        cases = {
            "a flipped byte (checksum)": lambda d: d[:40] + bytes([d[40] ^ 1]) + d[41:],
            "a row too few": lambda d: png(2, 3, self.ROWS),
            "an unknown filter": lambda d: png(2, 2, b"\x07" + self.ROWS[1:]),
            "a huge size": lambda d: png(100000, 100000, self.ROWS),
            "a zip bomb": lambda d: png(2, 2, self.ROWS + b"\x00" * 10_000_000),
            "a palette index past the palette": lambda d: png(
                2, 1, b"\x00\x00\x05", colour=3, extra=chunk(b"PLTE", b"\x00" * 6)
            ),
        }
        for case, make in cases.items():
            with self.subTest(case=case), self.assertRaises(pngpixels.PngError):
                pngpixels.decode(make(png(2, 2, self.ROWS)), "bad.png")

    def test_only_regular_files_are_opened(self):
        with tempfile.TemporaryDirectory() as folder:
            target = pathlib.Path(folder) / "real.png"
            target.write_bytes(png(2, 2, self.ROWS))
            link = pathlib.Path(folder) / "link.png"
            link.symlink_to(target)
            for path in [pathlib.Path(folder), link]:
                with self.subTest(path=path.name), self.assertRaises(pngpixels.PngError):
                    pngpixels.read(path)


class Differences(unittest.TestCase):
    def test_counts_the_pixels_and_finds_the_first(self):
        a = pngpixels.Picture(3, 2, bytes(24))
        changed = bytearray(24)
        changed[4 * 4 + 1] = 1  # (1, 1)
        changed[2 * 4 + 3] = 9  # (2, 0), alpha only
        self.assertEqual(pngpixels.differences(a, pngpixels.Picture(3, 2, bytes(changed))), (2, (2, 0)))
        self.assertEqual(pngpixels.differences(a, a), (0, None))


if __name__ == "__main__":
    unittest.main()
