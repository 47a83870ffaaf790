#pragma once

#include <cstdint>
#include <vector>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace GUI {

// Fills table[0..nx-1] with a curve through the points (x and y in 0..1, x
// strictly ascending): a natural cubic spline for three or more points, a
// straight line for two, flat beyond the first and last point. The index runs
// over x, the values over 0..ny-1. Single precision throughout.
//
// The points may come from camera files: false, and nothing written, for an
// empty list, a non-finite coordinate, x outside 0..1 or not strictly
// ascending, nx < 1, ny outside 1..65536, a table shorter than nx, or a curve
// whose slopes or values come out non-finite. Entries at and beyond nx are
// never touched.
bool SplineFunc(const std::vector<Detail::PointT<float>>& points, std::vector<uint16_t>& table, int nx, int ny);

} // namespace GUI
} // namespace Ombri
