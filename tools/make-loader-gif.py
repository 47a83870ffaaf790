#!/usr/bin/env python3
"""Writes resources/images/loader.gif, the publishing dialog's loader
animation: eight dots on a circle, the bright one turning, 24 x 24 pixels,
eight frames a tenth of a second each, looping. The picture data is written as
literal LZW codes (a clear code before the table would widen the codes), which
every GIF reader accepts."""
import math
import os
import struct
import sys

SIZE = 24
FRAMES = 8
MIN_CODE = 7  # 128 palette entries: codes of 8 bits with the table cleared in time


def palette():
    entries = [(0, 0, 0)]  # transparent background
    for i in range(8):
        level = 60 + i * 25
        entries.append((level, level, level))
    entries += [(0, 0, 0)] * (128 - len(entries))
    return b"".join(struct.pack("BBB", *e) for e in entries)


def frame_pixels(step):
    pixels = [0] * (SIZE * SIZE)
    for dot in range(8):
        angle = 2 * math.pi * dot / 8
        cx = SIZE / 2 + 8 * math.cos(angle)
        cy = SIZE / 2 + 8 * math.sin(angle)
        shade = 1 + (dot - step) % 8  # 8: the brightest
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 2.6 ** 2:
                    pixels[y * SIZE + x] = shade
    return pixels


def lzw_literal(pixels):
    clear, end = 1 << MIN_CODE, (1 << MIN_CODE) + 1
    width = MIN_CODE + 1
    codes = [clear]
    run = 0
    for p in pixels:
        # After the clear code the first literal adds no entry; each later one
        # adds one, and the code width would grow at 2^width entries.
        if run == (1 << width) - (1 << MIN_CODE) - 2:
            codes.append(clear)
            run = 0
        codes.append(p)
        run += 1
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([MIN_CODE])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "images", "loader.gif")
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", SIZE, SIZE, 0xF6, 0, 0)  # global table of 128 entries
    data += palette()
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for step in range(FRAMES):
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, 10, 0, 0)  # restore background, transparent 0
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        data += lzw_literal(frame_pixels(step))
    data += b"\x3B"
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
