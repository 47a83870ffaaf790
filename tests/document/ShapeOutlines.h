// Outlines for the shape tests and the shapes benchmark, as element lists.
#pragma once

#include <vector>

#include "document/Shapes.h"

namespace OmbriTest {
namespace ShapeOutlines {

using Element = Ombri::Document::Shape_Elements::Element;

// The closed rectangle (l, t) - (r, b), straight segments only.
inline std::vector<Element> rect(double l, double t, double r, double b)
{
    return {{l, t, 0}, {r, t, 1}, {r, b, 1}, {l, b, 1}, {l, t, 1}};
}

// The four cubic arcs of an ellipse in (l, t, r, b).
inline std::vector<Element> ellipse(double l, double t, double r, double b)
{
    const double k = 0.5522847498, cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    return {{cx + rx, cy, 0},
            {cx + rx, cy + k * ry, 2}, {cx + k * rx, cy + ry, 3}, {cx, cy + ry, 3},
            {cx - k * rx, cy + ry, 2}, {cx - rx, cy + k * ry, 3}, {cx - rx, cy, 3},
            {cx - rx, cy - k * ry, 2}, {cx - k * rx, cy - ry, 3}, {cx, cy - ry, 3},
            {cx + k * rx, cy - ry, 2}, {cx + rx, cy - k * ry, 3}, {cx + rx, cy, 3}};
}

} // namespace ShapeOutlines
} // namespace OmbriTest
