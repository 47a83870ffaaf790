#!/usr/bin/env python3
"""Draws the image window's tool cursors (hand open and closed, zoom in, out
and none) as 32x32 RGBA PNG files under resources/cursors/: black shapes with
a white outline, so that they show on any picture."""
import math
import os
import struct
import zlib

SIZE = 32


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def outlined(mask):
    """Black where the mask is set, white on the pixels next to it."""
    out = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if mask(x, y):
                out[y][x] = (0, 0, 0, 255)
            elif any(mask(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                out[y][x] = (255, 255, 255, 255)
    return out


def magnifier(sign):
    def mask(x, y):
        if not (0 <= x < SIZE and 0 <= y < SIZE):
            return False
        r = math.hypot(x - 6.5, y - 6.5)
        if 4.5 <= r <= 6.2:
            return True
        if 10 <= x <= 16 and abs((y - x)) <= 1 and y >= 10:
            return True
        if sign in "+-" and y in (6, 7) and 4 <= x <= 9:
            return True
        if sign == "+" and x in (6, 7) and 4 <= y <= 9:
            return True
        return False
    return mask


def hand(closed):
    def mask(x, y):
        if not (0 <= x < SIZE and 0 <= y < SIZE):
            return False
        if 6 <= x <= 17 and 12 <= y <= 22:  # palm
            return True
        top = 10 if closed else 3
        for fx in (6, 9, 12, 15):  # fingers
            if fx <= x <= fx + 1 and top <= y <= 12:
                return True
        if not closed and 3 <= x <= 5 and 13 <= y <= 17:  # thumb
            return True
        return False
    return mask


def main():
    folder = os.path.join(os.path.dirname(__file__), "..", "resources", "cursors")
    os.makedirs(folder, exist_ok=True)
    shapes = {"HandOpen.png": hand(False), "HandClose.png": hand(True), "ZoomIn.png": magnifier("+"),
              "ZoomOut.png": magnifier("-"), "ZoomNone.png": magnifier("")}
    for name, mask in shapes.items():
        png(os.path.join(folder, name), outlined(mask))


if __name__ == "__main__":
    main()
