#include "datastorage/core/TransformProjectedAABB.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Ombri {

namespace {

using DPoint = PointT<double>;

// Single-precision constants, widened: the thresholds are those of the float
// values 1e-6 and 1e-5.
const double kParallelEpsilon = static_cast<double>(1e-6f);
const double kPointSize = static_cast<double>(1e-5f);

double cross(const DPoint& a, const DPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// Corners in the order (left, top), (right, top), (right, bottom), (left, bottom).
void corners(const RectT<double>& r, DPoint out[4])
{
    out[0] = DPoint(r.left, r.top);
    out[1] = DPoint(r.right, r.top);
    out[2] = DPoint(r.right, r.bottom);
    out[3] = DPoint(r.left, r.bottom);
}

int prev(int i)
{
    return (i + 3) % 4;
}

// Whether p lies on the same side of every edge poly[k - 1] -> poly[k]; a cross
// product of zero counts with the positive side, so points on an edge are inside.
bool inside(const DPoint poly[4], const DPoint& p)
{
    int positive = 0;
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        const DPoint& a = poly[prev(k)];
        const double c = cross(poly[k] - a, p - a);
        if (c >= 0)
            ++positive;
        else if (c < 0)
            ++negative;
    }
    return positive == 4 || negative == 4;
}

// The crossing of the segments a0 -> a1 and b0 -> b1, when they are not parallel
// and meet within both.
bool segmentCrossing(const DPoint& a0, const DPoint& a1, const DPoint& b0, const DPoint& b1, DPoint& at)
{
    const DPoint da = a1 - a0;
    const DPoint db = b1 - b0;
    const double denom = cross(da, db);
    if (!(std::fabs(denom) > kParallelEpsilon))
        return false;
    const DPoint d = b0 - a0;
    const double t = cross(d, db) / denom;
    const double u = cross(d, da) / denom;
    if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1))
        return false;
    at = DPoint(a0.x + t * da.x, a0.y + t * da.y);
    return true;
}

} // namespace

void TransformProjectedAABB(const tAffineTransform<double>& toTarget, const tAffineTransform<double>& toClip,
                            const RectT<double>& clip, const RectT<double>& source, RectT<double>& result)
{
    DPoint q[4]; // the source in clip space
    corners(source, q);
    for (DPoint& p : q)
        p = toClip.map(p);
    DPoint r[4];
    corners(clip, r);

    // The corners of the overlap of r and q, in target space.
    std::vector<DPoint> points;
    points.reserve(24);
    for (int i = 0; i < 4; ++i) {
        if (inside(r, q[i]))
            points.push_back(toTarget.map(q[i]));
        if (inside(q, r[i]))
            points.push_back(toTarget.map(r[i]));
        for (int j = 0; j < 4; ++j) {
            DPoint at;
            if (segmentCrossing(r[i], r[prev(i)], q[prev(j)], q[j], at))
                points.push_back(toTarget.map(at));
        }
    }

    if (points.size() < 3) {
        result = RectT<double>(0, 0, 0, 0);
        return;
    }

    const DPoint& p0 = points[0];
    const DPoint& p1 = points[1];
    const double x1 = p1.x == p0.x ? p1.x + kPointSize : p1.x;
    const double y1 = p1.y == p0.y ? p1.y + kPointSize : p1.y;
    RectT<double> box(std::min(p0.x, x1), std::min(p0.y, y1), std::max(p0.x, x1), std::max(p0.y, y1));
    for (size_t i = 2; i < points.size(); ++i) {
        const DPoint& p = points[i];
        if (box.isEmpty()) {
            box = RectT<double>(p.x, p.y, p.x + kPointSize, p.y + kPointSize);
        } else {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x + kPointSize);
            box.bottom = std::max(box.bottom, p.y + kPointSize);
        }
    }
    result = box;
}

} // namespace Ombri
