/*
 * Computes what one target pixel should hold. The pixel's centre is mapped into the source, the
 * inverse matrix gives the footprint, and that sets the size of the box cells to average.
 * Neighbouring cells are then blended with bilinear or cubic weights, and the result is mixed with
 * the fill by how much of the footprint lies on the source. The two matrices passed in must be
 * inverses of each other.
 */
#pragma once
// A plain double-precision model of the channel resampling kernels, computed
// pixel by pixel over the whole source (box cells on the global grid of the
// factors), for comparison with the tiled single-precision kernels.

#include <algorithm>
#include <cmath>
#include <vector>

#include "datastorage/core/AffineTransform.h"

namespace OmbriTest {

struct RefImage {
    int w = 0, h = 0;
    std::vector<double> v;
    double at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

// The cubic convolution kernel with parameter -0.75. It is 1 at 0 and 0 at other whole distances,
// and halfway the four weights are -0.09375, 0.59375, 0.59375 and -0.09375, which sum to 1.
inline double refKeys(double t)
{
    t = std::fabs(t);
    if (t <= 1)
        return 1.25 * t * t * t - 2.25 * t * t + 1;
    if (t < 2)
        return -0.75 * t * t * t + 3.75 * t * t - 6 * t + 3;
    return 0;
}

inline Ombri::PointT<double> refMap(const Ombri::tAffineTransform<double>& t, double x, double y)
{
    const double X = t.m[0] * x + t.m[3] * y + t.m[6];
    const double Y = t.m[1] * x + t.m[4] * y + t.m[7];
    const double W = t.m[2] * x + t.m[5] * y + t.m[8];
    const double e = static_cast<double>(1e-6f);
    if (std::fabs(t.m[2]) <= e && std::fabs(t.m[5]) <= e && std::fabs(t.m[8] - 1) <= e)
        return {X, Y};
    return {X / W, Y / W};
}

// For p = 0 and foot = 1, half lies before the edge and the result is 0.5. The far edge is tested
// first, and just one edge counts.
inline double refCoverage(double p, double foot, int extent)
{
    double d = 0;
    if (p + foot / 2 > extent)
        d = (p + foot / 2 - extent) / foot;
    else if (p - foot / 2 < 0)
        d = -(p - foot / 2) / foot;
    return std::min(1.0, std::max(0.0, 1 - d));
}

// method 0 nearest, 1 bilinear, 2 bicubic; affine transforms only; `integer`
// truncates box means as the integer kernels do. Returns the value before
// rounding, or `fill` where nothing is written.
inline double refSample(const RefImage& src, const Ombri::tAffineTransform<double>& toSource,
                        const Ombri::tAffineTransform<double>& toTarget, int method, double fill, bool integer,
                        int x, int y)
{
    const Ombri::PointT<double> P = refMap(toSource, x + 0.5, y + 0.5);
    if (method == 0) {
        const double qx = std::floor(P.x), qy = std::floor(P.y);
        if (qx < 0 || qy < 0 || qx >= src.w || qy >= src.h)
            return fill;
        return src.at(static_cast<int>(qx), static_cast<int>(qy));
    }
    // Footprint from the inverse's unit vectors.
    const Ombri::PointT<double> o = refMap(toTarget, 0, 0), ux = refMap(toTarget, 1, 0), uy = refMap(toTarget, 0, 1);
    const double sx = std::hypot(ux.x - o.x, ux.y - o.y), sy = std::hypot(uy.x - o.x, uy.y - o.y);
    const double footX = 1 / sx, footY = 1 / sy;
    // A footprint of 1.99 gives factor 1, and 2 gives 2. Enlarging makes the footprint less than
    // 1, so the factor is held at 1.
    const int fx = std::max(1, static_cast<int>(footX)), fy = std::max(1, static_cast<int>(footY));
    if (P.x < -fx || P.x > src.w + fx || P.y < -fy || P.y > src.h + fy)
        return fill;
    // Reduced image on the global grid.
    const int rw = (src.w + fx - 1) / fx, rh = (src.h + fy - 1) / fy;
    auto cell = [&](int i, int j) {
        double s = 0;
        int n = 0;
        for (int yy = j * fy; yy < std::min(src.h, (j + 1) * fy); ++yy)
            for (int xx = i * fx; xx < std::min(src.w, (i + 1) * fx); ++xx) {
                s += src.at(xx, yy);
                ++n;
            }
        return integer ? std::floor(s / n + 1e-9) : s / n;
    };
    // Cell i has its centre at i + 0.5: with fx = 2, source x = 5 is the middle of cell 2, and u =
    // 2.
    const double u = P.x / fx - 0.5, v = P.y / fy - 0.5;
    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
    const double a = u - i, b = v - j;
    if (i < -1 || i > rw || j < -1 || j > rh)
        return fill;
    double sum = 0;
    bool inner;
    if (method == 1) {
        inner = i >= 0 && i < rw - 1 && j >= 0 && j < rh - 1;
        const double w[4] = {(1 - a) * (1 - b), a * (1 - b), (1 - a) * b, a * b};
        const int ci[4] = {i, i + 1, i, i + 1}, cj[4] = {j, j, j + 1, j + 1};
        for (int k = 0; k < 4; ++k)
            sum += w[k] * cell(std::min(std::max(ci[k], 0), rw - 1), std::min(std::max(cj[k], 0), rh - 1));
    } else {
        // Bicubic reads from i - 1 to i + 2, so its inner zone is narrower than the bilinear one.
        inner = i >= 1 && i < rw - 2 && j >= 1 && j < rh - 2;
        for (int l = 0; l < 4; ++l)
            for (int k = 0; k < 4; ++k)
                sum += refKeys(k - 1 - a) * refKeys(l - 1 - b) *
                       cell(std::min(std::max(i - 1 + k, 0), rw - 1), std::min(std::max(j - 1 + l, 0), rh - 1));
    }
    const double c = inner ? 1.0 : refCoverage(P.x, footX, src.w) * refCoverage(P.y, footY, src.h);
    if (!(c > 0))
        return fill;
    return sum * c + fill * (1 - c);
}

} // namespace OmbriTest
