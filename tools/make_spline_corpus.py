#!/usr/bin/env python3
"""Writes the seed corpus of the spline-table fuzz target (fuzz/corpus/spline_table),
one file per case of the spline tests: nx - 1 (uint16 LE), ny (int32 LE), a
flag byte (bit 0: table one entry short), then (x, y) pairs of float32 LE."""
import os
import struct
import sys

CASES = {
    "identity_4096": (4096, 4096, 0, [(0, 0), (0.5, 0.5), (1, 1)]),
    "line_256": (256, 256, 0, [(0, 0), (1, 1)]),
    "single_point": (256, 65536, 0, [(0.5, 0.25)]),
    "flat_before_first": (1024, 1024, 0, [(0.25, 0.5), (0.5, 0.75), (0.75, 1.0)]),
    "overshoot": (1000, 1000, 0, [(0, 0), (0.1, 1), (0.2, 1), (0.3, 0), (1, 0)]),
    "five_points": (4096, 4096, 0, [(0, 0.05), (0.2, 0.3), (0.45, 0.5), (0.7, 0.85), (1, 0.95)]),
    "points_1e-38_apart": (4096, 4096, 0, [(0, 0), (1.2e-38, 1), (2.4e-38, 0), (1, 1)]),
    "not_ascending": (16, 16, 0, [(0, 0), (0.6, 0.5), (0.4, 0.7), (1, 1)]),
    "ny_too_large": (16, 65537, 0, [(0, 0), (1, 1)]),
    "ny_zero": (16, 0, 0, [(0, 0), (1, 1)]),
    "table_short": (17, 16, 1, [(0, 0), (1, 1)]),
    "y_out_of_range": (16, 256, 0, [(0, -3), (1, 7)]),
    "nan_x": (16, 16, 0, [(0, 0), (float("nan"), 0.5), (1, 1)]),
    "largest_table": (65536, 65536, 0, [(0, 0), (0.3, 0.6), (1, 1)]),
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "spline_table")
    out = sys.argv[1] if len(sys.argv) > 1 else root
    os.makedirs(out, exist_ok=True)
    for name, (nx, ny, flags, points) in CASES.items():
        data = struct.pack("<Hib", nx - 1, ny, flags)
        for x, y in points:
            data += struct.pack("<ff", x, y)
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
