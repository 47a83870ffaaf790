#pragma once
// The geometry of a shapes layer: the element list of one shape (the element
// model of QPainterPath), the ordered collection of one layer with its own
// shape-space transform terms, their bounding boxes, and their painter paths,
// cached in a buffer pool under string keys.
//
// Path caches hold the generation they were built from. Generations come from
// one process-wide counter and start at 1; a list that never changed has
// generation 0, which no cache counts as current (two new collections of the
// same name in one pool would otherwise share one stale path).

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <vector>

#include "datastorage/core/AffineTransform.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/SharedPtr.h"
#include "document/DocXForm.h"
#include "document/Scriptable.h"

namespace Ombri {

// A cubic Bezier segment from (x1, y1) to (x4, y4).
struct QBezier {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    static QBezier fromPoints(const QPointF& p1, const QPointF& p2, const QPointF& p3, const QPointF& p4);
    QPointF pointAt(double t) const;
};

// The tight bounding box of the segment (x, y, width, height).
QRectF qt_painterpath_bezier_extrema(const QBezier& b);

namespace Document {

class Layer;

class Shape_Elements : public RefCounted<MultiThreadedLocks> {
public:
    enum eCreateMode : int { cmAdd = 0, cmSubtract = 1, cmIntersect = 2 };
    enum eFlags : unsigned {
        fConvex = 1,
        fWindingFill = 2,
        fNeedMoveTo = 4,
        fDirtyBounds = 8,
        fChanged = 16,
    };
    enum eType : int { etMoveTo = 0, etLineTo = 1, etCurveTo = 2, etCurveData = 3 };
    struct Element {
        double x = 0;
        double y = 0;
        int type = etMoveTo;
    };

    Shape_Elements() = default;
    Shape_Elements(const Shape_Elements& o);
    Shape_Elements& operator=(const Shape_Elements&) = delete;

    int createMode() const { return m_createMode; }
    unsigned flags() const { return m_flags; }
    int generation() const { return m_generation; }
    bool isWindingFill() const { return (m_flags & fWindingFill) != 0; }
    const std::vector<Element>& elements() const { return m_elements; }
    int subpathStart() const { return m_subpathStart; }

    // The loaders' entry: the points as read, the bounds marked stale; the
    // generation is kept (a loaded list is unchanged).
    void SetElements(const std::vector<Element>& elements);
    // Point access for writers that transform points themselves (they mark the
    // change with SetDirtyBoundsBox(true)).
    Element& rwElement(int index) { return m_elements[static_cast<size_t>(index)]; }

    RectT<double> BoundsBox() const;
    // true: a change (a new generation unless one is pending; bounds and path
    // stale); false: the stored bounds are current.
    void SetDirtyBoundsBox(bool dirty) const;
    void ApplyTransform(const tAffineTransform<double>& t);
    void RefreshCache(Scriptable::BufferMgr& pool) const;
    // The list's own path from its cache (refreshed first).
    const QPainterPath& GetQPath(Scriptable::BufferMgr& pool) const;

    void SetCreateMode(int mode) { m_createMode = mode; }
    void SetConvex(bool convex) { setFlag(fConvex, convex); }
    void SetWindingFill(bool winding) { setFlag(fWindingFill, winding); }
    void SetOddEvenFill(bool oddEven) { setFlag(fWindingFill, !oddEven); }

private:
    void setFlag(unsigned bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

    int m_createMode = cmAdd;
    mutable unsigned m_flags = 0;
    mutable int m_generation = 0;
    int m_subpathStart = 0;
    std::vector<Element> m_elements;
    mutable RectT<double> m_bounds;
    double m_reserved[2] = {0.5, 0.5};
};

class Shapes : public RefCounted<MultiThreadedLocks> {
public:
    using ElementsPtr = SharedPtr<Shape_Elements>;

    explicit Shapes(const char* name);
    Shapes(const Shapes& o);
    Shapes& operator=(const Shapes&) = delete;

    const QString& name() const { return m_name; }
    const std::vector<ElementsPtr>& shapes() const { return m_shapes; }
    std::vector<ElementsPtr>& rwShapes() { return m_shapes; }

    RectT<int> BoundsBox(Scriptable::BufferMgr& pool) const;
    void RefreshCache(Scriptable::BufferMgr& pool) const;
    const QPainterPath& GetQPath(Scriptable::BufferMgr& pool) const;
    sDocXForm GetXForm(Scriptable::BufferMgr& pool, const PointT<int>& origin, int margin) const;
    void ApplyTransform(const tAffineTransform<double>& t);

    // Shape-space terms of the document transform.
    float angle = 0.0f;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double shearA = 0.0;
    double shearB = 0.0;
    double perspX = 0.0;
    double perspY = 0.0;

private:
    QString m_name;
    std::vector<ElementsPtr> m_shapes;
};

namespace Private {

struct sShapeCache : public RefCounted<MultiThreadedLocks> {
    int stamp = 0;
    QPainterPath path;
};

struct sShapesCache : public RefCounted<MultiThreadedLocks> {
    std::vector<int> stamps;
    QPainterPath path;
};

sShapeCache* _GetShapeCache_(Scriptable::BufferMgr& pool, const Shape_Elements* list);
sShapesCache* _GetShapesCache_(Scriptable::BufferMgr& pool, const Shapes* collection);

} // namespace Private

} // namespace Document
} // namespace Ombri
