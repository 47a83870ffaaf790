#!/usr/bin/env python3
"""Writes resources/png/Warning.png: the 12 by 12 warning sign that the save
dialog shows beside its lost-data line and on the options it would lose."""
import os
import struct
import zlib

SIZE = 12


def pixel(x, y):
    # A yellow triangle with a dark rim and a dark exclamation mark.
    cx = (SIZE - 1) / 2.0
    half = (y + 1) * 0.5  # half-width of the triangle at this row
    d = abs(x - cx)
    if y >= SIZE - 1 or d > half + 0.25:
        return (0, 0, 0, 0) if not (y == SIZE - 1 and d <= half + 0.25) else (90, 60, 0, 255)
    if d > half - 0.75:
        return (90, 60, 0, 255)
    if abs(x - cx) < 0.6 and (3 <= y <= 7 or y == 9):
        return (40, 30, 0, 255)
    return (255, 200, 0, 255)


def main():
    rows = b""
    for y in range(SIZE):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "png", "Warning.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
