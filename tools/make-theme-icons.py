#!/usr/bin/env python3
"""Writes placeholder theme icons: a simple SVG state set for every name of
resources/Styles/icon-names.txt into the light theme's folder.

Run from the repository root:

    python3 tools/make-theme-icons.py

Each name gets "-normal", "-normal-hovered", "-normal-clicked" and
"-normal-disabled"; a name marked "toggle" also "-checked", "-checked-hovered",
"-checked-clicked" and "-checked-disabled". It also writes the older style's slider and progress
images under resources/OldStyle/skin/ and the product button of the top bar
under resources/png/Resources/. The drawing is a rounded square
with a mark that differs per name, so that icons can be told apart, except for
the style's standard icons ("std/") and the navigator's zoom buttons, which
get pictograms; the state changes
the colours. A name may not contain "svg": the pixmap loader treats a
path by the first "svg" in it.
"""
import hashlib
import os
import struct
import sys
import zlib

ROOT = os.path.join("resources", "Styles")
LIST = os.path.join(ROOT, "icon-names.txt")
TARGET = os.path.join(ROOT, "OmbriStyle")

# state suffix -> (fill, stroke, opacity)
NORMAL_STATES = {
    "-normal": ("#8c8c8c", "#3c3c3c", 1.0),
    "-normal-hovered": ("#a8a8a8", "#2a2a2a", 1.0),
    "-normal-clicked": ("#6a6a6a", "#1a1a1a", 1.0),
    "-normal-disabled": ("#8c8c8c", "#3c3c3c", 0.4),
}
CHECKED_STATES = {
    "-checked": ("#4f86c6", "#1d3f66", 1.0),
    "-checked-hovered": ("#6a9bd4", "#1d3f66", 1.0),
    "-checked-clicked": ("#3a6ca6", "#12304f", 1.0),
    "-checked-disabled": ("#4f86c6", "#1d3f66", 0.4),
}


def mark(name):
    """A small bar pattern derived from the name."""
    digest = hashlib.sha1(name.encode("utf-8")).digest()
    bars = []
    for i in range(4):
        h = 4 + digest[i] % 10
        bars.append('<rect x="%d" y="%d" width="2" height="%d" fill="#ffffff"/>' % (6 + i * 3, 18 - h, h))
    return "".join(bars)


# Pictograms of the style's standard icons (message boxes, file dialog,
# navigation) and of the navigator's zoom buttons, drawn in the state's
# colours on a 24 x 24 grid. "%(f)s" is the fill, "%(s)s" the stroke.
STD_PICTOGRAMS = {
    "skin/palette-button-minus":
        '<rect x="2" y="2" width="20" height="20" rx="4" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M7 12 H17" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>',
    "skin/palette-button-plus":
        '<rect x="2" y="2" width="20" height="20" rx="4" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M7 12 H17 M12 7 V17" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>',
    "std/MessageBoxInformation":
        '<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<rect x="10.8" y="10" width="2.4" height="8" fill="#ffffff"/><circle cx="12" cy="6.8" r="1.5" fill="#ffffff"/>',
    "std/MessageBoxWarning":
        '<path d="M12 2 L22.5 21 L1.5 21 Z" fill="%(f)s" stroke="%(s)s" stroke-width="1.5" stroke-linejoin="round"/>'
        '<rect x="10.8" y="8" width="2.4" height="7" fill="#ffffff"/><circle cx="12" cy="18" r="1.4" fill="#ffffff"/>',
    "std/MessageBoxCritical":
        '<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M8 8 L16 16 M16 8 L8 16" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round"/>',
    "std/MessageBoxQuestion":
        '<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M8.8 9 C8.8 5.5 15.2 5.5 15.2 9 C15.2 11.5 12 11.5 12 14.5" fill="none" stroke="#ffffff" '
        'stroke-width="2.2" stroke-linecap="round"/><circle cx="12" cy="18" r="1.4" fill="#ffffff"/>',
    "std/to_parent":
        '<path d="M3 7 L9 7 L11 9 L21 9 L21 20 L3 20 Z" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M12 18 L12 11 M9 14 L12 11 L15 14" fill="none" stroke="#ffffff" stroke-width="2" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    "std/new_folder":
        '<path d="M3 7 L9 7 L11 9 L21 9 L21 20 L3 20 Z" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M12 11 L12 18 M8.5 14.5 L15.5 14.5" stroke="#ffffff" stroke-width="2" stroke-linecap="round"/>',
    "std/view_detail":
        '<rect x="2" y="3" width="20" height="18" rx="2" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M5 8 H19 M5 12 H19 M5 16 H19 M10 6 V18" stroke="#ffffff" stroke-width="1.4"/>',
    "std/view_thumb":
        '<rect x="2.5" y="2.5" width="8.5" height="8.5" fill="%(f)s" stroke="%(s)s"/>'
        '<rect x="13" y="2.5" width="8.5" height="8.5" fill="%(f)s" stroke="%(s)s"/>'
        '<rect x="2.5" y="13" width="8.5" height="8.5" fill="%(f)s" stroke="%(s)s"/>'
        '<rect x="13" y="13" width="8.5" height="8.5" fill="%(f)s" stroke="%(s)s"/>',
    "std/view_list":
        '<rect x="2.5" y="4" width="4" height="4" fill="%(f)s" stroke="%(s)s"/>'
        '<rect x="2.5" y="10" width="4" height="4" fill="%(f)s" stroke="%(s)s"/>'
        '<rect x="2.5" y="16" width="4" height="4" fill="%(f)s" stroke="%(s)s"/>'
        '<path d="M9 6 H21 M9 12 H21 M9 18 H21" stroke="%(s)s" stroke-width="2"/>',
    "std/arrow_back":
        '<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M17 12 H7.5 M11.5 7.5 L7 12 L11.5 16.5" fill="none" stroke="#ffffff" stroke-width="2.2" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
    "std/arrow_forward":
        '<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<path d="M7 12 H16.5 M12.5 7.5 L17 12 L12.5 16.5" fill="none" stroke="#ffffff" stroke-width="2.2" '
        'stroke-linecap="round" stroke-linejoin="round"/>',
}


def svg(name, fill, stroke, opacity):
    if name in STD_PICTOGRAMS:
        body = STD_PICTOGRAMS[name] % {"f": fill, "s": stroke}
    else:
        body = ('<rect x="2" y="2" width="20" height="20" rx="4" ry="4" fill="%s" stroke="%s" '
                'stroke-width="1.5"/>%s' % (fill, stroke, mark(name)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            '<g opacity="%s">%s</g>\n</svg>\n' % (opacity, body))


def read_names():
    names = []
    with open(LIST, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            name, toggle = parts[0], len(parts) > 1 and parts[1] == "toggle"
            if "svg" in name:
                sys.exit("icon name holds 'svg': %s" % name)
            names.append((name, toggle))
    return names


# The older style's skin images under resources/OldStyle/skin/: name ->
# (width, height, RGBA colour).
OLD_STYLE = {
    "slider_blue_brush.png": (4, 6, (70, 120, 200, 255)),
    "slider_grey_brush.png": (4, 6, (170, 170, 170, 255)),
    "slider_left_brush.png": (2, 6, (90, 90, 90, 255)),
    "slider_right_brush.png": (2, 6, (90, 90, 90, 255)),
    "slider_brush.png": (11, 16, (60, 60, 60, 255)),
    "progress_bar_bar.png": (4, 12, (70, 120, 200, 255)),
    "progress_bar_left.png": (3, 12, (90, 90, 90, 255)),
    "progress_bar_no_bar.png": (4, 12, (200, 200, 200, 255)),
    "progress_bar_right.png": (3, 12, (90, 90, 90, 255)),
}


def png(width, height, rgba):
    """A solid RGBA PNG."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = b"\x00" + bytes(rgba) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height, 9))
            + chunk(b"IEND", b""))


def write_old_style():
    folder = os.path.join("resources", "OldStyle", "skin")
    os.makedirs(folder, exist_ok=True)
    for name, (w, h, rgba) in OLD_STYLE.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(w, h, rgba))


def png_drawn(width, height, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write_program_logo():
    """The product button of the top bar (resources/png/Resources/), 50 x 50:
    a blue disc with a white ring, hovered and clicked a shade lighter and
    darker."""
    folder = os.path.join("resources", "png", "Resources")
    os.makedirs(folder, exist_ok=True)
    for suffix, disc in (("-normal", (47, 104, 170)), ("-normal-hovered", (70, 128, 196)),
                         ("-normal-clicked", (32, 80, 136))):
        def pixel(x, y):
            d = ((x - 24.5) ** 2 + (y - 24.5) ** 2) ** 0.5
            if d > 23.5:
                return (0, 0, 0, 0)
            if 13.0 <= d <= 17.0:
                return (255, 255, 255, 255)
            return disc + (255,)
        with open(os.path.join(folder, "click_me" + suffix + ".png"), "wb") as f:
            f.write(png_drawn(50, 50, pixel))


def main():
    write_old_style()
    write_program_logo()
    for name, toggle in read_names():
        states = dict(NORMAL_STATES)
        if toggle:
            states.update(CHECKED_STATES)
        for suffix, (fill, stroke, opacity) in states.items():
            path = os.path.join(TARGET, name + suffix + ".svg")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", newline="\n") as f:
                f.write(svg(name, fill, stroke, opacity))


if __name__ == "__main__":
    main()
