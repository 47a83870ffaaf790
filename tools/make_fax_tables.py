#!/usr/bin/env python3
"""Writes fileformat/tiff/TiffFaxTables.cpp, the state tables of the fax
decoders, from the code tables of ITU-T T.4 (tables 2 and 3: terminating and
make-up codes of white and black runs, the extended make-up codes shared by
both colours, the EOL code) and the two-dimensional mode codes of T.4 (table 4)
and T.6.

How the tables are made: the code words below are written as the
recommendations print them, earliest bit first. Each table is indexed by the
next N bits of the data (7 for the mode codes, 12 for white runs, 13 for black
runs) with the earliest bit as the least significant bit of the index, so a
code word c of length L fills every index whose low L bits, read from bit 0
up, spell c. Indexes that begin no code word keep state 0, width 0. The EOL
entries of the run tables hold only the 11 zeros of the EOL (the final 1 bit
is left for the EOL search to drop); in the mode table 7 zero bits are an EOL
of 7 bits, of which the decoder drops 4 more zeros itself.

Before writing, the script checks what a typing slip would break: each table's
code words are prefix-free, every run 0 to 63 and every make-up multiple of 64
up to 1728 (white and black) and 1792 to 2560 (shared) is there exactly once,
and the code space each set leaves free is exactly what the recommendations
leave free: nothing for the mode codes (their Kraft sum is 1), and for the run
codes only the words after eight zeros that are neither the EOL nor an
extended make-up code (000000001, 0000000001, 00000000001: 7/2048).

Run from the repository root: python3 tools/make_fax_tables.py"""
import os
import sys

WHITE_TERMINATING = [
    '00110101', '000111', '0111', '1000', '1011', '1100', '1110', '1111',
    '10011', '10100', '00111', '01000', '001000', '000011', '110100', '110101',
    '101010', '101011', '0100111', '0001100', '0001000', '0010111', '0000011', '0000100',
    '0101000', '0101011', '0010011', '0100100', '0011000', '00000010', '00000011', '00011010',
    '00011011', '00010010', '00010011', '00010100', '00010101', '00010110', '00010111', '00101000',
    '00101001', '00101010', '00101011', '00101100', '00101101', '00000100', '00000101', '00001010',
    '00001011', '01010010', '01010011', '01010100', '01010101', '00100100', '00100101', '01011000',
    '01011001', '01011010', '01011011', '01001010', '01001011', '00110010', '00110011', '00110100',
]

# Runs 64, 128, ..., 1728.
WHITE_MAKEUP = [
    '11011', '10010', '010111', '0110111', '00110110', '00110111', '01100100', '01100101',
    '01101000', '01100111', '011001100', '011001101', '011010010', '011010011', '011010100', '011010101',
    '011010110', '011010111', '011011000', '011011001', '011011010', '011011011', '010011000', '010011001',
    '010011010', '011000', '010011011',
]

BLACK_TERMINATING = [
    '0000110111', '010', '11', '10', '011', '0011', '0010', '00011',
    '000101', '000100', '0000100', '0000101', '0000111', '00000100', '00000111', '000011000',
    '0000010111', '0000011000', '0000001000', '00001100111', '00001101000', '00001101100', '00000110111', '00000101000',
    '00000010111', '00000011000', '000011001010', '000011001011', '000011001100', '000011001101', '000001101000', '000001101001',
    '000001101010', '000001101011', '000011010010', '000011010011', '000011010100', '000011010101', '000011010110', '000011010111',
    '000001101100', '000001101101', '000011011010', '000011011011', '000001010100', '000001010101', '000001010110', '000001010111',
    '000001100100', '000001100101', '000001010010', '000001010011', '000000100100', '000000110111', '000000111000', '000000100111',
    '000000101000', '000001011000', '000001011001', '000000101011', '000000101100', '000001011010', '000001100110', '000001100111',
]

# Runs 64, 128, ..., 1728.
BLACK_MAKEUP = [
    '0000001111', '000011001000', '000011001001', '000001011011', '000000110011', '000000110100', '000000110101',
    '0000001101100', '0000001101101', '0000001001010', '0000001001011', '0000001001100', '0000001001101',
    '0000001110010', '0000001110011', '0000001110100', '0000001110101', '0000001110110', '0000001110111',
    '0000001010010', '0000001010011', '0000001010100', '0000001010101', '0000001011010', '0000001011011',
    '0000001100100', '0000001100101',
]

# Runs 1792, 1856, ..., 2560, either colour.
EXTENDED_MAKEUP = [
    '00000001000', '00000001100', '00000001101', '000000010010', '000000010011', '000000010100', '000000010101',
    '000000010110', '000000010111', '000000011100', '000000011101', '000000011110', '000000011111',
]

EOL = '000000000001'

# States, as the decoder names them.
S_NULL, S_PASS, S_HORIZ, S_V0, S_VR, S_VL, S_EXT = 0, 1, 2, 3, 4, 5, 6
S_TERMW, S_TERMB, S_MAKEUPW, S_MAKEUPB, S_MAKEUP, S_EOL = 7, 8, 9, 10, 11, 12

MODE_CODES = [
    ('0001', S_PASS, 0), ('001', S_HORIZ, 0), ('1', S_V0, 0),
    ('011', S_VR, 1), ('000011', S_VR, 2), ('0000011', S_VR, 3),
    ('010', S_VL, 1), ('000010', S_VL, 2), ('0000010', S_VL, 3),
    ('0000001', S_EXT, 0), ('0000000', S_EOL, 0),
]


def run_codes(terminating, makeup, term_state, makeup_state):
    codes = [(c, term_state, run) for run, c in enumerate(terminating)]
    codes += [(c, makeup_state, 64 * (i + 1)) for i, c in enumerate(makeup)]
    codes += [(c, S_MAKEUP, 1792 + 64 * i) for i, c in enumerate(EXTENDED_MAKEUP)]
    codes.append((EOL[:11], S_EOL, 0))
    return codes


def check(name, codes, expected_count, unused):
    words = [c for c, _, _ in codes]
    if len(words) != expected_count:
        sys.exit('%s: %d code words, expected %d' % (name, len(words), expected_count))
    for w in words:
        if set(w) - {'0', '1'}:
            sys.exit('%s: bad code word %r' % (name, w))
    for i, a in enumerate(words):
        for j, b in enumerate(words):
            if i != j and b.startswith(a):
                sys.exit('%s: %s is a prefix of %s' % (name, a, b))
    kraft = sum(2.0 ** -len(w) for w in words)
    if abs(kraft + unused - 1.0) > 1e-12:
        sys.exit('%s: the code leaves %r of its space free, expected %r' % (name, 1.0 - kraft, unused))


def build(codes, bits):
    table = [(S_NULL, 0, 0)] * (1 << bits)
    for word, state, param in codes:
        if len(word) > bits:
            sys.exit('code word %s longer than the table index' % word)
        low = 0
        for k, ch in enumerate(word):
            if ch == '1':
                low |= 1 << k
        for high in range(1 << (bits - len(word))):
            table[low | (high << len(word))] = (state, len(word), param)
    return table


def emit(out, name, table):
    out.append('const TIFFFaxTabEnt %s[%d] = {' % (name, len(table)))
    for i in range(0, len(table), 8):
        out.append('    ' + ' '.join('{%d, %d, %d},' % e for e in table[i:i + 8]))
    out.append('};')
    out.append('')


def main():
    white = run_codes(WHITE_TERMINATING, WHITE_MAKEUP, S_TERMW, S_MAKEUPW)
    black = run_codes(BLACK_TERMINATING, BLACK_MAKEUP, S_TERMB, S_MAKEUPB)
    check('white', white, 64 + 27 + 13 + 1, 7 / 2048)
    check('black', black, 64 + 27 + 13 + 1, 7 / 2048)
    check('mode', MODE_CODES, 11, 0.0)
    out = [
        '// Generated by tools/make_fax_tables.py from the code tables of ITU-T T.4',
        '// and T.6; do not edit. Entry i holds the code word that the low bits of i',
        '// begin with, the earliest bit of the data in bit 0: {state, width, run or',
        '// offset}.',
        '#include "fileformat/tiff/TiffFaxTables.h"',
        '',
        'namespace Ombri {',
        'namespace Document {',
        'namespace FileFormat {',
        'namespace Codecs {',
        '',
    ]
    emit(out, 'TIFFFaxMainTable', build(MODE_CODES, 7))
    emit(out, 'TIFFFaxWhiteTable', build(white, 12))
    emit(out, 'TIFFFaxBlackTable', build(black, 13))
    out += ['} // namespace Codecs', '} // namespace FileFormat', '} // namespace Document', '} // namespace Ombri', '']
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    with open(os.path.join(root, 'fileformat', 'tiff', 'TiffFaxTables.cpp'), 'w') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
