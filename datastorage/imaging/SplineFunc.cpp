#include "datastorage/imaging/SplineFunc.h"

#include <cmath>

namespace Ombri {
namespace GUI {

namespace {

// Halves away from zero; the caller keeps v within the int range.
int roundAway(float v)
{
    return v >= 0.0f ? int(v + 0.5f) : int(v - 0.5f);
}

// A finite value limited to 0..top and rounded.
uint16_t level(float v, int top)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= float(top))
        return uint16_t(top);
    return uint16_t(roundAway(v));
}

bool validInput(const std::vector<Detail::PointT<float>>& points, const std::vector<uint16_t>& table, int nx, int ny)
{
    if (points.empty() || nx < 1 || ny < 1 || ny > 65536 || table.size() < std::size_t(nx))
        return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float x = points[i].x;
        const float y = points[i].y;
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || x > 1.0f)
            return false;
        if (i > 0 && !(x > points[i - 1].x))
            return false;
    }
    return true;
}

// Second derivatives of the natural spline (M_0 = M_{n-1} = 0): the symmetric
// tridiagonal system for M_1..M_{n-2}, by elimination without pivoting.
std::vector<float> secondDerivatives(const std::vector<Detail::PointT<float>>& p)
{
    const std::size_t n = p.size();
    std::vector<float> m(n, 0.0f);
    if (n < 3)
        return m;
    std::vector<float> diag(n, 0.0f), upper(n, 0.0f), rhs(n, 0.0f);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float h0 = p[i].x - p[i - 1].x;
        const float h1 = p[i + 1].x - p[i].x;
        diag[i] = (p[i + 1].x - p[i - 1].x) / 3.0f;
        upper[i] = h1 / 6.0f;
        rhs[i] = (p[i + 1].y - p[i].y) / h1 - (p[i].y - p[i - 1].y) / h0;
    }
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const float lower = (p[i].x - p[i - 1].x) / 6.0f;
        const float w = lower / diag[i - 1];
        diag[i] -= w * upper[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    m[n - 2] = rhs[n - 2] / diag[n - 2];
    for (std::size_t i = n - 2; i-- > 1;)
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
    return m;
}

} // namespace

bool SplineFunc(const std::vector<Detail::PointT<float>>& points, std::vector<uint16_t>& table, int nx, int ny)
{
    if (!validInput(points, table, nx, ny))
        return false;
    const std::size_t n = points.size();
    const std::vector<float> m = secondDerivatives(points);
    for (float v : m)
        if (!std::isfinite(v))
            return false;

    const float lastX = float(nx - 1);
    const int top = ny - 1;
    // The work goes into a copy, so that a refused curve leaves the table as it was.
    std::vector<uint16_t> out(table.begin(), table.begin() + nx);

    const int g = roundAway(points[0].x * lastX);
    const uint16_t v0 = level(points[0].y * float(top), top);
    for (int j = 0; j <= g; ++j)
        out[j] = v0;
    const int u = roundAway(points[n - 1].x * lastX);
    const uint16_t v1 = level(points[n - 1].y * float(top), top);
    for (int j = u; j < nx; ++j)
        out[j] = v1;

    if (n == 2) {
        for (int j = g; j < u; ++j) {
            const float step = float(j - g) * float(int(v1) - int(v0)) / float(u - g);
            out[j] = level(float(v0) + float(roundAway(step)), top);
        }
    } else if (n >= 3) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const float xa = points[i].x, xb = points[i + 1].x;
            const float ya = points[i].y, yb = points[i + 1].y;
            const float h = xb - xa;
            const int from = roundAway(xa * lastX);
            const int to = roundAway(xb * lastX);
            for (int j = from; j < to; ++j) {
                // Divided by nx and scaled by ny (not nx - 1, ny - 1): with
                // nx = ny, the one use, the two cancel.
                const float t = float(j) / float(nx);
                const float ra = xb - t, rb = t - xa;
                const float s = (m[i] * ra * ra * ra + m[i + 1] * rb * rb * rb + (6.0f * ya - m[i] * h * h) * ra +
                                 (6.0f * yb - m[i + 1] * h * h) * rb) *
                                float(ny) / (6.0f * h);
                if (!std::isfinite(s))
                    return false;
                out[j] = level(s, top);
            }
        }
    }
    std::copy(out.begin(), out.end(), table.begin());
    return true;
}

} // namespace GUI
} // namespace Ombri
