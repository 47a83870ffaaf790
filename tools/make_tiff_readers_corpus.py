#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target tiff_readers.

Each seed is the target's 12-byte head (reader member 0 to 22, flags: 1
big-endian, 2 separate planes, 4 tiles, 8 extra sample, 16 palette, bits 5-6
predictor; colour space and WhiteIsZero; width - 1, height - 1; samples - 1
and tile depth - 1 in the top two bits; tile width - 1, tile length - 1;
RowsPerStrip; ColorMap entries; preview size - 1; offset spacing - 1), then
chunk data: the same layouts the reader tests build (strips and tiles,
palette and direct, both planar layouts, every member, each predictor), with
enough data for every chunk. Run from the repository root:
python3 tools/make_tiff_readers_corpus.py"""
import os
import random

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus', 'tiff_readers')


def seed(member, flags, space, width, height, samples, tw, tl, rps, entries, preview, spacing, data_len, rng):
    head = bytes([member, flags, space, width - 1, height - 1, samples - 1, tw - 1, tl - 1, rps, entries,
                  preview - 1, spacing - 1])
    return head + bytes(rng.getrandbits(8) for _ in range(data_len))


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(25)
    n = 0
    for member in range(23):
        for flags in (0, 2, 4, 6, 8 | 16, 2 | 8 | 16, 4 | 8, 1 | 32, 1 | 4 | 64, 2 | 4 | 16 | 32):
            if rng.random() < 0.55:
                continue
            space = rng.randrange(8)
            samples = 1 + rng.randrange(5)
            width, height = 1 + rng.randrange(24), 1 + rng.randrange(24)
            tw, tl = rng.choice((16, 16, 12, 5)), rng.choice((16, 8, 20))
            data = seed(member, flags, space, width, height, samples, tw, tl, rng.randrange(6), rng.randrange(20),
                        1 + rng.randrange(8), 1 + rng.randrange(255), 600 + rng.randrange(2000), rng)
            with open(os.path.join(OUT, 'reader_%02d_%02x_%d' % (member, flags, n)), 'wb') as f:
                f.write(data)
            n += 1
    # Hostile heads: tiny data, a deep tile, the float predictor on integers.
    for i, head in enumerate((bytes([7, 4, 1, 63, 63, 0xC5, 39, 39, 0, 0, 0, 0]),
                              bytes([15, 64, 1, 10, 10, 0, 0, 0, 3, 0, 3, 0]),
                              bytes([22, 2 | 64, 3, 5, 5, 3, 15, 15, 1, 0, 0, 7]))):
        with open(os.path.join(OUT, 'hostile_%d' % i), 'wb') as f:
            f.write(head + bytes(range(40)))
    print('%d seeds in %s' % (n + 3, OUT))


if __name__ == '__main__':
    main()
