/*
 * Holds a clip as a list of rectangles and turns it into screen corners and a dirty area.
 * BeginConstruct empties the item, SetArea adds rectangles, and EndConstruct unites their bounds
 * and announces the change. The transform is applied lazily: stale flags mark the cached bounds
 * and corners, ScreenBounds renews the first and GetDirtyBackground the second. PaintGPU draws the
 * corners as they were last stored, so GetDirtyBackground has to run before it after a new
 * transform or a rebuild.
 */
#include "gpu/ClipperItem.h"

#include <cmath>

#include "document/TransformGeometry.h"
#include "gpu/FastViewport.h"
#include "gpu/GPUWidget.h"
#include "gpu/ViewCoords.h"

namespace Ombri {
namespace GPU {

using Detail::PointT;
using Detail::RectT;

cClipShapeArea::cClipShapeArea(ClipperItem* o, double l, double t, double r, double b)
    : owner(o), left(l), top(t), right(r), bottom(b)
{
}

RectT<double> cClipShapeArea::Bounds() const
{
    return RectT<double>(left, top, right, bottom);
}

void cClipShapeArea::UpdateScreenCoord()
{
    const tAffineTransform<double>& t = owner->Transform();
    const double xs[4] = {left, right, right, left};
    const double ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        const PointT<double> p = MapPoint(t, xs[i], ys[i]);
        corners[i] = PointT<float>(float(RoundView(p.x)), float(RoundView(p.y)));
    }
    // The fifth point repeats the first, so the corner list forms a closed loop.
    corners[4] = corners[0];
}

void cClipShapeArea::PaintGPU(FastViewport* vp)
{
    if (Bounds().isEmpty() || !vp || !vp->Widget())
        return;
    vp->Widget()->Draw_RectOverlay(corners, QColor(0, 0, 0, 255));
}

ClipperItem::ClipperItem() = default;
ClipperItem::~ClipperItem() = default;

void ClipperItem::BeginConstruct(bool inside)
{
    flags = (inside ? Inside : 0) | UnderConstruction | ScreenBoundsStale | CornersStale;
    areaBounds = RectT<double>();
    areas.clear();
    const tAffineTransform<double> identity;
    for (int i = 0; i < 9; ++i)
        transform.m[i] = identity.m[i];
}

void ClipperItem::SetArea(double left, double top, double lastX, double lastY)
{
    // The stored right and bottom are exclusive: columns 2 to 5 become left 2 and right 6, a width
    // of 4.
    areas.emplace_back(new cClipShapeArea(this, left, top, lastX + 1, lastY + 1));
}

void ClipperItem::EndConstruct()
{
    RectT<double> b;
    for (const auto& a : areas)
        b.unite(a->Bounds());
    areaBounds = b;
    flags &= ~UnderConstruction;
    emit Invalidate();
}

void ClipperItem::SetTransform(const tAffineTransform<double>& t)
{
    transform = t;
    flags |= ScreenBoundsStale | CornersStale;
    // During construction the signal is held back, because EndConstruct sends one for the whole
    // set.
    if (!(flags & UnderConstruction))
        emit Invalidate();
}

RectT<double> ClipperItem::ScreenBounds() const
{
    if (flags & ScreenBoundsStale) {
        const_cast<ClipperItem*>(this)->flags &= ~ScreenBoundsStale;
        if (areaBounds.isEmpty())
            screenBounds = RectT<double>();
        else
            Detail::MapRectByMatrix(transform, areaBounds, screenBounds);
    }
    return screenBounds;
}

void ClipperItem::GetDirtyBackground(RectT<int>& dirty, const RectT<int>& clip)
{
    if (areaBounds.isEmpty())
        return;
    const RectT<double> sb = ScreenBounds();
    if (sb.isEmpty())
        return;
    if (flags & CornersStale) {
        flags &= ~CornersStale;
        for (const auto& a : areas)
            a->UpdateScreenCoord();
    }
    RectT<int> r;
    // Inside mode affects just the widened bounds of the rectangles; outside mode can touch
    // everything around them, so the whole clip is dirty.
    if (flags & Inside) {
        if (IsFiniteRect(sb)) {
            const RectT<int> o = OuterViewRect(sb);
            r = RectT<int>(GridBelow8(o.left), GridBelow8(o.top), GridAbove8(o.right), GridAbove8(o.bottom));
        }
    } else {
        r = clip;
    }
    if (dirty.isEmpty())
        dirty = r;
    else
        dirty.unite(r);
}

void ClipperItem::PaintGPU(FastViewport* vp, const Detail::tRegion<int>&)
{
    for (const auto& a : areas)
        a->PaintGPU(vp);
}

} // namespace GPU
} // namespace Ombri
