#!/usr/bin/env python3
"""Writes the skin images the widget style draws, and the application icons.

Run from the repository root:

    python3 tools/make-theme-skins.py

Into each theme folder (resources/Styles/OmbriStyle, MidStyle, DarkStyle),
under "skin/":

- checkbox-{normal,checked,partial}[-hovered|-clicked|-disabled].svg and
  radiobutton-{normal,checked}[...].svg: 13 x 13 design pixels, rasterised
  by the style at the interface scale;
- statusbar-resizeico[-hover|-clicked|-disabled].png: the size grip, 12 x 17
  (the style measures its height less 5);
- toolbar-handle.png (3 x 3) and toolbar-handle-simple.png (2 x 2): indexed
  PNGs whose colour-table entries 1 to 3 (shadow, half-tone, light) the style
  replaces with theme colours when it draws them; entry 0 is transparent.

Into resources/appicon/: Clarifex_NxN.png for the eight sizes the application
object looks for (16 to 256), a rounded square with a lens.

Plain Python (zlib only), so that the images can be rebuilt anywhere.
"""
import math
import os
import struct
import zlib

THEMES = {
    # theme folder -> (box fill, box border, mark, hover fill, pressed fill)
    "OmbriStyle": ("#f6f6f6", "#7d7d7d", "#303030", "#ffffff", "#d8d8d8"),
    "MidStyle": ("#6a6a6a", "#2f2f2f", "#f0f0f0", "#7a7a7a", "#585858"),
    "DarkStyle": ("#424242", "#202020", "#e6e6e6", "#505050", "#363636"),
}

STATES = ["", "-hovered", "-clicked", "-disabled"]


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_rgba(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def png_indexed(width, height, indices, palette, alphas):
    """An 8-bit palette PNG; `indices` are rows of palette entries."""
    raw = b"".join(b"\x00" + bytes(row) for row in indices)
    plte = b"".join(bytes(c) for c in palette)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", plte) + _chunk(b"tRNS", bytes(alphas))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def svg(body, opacity):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">\n'
            '<g opacity="%s">%s</g>\n</svg>\n' % (opacity, body))


def state_fill(colours, state):
    fill, border, mark, hover, pressed = colours
    if state == "-hovered":
        return hover
    if state == "-clicked":
        return pressed
    return fill


def checkbox(colours, kind, state):
    fill, border, mark = state_fill(colours, state), colours[1], colours[2]
    body = '<rect x="0.5" y="0.5" width="12" height="12" rx="1.5" fill="%s" stroke="%s"/>' % (fill, border)
    if kind == "checked":
        body += ('<path d="M3 6.5 L5.5 9 L10 3.5" fill="none" stroke="%s" stroke-width="1.8" '
                 'stroke-linecap="round" stroke-linejoin="round"/>' % mark)
    elif kind == "partial":
        body += '<rect x="3" y="5.5" width="7" height="2" fill="%s"/>' % mark
    return svg(body, 0.45 if state == "-disabled" else 1.0)


def radio(colours, kind, state):
    fill, border, mark = state_fill(colours, state), colours[1], colours[2]
    body = '<circle cx="6.5" cy="6.5" r="6" fill="%s" stroke="%s"/>' % (fill, border)
    if kind == "checked":
        body += '<circle cx="6.5" cy="6.5" r="2.5" fill="%s"/>' % mark
    return svg(body, 0.45 if state == "-disabled" else 1.0)


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def size_grip(colours, state):
    """Three rows of dots in a triangle at the bottom right, 12 x 17."""
    w, h = 12, 17
    dot = hex_rgb(colours[1] if state != "-hover" else colours[2])
    alpha = 110 if state == "-disabled" else 255
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for i in range(3):
        for j in range(3 - i):
            x = w - 3 - 4 * j
            y = h - 3 - 4 * i
            for dy in range(2):
                for dx in range(2):
                    rows[y + dy][x + dx] = dot + (alpha,)
    return png_rgba(w, h, rows)


def handle(size):
    """A raised dot: shadow (1) at the bottom right, half-tone (2) in the
    middle, light (3) at the top left; the rest transparent (0)."""
    palette = [(0, 0, 0), (64, 64, 64), (160, 160, 160), (255, 255, 255)]
    alphas = [0, 255, 255, 255]
    if size == 3:
        indices = [[3, 3, 0], [3, 2, 1], [0, 1, 1]]
    else:
        indices = [[3, 2], [2, 1]]
    return png_indexed(size, size, indices, palette, alphas)


def app_icon(n):
    """A rounded square with a vertical gradient and a ring-shaped lens."""
    rows = []
    radius = n * 0.2
    cx = cy = (n - 1) / 2.0
    for y in range(n):
        row = []
        for x in range(n):
            # Distance outside the rounded square, for a one-pixel soft edge.
            qx = max(abs(x + 0.5 - n / 2.0) - (n / 2.0 - radius), 0.0)
            qy = max(abs(y + 0.5 - n / 2.0) - (n / 2.0 - radius), 0.0)
            outside = math.hypot(qx, qy) - radius
            a = max(0.0, min(1.0, 0.5 - outside))
            t = y / max(n - 1, 1)
            r, g, b = int(40 + 30 * t), int(110 + 40 * t), int(190 - 30 * t)
            d = math.hypot(x - cx, y - cy) / n
            if 0.22 < d < 0.32:
                r, g, b = 245, 245, 245
            elif d <= 0.22:
                r, g, b = int(r * 0.6 + 255 * 0.4), int(g * 0.6 + 255 * 0.4), int(b * 0.6 + 255 * 0.4)
            row.append((r, g, b, int(round(a * 255))))
        rows.append(row)
    return png_rgba(n, n, rows)


def write(path, data, binary):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if binary:
        with open(path, "wb") as f:
            f.write(data)
    else:
        with open(path, "w", newline="\n") as f:
            f.write(data)


def main():
    for theme, colours in THEMES.items():
        skin = os.path.join("resources", "Styles", theme, "skin")
        for kind in ("normal", "checked", "partial"):
            for state in STATES:
                write(os.path.join(skin, "checkbox-%s%s.svg" % (kind, state)), checkbox(colours, kind, state), False)
        for kind in ("normal", "checked"):
            for state in STATES:
                write(os.path.join(skin, "radiobutton-%s%s.svg" % (kind, state)), radio(colours, kind, state), False)
        for state in ("", "-hover", "-clicked", "-disabled"):
            write(os.path.join(skin, "statusbar-resizeico%s.png" % state), size_grip(colours, state), True)
        write(os.path.join(skin, "toolbar-handle.png"), handle(3), True)
        write(os.path.join(skin, "toolbar-handle-simple.png"), handle(2), True)
    for n in (16, 24, 32, 48, 64, 96, 128, 256):
        write(os.path.join("resources", "appicon", "Clarifex_%dx%d.png" % (n, n)), app_icon(n), True)


if __name__ == "__main__":
    main()
