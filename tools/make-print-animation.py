#!/usr/bin/env python3
"""Writes the 22 frames of the print animation that the print panel plays in
the image window's bottom-right corner while a print starts:
resources/Styles/OmbriStyle/components/Print/Print_00000.png to
Print_00021.png, 48 x 48 RGBA.

Run from the repository root:

    python3 tools/make-print-animation.py

A grey printer on a transparent ground feeds a sheet out of its slot: the
sheet grows frame by frame and the lamp blinks, so that consecutive frames
differ and the cycle reads as printing.
"""
import os
import struct
import zlib

TARGET = os.path.join("resources", "Styles", "OmbriStyle", "components", "Print")
SIZE = 48
FRAMES = 22


def png(width, height, pixels):
    """An RGBA PNG from rows of (r, g, b, a) tuples."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def frame(n):
    clear = (0, 0, 0, 0)
    img = [[clear] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                img[y][x] = colour

    # The sheet waiting on top, the body, the slot.
    rect(14, 4, 34, 16, (250, 250, 250, 255))
    rect(14, 4, 34, 5, (120, 120, 120, 255))
    rect(6, 14, 42, 32, (90, 94, 100, 255))
    rect(6, 14, 42, 15, (60, 62, 66, 255))
    rect(10, 28, 38, 30, (30, 30, 34, 255))
    # The printed sheet, longer every frame, with lines of "text".
    length = 1 + (n * 16) // (FRAMES - 1)
    rect(12, 29, 36, 29 + length, (255, 255, 255, 255))
    for line in range(31, 29 + length, 3):
        rect(15, line, 33 - (line % 7), line + 1, (70, 110, 180, 255))
    rect(12, 29, 13, 29 + length, (150, 150, 150, 255))
    rect(35, 29, 36, 29 + length, (150, 150, 150, 255))
    # The lamp: on in even frames.
    rect(36, 18, 40, 22, (80, 220, 90, 255) if n % 2 == 0 else (40, 90, 45, 255))
    return img


def main():
    os.makedirs(TARGET, exist_ok=True)
    for n in range(FRAMES):
        with open(os.path.join(TARGET, "Print_%05d.png" % n), "wb") as f:
            f.write(png(SIZE, SIZE, frame(n)))


if __name__ == "__main__":
    main()
