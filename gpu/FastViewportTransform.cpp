// The viewport's view transform: clamping of the image against the viewport
// edges, zoom limits, fits, re-application when the base image changes, and
// the mappings between image and viewport pixels.

#include <cmath>

#include "datastorage/planes/DataPyramid.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"
#include "utils/ImageScale.h"

namespace Ombri {
namespace GPU {

using DataStorage::DataPyramid;
using Detail::PointT;
using Detail::RectT;

namespace {

// The float literals are widened on purpose of comparison only: a view value counts as unchanged
// when it moves by no more than about 1e-6, in whatever unit it has.
constexpr double kViewEps = static_cast<double>(1e-6f);
constexpr double kViewEps5 = static_cast<double>(1e-5f);
// A scale inside this band, about a millionth either side of 1, is snapped to exactly 1.0 by
// clampScale.
constexpr double kNearOneLow = static_cast<double>(0.999999f);
constexpr double kNearOneHigh = 1.000001;

// The tolerance is absolute, not relative to the size of the values, and a NaN on either side
// compares as different.
bool sameView(double a, double b)
{
    return std::fabs(a - b) <= kViewEps;
}

bool finiteView(const DPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double viewRoundHalfAway(double v)
{
    return std::trunc(v >= 0 ? v + 0.5 : v - 0.5);
}

// The factor sets the precision: with 1000, 0.33377 becomes 333.77, then 334, then 0.334.
double viewRoundDecimals(double v, double factor)
{
    return viewRoundHalfAway(v * factor) / factor;
}

} // namespace

// The size limit is applied last, so it wins over both the lower bound and the snap to 1.
double FastViewport::clampScale(double z) const
{
    if (z < 1e-6)
        z = 1e-6;
    if (z >= kNearOneLow && z <= kNearOneHigh)
        z = 1.0;
    // The scaled base image must stay a size that view coordinates can hold.
    const ISize b = BaseImageSize();
    // Counting an empty base image as one pixel keeps the division below defined.
    const int side = std::max(1, std::max(b.width, b.height));
    const double limit = double(kViewCoordLimit) / double(side);
    return z > limit ? limit : z;
}

// Turns an image point that should sit in the viewport's middle into an offset, the position of
// the viewport's top left corner in scaled image pixels. Non-finite points are dropped and leave
// the view as it was.
void FastViewport::SetImagePivot(const DPoint& p, bool testPivotChange)
{
    if (!finiteView(p))
        return;
    const ISize b = BaseImageSize();
    // Works on one axis. Pivot 500 at scale 2 in a view 800 wide gives 1000 - 400 = 600. With an
    // extent of 2000 and no outer bounds the allowed range is 0 to 1200, so 600 stays, while pivot
    // 100 gives -200 and is moved to 0. UseOuterBounds widens the range by half a view at both
    // ends.
    auto axis = [](double pc, double s, double extent, int view, bool free) {
        if (std::fabs(extent) <= kViewEps)
            return 0.0;
        const double half = 0.5 * view;
        const double m = UseOuterBounds ? half : 0.0;
        double v = pc * s - half;
        if (!free) {
            // An image that does not fill the view (or half of it with outer bounds) is centred
            // whatever the pivot: extent 600 in a view of 800 gives 300 - 400 = -100, a margin of
            // 100 pixels on each side.
            const double f = UseOuterBounds ? 0.5 : 1.0;
            if (extent <= f * view)
                v = 0.5 * extent - half;
            else if (v < -m)
                v = -m;
            else
                v = std::min(v, extent - view + m);
        }
        // Offsets are whole viewport pixels, so the offset may differ from the one the pivot asked
        // for even without clamping.
        return double(RoundView(v));
    };
    // A positive specialPivot lifts the edge limits in x only, a negative one in y only.
    const double ox = axis(p.x, scale.x, b.width * scale.x, width(), specialPivot > 0);
    const double oy = axis(p.y, scale.y, b.height * scale.y, height(), specialPivot < 0);
    if (testPivotChange && ox == offset.x && oy == offset.y)
        return;
    offset = DPoint(ox, oy);
    // With a special pivot the requested point is kept as given. Otherwise the pivot is worked out
    // again from the clamped and rounded offset, so that it names the point really shown in the
    // middle.
    if (specialPivot != 0) {
        reqPivot = pivot = p;
    } else {
        // Offset 600, view 800 and scale 2 show image pixels 300 to 700, so the centre is 500. The
        // two ends coincide when the view has no extent, and the end is then nudged.
        auto centre = [](double o, double view, double s) {
            const double a = o / s;
            double c = (o + view) / s;
            if (a == c)
                c += kViewEps5;
            return (a + c) / 2;
        };
        pivot = DPoint(centre(ox, width(), scale.x), centre(oy, height(), scale.y));
        reqPivot = pivot;
    }
    // At zero or below the new values are stored silently. The callers that change several things
    // at once rely on this to signal and repaint once.
    if (transformState <= 0)
        return;
    // lastPivot is the position last announced, so tiny shifts send no signal, though the repaint
    // still follows.
    if (!sameView(pivot.x, lastPivot.x) || !sameView(pivot.y, lastPivot.y)) {
        lastPivot = pivot;
        emit ViewportMoved(pivot);
    }
    Repaint(1);
}

// Only s.x sets the new zoom, and both axes get the same value. Clamping of the scale must come
// before SetImagePivot, which computes the offset from it.
void FastViewport::SetImagePivotScale(const DPoint& p, const DPoint& s, bool testZoomRange)
{
    if (!finiteView(p) || !finiteView(s))
        return;
    // An unchanged scale turns the call into a plain pan and leaves reqScale alone.
    if (sameView(scale.x, s.x) && sameView(scale.y, s.y)) {
        SetImagePivot(p, true);
        return;
    }
    const double x = s.x;
    double z;
    if (testZoomRange) {
        const double lo = Ombri::ImageScale::MaxZoomOut();
        const double hi = Ombri::ImageScale::MaxZoomIn();
        z = x < lo ? lo : (x > hi ? hi : viewRoundDecimals(x, 1000.0));
    } else {
        // Digits past the sixth decimal are cut off, not rounded, so the scale of a fit does not
        // grow and push the rectangle past the viewport.
        z = std::trunc(x * 1e6) / 1e6;
    }
    // The request is stored before the size limit cuts it, so RefreshImageTransform can return to
    // it once a smaller base image allows it.
    reqScale = DPoint(z, z);
    const double c = clampScale(z);
    scale = DPoint(c, c);
    if (transformState > 0) {
        // State 0 mutes SetImagePivot, leaving one ImageZoomed and one repaint for the whole
        // change.
        transformState = 0;
        SetImagePivot(p, false);
        transformState = 1;
        emit ImageZoomed(scale.x);
        Repaint(1);
    } else {
        SetImagePivot(p, false);
    }
}

void FastViewport::Reset()
{
    const ISize b = BaseImageSize();
    SetImagePivotScale(DPoint(b.width / 2.0, b.height / 2.0), DPoint(1, 1), false);
}

void FastViewport::FitRect2Viewport(const IRect& r, bool testZoomRange)
{
    // Without a viewport area there is no ratio to fit to, so the view falls back to scale 1 on
    // the image centre.
    if (width() <= 0 || height() <= 0) {
        Reset();
        return;
    }
    const double rw = double(r.right) - double(r.left);
    const double rh = double(r.bottom) - double(r.top);
    // Only a rectangle flat in both directions is refused. With one side zero, that ratio is
    // infinite and the minimum below takes the other.
    if (std::fabs(rw) <= kViewEps && std::fabs(rh) <= kViewEps)
        return;
    // The smaller ratio shows the whole rectangle: 400 x 200 in a view of 800 x 600 gives 2 and 3,
    // so 2 is used.
    double z = std::min(width() / rw, height() / rh);
    if (testZoomRange) {
        const double lo = Ombri::ImageScale::MaxZoomOut();
        const double hi = Ombri::ImageScale::MaxZoomIn();
        z = z < lo ? lo : (z > hi ? hi : viewRoundDecimals(z, 1000.0));
    } else {
        z = std::trunc(z * 1e6) / 1e6;
    }
    SetImagePivotScale(DPoint((double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2),
                       DPoint(z, z), false);
}

void FastViewport::Fit2Viewport(bool testZoomRange)
{
    const ISize b = BaseImageSize();
    FitRect2Viewport(IRect(0, 0, b.width, b.height), testZoomRange);
}

// Brings the view in line with the stored requests. A scale over the limit of the present base
// image is lowered first, while reqScale keeps the larger wish.
void FastViewport::RefreshImageTransform()
{
    const double limited = clampScale(scale.x);
    if (limited != scale.x) {
        // A larger base image than the scale was limited for.
        scale = DPoint(limited, limited);
        SetImagePivot(reqPivot, false);
        return;
    }
    if (sameView(reqScale.x, scale.x) && sameView(reqScale.y, scale.y))
        SetImagePivot(reqPivot, true);
    else
        SetImagePivotScale(reqPivot, reqScale, false);
}

void FastViewport::applyBaseImage()
{
    const ISize b = BaseImageSize();
    if (b.width > 0 && b.height > 0) {
        // While the widget is hidden nothing is applied; the requests and the stored size wait for
        // a later call.
        if (!widgetShown()) {
            transformState = -1;
            return;
        }
        const bool outer = UseOuterBounds;
        if (b != storedBaseSize) {
            // Keeps the same relative spot in view when the base size changes: pivot 500 of a
            // width of 1000 becomes 1000 of 2000. The kNoBaseSize marker means the pivot already
            // counts in pixels of the new image.
            if (storedBaseSize.width != kNoBaseSize || storedBaseSize.height != kNoBaseSize) {
                reqPivot.x *= double(b.width) / storedBaseSize.width;
                reqPivot.y *= double(b.height) / storedBaseSize.height;
                UseOuterBounds = false;
            }
            storedBaseSize = b;
        }
        // Muted while the transform is rebuilt, so listeners get SetBaseImage with the final
        // values. UseOuterBounds is not per-viewport state and must be put back.
        transformState = 0;
        RefreshImageTransform();
        transformState = 1;
        UseOuterBounds = outer;
        emit SetBaseImage();
    } else {
        // Without an image the view becomes neutral, but the requested pivot and scale survive for
        // the next one. The odd lastPivot makes the next ordinary pivot count as a move.
        scale = DPoint(1, 1);
        offset = DPoint(0, 0);
        pivot = DPoint(0, 0);
        lastPivot = DPoint(-1, -1);
        emit SetBaseImage();
    }
}

void FastViewport::SetDefferedImageScale(const DPoint& s)
{
    if (finiteView(s))
        reqScale = s;
}

// Dropping the stored size stops applyBaseImage from rescaling this pivot.
void FastViewport::SetDefferedImagePivot(const DPoint& p)
{
    if (!finiteView(p))
        return;
    reqPivot = p;
    storedBaseSize = ISize(kNoBaseSize, kNoBaseSize);
}

void FastViewport::SetDefferedImagePivotScale(const DPoint& p, const DPoint& s)
{
    SetDefferedImageScale(s);
    SetDefferedImagePivot(p);
}

// Also true while the size limit holds the scale below the requested one.
bool FastViewport::HasDefferedTransform() const
{
    return !sameView(scale.x, reqScale.x) || !sameView(scale.y, reqScale.y) || !sameView(pivot.x, reqPivot.x) ||
           !sameView(pivot.y, reqPivot.y);
}

namespace {

// The main plane and pyramids without an item use base image coordinates directly, hence the zero
// offset.
DPoint offsetOf(const FastViewport& vp, const DataPyramid* pyramid)
{
    const DrawItemWO* item = vp.ItemOf(pyramid);
    if (!item || item->DrawEffect() == DataView::MainPlane)
        return DPoint(0, 0);
    return item->BaseOffset();
}

} // namespace

// Scale 2 and offset 600 put image x 500 at 1000 - 600 = 400. Viewport2Image undoes the same steps
// in reverse order.
DPoint FastViewport::Image2Viewport(const DPoint& p, const DataPyramid* pyramid) const
{
    const DPoint d = offsetOf(*this, pyramid);
    return DPoint(scale.x * (p.x + d.x) - offset.x, scale.y * (p.y + d.y) - offset.y);
}

DPoint FastViewport::Viewport2Image(const DPoint& v, const DataPyramid* pyramid) const
{
    const DPoint d = offsetOf(*this, pyramid);
    return DPoint((v.x + offset.x) / scale.x - d.x, (v.y + offset.y) / scale.y - d.y);
}

PointT<int> FastViewport::Viewport2Image(const PointT<int>& v, const DataPyramid* pyramid) const
{
    const DPoint p = Viewport2Image(DPoint(v.x, v.y), pyramid);
    return PointT<int>(SaturateView(p.x), SaturateView(p.y));
}

namespace {

// Gives a side of exactly zero length a tiny extent, so a flat rectangle keeps a direction.
RectT<double> widenFlat(RectT<double> r)
{
    if (r.left == r.right)
        r.right += kViewEps5;
    if (r.top == r.bottom)
        r.bottom += kViewEps5;
    return r;
}

} // namespace

RectT<double> FastViewport::Image2Viewport(const RectT<double>& r, const DataPyramid* pyramid) const
{
    const DPoint a = Image2Viewport(DPoint(r.left, r.top), pyramid);
    const DPoint b = Image2Viewport(DPoint(r.right, r.bottom), pyramid);
    return widenFlat(RectT<double>(a.x, a.y, b.x, b.y));
}

RectT<double> FastViewport::Viewport2Image(const RectT<double>& r, const DataPyramid* pyramid) const
{
    const DPoint a = Viewport2Image(DPoint(r.left, r.top), pyramid);
    const DPoint b = Viewport2Image(DPoint(r.right, r.bottom), pyramid);
    return widenFlat(RectT<double>(a.x, a.y, b.x, b.y));
}

IRect FastViewport::Image2Viewport(const IRect& r, const DataPyramid* pyramid) const
{
    return RoundViewRect(Image2Viewport(RectT<double>(r.left, r.top, r.right, r.bottom), pyramid));
}

// The same mapping as for points, multiplied out: scale * (p + d) - offset becomes scale * p plus
// the constant stored in m[6] and m[7].
tAffineTransform<double> FastViewport::Image2Viewport(const DataPyramid* pyramid) const
{
    const DPoint d = offsetOf(*this, pyramid);
    tAffineTransform<double> t;
    t.m[0] = scale.x;
    t.m[4] = scale.y;
    t.m[6] = scale.x * d.x - offset.x;
    t.m[7] = scale.y * d.y - offset.y;
    return t;
}

RectT<double> FastViewport::ImageViewRect(const DataPyramid* pyramid, bool clip) const
{
    RectT<double> r = Viewport2Image(RectT<double>(0, 0, width(), height()), pyramid);
    if (clip && !r.isEmpty()) {
        // The limits must be in the coordinates of the result: level 0 of the given pyramid, or
        // the base image without one. A pyramid with no levels has size zero.
        ISize s = BaseImageSize();
        if (pyramid)
            s = pyramid->levelCount() > 0 ? pyramid->level(0).size : ISize(0, 0);
        r.left = std::max(r.left, 0.0);
        r.top = std::max(r.top, 0.0);
        r.right = std::min(r.right, double(s.width));
        r.bottom = std::min(r.bottom, double(s.height));
    }
    return r;
}

RectT<double> FastViewport::AntsBounds() const
{
    RectT<double> u;
    for (const auto& item : items) {
        if (item->DrawEffect() != DataView::Ants || !item->IsVisible())
            continue;
        RectT<double> b = AntsItemLocalBounds(item.get());
        if (b.isEmpty())
            continue;
        // Item bounds are local, so each is moved into base image coordinates before the union,
        // and the clip to the base image works on the sum.
        const DPoint d = item->BaseOffset();
        b.left += d.x;
        b.right += d.x;
        b.top += d.y;
        b.bottom += d.y;
        u.unite(b);
    }
    if (u.isEmpty())
        return RectT<double>();
    const ISize s = BaseImageSize();
    u.left = std::max(u.left, 0.0);
    u.top = std::max(u.top, 0.0);
    u.right = std::min(u.right, double(s.width));
    u.bottom = std::min(u.bottom, double(s.height));
    return u;
}

// Without a widget the global point is taken as it is; the viewport's own corner is subtracted in
// both cases.
QPoint FastViewport::mapFromGlobal(const QPoint& global) const
{
    const QPoint p = widget ? widget->mapFromGlobal(global) : global;
    return p - QPoint(geometry.left, geometry.top);
}

} // namespace GPU
} // namespace Ombri
