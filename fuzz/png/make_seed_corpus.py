#!/usr/bin/env python3
"""Writes the seed corpus of png_fuzzer: small valid PNG files of every colour
type and bit depth, interlaced and not, with every row filter, and the
project's sample picture. Run from anywhere: python3 fuzz/png/make_seed_corpus.py
"""

import pathlib
import shutil
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
CORPUS = ROOT / "fuzz" / "corpus" / "png_fuzzer"

GRAY, RGB, PALETTE, GRAY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GRAY: 1, RGB: 3, PALETTE: 1, GRAY_ALPHA: 2, RGBA: 4}
# Adam7: first column, first row, column step, row step of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(kind, row, previous, step):
    """Row bytes under filter `kind`; `step` is the bytes per pixel (at least 1)."""
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - step] if i >= step else 0
        b = previous[i]
        c = previous[i - step] if i >= step else 0
        predictor = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - predictor) % 256)
    return bytes([kind]) + bytes(out)


def packed_row(samples, depth):
    """Samples of one row as bytes: 16-bit big-endian, or packed from the high bit."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, bits, count = bytearray(), 0, 0
    for s in samples:
        bits = bits << depth | s
        count += depth
        if count == 8:
            out.append(bits)
            bits, count = 0, 0
    if count:
        out.append(bits << (8 - count))
    return bytes(out)


def image_data(pixels, width, height, depth, channels, interlaced):
    """The filtered scanlines of the image (or of each pass), zlib-compressed."""
    step = max(1, channels * depth // 8)
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    raw = bytearray()
    row_number = 0
    for x0, y0, dx, dy in passes:
        columns = range(x0, width, dx)
        previous = None
        for y in range(y0, height, dy):
            if not columns:
                break
            samples = [s for x in columns for s in pixels(x, y)]
            row = packed_row(samples, depth)
            previous = previous or bytes(len(row))
            raw += filtered(row_number % 5, row, previous, step)
            previous = row
            row_number += 1
    return zlib.compress(bytes(raw), 9)


def png(width, height, color_type, depth, pixels, interlaced=False, palette=None,
        transparency=None, extra=b""):
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, int(interlaced))
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
    if palette is not None:
        data += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparency is not None:
        data += chunk(b"tRNS", transparency)
    data += chunk(b"IDAT", image_data(pixels, width, height, depth, CHANNELS[color_type],
                                      interlaced))
    return data + chunk(b"IEND", b"")


def header_only(width, height, color_type, depth):
    """A header with one short row of pixel data."""
    header = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(16))) + chunk(b"IEND", b""))


def gradient(channels, depth):
    """Pixels whose samples vary with position, within the depth's range."""
    top = (1 << depth) - 1
    return lambda x, y: [(x * 7 + y * 13 + c * 29) * 2654435761 % (top + 1)
                         for c in range(channels)]


def seeds():
    yield "gray-1bit-13x7.png", png(13, 7, GRAY, 1, gradient(1, 1))
    yield "gray-2bit-5x3.png", png(5, 3, GRAY, 2, gradient(1, 2))
    yield "gray-4bit-9x4-interlaced.png", png(9, 4, GRAY, 4, gradient(1, 4), interlaced=True)
    yield "gray-8bit-16x16-interlaced.png", png(16, 16, GRAY, 8, gradient(1, 8),
                                                interlaced=True)
    yield "gray-16bit-7x5.png", png(7, 5, GRAY, 16, gradient(1, 16),
                                    extra=chunk(b"gAMA", struct.pack(">I", 45455)))
    yield "rgb-8bit-11x9.png", png(11, 9, RGB, 8, gradient(3, 8),
                                   extra=chunk(b"tEXt", b"Comment\x00seed"))
    yield "rgb-8bit-10x10-interlaced.png", png(10, 10, RGB, 8, gradient(3, 8), interlaced=True)
    yield "rgb-16bit-4x3.png", png(4, 3, RGB, 16, gradient(3, 16))
    two = [(0, 0, 0), (255, 255, 255)]
    yield "palette-1bit-10x3.png", png(10, 3, PALETTE, 1, gradient(1, 1), palette=two)
    four = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (9, 9, 9)]
    yield "palette-2bit-6x2.png", png(6, 2, PALETTE, 2, gradient(1, 2), palette=four)
    sixteen = [(i * 16, 255 - i * 16, i * 5) for i in range(16)]
    yield "palette-4bit-7x7-interlaced.png", png(7, 7, PALETTE, 4, gradient(1, 4),
                                                 interlaced=True, palette=sixteen)
    ramp = [(i, i // 2, 255 - i) for i in range(0, 256, 8)]
    yield "palette-8bit-16x8-trns.png", png(16, 8, PALETTE, 8, lambda x, y: [(x + y * 16) % 32],
                                            palette=ramp, transparency=bytes([0, 128, 255]))
    yield "gray-alpha-8bit-5x5.png", png(5, 5, GRAY_ALPHA, 8, gradient(2, 8))
    yield "gray-alpha-16bit-3x3.png", png(3, 3, GRAY_ALPHA, 16, gradient(2, 16))
    yield "rgba-8bit-6x6.png", png(6, 6, RGBA, 8, gradient(4, 8))
    yield "rgba-16bit-9x9-interlaced.png", png(9, 9, RGBA, 16, gradient(4, 16), interlaced=True)
    yield "rgb-8bit-1x1.png", png(1, 1, RGB, 8, gradient(3, 8))
    # A header far above the pixel limit in a file of a few bytes: refused
    # before any memory is sized from it.
    yield "rgba-8bit-100000000x2-header-only.png", header_only(100000000, 2, RGBA, 8)


if __name__ == "__main__":
    CORPUS.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (CORPUS / name).write_bytes(data)
    shutil.copyfile(ROOT / "examples" / "sample.png", CORPUS / "sample.png")
