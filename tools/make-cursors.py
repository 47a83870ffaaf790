#!/usr/bin/env python3
"""Draws the image window's tool cursors (hand open and closed, zoom in, out
and none) as 32x32 RGBA PNG files under resources/cursors/, and the crop frame
tool's rotate cursor (21x21, a curved double arrow) and drawing cursor (29x29,
a cross at (7, 7) in two crop corners), and the preview frame's move cursor
(16x16, a pointer whose tip is at (1, 1) with a four-way arrow below right of
it): black shapes with a white outline, so that they show on any picture."""
import math
import os
import struct
import zlib

SIZE = 32


def png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def outlined(mask, size=SIZE):
    """Black where the mask is set, white on the pixels next to it."""
    out = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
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
        if sign in ("+", "-") and y in (6, 7) and 4 <= x <= 9:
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


def rotate_arrow(size=21):
    """A quarter-and-more arc about the centre with an arrow head at each end;
    the tool turns it to point along the frame's outside."""
    c = (size - 1) / 2.0

    def mask(x, y):
        if not (0 <= x < size and 0 <= y < size):
            return False
        r = math.hypot(x - c, y - c)
        a = math.degrees(math.atan2(y - c, x - c))
        # The arc runs over the upper half, from 200 to 340 degrees.
        if 6.0 <= r <= 7.6 and (a <= -20 and a >= -160):
            return True
        # Arrow heads: triangles at both ends, pointing along the arc.
        for end, sign in ((-160.0, -1), (-20.0, 1)):
            ex = c + 6.8 * math.cos(math.radians(end))
            ey = c + 6.8 * math.sin(math.radians(end))
            tx, ty = -math.sin(math.radians(end)) * sign, math.cos(math.radians(end)) * sign
            dx, dy = x - ex, y - ey
            along = dx * tx + dy * ty
            across = abs(-dx * ty + dy * tx)
            if 0 <= along <= 3.5 and across <= 3.5 - along:
                return True
        return False
    return mask


def crop_marks(size=29):
    """A cross centred on (7, 7) and two crop corners below and right of it."""
    def mask(x, y):
        if not (0 <= x < size and 0 <= y < size):
            return False
        if y == 7 and 1 <= x <= 13 and x != 7:
            return True
        if x == 7 and 1 <= y <= 13 and y != 7:
            return True
        if x in (11, 12) and 11 <= y <= 24:  # left corner: vertical bar
            return True
        if y in (11, 12) and 14 <= x <= 24:  # top bar of the right corner
            return True
        if x in (23, 24) and 11 <= y <= 27:
            return True
        if y in (23, 24) and 4 <= x <= 12:
            return True
        return False
    return mask


def move_select(size=16):
    """A pointer with its tip at (1, 1), and a small cross of four arrows below
    and right of it, centred on (10, 10)."""
    def mask(x, y):
        if not (0 <= x < size and 0 <= y < size):
            return False
        # Pointer: a wedge down from the tip, widening by one pixel every two rows.
        if 1 <= y <= 7 and 1 <= x <= 1 + (y - 1) // 2:
            return True
        if 5 <= y <= 8 and x == 2:  # its tail
            return True
        c = 10
        if (x == c and c - 4 <= y <= c + 4) or (y == c and c - 4 <= x <= c + 4):
            return True
        # Arrow heads, two pixels deep, at the four ends of the cross.
        for d in (1, 2):
            w = d - 1
            if y in (c - 4 + d - 1, c + 4 - d + 1) and abs(x - c) <= w:
                return True
            if x in (c - 4 + d - 1, c + 4 - d + 1) and abs(y - c) <= w:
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
    png(os.path.join(folder, "rotate_cursor.png"), outlined(rotate_arrow(21), 21))
    png(os.path.join(folder, "crop_cursor.png"), outlined(crop_marks(29), 29))
    png(os.path.join(folder, "move_select_16x16.png"), outlined(move_select(16), 16))


if __name__ == "__main__":
    main()
