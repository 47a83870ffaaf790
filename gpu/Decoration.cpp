/*
 * Keeps a list of line, segment and area shapes in their own coordinates, maps them to the screen
 * and draws them through the viewport's widget. Shapes are added between BeginConstruct and
 * EndConstruct and later changed by id, with BeginUpdate and EndUpdate grouping changes into one
 * Repaint. For a frame, AddDirtyBackgroundGPU refreshes stale geometry and reports the area to
 * redraw, CanPaintGPU tests a region, and PaintGPU draws the stored screen points. The shapes read
 * the transform through their owner, and lastRect remembers which screen area the decoration last
 * claimed.
 */
#include "gpu/Decoration.h"

#include <cmath>

#include "document/TransformGeometry.h"
#include "gpu/ClipperItem.h"
#include "gpu/FastViewport.h"
#include "gpu/ViewCoords.h"

namespace Ombri {
namespace GPU {

using Detail::PointT;
using Detail::RectT;
using namespace DataView;

namespace {

constexpr double kDecoEps = static_cast<double>(1e-6f);

PointT<float> toScreen(const tAffineTransform<double>& t, double x, double y)
{
    const PointT<double> p = MapPoint(t, x, y);
    return PointT<float>(float(RoundView(p.x)), float(RoundView(p.y)));
}

// Distance from p to the segment a-b (a point when they coincide).
double segmentDistance(const PointT<double>& p, const PointT<double>& a, const PointT<double>& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    PointT<double> q = a;
    if (len2 > 0) {
        // t is the position of p's projection along the segment, 0 at a and 1 at b; beyond the
        // ends the nearer end counts. For a (0,0), b (10,0) and p (13,4), t is 1.3, so q is b and
        // the distance is 5. The len2 test keeps a zero length from being divided by.
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
        if (t > 1)
            q = b;
        else if (t >= 0)
            q = PointT<double>(a.x + t * dx, a.y + t * dy);
    }
    return std::hypot(p.x - q.x, p.y - q.y);
}

double lineTolerance(double width)
{
    // Thin lines get a minimum reach: width 1 gives 1.75, raised to 2.5, while width 4 gives 3.25.
    // The unit is that of the shape's coordinates, since Decoration::HitTest maps the point back
    // first, so the reach on screen scales with the transform.
    return std::max(width / 2 + 1.25, 2.5);
}

bool finiteRect(const RectT<double>& r)
{
    return IsFiniteRect(r);
}

} // namespace

// --- shapes -----------------------------------------------------------------------

cDecoShape::cDecoShape(Decoration* o, int i, bool v)
    : owner(o), id(i), visible(v), effect(o->drawEffect), opacity(o->opacity), color(o->lineColor),
      style(o->lineStyle), width(o->lineWidth)
{
}

QColor cDecoShape::paintColor() const
{
    // Opacity multiplies the colour's own alpha: alpha 0.5 with opacity 0.5 paints at 0.25. The
    // clamp keeps an opacity outside 0 to 1 from giving setAlphaF a value out of range.
    QColor c = color;
    c.setAlphaF(std::max(0.0, std::min(1.0, c.alphaF() * double(opacity))));
    return c;
}

void cDecoShape::paintLines(FastViewport* vp, const PointT<float>* points, unsigned long count, bool strip,
                            float lineWidth)
{
    GPUWidget* w = vp ? vp->Widget() : nullptr;
    if (!w || count == 0)
        return;
    // Opacity counts for the two overlay effects; ants take the plain colour and ignore style and
    // width, and contrast takes no colour at all. Another effect draws nothing.
    switch (effect) {
    case Overlay:
    case OverlayTop:
        w->Draw_LineOverlay(points, count, strip, paintColor(), style, lineWidth);
        break;
    case Ants:
        w->Draw_LineAnts(points, count, strip, vp->AntsTexture(), color);
        break;
    case Contrast:
        w->Draw_LineContrast(points, count, strip, style, lineWidth);
        break;
    default:
        break;
    }
}

cShapeLine::cShapeLine(Decoration* o, int i, bool v, double ax, double ay, double bx, double by)
    : cDecoShape(o, i, v), x1(ax), y1(ay), x2(bx), y2(by)
{
}

RectT<double> cShapeLine::Bounds() const
{
    if (!visible)
        return RectT<double>();
    // A coordinate names a whole pixel, so the far side gets one more. A line from (2,3) to (6,3)
    // of width 2 has the bounds 1, 2, 8, 5, and a horizontal or vertical line does not end up with
    // empty bounds.
    const double h = width / 2;
    return RectT<double>(std::min(x1, x2) - h, std::min(y1, y2) - h, std::max(x1, x2) + 1 + h,
                         std::max(y1, y2) + 1 + h);
}

void cShapeLine::HitTest(const PointT<double>& p, int, std::vector<int>& hits) const
{
    // Shapes take part in hit tests through a negative id; those with zero or a positive id are
    // drawn but not reported.
    if (!visible || id >= 0 || (x1 == x2 && y1 == y2))
        return;
    if (segmentDistance(p, PointT<double>(x1, y1), PointT<double>(x2, y2)) <= lineTolerance(width))
        hits.push_back(id);
}

void cShapeLine::UpdateScreenCoord()
{
    if (!visible || (std::fabs(x1 - x2) <= kDecoEps && std::fabs(y1 - y2) <= kDecoEps))
        return;
    screen[0] = toScreen(owner->Transform(), x1, y1);
    screen[1] = toScreen(owner->Transform(), x2, y2);
}

void cShapeLine::PaintGPU(FastViewport* vp, const Detail::tRegion<int>&)
{
    if (!visible || (x1 == x2 && y1 == y2))
        return;
    paintLines(vp, screen, 2, true, float(width));
}

cShapeLines::cShapeLines(Decoration* o, int i, bool v, const PointT<double>* p, unsigned long count)
    : cDecoShape(o, i, v)
{
    SetPoints(p, count);
}

void cShapeLines::SetPoints(const PointT<double>* p, unsigned long count)
{
    if (!p || count == 0)
        points.clear();
    else
        points.assign(p, p + count);
    // PaintGPU takes its count from points but reads from screen, so both must have the same
    // length at once, even before UpdateScreenCoord fills in the new values.
    screen.resize(points.size());
}

RectT<double> cShapeLines::Bounds() const
{
    if (!visible || points.empty())
        return RectT<double>();
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const PointT<double>& p : points) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    // The loop takes in an odd last point too, so the bounds can reach further than the segments
    // drawn.
    const double h = width / 2;
    return RectT<double>(l - h, t - h, r + 1 + h, b + 1 + h);
}

void cShapeLines::HitTest(const PointT<double>& p, int, std::vector<int>& hits) const
{
    if (!visible || id >= 0 || points.size() < 2)
        return;
    // Points 0 and 1 form the first segment, 2 and 3 the next; there is no segment from 1 to 2.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        if (segmentDistance(p, points[i], points[i + 1]) <= lineTolerance(width)) {
            // Returning at the first match lists the id once for this shape, even where several
            // segments lie under the point.
            hits.push_back(id);
            return;
        }
}

void cShapeLines::UpdateScreenCoord()
{
    if (!visible || points.empty())
        return;
    screen.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        screen[i] = toScreen(owner->Transform(), points[i].x, points[i].y);
}

void cShapeLines::PaintGPU(FastViewport* vp, const Detail::tRegion<int>&)
{
    // Segments join the points two by two: an odd last point has no partner.
    const unsigned long count = static_cast<unsigned long>(points.size() & ~size_t(1));
    if (!visible || count == 0)
        return;
    paintLines(vp, screen.data(), count, false, float(width));
}

cShapeArea::cShapeArea(Decoration* o, int i, bool v, double l, double t, double r, double b, bool f)
    : cDecoShape(o, i, v), filled(f), left(l), top(t), right(r), bottom(b)
{
}

RectT<double> cShapeArea::Bounds() const
{
    return visible ? RectT<double>(left, top, right, bottom) : RectT<double>();
}

void cShapeArea::HitTest(const PointT<double>& p, int type, std::vector<int>& hits) const
{
    if (!visible || id >= 0 || RectT<double>(left, top, right, bottom).isEmpty())
        return;
    if (type == Decoration::HitOutline) {
        // The stored right and bottom are exclusive, so the tested outline runs along right - 1
        // and bottom - 1. The hit type alone selects this test; whether the area is filled makes
        // no difference.
        const PointT<double> c[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1},
                                     {left, top}};
        for (int i = 0; i < 4; ++i)
            if (segmentDistance(p, c[i], c[i + 1]) <= 2.5) {
                hits.push_back(id);
                return;
            }
        return;
    }
    // Half-open on both axes: an area of columns 0 to 9 has right 10, so x = 9.9 hits and x = 10
    // does not.
    if (left <= p.x && p.x < right && top <= p.y && p.y < bottom)
        hits.push_back(id);
}

void cShapeArea::UpdateScreenCoord()
{
    if (!visible || RectT<double>(left, top, right, bottom).isEmpty())
        return;
    const tAffineTransform<double>& t = owner->Transform();
    screen[0] = toScreen(t, left, top);
    screen[1] = toScreen(t, right, top);
    screen[2] = toScreen(t, right, bottom);
    screen[3] = toScreen(t, left, bottom);
    if (!filled) {
        // An outline is drawn on the last column and row the caller named:
        // pull the far edges in by one pixel, whichever quarter turn the
        // transform applies.
        double dx = double(screen[1].x) - screen[0].x, dy = double(screen[1].y) - screen[0].y;
        const double len = std::hypot(dx, dy);
        int N = 0;
        // A top edge that falls on one screen point has no direction; N then stays 0 and the
        // division by zero is avoided.
        if (len > kDecoEps) {
            dx /= len;
            dy /= len;
            const double a = std::atan2(dy, dx) * 57.29578;
            // Adding or taking away a half before the cut to int rounds to the nearest degree on
            // both sides of zero: 89.6 becomes 90 and -89.6 becomes -90.
            N = int(a >= 0 ? a + 0.5 : a - 0.5);
        }
        int xOnly, both, yOnly;
        if (N >= 0 && N <= 89) {
            // Without a turn, corner 1 is top right, 2 bottom right and 3 bottom left. For columns
            // and rows 0 to 9 the far edges lie at 10; corner 1 moves to x = 9, corner 2 to (9,9)
            // and corner 3 to y = 9.
            xOnly = 1, both = 2, yOnly = 3;
        } else if (N >= 90 && N <= 179) {
            xOnly = 2, both = 3, yOnly = 0;
        } else if (N >= -90 && N <= -1) {
            xOnly = 0, both = 1, yOnly = 2;
        } else {
            xOnly = 3, both = 0, yOnly = 1;
        }
        screen[xOnly].x -= 1;
        screen[both].x -= 1;
        screen[both].y -= 1;
        screen[yOnly].y -= 1;
    }
    // The closing point is copied last because the steps above may have moved corner 0.
    screen[4] = screen[0];
}

void cShapeArea::PaintGPU(FastViewport* vp, const Detail::tRegion<int>&)
{
    if (!visible || RectT<double>(left, top, right, bottom).isEmpty())
        return;
    GPUWidget* w = vp ? vp->Widget() : nullptr;
    if (!w)
        return;
    // Filling exists for the overlay effects alone; a filled area with ants or contrast falls
    // through and is drawn as an outline.
    if (filled && (effect == Overlay || effect == OverlayTop)) {
        w->Draw_RectOverlay(screen, paintColor());
        return;
    }
    // All five points make one closed strip. Its width is fixed at 1 whatever the shape's own
    // width, which is why Bounds adds no margin for it.
    paintLines(vp, screen, 5, true, 1.0f);
}

// --- decoration ---------------------------------------------------------------------

Decoration::Decoration() = default;
Decoration::~Decoration() = default;

void Decoration::BeginConstruct(DrawEffect effect, float o, bool visible, ePriority p)
{
    // The assignment drops every other flag, Connected among them, so SetConnected has to be
    // called again before signals are sent. lastRect and the clipper are kept, which lets the next
    // AddDirtyBackgroundGPU clear what the old shapes covered.
    flags = (visible ? Visible : 0) | UnderConstruction | BoundsStale | GeometryStale;
    priority = p;
    localBounds = RectT<double>();
    // Each shape copies effect, opacity, colour, style and width when it is created, so later
    // changes to these fields reach only shapes added afterwards.
    drawEffect = effect;
    opacity = o;
    lineColor = QColor(0, 0, 0, 255);
    lineStyle = SolidLine;
    lineWidth = 1.0;
    shapes.clear();
    const tAffineTransform<double> identity;
    for (int i = 0; i < 9; ++i)
        transform.m[i] = identity.m[i];
}

void Decoration::EndConstruct()
{
    // Both results depend on the complete shape list. No Repaint is sent from here, unlike from
    // EndUpdate.
    recomputeShown();
    recomputeLocalBounds();
    flags &= ~UnderConstruction;
}

void Decoration::BeginUpdate()
{
    // This is a flag and not a counter: with nested pairs, the first EndUpdate already ends the
    // grouping.
    flags |= UnderUpdate;
}

void Decoration::EndUpdate()
{
    flags &= ~UnderUpdate;
    recomputeShown();
    if (flags & BoundsStale)
        recomputeLocalBounds();
    // One signal stands for all changes since BeginUpdate. Its argument is true when no earlier
    // screen area is remembered.
    if (flags & Connected)
        emit Repaint(lastRect.isEmpty());
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        flags |= Connected;
    else
        flags &= ~Connected;
}

void Decoration::SetVisible(bool visible)
{
    if (bool(flags & Visible) == visible)
        return;
    if (visible)
        flags |= Visible;
    else
        flags &= ~Visible;
    recomputeShown();
    flags |= BoundsStale;
    if ((flags & Connected) && !(flags & UnderUpdate))
        emit Repaint(true);
}

void Decoration::SetTransform(const DAffineTransform& t)
{
    transform = t;
    MarkStale();
    // Moving a decoration that is not shown changes nothing on the screen, so it asks for no
    // repaint.
    if ((flags & Connected) && (flags & Shown) && !(flags & UnderUpdate))
        emit Repaint(false);
}

void Decoration::recomputeShown()
{
    // Shown needs both the decoration's own Visible flag and at least one visible shape; an empty
    // shape list is therefore not shown.
    flags &= ~Shown;
    if (!(flags & Visible))
        return;
    for (const auto& s : shapes)
        if (s->visible) {
            flags |= Shown;
            return;
        }
}

void Decoration::recomputeLocalBounds()
{
    RectT<double> b;
    for (const auto& s : shapes)
        b.unite(s->Bounds());
    localBounds = b;
}

RectT<double> Decoration::ScreenBounds() const
{
    if (flags & BoundsStale) {
        // The cached rectangle is renewed on first use after a change, also from const callers,
        // hence the cast to clear the flag.
        const_cast<Decoration*>(this)->flags &= ~BoundsStale;
        if (localBounds.isEmpty())
            screenBounds = RectT<double>();
        else
            Detail::MapRectByMatrix(transform, localBounds, screenBounds);
    }
    return screenBounds;
}

std::vector<int> Decoration::HitTest(const PointT<double>& point, eHitTestType type) const
{
    std::vector<int> hits;
    if (!(flags & Shown))
        return hits;
    RectT<double> b = ScreenBounds();
    // b is a copy, so narrowing it leaves the cache intact. An inside clip cuts it down to the
    // common part. An outside clip rules out a hit just when it covers all of b; with partial
    // cover b stays whole. A clipper with empty bounds is ignored.
    if (clipper && !clipper->AreaBounds().isEmpty()) {
        const RectT<double> c = clipper->ScreenBounds();
        if (clipper->GetFlags() & ClipperItem::Inside) {
            if (!b.isEmpty())
                b.intersect(c);
        } else if (c.contains(b)) {
            b = RectT<double>();
        }
    }
    if (b.isEmpty() || !finiteRect(b) || !(point.x >= b.left && point.x < b.right && point.y >= b.top &&
                                           point.y < b.bottom))
        return hits;
    // The shapes test in their own coordinates, so the screen point goes back through the inverse.
    // A transform without one, such as a scale of zero, gives no hits.
    tAffineTransform<double> inverse;
    if (!InvertTransform(transform, inverse))
        return hits;
    const PointT<double> p = MapPoint(inverse, point.x, point.y);
    for (const auto& s : shapes)
        s->HitTest(p, type, hits);
    return hits;
}

bool Decoration::MarkFullDirty()
{
    bool any = false;
    // The call stands before the || on purpose: the other way round, the first true result would
    // skip MarkFullDirty for the remaining shapes.
    for (const auto& s : shapes)
        any = s->MarkFullDirty() || any;
    if (any)
        MarkStale();
    return any;
}

void Decoration::AddShape(cDecoShape* shape)
{
    // Ownership passes here at once. Outside construction the shape is not stored and is deleted
    // on return, so callers must not keep using the pointer.
    std::unique_ptr<cDecoShape> owned(shape);
    if (flags & UnderConstruction)
        shapes.push_back(std::move(owned));
}

void Decoration::DrawLine(double x1, double y1, double x2, double y2, bool visible, int id)
{
    AddShape(new cShapeLine(this, id, visible, x1, y1, x2, y2));
}

void Decoration::DrawLines(const PointT<double>* points, unsigned long count, bool visible, int id)
{
    AddShape(new cShapeLines(this, id, visible, points, count));
}

void Decoration::DrawArea(double left, double top, double lastX, double lastY, bool filled, bool visible, int id)
{
    // The caller names the last column and row inclusively; adding 1 makes the exclusive edges
    // that the shape works with, as UpdateArea does too.
    AddShape(new cShapeArea(this, id, visible, left, top, lastX + 1, lastY + 1, filled));
}

cDecoShape* Decoration::findShape(int id, int type) const
{
    // Id 0 marks a shape that cannot be looked up, so several shapes may carry it.
    if (id == 0)
        return nullptr;
    for (const auto& s : shapes)
        if (s->id == id) {
            // Type 0 accepts any shape. Otherwise a shape of another type is passed over and the
            // search goes on, so shapes of different types can share an id; among equals the first
            // added wins.
            if (type == 0)
                return s.get();
            if (s->ShapeType() == type)
                return s.get();
        }
    return nullptr;
}

void Decoration::UpdateVisible(int id, bool visible)
{
    cDecoShape* s = findShape(id, 0);
    if (s && s->visible != visible) {
        s->visible = visible;
        MarkStale();
    }
}

void Decoration::UpdateOpacity(int id, float o)
{
    // Opacity, like colour and style below, is read while painting and does not alter geometry, so
    // nothing is marked stale. No signal is sent either; an enclosing EndUpdate does that.
    if (cDecoShape* s = findShape(id, 0))
        s->opacity = o;
}

void Decoration::UpdateLineColor(int id, const QColor& colour)
{
    if (cDecoShape* s = findShape(id, 0))
        s->color = colour;
}

void Decoration::UpdateLineStyle(int id, LineStyle style)
{
    if (cDecoShape* s = findShape(id, 0))
        s->style = style;
}

void Decoration::UpdateLine(int id, double x1, double y1, double x2, double y2)
{
    // The type number is what makes the cast valid: 2 must stay the ShapeType of cShapeLine, just
    // as 3 belongs to cShapeLines and 5 to cShapeArea in the methods below.
    auto* s = static_cast<cShapeLine*>(findShape(id, 2));
    if (!s)
        return;
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
    MarkStale();
}

void Decoration::UpdateLines(int id, const PointT<double>* points, unsigned long count)
{
    auto* s = static_cast<cShapeLines*>(findShape(id, 3));
    if (!s)
        return;
    s->SetPoints(points, count);
    MarkStale();
}

void Decoration::UpdateArea(int id, double left, double top, double lastX, double lastY, bool filled)
{
    auto* s = static_cast<cShapeArea*>(findShape(id, 5));
    if (!s)
        return;
    s->left = left;
    s->top = top;
    s->right = lastX + 1;
    s->bottom = lastY + 1;
    s->filled = filled;
    MarkStale();
}

void Decoration::SetClipperItem(GPU::ClipperItem* c)
{
    if (c == clipper)
        return;
    // The clipper is not owned. It must be detached, by setting another one or null, before it is
    // destroyed, because ClipperDestroyed ends the program through qFatal while it is still set.
    if (clipper)
        QObject::disconnect(clipper, nullptr, this, nullptr);
    clipper = c;
    if (clipper) {
        connect(clipper, &QObject::destroyed, this, &Decoration::ClipperDestroyed);
        connect(clipper, &ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
    ClipperItemUpdated();
}

void Decoration::ClipperItemUpdated()
{
    // While shapes are being built or updated the signal is held back.
    if ((flags & Connected) && !(flags & (UnderConstruction | UnderUpdate)))
        emit Repaint(true);
}

void Decoration::ClipperDestroyed(QObject* pObject)
{
    // The clipper part is gone: compare addresses only.
    if (clipper && static_cast<const void*>(clipper) == static_cast<const void*>(pObject))
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

bool Decoration::AddDirtyBackgroundGPU(FastViewport* vp, Detail::tRegion<int>& dirty, const RectT<int>& clip, bool,
                                       int& animationRequests)
{
    const RectT<double> sb = ScreenBounds();
    // Once hidden, empty or not finite, the decoration claims its last area one more time so that
    // the old image is cleared. Resetting lastRect makes the next call return false.
    if (!(flags & Shown) || sb.isEmpty() || !finiteRect(sb)) {
        const RectT<int> r = lastRect.intersected(clip);
        lastRect = RectT<int>();
        if (r.isEmpty())
            return false;
        dirty.add(r);
        return true;
    }
    if (flags & GeometryStale) {
        bool pending = false;
        for (const auto& s : shapes) {
            Detail::tRegion<int> scratch;
            if (s->UpdateTexturesGPU(vp, scratch, clip))
                pending = true;
        }
        // While a shape still has work pending, GeometryStale stays set, so the next call tries
        // again and the repaint request brings that call about.
        if (pending)
            vp->Repaint(1);
        else
            flags &= ~GeometryStale;
    }
    const RectT<double> b = ScreenBounds();
    const RectT<int> o = OuterViewRect(b);
    RectT<int> newRect;
    // The test leaves a pixel of margin: with o from 10 to 20, a clip starting at 20 still counts
    // as touching.
    if (clip.right > o.left - 1 && clip.left <= o.right && clip.bottom > o.top - 1 && clip.top <= o.bottom) {
        newRect = RectT<int>(GridBelow8(o.left), GridBelow8(o.top), GridAbove8(o.right), GridAbove8(o.bottom));
        // A move has to redraw both places. Going from columns 0 to 16 over to 32 to 48, this call
        // claims 0 to 48, and afterwards lastRect holds 32 to 48 alone.
        lastRect = lastRect.isEmpty() ? newRect : lastRect.united(newRect);
        for (const auto& s : shapes)
            if (s->effect == Ants)
                ++animationRequests;
    }
    bool claimed = false;
    if (!lastRect.isEmpty()) {
        const RectT<int> r = lastRect.intersected(clip);
        if (!r.isEmpty()) {
            dirty.add(r);
            claimed = true;
        }
    }
    lastRect = newRect;
    return claimed || !newRect.isEmpty();
}

bool Decoration::CanPaintGPU(const Detail::tRegion<int>& region) const
{
    const RectT<double> sb = ScreenBounds();
    if (!(flags & Shown) || sb.isEmpty() || !finiteRect(sb))
        return false;
    const RectT<int> o = OuterViewRect(sb);
    // The extra pixel on each side lets a region that just touches the edge still trigger
    // painting.
    return region.Intersects(RectT<int>(o.left - 1, o.top - 1, o.right + 1, o.bottom + 1));
}

void Decoration::PaintGPU(FastViewport* vp, const Detail::tRegion<int>& region)
{
    // Shapes are painted in the order they were added, so later ones come out on top.
    for (const auto& s : shapes)
        s->PaintGPU(vp, region);
}

bool Decoration::IsResourcesGPU() const
{
    for (const auto& s : shapes)
        if (s->IsResourcesGPU())
            return true;
    return false;
}

void Decoration::CleanupGPU(FastViewport* vp)
{
    for (const auto& s : shapes)
        s->CleanupGPU(vp);
    MarkStale();
    // With the remembered area forgotten, the next AddDirtyBackgroundGPU starts afresh and does
    // not claim the old place.
    lastRect = RectT<int>();
}

} // namespace GPU
} // namespace Ombri
