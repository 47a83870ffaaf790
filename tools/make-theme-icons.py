#!/usr/bin/env python3
"""Writes placeholder theme icons: a simple SVG state set for every name of
resources/Styles/icon-names.txt into the light theme's folder.

Run from the repository root:

    python3 tools/make-theme-icons.py

Each name gets "-normal", "-normal-hovered", "-normal-clicked" and
"-normal-disabled"; a name marked "toggle" also "-checked", "-checked-hovered",
"-checked-clicked" and "-checked-disabled". It also writes the older style's slider and progress
images under resources/OldStyle/skin/ and the product button of the top bar
under resources/png/Resources/. Every name the window shows gets a small
pictogram of its own (a folder for Open, a disk for Save, ...), so that the
buttons can be told apart at a glance; a name without one falls back to a
rounded square with a bar pattern that differs per name. The state changes
the colours, and for a few toggles (the expander, the print orientation) the
checked state also the drawing. A name may not contain "svg": the pixmap
loader treats a path by the first "svg" in it.
"""
import hashlib
import math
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


# Pictograms of the names the window shows, on the same 24 x 24 grid and in
# the same colours as the standard ones. Marks inside a shape are white;
# lines that stand on the button's own background get a stroke-coloured edge
# so that they read on the light and on the dark theme alike.
BOX = '<rect x="2" y="2" width="20" height="20" rx="4" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
SHAPE = 'fill="%(f)s" stroke="%(s)s" stroke-width="1.5" stroke-linejoin="round"'
PAPER = 'fill="#ffffff" stroke="%(s)s" stroke-width="1.5" stroke-linejoin="round"'


def white(d, width=2.2):
    """White round-capped lines."""
    return ('<path d="' + d + '" fill="none" stroke="#ffffff" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round"/>' % width)


def edged(d, width=2.6, inner="#ffffff"):
    """Round-capped lines of `inner` with a stroke-coloured edge."""
    line = ('<path d="' + d + '" fill="none" stroke="%s" stroke-width="%g" '
            'stroke-linecap="round" stroke-linejoin="round"/>')
    return line % ("%(s)s", width + 2.4) + line % (inner, width)


def gear():
    """Eight teeth around a hole."""
    points = []
    for i in range(8):
        a = i * 45.0
        for angle, r in ((a - 17, 7.4), (a - 9, 10.2), (a + 9, 10.2), (a + 17, 7.4)):
            t = math.radians(angle)
            points.append("%.2f %.2f" % (12 + r * math.cos(t), 12 + r * math.sin(t)))
    return ('<path d="M' + " L".join(points) + ' Z" ' + SHAPE + '/>'
            '<circle cx="12" cy="12" r="3.2" ' + PAPER + '/>')


def anchor_arrow(dx, dy):
    """A white arrow from the centre towards (dx, dy); a dot for the centre."""
    if dx == 0 and dy == 0:
        return BOX + '<circle cx="12" cy="12" r="3" fill="#ffffff"/>'
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    tail = (12 - 4.0 * ux, 12 - 4.0 * uy)
    tip = (12 + 4.5 * ux, 12 + 4.5 * uy)
    heads = []
    for turn in (135, -135):
        t = math.radians(turn)
        hx = ux * math.cos(t) - uy * math.sin(t)
        hy = ux * math.sin(t) + uy * math.cos(t)
        heads.append((tip[0] + 4.2 * hx, tip[1] + 4.2 * hy))
    d = "M%.2f %.2f L%.2f %.2f M%.2f %.2f L%.2f %.2f L%.2f %.2f" % (
        tail + tip + heads[0] + tip + heads[1])
    return BOX + white(d, 2.4)


def swatch(colours):
    """A colour swatch on the button: one colour, or vertical bands of several."""
    width = 12.0 / len(colours)
    bands = "".join('<rect x="%.2f" y="6" width="%.2f" height="12" fill="%s"/>' % (6 + i * width, width, c)
                    for i, c in enumerate(colours))
    return BOX + bands + '<rect x="6" y="6" width="12" height="12" fill="none" stroke="%(s)s" stroke-width="1.2"/>'


# The theme buttons' colours: window, base and text of each theme's palette
# (resources/Styles/*/Standard.palette).
THEME_COLOURS = {
    "options/themeLight": ("#e6e6e6", "#f6f6f6", "#000000"),
    "options/themeGray": ("#4a4a4a", "#6a6a6a", "#e6e6e6"),
    "options/themeDark": ("#2d2d2d", "#424242", "#dcdcdc"),
}
# Names drawn on a grid other than 24 x 24: name -> (width, height).
GRIDS = {name: (32, 16) for name in THEME_COLOURS}


def theme_swatch(window, base, text, checked=False):
    """A 32 x 16 picture of a theme: its window colour with a field of its base
    colour and two lines of its text colour, framed in the state's stroke.
    Drawn in the theme's own colours in every state, so that the three buttons
    show side by side whichever is chosen; the chosen one (checked) gets a
    thicker frame and a tick."""
    frame = 2.4 if checked else 1.2
    body = ('<rect x="1" y="1" width="30" height="14" rx="2" fill="%s"/>' % window
            + '<rect x="4" y="4" width="15" height="8" fill="%s"/>' % base
            + '<path d="M6 6.5 H16 M6 9.5 H13" stroke="%s" stroke-width="1.2"/>' % text
            + '<rect x="1" y="1" width="30" height="14" rx="2" fill="none" stroke="%%(s)s" stroke-width="%g"/>' % frame)
    if checked:
        body += ('<path d="M21.5 8 L24 10.5 L28.5 5.5" fill="none" stroke="%(s)s" stroke-width="3.4" '
                 'stroke-linecap="round" stroke-linejoin="round"/>'
                 '<path d="M21.5 8 L24 10.5 L28.5 5.5" fill="none" stroke="#ffffff" stroke-width="1.6" '
                 'stroke-linecap="round" stroke-linejoin="round"/>')
    return body


def hand():
    """An open hand: fingers and thumb as thick lines over a palm, all one
    fill-coloured shape with a stroke-coloured edge."""
    fingers = "M7 12 V8.2 M10 11 V5.2 M13 11 V4.6 M16 12 V6.8 M7.4 16.5 L4.2 12.8"
    palm = '<rect x="5.6" y="10.5" width="12.2" height="10.5" rx="4" '
    return ('<path d="' + fingers + '" fill="none" stroke="%(s)s" stroke-width="5.4" stroke-linecap="round"/>'
            + palm + 'fill="%(s)s" stroke="%(s)s" stroke-width="3"/>'
            + '<path d="' + fingers + '" fill="none" stroke="%(f)s" stroke-width="3" stroke-linecap="round"/>'
            + palm + 'fill="%(f)s"/>'
            + '<path d="M8.5 11.5 V8 M11.5 11 V6 M14.5 11.5 V7" stroke="%(s)s" stroke-width="0.9"/>')


INFO = ('<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
        '<rect x="10.8" y="10" width="2.4" height="8" fill="#ffffff"/><circle cx="12" cy="6.8" r="1.5" fill="#ffffff"/>')
QUESTION = ('<circle cx="12" cy="12" r="10" fill="%(f)s" stroke="%(s)s" stroke-width="1.5"/>'
            '<path d="M8.8 9 C8.8 5.5 15.2 5.5 15.2 9 C15.2 11.5 12 11.5 12 14.5" fill="none" stroke="#ffffff" '
            'stroke-width="2.2" stroke-linecap="round"/><circle cx="12" cy="18" r="1.4" fill="#ffffff"/>')
# A sheet of sliders: the presets.
PRESET_SHEET = ('<rect x="2.5" y="2.5" width="11.5" height="19" rx="1.5" ' + SHAPE + '/>'
                + white("M5 7 H11.5 M5 12 H11.5 M5 17 H11.5", 1.6)
                + '<circle cx="9.6" cy="7" r="1.7" ' + PAPER.replace('1.5"', '1.2"') + '/>'
                + '<circle cx="6.8" cy="12" r="1.7" ' + PAPER.replace('1.5"', '1.2"') + '/>'
                + '<circle cx="10" cy="17" r="1.7" ' + PAPER.replace('1.5"', '1.2"') + '/>')
FOLDER_BACK = '<path d="M2.5 19.5 V5 H8.5 L10.5 7 H18.5 V19.5 Z" ' + SHAPE + '/>'
PAGE_PORTRAIT = ('<path d="M5.5 2.5 H14.5 L19 7 V21.5 H5.5 Z" ' + PAPER + '/>'
                 '<path d="M14.5 2.5 V7 H19 Z" ' + SHAPE + '/>')
PAGE_LANDSCAPE = ('<path d="M2.5 5.5 H17 L21.5 10 V18.5 H2.5 Z" ' + PAPER + '/>'
                  '<path d="M17 5.5 V10 H21.5 Z" ' + SHAPE + '/>')
ANCHOR_DIRECTIONS = ((-1, -1), (0, -1), (1, -1), (-1, 0), (0, 0), (1, 0), (-1, 1), (0, 1), (1, 1))

PICTOGRAMS = {
    # The top bar.
    "topbar/open": FOLDER_BACK + '<path d="M2.5 19.5 L6 10.5 H21.8 L18.5 19.5 Z" ' + PAPER + '/>',
    "topbar/save":
        '<path d="M3 3 H17 L21 7 V21 H3 Z" ' + SHAPE + '/>'
        '<rect x="7" y="3.75" width="8.5" height="5.5" fill="#ffffff"/>'
        '<rect x="12.3" y="4.8" width="2" height="3.4" fill="%(s)s"/>'
        '<rect x="6" y="12.5" width="12" height="7.75" rx="1" fill="#ffffff"/>',
    "topbar/print":
        '<rect x="6.5" y="2.5" width="11" height="7" ' + PAPER + '/>'
        '<rect x="2.5" y="8" width="19" height="9.5" rx="2" ' + SHAPE + '/>'
        '<path d="M6.5 14 H17.5 V21.5 H6.5 Z" ' + PAPER + '/>'
        '<path d="M8.5 17 H15.5 M8.5 19.3 H13.5" stroke="%(s)s" stroke-width="1.1"/>'
        '<circle cx="18.7" cy="11" r="1" fill="#ffffff"/>',
    "topbar/share":
        '<rect x="3" y="10" width="18" height="11.5" rx="1.5" ' + SHAPE + '/>'
        '<path d="M12 1.8 L17.6 7.6 H14.2 V16 H9.8 V7.6 H6.4 Z" ' + PAPER + '/>',
    "topbar/load_preset": PRESET_SHEET + edged("M22 12 H16.2 M18.8 9.2 L16 12 L18.8 14.8", 2.0),
    "topbar/save_preset": PRESET_SHEET + edged("M15.8 12 H21.6 M18.8 9.2 L21.6 12 L18.8 14.8", 2.0),
    "topbar/batch":
        '<rect x="9" y="2.5" width="11" height="14" rx="1" ' + SHAPE + '/>'
        '<rect x="6.5" y="5" width="11" height="14" rx="1" ' + SHAPE + '/>'
        '<rect x="4" y="7.5" width="11" height="14" rx="1" ' + PAPER + '/>'
        '<path d="M6.5 11.5 H12.5 M6.5 14.5 H12.5 M6.5 17.5 H10.5" stroke="%(s)s" stroke-width="1.2"/>',
    "topbar/run": '<path d="M6.5 3.5 L20.5 12 L6.5 20.5 Z" ' + SHAPE + '/>',
    "topbar/ok": edged("M4.5 12.5 L9.5 17.5 L19.5 6.5", 3.2, "%(f)s"),
    "topbar/info": INFO,
    "topbar/help": QUESTION,
    "topbar/settings": gear(),
    "topbar/notifications":
        '<path d="M12 3.4 C8.3 3.4 6.6 6.2 6.6 9.8 V13.6 L4.4 17.2 H19.6 L17.4 13.6 V9.8 '
        'C17.4 6.2 15.7 3.4 12 3.4 Z" ' + SHAPE + '/>'
        '<path d="M9.4 18.6 A2.6 2.6 0 0 0 14.6 18.6 Z" fill="%(s)s"/>'
        '<circle cx="12" cy="2.8" r="1.4" fill="%(s)s"/>',
    # The share menu's services: a plain letter or shape each.
    "topbar/twitter": BOX + '<path d="M5.5 6 H18.5 V15 H11 L7.5 18.5 V15 H5.5 Z" fill="#ffffff" '
                            'stroke="#ffffff" stroke-width="1" stroke-linejoin="round"/>',
    "topbar/flickr":
        BOX + '<rect x="4.5" y="8" width="15" height="10" rx="1.5" fill="#ffffff"/>'
        '<path d="M8.5 8.5 L9.8 5.8 H14.2 L15.5 8.5 Z" fill="#ffffff"/>'
        '<circle cx="12" cy="13" r="3.2" fill="%(f)s"/><circle cx="12" cy="13" r="1.3" fill="#ffffff"/>',
    "topbar/tumblr": BOX + white("M10.5 5 V15.5 C10.5 18.2 12.5 18.8 15.5 18 M7.5 9 H15", 2.6),
    "topbar/dropbox":
        BOX + '<path d="M5 10.5 H19 V19 H5 Z M5 10.5 L3.6 6.8 H10.6 L12 10.5 Z M12 10.5 L13.4 6.8 H20.4 L19 10.5 Z" '
        'fill="#ffffff" stroke="%(f)s" stroke-width="1" stroke-linejoin="round"/>',
    "topbar/facebook":
        BOX + '<circle cx="15.5" cy="8.6" r="2.5" fill="#ffffff"/>'
        '<path d="M11 17.5 C11 13.8 12.8 12.4 15.5 12.4 C18.2 12.4 20 13.8 20 17.5 Z" fill="#ffffff"/>'
        '<circle cx="9.5" cy="9.2" r="3" fill="#ffffff" stroke="%(f)s" stroke-width="1.2"/>'
        '<path d="M3.8 19.6 C3.8 15.2 6.2 13.4 9.5 13.4 C12.8 13.4 15.2 15.2 15.2 19.6 Z" fill="#ffffff" '
        'stroke="%(f)s" stroke-width="1.2"/>',
    "topbar/google": BOX + white("M15.9 7.9 A6 6 0 1 0 18 12.5 H12.5", 2.6),
    # The tools.
    "tools/run": BOX + '<path d="M9 6.8 L17.2 12 L9 17.2 Z" fill="#ffffff" stroke="#ffffff" stroke-width="1.2" '
                       'stroke-linejoin="round"/>',
    "tools/crop": BOX + white("M8 4.5 V16 H19.5 M4.5 8 H16 V19.5", 2.2),
    "tools/hand": hand(),
    "tools/zoom":
        edged("M15.2 15.2 L20.3 20.3", 2.6, "%(f)s")
        + '<circle cx="10" cy="10" r="7" ' + SHAPE + '/>' + white("M6.8 10 H13.2 M10 6.8 V13.2", 2.0),
    "tools/ns_preview":
        '<path d="M1.8 12 C6 5 18 5 22.2 12 C18 19 6 19 1.8 12 Z" ' + SHAPE + '/>'
        '<circle cx="12" cy="12" r="4" fill="#ffffff"/><circle cx="12" cy="12" r="1.8" fill="%(s)s"/>',
    "tools/rotate_crop":
        '<rect x="2.5" y="9" width="10" height="12.5" rx="1" ' + SHAPE + '/>'
        + edged("M7.5 5.5 C12.5 3.2 18.4 5.2 18.8 12 M16 9.8 L18.8 12.6 L21.4 9.6", 2.0),
    # The roll-up box's expander (closed: right, open: down) and the top
    # bar's roll-up button.
    "Docking/expander": BOX + white("M10 7 L15 12 L10 17", 2.6),
    "png/expand_to_top": edged("M5.5 15 L12 8.5 L18.5 15", 3.0, "%(f)s"),
    "png/expand_to_bottom": edged("M5.5 9 L12 15.5 L18.5 9", 3.0, "%(f)s"),
    # The split view's modes: one picture halved by a divider, or two views.
    "splitmodes/split_tabs":
        '<rect x="12" y="3" width="9" height="5.5" rx="1" ' + PAPER + '/>'
        '<path d="M2.5 21 V4 Q2.5 3 3.5 3 H10 Q11 3 11 4 V8 H21.5 V21 Z" ' + SHAPE + '/>',
    "splitmodes/split_vert1":
        '<rect x="2.5" y="3.5" width="19" height="17" fill="%(f)s"/><rect x="12" y="3.5" width="9.5" height="17" '
        'fill="#ffffff"/><rect x="2.5" y="3.5" width="19" height="17" fill="none" stroke="%(s)s" '
        'stroke-width="1.5"/><path d="M12 3.5 V20.5" stroke="%(s)s" stroke-width="1.5"/>',
    "splitmodes/split_hor1":
        '<rect x="2.5" y="2.5" width="19" height="19" fill="%(f)s"/><rect x="2.5" y="12" width="19" height="9.5" '
        'fill="#ffffff"/><rect x="2.5" y="2.5" width="19" height="19" fill="none" stroke="%(s)s" '
        'stroke-width="1.5"/><path d="M2.5 12 H21.5" stroke="%(s)s" stroke-width="1.5"/>',
    "splitmodes/split_vert2":
        '<rect x="2.5" y="4.5" width="8.5" height="15" rx="1" ' + SHAPE + '/>'
        '<rect x="13" y="4.5" width="8.5" height="15" rx="1" ' + SHAPE + '/>',
    "splitmodes/split_hor2":
        '<rect x="2.5" y="2.5" width="19" height="8.5" rx="1" ' + SHAPE + '/>'
        '<rect x="2.5" y="13" width="19" height="8.5" rx="1" ' + SHAPE + '/>',
    "splitmodes/split_swap":
        edged("M4 8 H19 M15.5 4.5 L19 8 L15.5 11.5", 2.0) + edged("M20 16 H5 M8.5 12.5 L5 16 L8.5 19.5", 2.0),
    "splitmodes/split_back_white": swatch(["#ffffff"]),
    "splitmodes/split_back_gray": swatch(["#808080"]),
    "splitmodes/split_back_black": swatch(["#000000"]),
    "splitmodes/split_back_custom": swatch(["#d04040", "#40a040", "#4060d0"]),
    # The print page's orientation (checked: landscape).
    "components/Print/print_portrait": PAGE_PORTRAIT,
    # The preferences' theme buttons: each shows its theme's colours.
    "options/themeLight": theme_swatch(*THEME_COLOURS["options/themeLight"]),
    "options/themeGray": theme_swatch(*THEME_COLOURS["options/themeGray"]),
    "options/themeDark": theme_swatch(*THEME_COLOURS["options/themeDark"]),
}
for _i, (_dx, _dy) in enumerate(ANCHOR_DIRECTIONS):
    # The print page's placement grid, left to right and top to bottom.
    PICTOGRAMS["png/arrow_%d" % (_i + 1)] = anchor_arrow(_dx, _dy)

# Toggles whose checked state shows something else, not only other colours.
CHECKED_PICTOGRAMS = {
    "Docking/expander": BOX + white("M7 10 L12 15 L17 10", 2.6),
    "components/Print/print_portrait": PAGE_LANDSCAPE,
    "options/themeLight": theme_swatch(*THEME_COLOURS["options/themeLight"], checked=True),
    "options/themeGray": theme_swatch(*THEME_COLOURS["options/themeGray"], checked=True),
    "options/themeDark": theme_swatch(*THEME_COLOURS["options/themeDark"], checked=True),
}


def svg(name, fill, stroke, opacity, checked=False):
    if checked and name in CHECKED_PICTOGRAMS:
        body = CHECKED_PICTOGRAMS[name] % {"f": fill, "s": stroke}
    elif name in PICTOGRAMS:
        body = PICTOGRAMS[name] % {"f": fill, "s": stroke}
    elif name in STD_PICTOGRAMS:
        body = STD_PICTOGRAMS[name] % {"f": fill, "s": stroke}
    else:
        body = ('<rect x="2" y="2" width="20" height="20" rx="4" ry="4" fill="%s" stroke="%s" '
                'stroke-width="1.5"/>%s' % (fill, stroke, mark(name)))
    w, h = GRIDS.get(name, (24, 24))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<g opacity="%s">%s</g>\n</svg>\n' % (w, h, w, h, opacity, body))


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
                f.write(svg(name, fill, stroke, opacity, suffix.startswith("-checked")))


if __name__ == "__main__":
    main()
