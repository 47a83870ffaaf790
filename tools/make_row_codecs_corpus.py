#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target row_codecs (fuzz/corpus/row_codecs).

Each seed is one byte choosing what runs (bit 7: big-endian), a 16-bit
little-endian row length less one, then the data: the byte examples of the row
codecs, zlib streams made by zlib's compress, Huffman tables and byte-stream
operations. Run from the repository root: python3 tools/make_row_codecs_corpus.py
"""
import os
import struct
import zlib

OUT = os.path.join('fuzz', 'corpus', 'row_codecs')

RLE8, RLE4, BF32_STREAM, BF16_STREAM, BF16_GIVEN, BF32_GIVEN, ZIP, ZIP_RAW = range(8)
RLE8_ROUND, ZIP_ROUND, HUFF_TABLES, HUFF_CODES, STREAM = range(8, 13)
BIG = 0x80


def seed(pick, length, data):
    return bytes([pick]) + struct.pack('<H', length - 1) + bytes(data)


def raw_deflate(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def photo_rows(n):
    return bytes((i // 7 + (i * 2654435761 >> 13) % 5) & 0xFF for i in range(n))


seeds = {
    # RLE8
    'rle8_run_then_end_of_line': seed(RLE8, 4, [0x03, 0x05, 0x00, 0x00]),
    'rle8_odd_absolute_run_pad': seed(RLE8, 4, [0x00, 0x03, 0x41, 0x42, 0x43, 0x00, 0x00, 0x00]),
    'rle8_delta_into_next_row': seed(RLE8, 4, [0x00, 0x02, 0x02, 0x01, 0x02, 0x07, 0x00, 0x00]),
    'rle8_end_of_bitmap': seed(RLE8, 4, [0x00, 0x01]),
    'rle8_long_run_cut_at_row': seed(RLE8, 4, [0x0A, 0x07, 0x00, 0x00]),
    'rle8_full_rows_then_end_of_line': seed(RLE8, 4, [0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x00,
                                                      0x04, 0x03, 0x00, 0x01]),
    'rle8_delta_255_rows_long_row': seed(RLE8, 4096, [0x00, 0x02, 0xFF, 0xFF, 0x05, 0x01]),
    'rle8_data_ends_in_absolute_run': seed(RLE8, 8, [0x00, 0x05, 0x01, 0x02]),
    # RLE4
    'rle4_run': seed(RLE4, 2, [0x04, 0x12, 0x00, 0x00]),
    'rle4_three_nibbles_absolute': seed(RLE4, 2, [0x00, 0x03, 0x12, 0x30, 0x00, 0x00]),
    'rle4_full_rows_then_end_of_line': seed(RLE4, 4, [0x08, 0x12, 0x00, 0x00, 0x08, 0x34, 0x00, 0x00,
                                                      0x00, 0x01]),
    'rle4_delta_and_odd_run': seed(RLE4, 3, [0x00, 0x02, 0x01, 0x01, 0x03, 0xAB, 0x00, 0x00]),
    # Bit fields
    'bitfields16_stream_masks_565': seed(BF16_STREAM, 8, struct.pack('<4I', 0xF800, 0x07E0, 0x001F, 0)
                                         + bytes([0x1F, 0xF8, 0xFF, 0xFF])),
    'bitfields32_stream_masks_argb': seed(BF32_STREAM, 8, struct.pack('<4I', 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
                                          + bytes([0x10, 0x20, 0x40, 0x80, 1, 2, 3, 4])),
    'bitfields16_given_555': seed(BF16_GIVEN, 8, struct.pack('<4H', 0x7C00, 0x03E0, 0x001F, 0)
                                  + bytes([0xFF, 0x7F, 0x10, 0x42])),
    'bitfields32_given_odd_masks': seed(BF32_GIVEN, 12, struct.pack('<4I', 0x7, 0x38, 0x1C0, 0x80000000)
                                        + bytes(range(12))),
    # zlib streams
    'zip_00_01_02_03_rows_of_2': seed(ZIP, 2, zlib.compress(bytes([0, 1, 2, 3]))),
    'zip_photo_rows': seed(ZIP, 301, zlib.compress(photo_rows(3010), 6)),
    'zip_cut_in_the_middle': seed(ZIP, 100, zlib.compress(photo_rows(2000), 9)[:300]),
    'zip_wrong_header': seed(ZIP, 16, [0x78, 0x9D, 0x63, 0x60]),
    'zip_preset_dictionary': seed(ZIP, 16, [0x78, 0xBB, 0, 0, 0, 1, 0x63, 0x60]),
    'zip_stored_level_0': seed(ZIP, 64, zlib.compress(photo_rows(500), 0)),
    'zip_raw_deflate': seed(ZIP_RAW, 50, raw_deflate(photo_rows(1000))),
    # Round trips
    'rle8_encode_examples': seed(RLE8_ROUND, 6, [7, 7, 7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 1, 2, 9, 9, 9, 9]),
    'rle8_encode_long_runs': seed(RLE8_ROUND, 600, bytes([0x42]) * 600 + bytes(range(256)) * 2),
    'zip_encode_level_9': seed(ZIP_ROUND, 100, bytes([10]) + photo_rows(999)),
    'zip_encode_level_0': seed(ZIP_ROUND, 33, bytes([1]) + photo_rows(300)),
    # Huffman
    'huffman_jpeg_luminance_dc': seed(HUFF_TABLES, 1, bytes([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0])
                                      + bytes(range(12)) + bytes([0x5B, 0xEF, 0xF7, 0xFE, 0x12])),
    'huffman_lengths_1_and_2': seed(HUFF_TABLES, 1, bytes([1, 1] + [0] * 14) + bytes([5, 7, 0x4C, 0xFF])),
    'huffman_three_of_length_1': seed(HUFF_TABLES, 1, bytes([3] + [0] * 15) + bytes([1, 2, 3, 0xAA])),
    'huffman_eight_bit_codes': seed(HUFF_TABLES, 1, bytes([1, 1, 1, 1, 1, 1, 1, 2] + [0] * 8)
                                    + bytes(range(10, 19)) + bytes([0xFF, 0xFE, 0x80])),
    # More symbols than bytes have values: refused before any value is read.
    'huffman_510_symbols': seed(HUFF_TABLES, 1, bytes([0] * 14 + [255, 255]) + bytes(range(256)) + bytes([0x55])),
    'huffman_explicit_length_17': seed(HUFF_CODES, 1, struct.pack('<6H', 17, 0x0000, 0, 0x8000, 1, 0x8000)
                                       + bytes([0x00] * (512 - 12)) + bytes([0xF0])),
    'huffman_explicit_codes': seed(HUFF_CODES, 1, struct.pack('<6H', 1, 0x0000, 2, 0x8000, 2, 0xC000)
                                   + bytes([0x00] * (512 - 12)) + bytes([0x6C, 0x93])),
    # Byte stream operations
    'stream_mixed_operations': seed(STREAM | BIG, 1, bytes([0x00, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67,
                                                           0x78, 0xF9, 0x3A, 0x2B, 0x1C, 0x0D])),
}

os.makedirs(OUT, exist_ok=True)
for name, data in sorted(seeds.items()):
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
print('wrote %d seeds to %s' % (len(seeds), OUT))
