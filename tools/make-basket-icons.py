#!/usr/bin/env python3
"""Writes the nine colour-basket icons into resources/baskets/.

Each icon has a 32 x 32 view box and is drawn around its centre: a disc of
radius 15.5 in #77797C, a #D7D7D7 ring between radii 15 and 16, an inner disc
of radius 12.5 in the colour of the id, and a #D7D7D7 ring between radii 12 and
13 over it. The disabled icon takes #7F7F7F as its disc colour; the empty-cell
icon keeps the two rings and a #77797C band between 12.5 and 15.5 and is
transparent inside. Rings are stroked circles: radius at the middle of the
ring, stroke width its thickness.
"""
import os
import sys

DISCS = ["#FF0000", "#FFE000", "#00FF33", "#00FFFF", "#0033FF", "#FF00FF", "#6D6D6D"]
RING = "#D7D7D7"
BODY = "#77797C"


def circle(r, fill):
    return f'  <circle cx="16" cy="16" r="{r}" fill="{fill}"/>\n'


def ring(inner, outer, colour):
    mid = (inner + outer) / 2
    return f'  <circle cx="16" cy="16" r="{mid}" fill="none" stroke="{colour}" stroke-width="{outer - inner}"/>\n'


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
            + body + '</svg>\n')


def coloured(disc):
    return svg(circle(15.5, BODY) + ring(15, 16, RING) + circle(12.5, disc) + ring(12, 13, RING))


def empty():
    return svg(ring(12.5, 15.5, BODY) + ring(15, 16, RING) + ring(12, 13, RING))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "baskets")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    files = {f"basket{i}.svg": coloured(c) for i, c in enumerate(DISCS)}
    files["basketDisable.svg"] = coloured("#7F7F7F")
    files["basket.svg"] = empty()
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="ascii") as f:
            f.write(text)


if __name__ == "__main__":
    main()
