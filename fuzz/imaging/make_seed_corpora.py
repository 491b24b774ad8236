#!/usr/bin/env python3
"""Writes the seed corpora of transform_fuzzer and palette_fuzzer.

Both fuzzers read their input through libFuzzer's FuzzedDataProvider, which
takes integers from the end of the input, the last byte first, and byte runs
from the front. Input below builds inputs in the order the fuzzers read them.
Run from anywhere: python3 fuzz/imaging/make_seed_corpora.py
"""

import pathlib

CORPUS = pathlib.Path(__file__).resolve().parent.parent / "corpus"


class Input:
    def __init__(self):
        self.front = b""  # byte runs, in reading order
        self.back = b""  # integers; the first one read ends the input

    def integer(self, value, low, high):
        """What ConsumeIntegralInRange(low, high) reads as `value`."""
        assert low <= value <= high
        span = high - low
        size = (span.bit_length() + 7) // 8
        self.back = (value - low).to_bytes(size, "little") + self.back
        return self

    def byte(self, value):
        return self.integer(value, 0, 255)

    def boolean(self, value):
        return self.byte(1 if value else 0)

    def uint32(self, value):
        return self.integer(value, 0, 2**32 - 1)

    def pick(self, index, count):
        """PickValueInArray / ConsumeEnum: an index below count."""
        return self.integer(index, 0, count - 1)

    def raw(self, data):
        self.front += data
        return self

    def bytes(self):
        return self.front + self.back


def write(fuzzer, name, data):
    folder = CORPUS / fuzzer
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# transform_fuzzer ------------------------------------------------------------

# As TransformFuzzer.cpp reads them: reference::kOperations, reference::kDepths,
# kUnsupportedDepths, sides up to kMaxSide (300), offsets up to 63.
OPERATIONS = ["rotate90", "rotate180", "rotate270", "vflip", "hflip"]
SUPPORTED_DEPTHS = [1, 8, 24]
UNSUPPORTED_DEPTHS = [0, 2, 4, 7, 9, 16, 23, 25, 32, 0xFFFFFFFF]


def transform_case(operation, depth, width, height, size_query=False, offsets=(0, 0), seed=1):
    data = Input().pick(operation, len(OPERATIONS))
    if depth in SUPPORTED_DEPTHS:
        data.boolean(True).pick(SUPPORTED_DEPTHS.index(depth), len(SUPPORTED_DEPTHS))
    else:
        data.boolean(False).pick(UNSUPPORTED_DEPTHS.index(depth), len(UNSUPPORTED_DEPTHS))
    data.integer(1, 0, 7)  # a call on buffers
    data.integer(width, 0, 300).integer(height, 0, 300)
    data.integer(0 if size_query else 1, 0, 7)
    data.integer(offsets[0], 0, 63).integer(offsets[1], 0, 63).uint32(seed)
    return data.bytes()


def unbounded_size_query(operation, depth, width, height):
    data = Input().pick(operation, len(OPERATIONS))
    data.boolean(True).pick(SUPPORTED_DEPTHS.index(depth), len(SUPPORTED_DEPTHS))
    return data.integer(0, 0, 7).uint32(width).uint32(height).bytes()


def transform_seeds():
    for operation, name in enumerate(OPERATIONS):
        write("transform_fuzzer", f"{name}-1bit-13x11", transform_case(operation, 1, 13, 11))
        write("transform_fuzzer", f"{name}-8bit-37x5", transform_case(operation, 8, 37, 5, offsets=(3, 5)))
        write("transform_fuzzer", f"{name}-24bit-9x70", transform_case(operation, 24, 9, 70, offsets=(1, 0)))
    write("transform_fuzzer", "rotate90-1bit-67x131", transform_case(0, 1, 67, 131, offsets=(0, 7)))
    write("transform_fuzzer", "rotate270-8bit-64x64", transform_case(2, 8, 64, 64))
    write("transform_fuzzer", "vflip-24bit-300x2", transform_case(3, 24, 300, 2, offsets=(63, 63)))
    write("transform_fuzzer", "hflip-1bit-width0", transform_case(4, 1, 0, 9))
    write("transform_fuzzer", "rotate180-24bit-size-query", transform_case(1, 24, 17, 4, size_query=True))
    write("transform_fuzzer", "rotate90-depth16", transform_case(0, 16, 8, 8))
    write("transform_fuzzer", "vflip-depth0", transform_case(3, 0, 5, 3))
    write("transform_fuzzer", "rotate90-1bit-wrapping-query",
          unbounded_size_query(0, 1, 0x10000, 0x10001))


# palette_fuzzer ------------------------------------------------------------

# As PaletteFuzzer.cpp reads them: its Step enumerators in order, widths up to
# kMaxWidth (320), rows and bands up to kMaxRows (12), at most kMaxBands (6).
STEPS = ["set_palette", "rebuild_table", "set_own_palette", "write_entry", "nearest",
         "nearest_clamped", "entry", "create", "create_too_wide", "create_failing_allocation",
         "reset_errors", "convert", "convert_without_buffers"]
PALETTE_KINDS = {"bytes": 0, "few": 1, "random": 2, "uniform332": 3, "cube_and_greys": 4}
# readComponent's kEdges (PaletteInput.h).
COMPONENT_EDGES = [-1, 256, -26499, 26754, -26754, 46341, -46341, 65536, -65536,
                   -2**31, 2**31 - 1, 2**31 - 256]


class Steps(Input):
    def step(self, name):
        return self.pick(STEPS.index(name), len(STEPS))

    def palette(self, kind, seed=7, colours=()):
        self.integer(PALETTE_KINDS[kind], 0, 4)
        if kind == "bytes":
            self.raw(bytes((i * 37 + 11) % 256 for i in range(1024)))
        elif kind == "few":
            self.integer(len(colours), 1, 8)
            for colour in colours:
                for byte in colour:
                    self.byte(byte)
            self.uint32(seed)
        elif kind == "random":
            self.uint32(seed)
        return self

    def component(self, value):
        if 0 <= value <= 255:
            return self.integer(3, 0, 5).byte(value)
        if value in COMPONENT_EDGES:
            return self.integer(2, 0, 5).pick(COMPONENT_EDGES.index(value), len(COMPONENT_EDGES))
        if -300 <= value <= 560:
            return self.integer(0, 0, 5).integer(value, -300, 560)
        return self.integer(1, 0, 5).integer(value, -2**31, 2**31 - 1)

    def lookup(self, name, red, green, blue):
        self.step(name)
        for value in (red, green, blue):
            self.component(value)
        return self

    def create(self, width, palette=None, seed=3, name="create"):
        self.step(name).boolean(palette is not None)
        if palette is not None:
            self.palette(*palette)
        return self.integer(width, 0, 320).uint32(seed)

    def convert(self, rows, rgb=False, in_place=False, extremes=False, seed=5, bands=()):
        self.step("convert").boolean(rgb)
        if rgb:
            self.boolean(in_place)
        self.integer(rows, 0, 12).boolean(extremes).uint32(seed)
        self.integer(len(bands), 0, 6)
        for band in bands:
            self.integer(band, 0, 12)
        return self


def palette_seeds():
    write("palette_fuzzer", "lookups-random-palette",
          Steps().step("set_palette").palette("random", seed=11)
          .lookup("nearest", 10, 200, 30).lookup("nearest", -1, 0, 0)
          .lookup("nearest", 2**31 - 1, -26754, 400).lookup("nearest_clamped", -5, 300, 128)
          .step("entry").integer(256, -2, 257).bytes())
    write("palette_fuzzer", "lookups-stale-table",
          Steps().step("set_palette").palette("few", colours=[(0, 0, 0, 0), (8, 4, 8, 1)])
          .step("write_entry").byte(5).byte(200).byte(100).byte(50).byte(9)
          .lookup("nearest", 207, 103, 55).lookup("nearest", 207, 103, 256)
          .step("rebuild_table").lookup("nearest", 207, 103, 55)
          .step("set_own_palette").lookup("nearest_clamped", 207, 103, 256).bytes())
    write("palette_fuzzer", "convert-index-bands",
          Steps().create(37, ("uniform332",)).convert(9, bands=(2, 0, 3))
          .convert(4, bands=(1, 1)).bytes())
    write("palette_fuzzer", "convert-rgb-in-place",
          Steps().create(64, ("cube_and_greys",)).convert(7, rgb=True, in_place=True, bands=(3,))
          .convert(5, rgb=True, extremes=True, bands=(1, 2)).bytes())
    write("palette_fuzzer", "grow-shrink-reset",
          Steps().create(20, ("random", 3)).convert(3, bands=(1,)).create(8)
          .convert(4, rgb=True, bands=(2,)).create(15, seed=9).step("reset_errors").uint32(4)
          .convert(5, extremes=True, bands=(1, 3)).bytes())
    write("palette_fuzzer", "black-palette-and-refusals",
          Steps().create(12).convert(2, rgb=True).create(300, name="create_failing_allocation")
          .step("create_too_wide").boolean(False).integer(2**32 - 1, 357913940, 2**32 - 1)
          .convert(3, bands=(1,)).step("convert_without_buffers").boolean(True).boolean(False)
          .uint32(2**31 + 5).bytes())
    write("palette_fuzzer", "few-colours-ties",
          Steps().create(50, ("few", 1, [(10, 10, 10, 0), (10, 10, 10, 255), (250, 0, 0, 0)]))
          .convert(6, extremes=True, bands=(2, 2)).convert(3, rgb=True, bands=(1,)).bytes())
    write("palette_fuzzer", "byte-palette-width-1",
          Steps().create(1, ("bytes",)).convert(12, rgb=True, in_place=True, bands=(5, 1))
          .convert(12, bands=(11,)).bytes())


if __name__ == "__main__":
    transform_seeds()
    palette_seeds()
