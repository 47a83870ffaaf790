// Decorations: construction and update brackets, bounds, hit tests, screen
// coordinates, the dirty rectangles they claim on the 8-pixel grid, and clip
// areas. Geometry only: no OpenGL is needed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"

namespace DecorationTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Detail::PointT;
using Detail::RectT;

namespace {

// Elements 6 and 7 hold the x and y offsets. The others keep their defaults, which the cases below
// use as the identity.
DAffineTransform translation(double dx, double dy)
{
    DAffineTransform t;
    t.m[6] = dx;
    t.m[7] = dy;
    return t;
}

// Lets a brace list stand as an argument of the test macros. The call's parentheses protect its
// commas, which the preprocessor would otherwise take as separators between macro arguments.
std::vector<int> ids(std::initializer_list<int> l)
{
    return std::vector<int>(l);
}

TEST(Decoration, ConstructionAndShownState)
{
    Decoration d;
    EXPECT_EQ(d.GetFlags(), 0x68);
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority1);
    // The only shape starts hidden, so the decoration as a whole does not count as shown and has
    // neither screen bounds nor hits, although it was constructed as visible.
    d.DrawLine(0, 0, 5, 5, false, -1);
    d.EndConstruct();
    EXPECT_FALSE(d.IsShown()) << "no visible shape";
    EXPECT_TRUE(d.ScreenBounds().isEmpty());
    EXPECT_TRUE(d.HitTest(PointT<double>(2, 2), Decoration::HitArea).empty());
    d.BeginUpdate();
    d.UpdateVisible(-1, true);
    d.EndUpdate();
    EXPECT_TRUE(d.IsShown());
    // Coordinates name pixels, so a line from 0 to 5 covers 0 to 6, and half a unit more on each
    // side gives -0.5 to 6.5.
    EXPECT_EQ(d.LocalBounds(), (RectT<double>(-0.5, -0.5, 6.5, 6.5)));
}

TEST(Decoration, HitTests)
{
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    d.DrawArea(0, 0, 9, 9, true, true, -1);
    d.DrawLine(0, 40, 100, 40, true, -2);
    // The points are taken in pairs as separate segments, so these five make two segments with one
    // point left over.
    const PointT<double> five[5] = {{0, 60}, {20, 60}, {20, 80}, {40, 80}, {40, 100}};
    d.DrawLines(five, 5, true, -3);
    d.DrawArea(50, 0, 59, 9, false, true, 4); // positive: never hit
    d.DrawLine(200, 0, 200, 0, true, -5);     // a point: never hit
    d.EndConstruct();
    // Shapes that can never be hit still count for the bounds. The right edge is the point at 200
    // plus 1.5, and the bottom is the unpaired fifth point at 100 plus 1.5.
    EXPECT_EQ(d.LocalBounds(), (RectT<double>(-0.5, -0.5, 201.5, 101.5)));
    struct Case {
        PointT<double> p;
        Decoration::eHitTestType type;
        std::vector<int> want;
    };
    // A filled area ends before its last pixel plus one, so 9.9 hits and 10 misses. A line is hit
    // up to 2.5 units away, also past its ends: 42.5 hits the line at y 40 and 42.6 does not. The
    // point (21, 70) lies only 1 unit from where a joined polyline would run, so it shows that the
    // pairs are kept apart.
    const Case cases[] = {
        {{9.9, 9.9}, Decoration::HitArea, ids({-1})},
        {{10, 5}, Decoration::HitArea, ids({})},
        {{0, 0}, Decoration::HitArea, ids({-1})},
        {{5, 5}, Decoration::HitOutline, ids({})},    // 4 from every edge
        {{5, 11.5}, Decoration::HitOutline, ids({-1})}, // 2.5 below the last row
        {{50, 42.5}, Decoration::HitArea, ids({-2})},
        {{50, 42.6}, Decoration::HitArea, ids({})},
        {{102.5, 40}, Decoration::HitArea, ids({-2})},
        {{102.6, 40}, Decoration::HitArea, ids({})},
        {{10, 61}, Decoration::HitArea, ids({-3})},  // first segment
        {{21, 70}, Decoration::HitArea, ids({})},    // second and third point are not joined
        {{30, 79}, Decoration::HitArea, ids({-3})},  // second segment
        {{41, 90}, Decoration::HitArea, ids({})},    // the fifth point is ignored
        {{55, 5}, Decoration::HitArea, ids({})},
        {{200, 0}, Decoration::HitArea, ids({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.HitTest(c.p, c.type), c.want) << c.p.x << "," << c.p.y;
    // Points are mapped back through the transform.
    d.SetTransform(translation(100, 200));
    EXPECT_EQ(d.HitTest(PointT<double>(109.9, 209.9), Decoration::HitArea), ids({-1}));
    EXPECT_EQ(d.HitTest(PointT<double>(9.9, 9.9), Decoration::HitArea), ids({}));
}

TEST(Decoration, AreaScreenCornersPullTheFarEdgesOfAnOutlineIn)
{
    for (bool filled : {false, true}) {
        Decoration d;
        d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
        d.DrawArea(0, 0, 9, 9, filled, true, -1);
        d.EndConstruct();
        FastViewport vp;
        Detail::tRegion<int> dirty;
        int requests = 0;
        // Called for its side effect: the pass computes the screen corners that are read below.
        d.AddDirtyBackgroundGPU(&vp, dirty, RectT<int>(0, 0, 100, 100), false, requests);
        const auto* area = static_cast<const cShapeArea*>(d.Shapes()[0].get());
        // A filled area reaches to the end of its last pixel, 9 + 1 = 10. An outline is drawn
        // through the last pixel itself, so its far edges stay at 9.
        const float e = filled ? 10 : 9;
        // The fifth corner repeats the first, which closes the loop.
        const PointT<float> want[5] = {{0, 0}, {e, 0}, {e, e}, {0, e}, {0, 0}};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(area->screen[i], want[i]) << (filled ? "filled " : "outline ") << i;
    }
}

// The expected rectangles fit one rule: grow the bounds by one pixel, round outward to multiples
// of 8, then cut to the view. For the moved case x runs from 40.5 to 49.5, grows to 39.5 and 50.5,
// and rounds to 32 and 56. An area from 8 to 16, already on the grid, becomes 0 to 24 for the same
// reason.
TEST(Decoration, DirtyRectanglesOnTheEightPixelGrid)
{
    struct Case {
        const char* name;
        RectT<double> area; // left, top, lastX, lastY
        DAffineTransform t;
        RectT<int> clip;
        RectT<int> wantDirty;
        bool wantResult;
    };
    // Far beyond the range of a 32-bit int. Converting such a double to int is undefined, so
    // coordinates must be limited to a sane range first. Otherwise a far away area could seem to
    // lie in the view.
    const double big = 1e12;
    const Case cases[] = {
        {"inside the view", {0.5, 0.5, 8.5, 8.5}, DAffineTransform(), {0, 0, 100, 100}, {0, 0, 16, 16}, true},
        {"moved", {0.5, 0.5, 8.5, 8.5}, translation(40, 48), {0, 0, 100, 100}, {32, 40, 56, 64}, true},
        {"grid points grow too", {8, 8, 15, 15}, DAffineTransform(), {0, 0, 100, 100}, {0, 0, 24, 24}, true},
        {"outside the view", {200, 200, 210, 210}, DAffineTransform(), {0, 0, 100, 100}, {}, false},
        {"far away", {big, big, big + 10, big + 10}, DAffineTransform(), {0, 0, 100, 100}, {}, false},
        {"far away by transform", {0, 0, 9, 9}, translation(-big, big), {0, 0, 100, 100}, {}, false},
        {"across everything", {-big, -big, big, big}, DAffineTransform(), {0, 0, 100, 100}, {0, 0, 100, 100},
         true},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
        d.DrawArea(c.area.left, c.area.top, c.area.right, c.area.bottom, true, true, 1);
        d.EndConstruct();
        d.SetTransform(c.t);
        FastViewport vp;
        Detail::tRegion<int> dirty;
        int requests = 0;
        EXPECT_EQ(d.AddDirtyBackgroundGPU(&vp, dirty, c.clip, false, requests), c.wantResult) << c.name;
        // An empty region is compared as a default rectangle, so bounds() is not asked of a region
        // without any.
        EXPECT_EQ(dirty.isEmpty() ? RectT<int>() : dirty.bounds(), c.wantDirty) << c.name;
        // The next pass claims the old area too: unchanged, the same.
        Detail::tRegion<int> again;
        d.AddDirtyBackgroundGPU(&vp, again, c.clip, false, requests);
        EXPECT_EQ(again.isEmpty() ? RectT<int>() : again.bounds(), c.wantDirty) << c.name << " (again)";
        // An Overlay decoration does not animate and so asks for no further frames, unlike the
        // Ants one in the next test.
        EXPECT_EQ(requests, 0) << c.name;
    }
}

// Each pass has to claim the area drawn last time as well as the new one, or the old picture would
// stay on the screen. The passes therefore depend on each other and must run in this order.
TEST(Decoration, MovedOrHiddenDecorationsReleaseTheirOldArea)
{
    Decoration d;
    d.BeginConstruct(Ants, 1, true, Decoration::Priority0);
    d.DrawArea(0, 0, 9, 9, false, true, 1);
    d.DrawLine(0, 0, 5, 5, false, 2); // hidden, still counts as animating
    d.EndConstruct();
    FastViewport vp;
    const RectT<int> view(0, 0, 200, 200);
    Detail::tRegion<int> dirty;
    int requests = 0;
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(&vp, dirty, view, false, requests));
    // One request for each of the two shapes, the hidden line included.
    EXPECT_EQ(requests, 2);
    d.SetTransform(translation(100, 100));
    dirty.clear();
    d.AddDirtyBackgroundGPU(&vp, dirty, view, false, requests);
    // The old claim (-8, -8, 16, 16) and the new (96, 96, 112, 112) as one
    // bounding rectangle.
    EXPECT_EQ(dirty.bounds(), RectT<int>(0, 0, 112, 112));
    // The two claims are merged into one rectangle instead of being added separately. The view
    // cuts the -8 to 0.
    EXPECT_EQ(dirty.count(), 1);
    d.SetVisible(false);
    dirty.clear();
    // Earlier passes counted into the same variable, so it is cleared to show that a hidden
    // decoration requests nothing.
    requests = 0;
    // Still true although the decoration is hidden, because the area it last covered has to be
    // repainted once. After that nothing is left to release, and the next pass returns false.
    EXPECT_TRUE(d.AddDirtyBackgroundGPU(&vp, dirty, view, false, requests));
    EXPECT_EQ(dirty.bounds(), RectT<int>(96, 96, 112, 112));
    EXPECT_EQ(requests, 0);
    dirty.clear();
    EXPECT_FALSE(d.AddDirtyBackgroundGPU(&vp, dirty, view, false, requests));
    EXPECT_TRUE(dirty.isEmpty());
}

TEST(Decoration, RepaintRequestsOfUpdatesTransformsAndVisibility)
{
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    d.DrawArea(0, 0, 9, 9, true, true, 1);
    d.DrawArea(0, 0, 19, 19, true, true, 1);
    d.EndConstruct();
    std::vector<bool> repaints;
    QObject::connect(&d, &Decoration::Repaint, [&](bool full) { repaints.push_back(full); });
    // Called for its side effect: computing the bounds clears BoundsStale, so the flag seen after
    // SetTransform must come from that call.
    d.ScreenBounds();
    ASSERT_FALSE(d.GetFlags() & Decoration::BoundsStale);
    d.SetTransform(translation(1, 1)); // not connected
    EXPECT_TRUE(repaints.empty());
    EXPECT_TRUE(d.GetFlags() & Decoration::BoundsStale);

    FastViewport vp;
    vp.Connect(&d, InsertAbove, nullptr);
    // Both changes fall inside the bracket, so they are reported by a single signal when it
    // closes.
    d.BeginUpdate();
    d.UpdateVisible(1, false); // the first shape with the id only
    d.SetTransform(translation(2, 2));
    d.EndUpdate();
    EXPECT_EQ(repaints, std::vector<bool>{true}) << "nothing claimed yet: full";
    // With the first area hidden, only the second counts: 0 to 19 gives 0 to 20. The transform
    // does not affect local bounds.
    EXPECT_EQ(d.LocalBounds(), (RectT<double>(0, 0, 20, 20)));
    Detail::tRegion<int> dirty;
    int requests = 0;
    // This pass records a claimed area, after which changes to the decoration report false instead
    // of a full repaint.
    d.AddDirtyBackgroundGPU(&vp, dirty, RectT<int>(0, 0, 100, 100), false, requests);
    repaints.clear();
    d.BeginUpdate();
    d.UpdateArea(1, 0, 0, 4, 4, true); // area shapes only; the first one again
    d.EndUpdate();
    d.SetTransform(translation(3, 3));
    d.SetVisible(false);
    d.SetTransform(translation(4, 4)); // hidden: nothing
    // In order: false for the closed update, false for the transform, true for hiding. The
    // transform of the hidden decoration sends nothing.
    EXPECT_EQ(repaints, (std::vector<bool>{false, false, true}));
    // The hidden first area took the update; the bounds are the second's.
    EXPECT_EQ(static_cast<const cShapeArea*>(d.Shapes()[0].get())->right, 5.0);
    EXPECT_EQ(d.LocalBounds(), (RectT<double>(0, 0, 20, 20)));
    vp.Disconnect(&d);
}

TEST(Decoration, UpdatesByIdentifier)
{
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    // Three shapes of different kinds share identifier 7, so each update shows whether it picks by
    // identifier alone or by kind as well.
    d.DrawLine(0, 0, 1, 1, true, 7);
    d.DrawArea(0, 0, 1, 1, true, true, 7);
    const PointT<double> pts[2] = {{0, 0}, {3, 3}};
    d.DrawLines(pts, 2, true, 7);
    d.EndConstruct();
    d.BeginUpdate();
    d.UpdateLineColor(7, Qt::red); // the first shape whatever its kind
    d.UpdateArea(7, 10, 10, 19, 19, false);
    // A null pointer with count 0 is valid and empties the point list of the first lines shape.
    d.UpdateLines(7, nullptr, 0);
    d.UpdateLine(0, 5, 5, 6, 6); // identifier 0 is never addressed
    d.UpdateLine(8, 5, 5, 6, 6);
    d.EndUpdate();
    const auto& s = d.Shapes();
    EXPECT_EQ(s[0]->color, QColor(Qt::red));
    EXPECT_EQ(s[1]->color, QColor(Qt::black));
    EXPECT_EQ(s[1]->Bounds(), (RectT<double>(10, 10, 20, 20)));
    EXPECT_TRUE(static_cast<const cShapeLines*>(s[2].get())->points.empty());
    // The line keeps its original bounds, 0 - 0.5 to 1 + 1.5, so neither the update for identifier
    // 0 nor the one for the unknown 8 reached it.
    EXPECT_EQ(s[0]->Bounds(), (RectT<double>(-0.5, -0.5, 2.5, 2.5)));
}

TEST(ClipArea, DirtyRectanglesAndHitLimits)
{
    ClipperItem inside;
    int invalidated = 0;
    QObject::connect(&inside, &ClipperItem::Invalidate, [&] { ++invalidated; });
    inside.BeginConstruct(true);
    inside.SetArea(0, 0, 99, 49);
    inside.SetTransform(DAffineTransform()); // under construction: no signal
    inside.EndConstruct();
    // The calls inside the bracket are gathered into one signal, sent when construction ends.
    EXPECT_EQ(invalidated, 1);
    EXPECT_EQ(inside.AreaBounds(), (RectT<double>(0, 0, 100, 50)));
    RectT<int> r;
    inside.GetDirtyBackground(r, RectT<int>(0, 0, 300, 300));
    // The same growth and rounding as for decorations, 100 to 104 and 50 to 56, but the result is
    // not cut to the view, so -8 remains.
    EXPECT_EQ(r, RectT<int>(-8, -8, 104, 56));
    const PointT<float>* c = static_cast<const cClipShapeArea*>(inside.Areas()[0].get())->Corners();
    EXPECT_EQ(c[2], PointT<float>(100, 50));
    EXPECT_EQ(c[4], PointT<float>(0, 0));

    struct Case {
        bool inside;
        RectT<double> screen;
        RectT<int> want;
    };
    // An inside clip limits drawing to its area, so only that is dirty. An outside clip leaves
    // everything around the area drawable, so the whole view is returned.
    const Case cases[] = {
        {true, {3.5, 4.5, 20.2, 30.0}, {0, 0, 24, 32}},
        {false, {3.5, 4.5, 20.2, 30.0}, {0, 0, 300, 200}},
    };
    for (const Case& k : cases) {
        ClipperItem clip;
        clip.BeginConstruct(k.inside);
        // First and last pixel are the same, so the area is the unit square from 0 to 1. The
        // transform below can then use the wanted size as scale and the wanted corner as offset: x
        // runs from 3.5 to 3.5 + 16.7 = 20.2.
        clip.SetArea(0, 0, 0, 0);
        clip.EndConstruct();
        DAffineTransform t;
        t.m[0] = k.screen.right - k.screen.left;
        t.m[4] = k.screen.bottom - k.screen.top;
        t.m[6] = k.screen.left;
        t.m[7] = k.screen.top;
        clip.SetTransform(t);
        RectT<int> got;
        clip.GetDirtyBackground(got, RectT<int>(0, 0, 300, 200));
        EXPECT_EQ(got, k.want) << (k.inside ? "inside" : "outside");
    }

    // Hit tests honour the clip: an inside clip limits the hit area, an
    // outside clip covering the whole decoration makes it unhittable.
    Decoration d;
    d.BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    d.DrawArea(0, 0, 199, 199, true, true, -1);
    d.EndConstruct();
    d.SetClipperItem(&inside);
    // The clip covers 0 to 100 by 0 to 50. Both points lie in the decoration, but y 60 is below
    // the clip.
    EXPECT_EQ(d.HitTest(PointT<double>(50, 20), Decoration::HitArea), ids({-1}));
    EXPECT_EQ(d.HitTest(PointT<double>(50, 60), Decoration::HitArea), ids({}));
    ClipperItem outside;
    outside.BeginConstruct(false);
    // Reaches from -10 to 301 and so encloses the whole decoration, which spans 0 to 200.
    outside.SetArea(-10, -10, 300, 300);
    outside.EndConstruct();
    d.SetClipperItem(&outside);
    EXPECT_EQ(d.HitTest(PointT<double>(50, 60), Decoration::HitArea), ids({}));
    // Removing the clip makes the same point hit again, so the misses above came from the clips
    // and not from the decoration.
    d.SetClipperItem(nullptr);
    EXPECT_EQ(d.HitTest(PointT<double>(50, 60), Decoration::HitArea), ids({-1}));
}

} // namespace

} // namespace DecorationTestFile
