/*
 * Edits the stops of a gradient and turns a placement relative to a rectangle into start and end
 * points. Adding, moving and removing a stop all finish in UpdateInactive, which recomputes the
 * values a stop does not own from its neighbours. That step searches by index, so it must run
 * after the stops are back in order, and code that changes the public list directly has to call it
 * itself.
 */
#include "document/GradientData.h"

#include <QColor>

#include <cmath>
#include <utility>

namespace Ombri {
namespace DataStorage {

GradientData::GradientData()
{
    GradientPoint black;
    black.location = 0.0f;
    black.color = ColorExchange(QColor(Qt::black));
    GradientPoint white;
    white.location = 1.0f;
    white.color = ColorExchange(QColor(Qt::white));
    points = {black, white};
}

ColorExchange GradientData::IpolColor(const ColorExchange& first, const ColorExchange& second, float t)
{
    const PixelFormat format = first.PF();
    const int n = format.count;
    // Three runs of n floats: the result, then first, then second. Both inputs are converted to
    // one format and profile, so that equal positions hold comparable channels.
    std::vector<float> buf(static_cast<size_t>(3 * n), 0.0f);
    first.ConvertTo(format, first.profile, buf.data() + n);
    second.ConvertTo(format, first.profile, buf.data() + 2 * n);
    for (int k = 0; k < n; ++k)
        buf[static_cast<size_t>(k)] = buf[static_cast<size_t>(n + k)] * (1.0f - t) + buf[static_cast<size_t>(2 * n + k)] * t;
    return ColorExchange(format, first.profile, buf.data());
}

int GradientData::AddPoint(const GradientPoint& point)
{
    points.push_back(point);
    // The new stop sinks from the end to its place, after any stops at the same location.
    return UpdatePoint(static_cast<int>(points.size()) - 1);
}

int GradientData::AddPoint(float location)
{
    if (points.empty())
        return -1;
    size_t k = 0;
    // Finds the first stop beyond the location. One equal to the first stop's can pass with t = 0;
    // one equal to the last stop's, or NaN, runs to the end and gives -1. On success b lies
    // strictly right of a, so the division below is by a positive span.
    while (k < points.size() && !(points[k].location > location))
        ++k;
    if (k == 0 || k == points.size())
        return -1;
    const GradientPoint& a = points[k - 1];
    const GradientPoint& b = points[k];
    const float t = (location - a.location) / (b.location - a.location);
    GradientPoint p;
    p.location = location;
    p.color = IpolColor(a.color, b.color, t);
    // Linear, without the smoothness, and truncated: a quarter of the way from 100 to 50 gives
    // 87.5, stored as 87.
    p.opacity = static_cast<int>((1.0f - t) * static_cast<float>(a.opacity) + t * static_cast<float>(b.opacity));
    return AddPoint(p);
}

// Restores the order after one stop has moved, provided the others are sorted, and returns its new
// index. With locations 0, 0.8, 0.5, 1 and index 1, one swap gives 2. An invalid index comes back
// unchanged.
int GradientData::UpdatePoint(int index)
{
    const int n = static_cast<int>(points.size());
    if (index < 0 || index >= n)
        return index;
    int i = index;
    auto loc = [this](int j) { return points[static_cast<size_t>(j)].location; };
    if (i > 0 && loc(i - 1) > loc(i)) {
        while (i > 0 && loc(i - 1) > loc(i)) {
            std::swap(points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]);
            --i;
        }
    } else if (i < n - 1 && loc(i) > loc(i + 1)) {
        while (i < n - 1 && loc(i) > loc(i + 1)) {
            std::swap(points[static_cast<size_t>(i)], points[static_cast<size_t>(i + 1)]);
            ++i;
        }
    }
    UpdateInactive();
    return i;
}

void GradientData::RemovePoint(int index)
{
    const int n = static_cast<int>(points.size());
    // The end stops stay, because UpdateInactive falls back on them.
    if (index <= 0 || index >= n - 1)
        return;
    points.erase(points.begin() + index);
    UpdateInactive();
}

void GradientData::UpdateInactive()
{
    const int n = static_cast<int>(points.size());
    if (n <= 2)
        return;
    const float g = static_cast<float>(smoothness) * 0.01f;
    // Only interior stops are rewritten, and only from enabled or end stops, so no derived value
    // feeds another and the order of the loop does not matter.
    for (int j = 1; j <= n - 2; ++j) {
        GradientPoint& p = points[static_cast<size_t>(j)];
        for (int which = 0; which < 2; ++which) {
            auto enabled = [&](int k) {
                const GradientPoint& q = points[static_cast<size_t>(k)];
                return which == 0 ? q.colorEnabled : q.opacityEnabled;
            };
            if (enabled(j))
                continue;
            // The ends serve as neighbours even when their own flag is off.
            int L = 0, R = n - 1;
            for (int k = j - 1; k >= 0; --k)
                if (enabled(k)) {
                    L = k;
                    break;
                }
            for (int k = j + 1; k < n; ++k)
                if (enabled(k)) {
                    R = k;
                    break;
                }
            const GradientPoint& l = points[static_cast<size_t>(L)];
            const GradientPoint& r = points[static_cast<size_t>(R)];
            // Neighbours at one location leave no weight: the left one's values hold.
            const float span = r.location - l.location;
            const float t = span != 0.0f ? (p.location - l.location) / span : 0.0f;
            if (which == 0) {
                p.color = IpolColor(l.color, r.color, t);
            } else {
                // Mixes the straight line with the smooth step, as the renderer's weight() does.
                // At smoothness 50 and t = 0.25, w is 0.125 + 0.078125 = 0.203125, so 100 fading
                // to 0 gives 79. Colour above uses plain t.
                const float w = (1.0f - g) * t + g * t * t * (3.0f - 2.0f * t);
                p.opacity = static_cast<int>(static_cast<float>(l.opacity) * (1.0f - w) + static_cast<float>(r.opacity) * w);
            }
        }
    }
}

bool GradientData::AllPointsColorEnabled() const
{
    for (const auto& p : points)
        if (!p.colorEnabled)
            return false;
    return true;
}

bool GradientData::AllPointsOpacityEnabled() const
{
    for (const auto& p : points)
        if (!p.opacityEnabled)
            return false;
    return true;
}

void ConvertGradientOverlay(GradientOverlayPoints& out, const GradientOverlayPolar& polar, const RectT<int>& rect)
{
    out.type = polar.type;
    out.opacity = polar.opacity;
    out.mode = polar.mode;
    out.reverse = polar.reverse;
    out.dither = polar.dither;
    if (rect.isEmpty()) {
        out.startX = out.startY = out.endX = out.endY = 0;
        return;
    }
    const double W = static_cast<double>(rect.right) - rect.left, H = static_cast<double>(rect.bottom) - rect.top;
    // Offsets are fractions of the rectangle: 0.25 of a width of 200 moves the centre 50 to the
    // right.
    const double cx = (static_cast<double>(rect.left) + rect.right) / 2 + polar.offsetX * W;
    const double cy = (static_cast<double>(rect.top) + rect.bottom) / 2 + polar.offsetY * H;
    const double a = polar.angle * M_PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double eps = static_cast<double>(1e-6f);
    // Distance from the rectangle's middle to its edge along the angle. For 200 by 100 at 45
    // degrees the sides lie at 141.4 and 70.7, and the nearer one counts; close to an axis only
    // one pair of sides is considered.
    double d;
    if (std::fabs(c) <= eps)
        d = std::fabs(s) <= eps ? 0 : std::fabs((H / 2) / s);
    else if (std::fabs(s) <= eps)
        d = std::fabs((W / 2) / c);
    else
        d = std::min(std::fabs((W / 2) / c), std::fabs((H / 2) / s));
    const double l = polar.scale * d;
    out.endX = cx + c * l;
    // Minus, because y grows downwards while the angle turns counter-clockwise.
    out.endY = cy - s * l;
    // A linear gradient runs through the centre from edge to edge, the other types outwards from
    // it. For 200 by 100 at the origin with angle 0, linear goes from (0, 50) to (200, 50), radial
    // from (100, 50).
    if (polar.type == 0) {
        out.startX = cx - c * l;
        out.startY = cy + s * l;
    } else {
        out.startX = cx;
        out.startY = cy;
    }
}

} // namespace DataStorage
} // namespace Ombri
