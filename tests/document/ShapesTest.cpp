// Shape geometry: bounding boxes of element lists and collections, the combined
// painter path and its caches, and re-anchoring a shapes layer.

#include <gtest/gtest.h>

#include "document/ShapesLayer.h"
#include "tests/document/ShapeOutlines.h"

namespace ShapesTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using E = Shape_Elements::Element;
using OmbriTest::ShapeOutlines::rect;

namespace {

// The list is not marked as changed, so it keeps generation 0; wrap it in changed() to imitate an
// edited shape. The default mode 0 adds the shape, and cmSubtract cuts it out of those before it.
SharedPtr<Shape_Elements> makeList(const std::vector<E>& elements, bool winding = true, int mode = 0)
{
    SharedPtr<Shape_Elements> list(new Shape_Elements);
    list.data()->SetElements(elements);
    list.data()->SetWindingFill(winding);
    list.data()->SetCreateMode(mode);
    return list;
}

// A list that went through a change, as every edited shape has.
SharedPtr<Shape_Elements> changed(SharedPtr<Shape_Elements> list)
{
    list.data()->SetDirtyBoundsBox(true);
    return list;
}

} // namespace

TEST(ShapeGeometryTest, ElementListBoxes)
{
    // The third number of an element is its kind: 0 move, 1 line, 2 the start of a curve and 3 the
    // curve's further points. A segment with no height or width gets a box one unit thick, but a
    // lone move-to keeps an empty one. Curve data without a curve start is ignored, so (50, 50)
    // does not widen the box.
    struct Case {
        const char* what;
        std::vector<E> elements;
        RectT<double> box;
    } cases[] = {
        {"one move-to", {{4, 6, 0}}, RectT<double>(4, 6, 4, 6)},
        {"horizontal segment", {{0, 5, 0}, {10, 5, 1}}, RectT<double>(0, 5, 10, 6)},
        {"vertical segment", {{3, 0, 0}, {3, 8, 1}}, RectT<double>(3, 0, 4, 8)},
        {"cubic", {{0, 0, 0}, {0, 10, 2}, {10, 10, 3}, {10, 0, 3}}, RectT<double>(0, 0, 10, 7.5)},
        {"stray curve data", {{0, 0, 0}, {50, 50, 3}, {2, 3, 1}}, RectT<double>(0, 0, 2, 3)},
        {"empty", {}, RectT<double>(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RectT<double> b = makeList(c.elements).constData()->BoundsBox();
        EXPECT_DOUBLE_EQ(b.left, c.box.left);
        EXPECT_DOUBLE_EQ(b.top, c.box.top);
        EXPECT_DOUBLE_EQ(b.right, c.box.right);
        EXPECT_DOUBLE_EQ(b.bottom, c.box.bottom);
    }
}

TEST(ShapeGeometryTest, BezierExtremaAreTight)
{
    // Both inner control points are at y = 10, but the curve only reaches 0.75 * 10 = 7.5, at t =
    // 0.5. A box around the control points would be 10 high.
    const QRectF r = qt_painterpath_bezier_extrema(
        QBezier::fromPoints(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0)));
    EXPECT_DOUBLE_EQ(r.top(), 0.0);
    EXPECT_DOUBLE_EQ(r.height(), 7.5);
    EXPECT_DOUBLE_EQ(r.width(), 10.0);
}

TEST(ShapeGeometryTest, CollectionBoxesWithSubtractAndOddEven)
{
    Scriptable::BufferMgr pool;
    {
        Shapes s("ShapesLayer");
        s.rwShapes().push_back(changed(makeList(rect(0, 0, 100, 100))));
        // The cut lies wholly inside the first square, so it makes a hole and the outer box does
        // not change.
        s.rwShapes().push_back(changed(makeList(rect(40, 40, 60, 60), true, Shape_Elements::cmSubtract)));
        const RectT<int> b = s.BoundsBox(pool);
        EXPECT_EQ(b, RectT<int>(0, 0, 100, 100));
    }
    {
        Shapes s("Other");
        s.rwShapes().push_back(changed(makeList(rect(0, 0, 100, 100), false)));
        // This rectangle overlaps the square's full height from x = 50 on, so only the left half
        // remains. The box has to come from the resulting path, not from the first list.
        s.rwShapes().push_back(changed(makeList(rect(50, -10, 120, 110), false, Shape_Elements::cmSubtract)));
        EXPECT_EQ(s.BoundsBox(pool), RectT<int>(0, 0, 50, 100));
    }
    {
        // Added boxes are rounded outwards and united.
        Shapes s("Third");
        s.rwShapes().push_back(changed(makeList(rect(0.5, 0.5, 10.2, 10.2))));
        s.rwShapes().push_back(changed(makeList(rect(20, 20, 30.5, 30))));
        // 0.5 goes down to 0 and 30.5 up to 31, while the bottom edge at 30 is already whole and
        // stays.
        EXPECT_EQ(s.BoundsBox(pool), RectT<int>(0, 0, 31, 30));
    }
}

TEST(ShapeGeometryTest, WindingAddsSubpathsOddEvenUnites)
{
    Scriptable::BufferMgr pool;
    Shapes winding("A");
    winding.rwShapes().push_back(changed(makeList(rect(0, 0, 10, 10))));
    winding.rwShapes().push_back(changed(makeList(rect(5, 5, 15, 15))));
    const QPainterPath& w = winding.GetQPath(pool);
    // Two closed subpaths of five elements each, added as they are.
    EXPECT_EQ(w.elementCount(), 10);
    EXPECT_EQ(w.fillRule(), Qt::WindingFill);

    Shapes oddEven("B");
    oddEven.rwShapes().push_back(changed(makeList(rect(0, 0, 10, 10), false)));
    oddEven.rwShapes().push_back(changed(makeList(rect(5, 5, 15, 15), false)));
    const QPainterPath& u = oddEven.GetQPath(pool);
    // The union is one outline: the overlap is inside, not a hole.
    EXPECT_TRUE(u.contains(QPointF(7, 7)));
    EXPECT_TRUE(u.contains(QPointF(2, 2)));
    EXPECT_TRUE(u.contains(QPointF(13, 13)));
}

TEST(ShapeGeometryTest, PathRebuiltOnlyForANewGeneration)
{
    Scriptable::BufferMgr pool;
    Shapes s("ShapesLayer");
    s.rwShapes().push_back(changed(makeList(rect(0, 0, 10, 10))));
    s.rwShapes().push_back(changed(makeList(rect(20, 0, 30, 10))));
    // Fills both caches first, so that the marks below are added to current paths and not to empty
    // ones.
    s.GetQPath(pool);
    Private::sShapesCache* cache = Private::_GetShapesCache_(pool, &s);
    Private::sShapeCache* first = Private::_GetShapeCache_(pool, s.shapes()[0].constData());
    // Marking the cached paths lets a rebuild show: a rebuilt cache loses the mark.
    cache->path.addRect(200, 200, 1, 1);
    // The marks lie far from both rectangles, so a later hit at their position can only come from
    // a mark that survived.
    first->path.addRect(100, 100, 1, 1);
    s.GetQPath(pool);
    EXPECT_TRUE(cache->path.contains(QPointF(200.5, 200.5))) << "rebuilt without a change";

    // A change of the second list: the combined path and that list's path only.
    tAffineTransform<double> t;
    // Element 6 is the shift in x, so the second rectangle moves from 20..30 to 21..31.
    t.m[6] = 1;
    // The transform itself counts as a change; no separate marking of the list is needed.
    s.rwShapes()[1].data()->ApplyTransform(t);
    s.GetQPath(pool);
    EXPECT_FALSE(cache->path.contains(QPointF(200.5, 200.5)));
    EXPECT_TRUE(first->path.contains(QPointF(100.5, 100.5))) << "the unchanged list was rebuilt";
    // x = 30.5 is inside the second rectangle only after the move, which shows that the rebuilt
    // path uses the new points.
    EXPECT_TRUE(cache->path.contains(QPointF(30.5, 5)));
}

// Lists read as they are (never changed) keep generation 0: no cache may take
// them as current, else they draw nothing, or another collection's path.
TEST(ShapeGeometryTest, UnchangedNewListsAreDrawnAndNeverShareAPath)
{
    Scriptable::BufferMgr pool;
    Shapes a("ShapesLayer");
    a.rwShapes().push_back(makeList(rect(0, 0, 10, 10)));
    ASSERT_EQ(a.shapes()[0].constData()->generation(), 0);
    EXPECT_FALSE(a.GetQPath(pool).isEmpty());
    // Asked a second time, since the first call may have left a cache entry that the second one
    // would use.
    EXPECT_TRUE(a.GetQPath(pool).contains(QPointF(5, 5)));

    // Same collection name, same pool and same generation 0 as the first collection, so none of
    // these may be enough to match a cached path.
    Shapes b("ShapesLayer");
    b.rwShapes().push_back(makeList(rect(50, 50, 60, 60)));
    const QPainterPath& pb = b.GetQPath(pool);
    EXPECT_TRUE(pb.contains(QPointF(55, 55)));
    EXPECT_FALSE(pb.contains(QPointF(5, 5)));
    // The first collection is read again after the second was drawn, to show that its path was not
    // replaced.
    EXPECT_TRUE(a.GetQPath(pool).contains(QPointF(5, 5)));
}

TEST(ShapeGeometryTest, GenerationsAdvanceOncePerPendingChange)
{
    SharedPtr<Shape_Elements> list = makeList(rect(0, 0, 4, 4));
    list.constData()->SetDirtyBoundsBox(true);
    const int g = list.constData()->generation();
    EXPECT_NE(g, 0);
    // Marking twice with no refresh in between counts as one change, so caches are not rebuilt for
    // each small step of an edit.
    list.constData()->SetDirtyBoundsBox(true);
    EXPECT_EQ(list.constData()->generation(), g) << "a pending change keeps its generation";
    Scriptable::BufferMgr pool;
    // The refresh settles the pending change; only after it does the next mark start a new
    // generation.
    list.constData()->RefreshCache(pool);
    list.constData()->SetDirtyBoundsBox(true);
    EXPECT_GT(list.constData()->generation(), g);
}

TEST(ShapeGeometryTest, UpdateShapeLayerOffsetAnchorsAtTheMargin)
{
    Scriptable::BufferMgr pool;
    ShapesLayer layer;
    ShapesLayer::DataHolderPtr holder(new ShapesLayer::sDataHolder);
    holder.data()->shapes.data()->rwShapes().push_back(changed(makeList(rect(10, 20, 110, 70))));
    holder.data()->properties.strokeMode = 1;
    holder.data()->properties.strokeWidth = 3;  // miter: margin 6
    layer.SetDataHolder(holder);
    const sDocXForm form = layer.GetXForm(pool, true);
    UpdateShapeLayerOffset(holder.data(), &layer, form, pool);
    // The box with its margin of 6 has to start at 0, so the shape itself starts at 6. It moves by
    // -4 and -14.
    EXPECT_EQ(holder.constData()->shapes.constData()->BoundsBox(pool), RectT<int>(6, 6, 106, 56));
    // The offset takes up the opposite shift, so the shape keeps its place in the document: 6 + 4
    // = 10 and 6 + 14 = 20.
    EXPECT_EQ(layer.offset(), PointT<int>(4, 14));

    // Already anchored: no point moves, the offset stays.
    const int g = holder.constData()->shapes.constData()->shapes()[0].constData()->generation();
    // The placement is fetched anew because the first call changed the layer's offset. An
    // unchanged generation is the sign that the points were not transformed again.
    UpdateShapeLayerOffset(holder.data(), &layer, layer.GetXForm(pool, true), pool);
    EXPECT_EQ(holder.constData()->shapes.constData()->shapes()[0].constData()->generation(), g);
    EXPECT_EQ(layer.offset(), PointT<int>(4, 14));
}

} // namespace ShapesTestFile
