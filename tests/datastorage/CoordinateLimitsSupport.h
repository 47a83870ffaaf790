#pragma once
// The coordinates at the ends of int that the limit tables feed every
// coordinate-taking entry point, and the rows built from them.

#include <climits>
#include <string>
#include <vector>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace LimitTest {

inline const int kLimits[] = {INT_MIN, INT_MIN + 1, -65, -1, 0, 63, 64, INT_MAX - 64, INT_MAX - 63, INT_MAX};

// Rectangle edges and a point, one of them replaced by a limit value per row.
struct Args {
    int v[6];  // left, top, right, bottom, x, y
    RectT<int> rect() const { return RectT<int>(v[0], v[1], v[2], v[3]); }
    PointT<int> point() const { return PointT<int>(v[4], v[5]); }
};

// Every limit value in every position, over two baselines: one that overlaps
// the channel and one that straddles its top-left corner.
inline std::vector<Args> limitRows()
{
    const Args bases[] = {{{0, 0, 64, 64, 10, 20}}, {{-65, -1, 63, 64, -1, 63}}};
    std::vector<Args> rows;
    for (const Args& b : bases) {
        for (int pos = 0; pos < 6; ++pos)
            for (int v : kLimits) {
                Args a = b;
                a.v[pos] = v;
                rows.push_back(a);
            }
    }
    // The corners: whole-int rectangles and offsets at both ends.
    for (int v : {INT_MIN, INT_MAX}) {
        rows.push_back({{INT_MIN, INT_MIN, INT_MAX, INT_MAX, v, v}});
        rows.push_back({{INT_MIN, INT_MIN, 10, 10, -100, -100}});
        rows.push_back({{0, 0, 64, 64, INT_MAX - 10, 0}});
        rows.push_back({{v, v, v, v, v, v}});
    }
    return rows;
}

inline std::string describe(const Args& a)
{
    return "rect (" + std::to_string(a.v[0]) + ", " + std::to_string(a.v[1]) + ", " + std::to_string(a.v[2]) + ", " +
           std::to_string(a.v[3]) + ") point (" + std::to_string(a.v[4]) + ", " + std::to_string(a.v[5]) + ")";
}

} // namespace LimitTest
} // namespace Ombri
