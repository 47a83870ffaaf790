/*
 * Turns lists of path elements into Qt paths and bounding boxes, and combines the lists of a
 * collection by adding, subtracting or intersecting them. Built paths are kept in the pool the
 * caller passes, one entry per element list and one per collection name. SetDirtyBoundsBox gives a
 * changed list a new generation number, and the two RefreshCache methods compare it with the stamp
 * saved beside the path to decide whether to rebuild. Bounds are cached apart from this, in the
 * list itself.
 */
#include "document/Shapes.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "datastorage/core/Region.h"

namespace Ombri {

QBezier QBezier::fromPoints(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4)
{
    QBezier b;
    b.x1 = p1.x();
    b.y1 = p1.y();
    b.x2 = p2.x();
    b.y2 = p2.y();
    b.x3 = p3.x();
    b.y3 = p3.y();
    b.x4 = p4.x();
    b.y4 = p4.y();
    return b;
}

// Weighs the four points by the cubic Bernstein terms: t = 0 gives the first point, t = 1 the
// last, and t = 0.5 uses the weights 1/8, 3/8, 3/8, 1/8.
QPointF QBezier::pointAt(double t) const
{
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return QPointF(a * x1 + b * x2 + c * x3 + d * x4, a * y1 + b * y2 + c * y3 + d * y4);
}

namespace {

// The parameters in [0, 1] where one coordinate of the segment has a zero derivative.
int extremaOf(double c1, double c2, double c3, double c4, double t[2])
{
    const double eps = static_cast<double>(1e-6f);
    // The derivative is a*t*t + b*t + k. For the coordinates 0, 10, 10, 0 this gives a = 0, b =
    // -60, k = 30, so the single extremum is at t = 0.5, where the curve reaches 7.5.
    const double a = 3 * (-c1 + 3 * c2 - 3 * c3 + c4);
    const double b = 6 * (c1 - 2 * c2 + c3);
    const double k = 3 * (c2 - c1);
    int n = 0;
    auto take = [&](double v) {
        // Roots outside the range lie on the curve's continuation, not on the segment. At most two
        // are taken, which is the room in t.
        if (v >= 0 && v <= 1)
            t[n++] = v;
    };
    // With a close to zero the quadratic formula would divide by almost nothing, so the linear
    // equation is solved instead. If b is also close to zero the slope is constant and the end
    // points are the extremes.
    if (std::fabs(a) <= eps) {
        if (std::fabs(b) > eps)
            take(-k / b);
    } else {
        const double d = b * b - 4 * a * k;
        if (d >= 0) {
            const double s = std::sqrt(d);
            take((-b + s) / (2 * a));
            take((-b - s) / (2 * a));
        }
    }
    return n;
}

} // namespace

QRectF qt_painterpath_bezier_extrema(const QBezier& b)
{
    // The end points seed the box and only interior extremes can widen it. The result fits the
    // curve, not its control points: 0, 10, 10, 0 spans 0 to 7.5.
    double minX = std::min(b.x1, b.x4), maxX = std::max(b.x1, b.x4);
    double minY = std::min(b.y1, b.y4), maxY = std::max(b.y1, b.y4);
    auto widen = [&](double t) {
        const QPointF p = b.pointAt(t);
        if (p.x() < minX)
            minX = p.x();
        else if (p.x() > maxX)
            maxX = p.x();
        if (p.y() < minY)
            minY = p.y();
        else if (p.y() > maxY)
            maxY = p.y();
    };
    double t[2];
    for (int i = 0, n = extremaOf(b.x1, b.x2, b.x3, b.x4, t); i < n; ++i)
        widen(t[i]);
    for (int i = 0, n = extremaOf(b.y1, b.y2, b.y3, b.y4, t); i < n; ++i)
        widen(t[i]);
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

namespace Document {

namespace {

// Shared by all lists, so two separate changes do not get the same number. The first one handed
// out is 1, which keeps 0 free for an unchanged list.
std::atomic<int> g_generation{0};

QString hexAddress(const void* p)
{
    return QString::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(p)), 16);
}

} // namespace

namespace Private {

sShapeCache* _GetShapeCache_(Scriptable::BufferMgr& pool, const Shape_Elements* list)
{
    // A reference into the pool's map, so the assignment below stores the new cache there. A
    // copied list keeps its generation but has another address, hence an entry of its own.
    auto& entry = pool.cache(QStringLiteral("ShapeCache_") + hexAddress(list));
    if (!entry)
        entry = new sShapeCache;
    return static_cast<sShapeCache*>(entry.get());
}

sShapesCache* _GetShapesCache_(Scriptable::BufferMgr& pool, const Shapes* collection)
{
    // Collections of the same name share this entry within a pool; the stamps tell whether its
    // path fits the one asking. The differing key prefixes keep the two cache types apart, which
    // the static_cast relies on.
    auto& entry = pool.cache(QStringLiteral("QPath_") + collection->name());
    if (!entry)
        entry = new sShapesCache;
    return static_cast<sShapesCache*>(entry.get());
}

} // namespace Private

// ---- Shape_Elements

Shape_Elements::Shape_Elements(const Shape_Elements& o)
    : RefCounted<MultiThreadedLocks>(),
      m_createMode(o.m_createMode),
      m_flags(o.m_flags),
      m_generation(o.m_generation),
      m_subpathStart(o.m_subpathStart),
      m_elements(o.m_elements),
      m_bounds(o.m_bounds)
{
    m_reserved[0] = o.m_reserved[0];
    m_reserved[1] = o.m_reserved[1];
}

void Shape_Elements::SetElements(const std::vector<Element>& elements)
{
    m_elements = elements;
    m_flags |= fDirtyBounds;
}

// Const, yet it stores the box and clears the dirty bit, so the elements are walked only once
// after a change. An empty list gives a default rectangle.
RectT<double> Shape_Elements::BoundsBox() const
{
    if (!(m_flags & fDirtyBounds))
        return m_bounds;
    RectT<double> box;
    if (!m_elements.empty()) {
        double minX = m_elements[0].x, maxX = minX, minY = m_elements[0].y, maxY = minY;
        auto widen = [&](double x, double y) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        const size_t n = m_elements.size();
        // Element 0 has already seeded the box, and starting at 1 also guarantees a curve an
        // element before it.
        for (size_t i = 1; i < n; ++i) {
            const Element& e = m_elements[i];
            if (e.type == etMoveTo || e.type == etLineTo) {
                widen(e.x, e.y);
            } else if (e.type == etCurveTo && i + 2 < n) {
                // A curve takes its start from the preceding element and its other three points
                // from this one and the next two. A curve at index 4 uses 3 to 6, and the loop
                // goes on at 7. Without two followers it is left out.
                const Element& p = m_elements[i - 1];
                const QRectF r = qt_painterpath_bezier_extrema(
                    QBezier::fromPoints(QPointF(p.x, p.y), QPointF(e.x, e.y),
                                        QPointF(m_elements[i + 1].x, m_elements[i + 1].y),
                                        QPointF(m_elements[i + 2].x, m_elements[i + 2].y)));
                widen(r.left(), r.top());
                widen(r.left() + r.width(), r.top() + r.height());
                i += 2;
            }
        }
        // A segment along one axis still covers one pixel row or column.
        if (maxX == minX && maxY > minY)
            maxX += 1;
        // A line from (2, 5) to (9, 5) gets the box 2, 5, 9, 6. A single point has no extent in
        // either direction and stays empty.
        if (maxY == minY && maxX > minX)
            maxY += 1;
        box = RectT<double>(minX, minY, maxX, maxY);
    }
    m_bounds = box;
    m_flags &= ~unsigned(fDirtyBounds);
    return box;
}

void Shape_Elements::SetDirtyBoundsBox(bool dirty) const
{
    if (!dirty) {
        m_flags &= ~unsigned(fDirtyBounds);
        return;
    }
    // A number is drawn only for the first change after a path build. If the counter is at 7, that
    // change gets 8 and further ones keep it; once RefreshCache has cleared fChanged, the next
    // gets 9.
    if (!(m_flags & fChanged))
        m_generation = g_generation.fetch_add(1) + 1;
    m_flags |= fDirtyBounds | fChanged;
}

void Shape_Elements::ApplyTransform(const tAffineTransform<double>& t)
{
    // The third column decides the divisor w. For an affine matrix it is 0, 0, 1, so w is 1 and
    // the division is skipped. With m[8] = 2 on an otherwise identity matrix, (6, 4) becomes (3,
    // 2).
    const bool projective = std::fabs(t.m[2]) > 1e-6 || std::fabs(t.m[5]) > 1e-6 || std::fabs(t.m[8] - 1) > 1e-6;
    for (Element& e : m_elements) {
        double x = e.x * t.m[0] + e.y * t.m[3] + t.m[6];
        double y = e.x * t.m[1] + e.y * t.m[4] + t.m[7];
        if (projective) {
            const double w = e.x * t.m[2] + e.y * t.m[5] + t.m[8];
            x /= w;
            y /= w;
        }
        // Written back only now, because y and w are computed from the old coordinates.
        e.x = x;
        e.y = y;
    }
    SetDirtyBoundsBox(true);
}

void Shape_Elements::RefreshCache(Scriptable::BufferMgr& pool) const
{
    Private::sShapeCache* cache = Private::_GetShapeCache_(pool, this);
    // Generation 0 is a list that never changed: it names no content.
    if (m_generation != 0 && cache->stamp == m_generation)
        return;
    // Lets the next change draw a fresh generation; left set, that change would keep the number
    // stamped below and the old path would pass as current.
    m_flags &= ~unsigned(fChanged);
    QPainterPath path;
    path.setFillRule(isWindingFill() ? Qt::WindingFill : Qt::OddEvenFill);
    const size_t n = m_elements.size();
    for (size_t i = 0; i < n; ++i) {
        const Element& e = m_elements[i];
        switch (e.type) {
        case etMoveTo:
            path.moveTo(e.x, e.y);
            break;
        case etLineTo:
            path.lineTo(e.x, e.y);
            break;
        case etCurveTo:
            // Same rule as in BoundsBox: a curve without its two following elements is dropped, so
            // path and box agree.
            if (i + 2 < n) {
                path.cubicTo(e.x, e.y, m_elements[i + 1].x, m_elements[i + 1].y, m_elements[i + 2].x,
                             m_elements[i + 2].y);
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    cache->path = path;
    cache->stamp = m_generation;
}

// The reference points into the pool: it lasts as long as the pool's entry, and its content
// changes when this list is rebuilt.
const QPainterPath& Shape_Elements::GetQPath(Scriptable::BufferMgr& pool) const
{
    RefreshCache(pool);
    return Private::_GetShapeCache_(pool, this)->path;
}

// ---- Shapes

Shapes::Shapes(const char* name) : m_name(QString::fromUtf8(name)) {}

Shapes::Shapes(const Shapes& o)
    : RefCounted<MultiThreadedLocks>(),
      angle(o.angle),
      scaleX(o.scaleX),
      scaleY(o.scaleY),
      shearA(o.shearA),
      shearB(o.shearB),
      perspX(o.perspX),
      perspY(o.perspY),
      m_name(o.m_name),
      m_shapes(o.m_shapes)
{
}

namespace {

// Rounds outward so that partly covered pixels count: 1.2 to 3.1 becomes 1 to 4, and -0.5 as a
// left edge becomes -1.
RectT<int> roundOut(double l, double t, double r, double b)
{
    return RectT<int>(int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(b)));
}

} // namespace

// While lists are only added, the union of their boxes is enough and no path is built. The mode of
// the first list is ignored here, as nothing precedes it.
RectT<int> Shapes::BoundsBox(Scriptable::BufferMgr& pool) const
{
    if (m_shapes.empty())
        return RectT<int>();
    Ombri::Detail::tRegion<int> region;
    bool combined = false;
    bool first = true;
    for (const ElementsPtr& list : m_shapes) {
        const RectT<double> b = list.constData()->BoundsBox();
        const RectT<int> r = roundOut(b.left, b.top, b.right, b.bottom);
        const int mode = list.constData()->createMode();
        if (first) {
            region = r;
            first = false;
        } else if (mode == Shape_Elements::cmSubtract || mode == Shape_Elements::cmIntersect) {
            // The outcome of subtracting or intersecting cannot be told from boxes, so the bounds
            // are taken from the combined path after the loop.
            combined = true;
        } else {
            region.add(r);
        }
    }
    if (combined) {
        const QRectF b = GetQPath(pool).boundingRect();
        return roundOut(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    }
    return region.isEmpty() ? RectT<int>() : region.bounds();
}

void Shapes::RefreshCache(Scriptable::BufferMgr& pool) const
{
    Private::sShapesCache* cache = Private::_GetShapesCache_(pool, this);
    // The cached path is current only if the count matches and each list has a non-zero generation
    // equal to the stamp at its position; reordering lists of different generations therefore also
    // forces a rebuild.
    if (cache->stamps.size() == m_shapes.size()) {
        bool current = true;
        for (size_t i = 0; i < m_shapes.size() && current; ++i) {
            const int g = m_shapes[i].constData()->generation();
            current = g != 0 && cache->stamps[i] == g;
        }
        if (current)
            return;
    }
    cache->stamps.resize(m_shapes.size());
    QPainterPath combinedPath;
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        const Shape_Elements* list = m_shapes[i].constData();
        cache->stamps[i] = list->generation();
        const QPainterPath& own = list->GetQPath(pool);
        // An empty list is stamped but takes no part, so an empty cmIntersect list does not wipe
        // out the result.
        if (list->elements().empty())
            continue;
        if (combinedPath.isEmpty()) {
            // Set explicitly because addPath brings over the outlines but not the fill rule.
            combinedPath.setFillRule(own.fillRule());
            combinedPath.addPath(own);
            continue;
        }
        // Under odd-even filling, the overlap of two appended outlines would become a hole. Lists
        // to be added are therefore appended directly only if both use winding fill, and otherwise
        // go through united.
        const bool bothWinding = combinedPath.fillRule() == Qt::WindingFill && own.fillRule() == Qt::WindingFill;
        switch (list->createMode()) {
        case Shape_Elements::cmSubtract:
            if (bothWinding && combinedPath.controlPointRect().intersects(own.controlPointRect()) &&
                combinedPath.contains(own))
                combinedPath.addPath(own);
            else
                combinedPath = combinedPath.subtracted(own);
            break;
        case Shape_Elements::cmIntersect:
            combinedPath = combinedPath.intersected(own);
            break;
        default:
            if (bothWinding)
                combinedPath.addPath(own);
            else
                combinedPath = combinedPath.united(own);
            break;
        }
    }
    cache->path = combinedPath;
}

// The reference stays tied to the pool entry, so a rebuild by any collection of this name changes
// what it shows.
const QPainterPath& Shapes::GetQPath(Scriptable::BufferMgr& pool) const
{
    RefreshCache(pool);
    return Private::_GetShapesCache_(pool, this)->path;
}

sDocXForm Shapes::GetXForm(Scriptable::BufferMgr& pool, const PointT<int>& origin, int margin) const
{
    const RectT<int> b = BoundsBox(pool);
    sDocXForm f;
    f.angle = angle;
    f.scaleX = scaleX;
    f.scaleY = scaleY;
    f.shearA = shearA;
    f.shearB = shearB;
    f.perspX = perspX;
    f.perspY = perspY;
    // The margin counts on both sides: a width of 100 with margin 5 gives 110. The origin is
    // passed on unchanged.
    f.ContentsResize(origin, SizeT<int>(b.width() + 2 * margin, b.height() + 2 * margin));
    return f;
}

void Shapes::ApplyTransform(const tAffineTransform<double>& t)
{
    // Changes the elements themselves and leaves the collection's angle, scale, shear and
    // perspective alone. Each list marks itself dirty, so its own path and the combined one are
    // rebuilt on the next request.
    for (ElementsPtr& list : m_shapes)
        list.data()->ApplyTransform(t);
}

} // namespace Document
} // namespace Ombri
