#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target tiff_scaled_readers.

Each seed is ten bytes setting up one directory, then uncompressed chunk data:
depth index (1 to 8 bits, then the wider depths in the target's table), flags
(1 planar, 2 tiles, 4 Predictor 2, 8 an extra sample, 16 big-endian, 32 a
ColorMap of 8-bit values), photometric index (WhiteIsZero, BlackIsZero, RGB,
palette, CMYK, Lab), samples - 1, width - 1, height - 1, rows per strip or
tile width - 1, tile length - 1, preview size - 1 (so that the preview's step
is 1 to 8) and the ColorMap's entries. The chunks are filled with samples of
the right length, or cut short. Run from the repository root:
python3 tools/make_tiff_scaled_readers_corpus.py"""
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus', 'tiff_scaled_readers')
DEPTHS = [1, 2, 3, 4, 5, 6, 7, 8]


def data_size(bits, flags, samples, width, height, a, b):
    planar, tiled = flags & 1, flags & 2
    stride = 1 if planar else samples
    planes = samples if planar else 1
    if tiled:
        per = b * ((a * stride * bits + 7) // 8)
        return planes * ((width + a - 1) // a) * ((height + b - 1) // b) * per
    row = (width * stride * bits + 7) // 8
    return planes * height * row


def seed(rng, depth, flags, photometric, samples, width, height, a, b, preview, entries, cut=0):
    bits = DEPTHS[depth]
    head = bytes([depth, flags, photometric, samples - 1, width - 1, height - 1, a - 1, b - 1, preview - 1, entries])
    n = data_size(bits, flags, samples, width, height, a, b)
    return head + bytes(rng.randrange(256) for _ in range(max(0, n - cut)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        os.remove(os.path.join(OUT, name))
    rng = random.Random(25)
    seeds = {}
    # photometric index: 0 WhiteIsZero, 1 BlackIsZero, 2 RGB, 3 palette, 4 CMYK, 5 Lab
    layouts = [(1, 1, 0), (0, 2, 8), (2, 3, 0), (2, 4, 8), (4, 5, 8), (5, 3, 0), (3, 1, 0), (3, 2, 8)]
    i = 0
    for depth in range(len(DEPTHS)):
        for photometric, samples, extra in layouts:
            flags = extra | [0, 1, 2, 3, 4, 6, 16, 19][i % 8] | (32 if i % 5 == 0 else 0)
            width, height = 5 + i % 37, 3 + (i * 7) % 41
            a, b = [(16, 16), (8, 4), (5, 3), (16, 32)][i % 4] if flags & 2 else (1 + i % 6, 0 + 1)
            preview = [40, 12, 6, 3, 1][i % 5]
            entries = (1 << DEPTHS[depth]) if photometric == 3 else 0
            seeds['d%d_p%d_s%d_f%d' % (DEPTHS[depth], photometric, samples, flags)] = seed(
                rng, depth, flags, photometric, samples, width, height, a, b, preview, min(entries, 255))
            i += 1
    # Short data, palettes past their maps, steps larger than the tiles.
    seeds['short_strips'] = seed(rng, 7, 0, 2, 3, 20, 20, 4, 1, 3, 0, cut=50)
    seeds['short_tiles'] = seed(rng, 7, 2, 2, 3, 40, 40, 16, 16, 3, 0, cut=700)
    seeds['palette_small_map'] = seed(rng, 7, 8, 3, 2, 30, 10, 2, 1, 7, 3)
    seeds['tiny_tiles_step8'] = seed(rng, 3, 3, 2, 3, 70, 75, 3, 2, 4, 0)
    seeds['one_pixel'] = seed(rng, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
