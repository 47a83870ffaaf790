/*
 * Does the arithmetic of 3x3 row-vector matrices and turns rectangles carried through them into
 * integer rectangles, both for the source samples to read and for the storage that transformed
 * content lands in. The functions keep no state. Both rectangle calculations use the box of the
 * mapped corners where that is enough, and hand over to TransformProjectedAABB where a projective
 * image has to be clipped. Values stay double until finiteness is tested, since casting NaN or an
 * out-of-range double to an integer is undefined.
 */
#include "document/TransformGeometry.h"

#include <algorithm>
#include <cmath>

#include "datastorage/core/TransformProjectedAABB.h"

namespace Ombri {

bool IsProjective(const tAffineTransform<double>& t)
{
    return std::fabs(t.m[2]) > kXFormEps6 || std::fabs(t.m[5]) > kXFormEps6;
}

PointT<double> MapPoint(const tAffineTransform<double>& t, double x, double y)
{
    return t.map(PointT<double>(x, y));
}

// Builds the transposed cofactors in r, then divides by the determinant. With m[0] = m[4] = 2,
// m[6] = 10 and m[8] = 1 the determinant is 4, so r.m[0] ends as 2 / 4 = 0.5 and r.m[6] as -20 / 4
// = -5. out is reset before aux is read from t, so the two must be different objects.
bool InvertTransform(const tAffineTransform<double>& t, tAffineTransform<double>& out)
{
    const double* m = t.m;
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    tAffineTransform<double> r;
    r.m[0] = c00;
    r.m[1] = m[2] * m[7] - m[1] * m[8];
    r.m[2] = m[1] * m[5] - m[2] * m[4];
    r.m[3] = c01;
    r.m[4] = m[0] * m[8] - m[2] * m[6];
    r.m[5] = m[2] * m[3] - m[0] * m[5];
    r.m[6] = c02;
    r.m[7] = m[1] * m[6] - m[0] * m[7];
    r.m[8] = m[0] * m[4] - m[1] * m[3];
    out = tAffineTransform<double>();
    if (det == 0 || !std::isfinite(det))
        return false;
    for (double& v : r.m) {
        v /= det;
        if (!std::isfinite(v))
            return false;
    }
    r.aux[0] = t.aux[0];
    r.aux[1] = t.aux[1];
    out = r;
    return true;
}

// aux comes from a alone, so swapping the operands changes it as well as the order in which a
// point is mapped.
tAffineTransform<double> Multiply(const tAffineTransform<double>& a, const tAffineTransform<double>& b)
{
    tAffineTransform<double> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = a.m[i * 3] * b.m[j] + a.m[i * 3 + 1] * b.m[3 + j] + a.m[i * 3 + 2] * b.m[6 + j];
    r.aux[0] = a.aux[0];
    r.aux[1] = a.aux[1];
    return r;
}

tAffineTransform<double> Translation(double dx, double dy)
{
    tAffineTransform<double> r;
    r.m[6] = dx;
    r.m[7] = dy;
    return r;
}

// Subtracting the mapped origin removes the translation: an affine m[0] = 3, m[1] = 4 gives sx =
// 5. For a projective transform the scale varies, and these lengths describe it only at the
// origin.
bool GetTransformScale(const tAffineTransform<double>& t, double& sx, double& sy)
{
    const PointT<double> o = MapPoint(t, 0, 0);
    const PointT<double> px = MapPoint(t, 1, 0);
    const PointT<double> py = MapPoint(t, 0, 1);
    sx = std::hypot(px.x - o.x, px.y - o.y);
    sy = std::hypot(py.x - o.x, py.y - o.y);
    return IsProjective(t);
}

namespace {

// Saturates at the int range. NaN fails both comparisons and would reach the cast, so allFinite
// has to be tested first.
int floorToInt(double v)
{
    const double f = std::floor(v);
    return f <= INT_MIN ? INT_MIN : (f >= INT_MAX ? INT_MAX : static_cast<int>(f));
}

int ceilToInt(double v)
{
    const double c = std::ceil(v);
    return c <= INT_MIN ? INT_MIN : (c >= INT_MAX ? INT_MAX : static_cast<int>(c));
}

bool allFinite(const RectT<double>& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

double cross(const PointT<double>& o, const PointT<double>& a, const PointT<double>& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

RectT<int> GetTransformSourceRect(const RectT<int>& target, const RectT<int>& sourceClip,
                                  const tAffineTransform<double>& toSource, const tAffineTransform<double>& toTarget)
{
    const PointT<double> p[4] = {MapPoint(toSource, target.left, target.top),
                                 MapPoint(toSource, target.right, target.top),
                                 MapPoint(toSource, target.right, target.bottom),
                                 MapPoint(toSource, target.left, target.bottom)};
    RectT<double> box;
    bool convex = true;
    // An affine image is a parallelogram and needs no test. Otherwise the other two corners must
    // lie on one side of each edge: for (0,0), (1,0), (0,1), (1,1) the edge from (1,0) to (0,1)
    // gives -1 and 1, so the outline crosses itself.
    if (!toSource.isAffine()) {
        for (int e = 0; e < 4 && convex; ++e) {
            const PointT<double>& a = p[e];
            const PointT<double>& b = p[(e + 1) & 3];
            const double c1 = cross(a, b, p[(e + 2) & 3]);
            const double c2 = cross(a, b, p[(e + 3) & 3]);
            if (c1 * c2 < 0)
                convex = false;
        }
    }
    if (!convex) {
        const RectT<double> t(target.left, target.top, target.right, target.bottom);
        const RectT<double> c(sourceClip.left, sourceClip.top, sourceClip.right, sourceClip.bottom);
        TransformProjectedAABB(toSource, toTarget, t, c, box);
        // The box is built from points carried back from target space, where a
        // point near the horizon lands far out: only the clip's samples can be
        // read. Nothing left means no source sample is needed.
        box.left = std::max(box.left, c.left);
        box.top = std::max(box.top, c.top);
        box.right = std::min(box.right, c.right);
        box.bottom = std::min(box.bottom, c.bottom);
        // Written as a negation so that a NaN edge, which makes the comparison false, also ends in
        // the empty rectangle.
        if (!(box.left < box.right && box.top < box.bottom))
            return RectT<int>();
    } else {
        // sourceClip is not applied on this path, so the result can reach beyond it. Under the
        // identity, a target from 0 to 10 gets 10.00001 from p[1], and ceil makes the right edge
        // 11, one column more than the plain box.
        box.left = std::min(p[0].x, p[2].x);
        box.top = std::min(p[0].y, p[2].y);
        box.right = std::max(p[0].x, p[2].x);
        box.bottom = std::max(p[0].y, p[2].y);
        if (p[0].x == p[2].x)
            box.right += kXFormEps5;
        if (p[0].y == p[2].y)
            box.bottom += kXFormEps5;
        for (int k : {1, 3}) {
            box.left = std::min(box.left, p[k].x);
            box.top = std::min(box.top, p[k].y);
            box.right = std::max(box.right, p[k].x + kXFormEps5);
            box.bottom = std::max(box.bottom, p[k].y + kXFormEps5);
        }
    }
    if (!allFinite(box))
        return RectT<int>();
    return RectT<int>(floorToInt(box.left), floorToInt(box.top), ceilToInt(box.right), ceilToInt(box.bottom));
}

namespace Detail {

// A rotation or mirroring can make any corner the extreme one. All are mapped before out is
// written, so in and out may be the same rectangle.
void MapRectByMatrix(const tAffineTransform<double>& t, const RectT<double>& in, RectT<double>& out)
{
    const PointT<double> p[4] = {MapPoint(t, in.left, in.top), MapPoint(t, in.right, in.top),
                                 MapPoint(t, in.right, in.bottom), MapPoint(t, in.left, in.bottom)};
    out = RectT<double>(p[0].x, p[0].y, p[0].x, p[0].y);
    for (int i = 1; i < 4; ++i) {
        out.left = std::min(out.left, p[i].x);
        out.top = std::min(out.top, p[i].y);
        out.right = std::max(out.right, p[i].x);
        out.bottom = std::max(out.bottom, p[i].y);
    }
}

void MapRectByMatrix(const tAffineTransform<double>& t, const RectT<int>& in, RectT<double>& out)
{
    MapRectByMatrix(t, RectT<double>(in.left, in.top, in.right, in.bottom), out);
}

} // namespace Detail

namespace Document {

namespace {

// Removes rounding noise ahead of floor and ceil: 10.0000004 becomes 10, where ceil alone would
// give 11 and add a column.
double snapNearInteger(double v)
{
    const double n = std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
    return std::fabs(v - n) <= kXFormEps6 ? n : v;
}

} // namespace

// Finds the content's bounds in the document, then the storage around them, then shifts that
// storage onto the grid. size is read as the document size along the way, so the outputs are
// assigned only after the last test.
bool CalcTransformPlacement(const RectT<int>& sourceBounds, const tAffineTransform<double>& toDocument,
                            bool clipToTarget, RectT<int>& bounds, SizeT<int>& size, PointT<int>& origin,
                            PointT<int>& offset)
{
    const RectT<double> src(sourceBounds.left, sourceBounds.top, sourceBounds.right, sourceBounds.bottom);
    RectT<double> b;
    if (clipToTarget && IsProjective(toDocument)) {
        tAffineTransform<double> inverse;
        if (!InvertTransform(toDocument, inverse))
            return false;
        const RectT<double> area(0, 0, size.width, size.height);
        // The content is carried into the document, clipped there to the area,
        // and its bounds stay in document space.
        TransformProjectedAABB(tAffineTransform<double>(), toDocument, area, src, b);
    } else {
        Detail::MapRectByMatrix(toDocument, src, b);
    }
    if (!allFinite(b))
        return false;
    b.left = snapNearInteger(b.left);
    b.top = snapNearInteger(b.top);
    b.right = snapNearInteger(b.right);
    b.bottom = snapNearInteger(b.bottom);
    // Content squashed to a line still takes a pixel: left = right = 5 becomes 5 to 5.00001, then
    // 5 to 6.
    if (b.left == b.right)
        b.right += kXFormEps5;
    if (b.top == b.bottom)
        b.bottom += kXFormEps5;
    // Nothing beyond the image limits becomes an int.
    const double lim = static_cast<double>(kMaxImageSide) * 4;
    if (std::fabs(b.left) > lim || std::fabs(b.top) > lim || std::fabs(b.right) > lim || std::fabs(b.bottom) > lim)
        return false;
    const int64_t L = static_cast<int64_t>(std::floor(b.left));
    const int64_t T = static_cast<int64_t>(std::floor(b.top));
    const int64_t R = static_cast<int64_t>(std::ceil(b.right));
    const int64_t B = static_cast<int64_t>(std::ceil(b.bottom));
    int64_t ox, oy, w, h, offx, offy;
    if (clipToTarget) {
        ox = 0;
        oy = 0;
        w = size.width;
        h = size.height;
        offx = L;
        offy = T;
    } else if (R <= L || B <= T) {
        w = size.width;
        h = size.height;
        ox = std::min<int64_t>(L, 0);
        oy = std::min<int64_t>(T, 0);
        offx = L;
        offy = T;
    } else if (size.width > 0 && size.height > 0) {
        // The storage is the union of document and content. A 100 x 80 document with content at
        // (-10, 20, 50, 120) gives ox = -10, oy = 0, w = 110, h = 120 and offset (0, 20).
        ox = std::min<int64_t>(L, 0);
        oy = std::min<int64_t>(T, 0);
        w = std::max<int64_t>(size.width, R) - ox;
        h = std::max<int64_t>(size.height, B) - oy;
        offx = L - ox;
        offy = T - oy;
    } else {
        // An empty target: the storage is the content itself, placed at its top-left.
        ox = L;
        oy = T;
        w = R - L;
        h = B - T;
        offx = 0;
        offy = 0;
    }
    if (!clipToTarget) {
        // The % operator keeps the dividend's sign, hence the added 64: ox = -10 gives dx = 54 and
        // an origin of -64. Width and offset grow by the same 54, which leaves the content and the
        // far edge in place.
        const int64_t dx = ((ox % 64) + 64) % 64;
        const int64_t dy = ((oy % 64) + 64) % 64;
        ox -= dx;
        oy -= dy;
        w += dx;
        h += dy;
        offx += dx;
        offy += dy;
    }
    // Tested after the grid shift, because the shift can add up to 63 pixels to each side.
    if (!WithinImageLimits(std::max<int64_t>(w, 0), std::max<int64_t>(h, 0)))
        return false;
    bounds = RectT<int>(static_cast<int>(L), static_cast<int>(T), static_cast<int>(R), static_cast<int>(B));
    size = SizeT<int>(static_cast<int>(w), static_cast<int>(h));
    origin = PointT<int>(static_cast<int>(ox), static_cast<int>(oy));
    offset = PointT<int>(static_cast<int>(offx), static_cast<int>(offy));
    return true;
}

} // namespace Document
} // namespace Ombri
