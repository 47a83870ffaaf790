#!/usr/bin/env python3
"""Writes fileformat/tiff/JpegTables.cpp: the tables the TIFF JPEG codec takes
from ITU-T T.81 Annex K, and the zigzag order of T.81 Figure A.6.

How each table is made:
- Zigzag order: walked here along the anti-diagonals of the 8 x 8 block,
  starting at (0, 0) and going right, down-left, down, up-right, ... as in
  Figure A.6; entry k is the natural index (8 row + column) of coefficient k.
- Quantisation tables K.1 (luminance) and K.2 (chrominance): the published
  values, in natural order. They are measured visibility thresholds, not the
  result of a formula, so they are the one input given as numbers; the
  generator checks their shape (64 values from 1 to 255, K.2 99 beyond the
  4 x 4 corner).
- Huffman tables K.3 to K.6: Annex K lists each symbol's code length (DC
  size categories 0 to 11; AC run/size pairs, EOB 0x00 and ZRL 0xF0). Given
  here is every symbol whose code is shorter than 16 bits, by length; every
  other AC symbol (run 0 to 15, size 1 to 10) has 16 bits. From the lengths
  the generator derives the 16 counts and the symbol list (symbols of one
  length in increasing order, the order in which Annex C assigns the
  canonical codes) and checks that the code fills the code space but for
  the all-ones code of the longest length, which T.81 reserves.

Run from the repository root: python3 tools/make_jpeg_tables.py
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fileformat', 'tiff', 'JpegTables.cpp')


def zigzag():
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        # Even diagonals run up-right (row falling), odd ones down-left.
        if s % 2 == 0:
            cells.sort(key=lambda c: -c[0])
        else:
            cells.sort(key=lambda c: c[0])
        order += [8 * y + x for y, x in cells]
    return order


K1 = [
    16, 11, 10, 16, 24, 40, 51, 61,
    12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,
    14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,
    24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,
    72, 92, 95, 98, 112, 100, 103, 99,
]
K2_CORNER = [
    17, 18, 24, 47,
    18, 21, 26, 66,
    24, 26, 56, 99,
    47, 66, 99, 99,
]


def k2():
    t = [99] * 64
    for y in range(4):
        for x in range(4):
            t[8 * y + x] = K2_CORNER[4 * y + x]
    return t


# DC tables: code length of size categories 0 to 11.
DC_LUMA_LENGTHS = [2, 3, 3, 3, 3, 3, 4, 5, 6, 7, 8, 9]
DC_CHROMA_LENGTHS = [2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]

# AC tables: the symbols (run << 4 | size) whose codes are shorter than 16 bits.
AC_LUMA_SHORT = {
    2: [0x01, 0x02],
    3: [0x03],
    4: [0x00, 0x04, 0x11],
    5: [0x05, 0x12, 0x21],
    6: [0x31, 0x41],
    7: [0x06, 0x13, 0x51, 0x61],
    8: [0x07, 0x22, 0x71],
    9: [0x14, 0x32, 0x81, 0x91, 0xA1],
    10: [0x08, 0x23, 0x42, 0xB1, 0xC1],
    11: [0x15, 0x52, 0xD1, 0xF0],
    12: [0x24, 0x33, 0x62, 0x72],
    15: [0x82],
}
AC_CHROMA_SHORT = {
    2: [0x00, 0x01],
    3: [0x02],
    4: [0x03, 0x11],
    5: [0x04, 0x05, 0x21, 0x31],
    6: [0x06, 0x12, 0x41, 0x51],
    7: [0x07, 0x61, 0x71],
    8: [0x13, 0x22, 0x32, 0x81],
    9: [0x08, 0x14, 0x42, 0x91, 0xA1, 0xB1, 0xC1],
    10: [0x09, 0x23, 0x33, 0x52, 0xF0],
    11: [0x15, 0x62, 0x72, 0xD1],
    12: [0x0A, 0x16, 0x24, 0x34],
    14: [0xE1],
    15: [0x25, 0xF1],
}


def ac_lengths(short):
    lengths = {}
    for length, symbols in short.items():
        for s in symbols:
            assert s not in lengths
            lengths[s] = length
    symbols = [0x00, 0xF0] + [(r << 4) | s for r in range(16) for s in range(1, 11)]
    for s in symbols:
        lengths.setdefault(s, 16)
    assert len(lengths) == 162
    return lengths


def canonical(lengths):
    """lengths: {symbol: code length} -> (16 counts, symbols by length)."""
    counts = [0] * 16
    values = []
    for length in range(1, 17):
        group = sorted(s for s, l in lengths.items() if l == length)
        counts[length - 1] = len(group)
        values += group
    # Kraft sum: the code fills the space but for the all-ones code of the
    # longest length.
    longest = max(lengths.values())
    space = sum(c << (16 - (i + 1)) for i, c in enumerate(counts))
    assert space == (1 << 16) - (1 << (16 - longest)), space
    return counts, values


def c_array(name, ctype, values, per_line=16, fmt='{}'):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join(fmt.format(v) for v in values[i:i + per_line]) + ',')
    return 'const {} {}[{}] = {{\n{}\n}};\n'.format(ctype, name, len(values), '\n'.join(lines))


def main():
    zz = zigzag()
    assert sorted(zz) == list(range(64)) and zz[:8] == [0, 1, 8, 16, 9, 2, 3, 10] and zz[-1] == 63
    luma_q, chroma_q = K1, k2()
    for t in (luma_q, chroma_q):
        assert len(t) == 64 and all(1 <= v <= 255 for v in t)

    dc_luma = canonical(dict(enumerate(DC_LUMA_LENGTHS)))
    dc_chroma = canonical(dict(enumerate(DC_CHROMA_LENGTHS)))
    ac_luma = canonical(ac_lengths(AC_LUMA_SHORT))
    ac_chroma = canonical(ac_lengths(AC_CHROMA_SHORT))

    out = ['// Generated by tools/make_jpeg_tables.py; do not edit. The script says how',
           '// each table is derived.',
           '#include "fileformat/tiff/JpegTables.h"',
           '',
           'namespace Ombri {',
           'namespace Document {',
           'namespace FileFormat {',
           'namespace JpegTables {',
           '',
           c_array('kZigzag', 'uint8_t', zz),
           c_array('kLumaQuant', 'uint8_t', luma_q, 8),
           c_array('kChromaQuant', 'uint8_t', chroma_q, 8),
           c_array('kDcLumaCounts', 'uint8_t', dc_luma[0]),
           c_array('kDcLumaValues', 'uint8_t', dc_luma[1]),
           c_array('kDcChromaCounts', 'uint8_t', dc_chroma[0]),
           c_array('kDcChromaValues', 'uint8_t', dc_chroma[1]),
           c_array('kAcLumaCounts', 'uint8_t', ac_luma[0]),
           c_array('kAcLumaValues', 'uint8_t', ac_luma[1], 12, '0x{:02X}'),
           c_array('kAcChromaCounts', 'uint8_t', ac_chroma[0]),
           c_array('kAcChromaValues', 'uint8_t', ac_chroma[1], 12, '0x{:02X}'),
           '} // namespace JpegTables',
           '} // namespace FileFormat',
           '} // namespace Document',
           '} // namespace Ombri',
           '']
    with open(OUT, 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
