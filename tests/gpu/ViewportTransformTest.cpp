// The viewport's view transform: clamping against the viewport edges, the
// special pivot, zoom limits and snapping, fits, signals per transform state,
// base image changes, and the mappings with their conversions to int.

#include <gtest/gtest.h>

#include <QApplication>

#include <climits>
#include <cmath>
#include <limits>

#include "gpu/FastViewport.h"
#include "gpu/SelectionDI.h"
#include "gpu/ViewCoords.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ViewportTransformTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Ombri::DataStorage::DataPyramid;
using OmbriTest::flatPyramid;

namespace {

// Checks the arithmetic of the view transform: how a requested pivot, scale or fit becomes a
// scroll offset and zoom, and how points and rectangles map through them. Most tests use View, a
// viewport that has a base image but no widget, and read the result back after each request. The
// signal tests need a shown widget and count signals and repaint requests instead. Expected
// numbers follow from the viewport size, the image size and the zoom, with the scroll offset
// measured in zoomed pixels.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A viewport without widget (transform state 0) over a base image.
struct View {
    // The viewport has its size before the image arrives, and the image lies at the origin of the
    // main plane, so base image coordinates need no plane offset in the expected values.
    View(int w, int h, int bw, int bh) : base(flatPyramid(bw, bh, qRgb(9, 9, 9)))
    {
        vp.SetGeometry(IRect(0, 0, w, h));
        vp.Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    }
    // Members go in reverse order after this body, the viewport before the pyramid. Disconnecting
    // here happens while both still exist.
    ~View() { vp.Disconnect(base.get()); }
    std::unique_ptr<DataPyramid> base;
    FastViewport vp;
};

// The offset is the pivot less half the viewport (50, 40), rounded, then held between 0 and image
// size less viewport size. For a 300 x 400 image, pivot (1000, 1000) asks for (950, 960) and gets
// (200, 320), and the pivot read back is that offset plus (50, 40). An image narrower than the
// view is centred: (50 - 100) / 2 = -25. A special pivot lifts the limits on one axis and leaves
// the pivot as requested, even where the other axis was clamped.
TEST(ViewTransform, PivotClampingAndTheSpecialPivot)
{
    struct Case {
        const char* name;
        int special;
        int bw, bh;
        DPoint pivot;
        DPoint wantOffset;
        DPoint wantPivot;
    };
    // Viewport 100 x 80 at scale 1.
    const Case cases[] = {
        {"narrow image centred whatever the pivot", 0, 50, 400, DPoint(0, 200), DPoint(-25, 160), DPoint(25, 200)},
        {"narrow image, pivot at its right edge", 0, 50, 400, DPoint(49, 200), DPoint(-25, 160), DPoint(25, 200)},
        {"clamped at the far edges", 0, 300, 400, DPoint(1000, 1000), DPoint(200, 320), DPoint(250, 360)},
        {"clamped at the near edges", 0, 300, 400, DPoint(-5, 3), DPoint(0, 0), DPoint(50, 40)},
        {"special +1 frees x and keeps the pivot", 1, 50, 400, DPoint(-30, 500), DPoint(-80, 320), DPoint(-30, 500)},
        {"special -1 frees y and keeps the pivot", -1, 50, 400, DPoint(-30, 500), DPoint(-25, 460),
         DPoint(-30, 500)},
        {"offsets are whole numbers", 0, 300, 400, DPoint(100.7, 90.2), DPoint(51, 50), DPoint(101, 90)},
    };
    for (const Case& c : cases) {
        View v(100, 80, c.bw, c.bh);
        // Set before the pivot, because it decides how the pivot that follows is clamped.
        v.vp.SetSpecialPivot(c.special);
        v.vp.SetImagePivot(c.pivot, false);
        EXPECT_EQ(v.vp.ScrollOffset(), c.wantOffset) << c.name;
        EXPECT_EQ(v.vp.ImagePivot(), c.wantPivot) << c.name;
    }
}

TEST(ViewTransform, ZoomSnappingAndLimits)
{
    struct Case {
        const char* name;
        int bw;
        DPoint scale;
        bool testRange;
        double want;
    };
    // Without the range test the zoom is cut, not rounded, to six decimals: 0.12345678 gives
    // 0.123456, where rounding would give 0.123457. Cutting alone would turn 0.9999995 into
    // 0.999999, so the snap to 1 has to win. With the range test the zoom stays within 0.01 to 64
    // and is rounded to three decimals, 0.12351 becoming 0.124.
    const Case cases[] = {
        {"near 1 snaps to 1", 400, DPoint(0.9999995, 0.9999995), false, 1.0},
        {"x alone decides", 400, DPoint(2, 3), false, 2.0},
        {"six decimals", 400, DPoint(0.12345678, 1), false, 0.123456},
        {"tiny zoom becomes 1e-6", 400, DPoint(1e-9, 1e-9), false, 1e-6},
        {"negative zoom becomes 1e-6", 400, DPoint(-2, -2), false, 1e-6},
        {"huge zoom keeps the scaled base within 2^30", 1000, DPoint(1e9, 1e9), false, 1073741824.0 / 1000},
        {"range test: above the ladder", 400, DPoint(100, 100), true, 64},
        {"range test: below the ladder", 400, DPoint(0.001, 0.001), true, 0.01},
        {"range test: three decimals", 400, DPoint(0.12351, 0.12351), true, 0.124},
    };
    for (const Case& c : cases) {
        View v(100, 80, c.bw, 300);
        v.vp.SetImagePivotScale(DPoint(10, 10), c.scale, c.testRange);
        EXPECT_DOUBLE_EQ(v.vp.ImageScale().x, c.want) << c.name;
        // Compared exactly: y must be a copy of x, even when the request had different values for
        // the two.
        EXPECT_EQ(v.vp.ImageScale().y, v.vp.ImageScale().x) << c.name;
        EXPECT_LE(v.vp.VirtImageSize().x, 1073741824.0) << c.name;
    }
}

TEST(ViewTransform, FitsOfEmptyZeroAndTinyRectangles)
{
    {
        // A 1 x 1 fit of a 262,144-pixel-wide image in an 8192 x 8192 view
        // would scale the image to 2^31 pixels.
        View v(8192, 8192, 262144, 8);
        v.vp.FitRect2Viewport(IRect(0, 0, 1, 1), false);
        // The fit asks for zoom 8192, but the width may reach no more than 2^30 pixels, and 2^30 /
        // 262144 = 4096.
        EXPECT_DOUBLE_EQ(v.vp.ImageScale().x, 4096.0);
        EXPECT_LE(v.vp.VirtImageSize().x, 1073741824.0);
        const IRect r = v.vp.Image2Viewport(IRect(0, 0, 262144, 8));
        // At the limit the mapped width is exactly 2^30, which an int still holds.
        EXPECT_EQ(r.right - r.left, 1 << 30);
    }
    {
        View v(100, 80, 300, 400);
        v.vp.SetImagePivotScale(DPoint(10, 10), DPoint(2, 2), false);
        const DPoint pivot = v.vp.ImagePivot();
        v.vp.FitRect2Viewport(IRect(5, 5, 5, 5), false); // zero rectangle: nothing
        EXPECT_EQ(v.vp.ImageScale(), DPoint(2, 2));
        EXPECT_EQ(v.vp.ImagePivot(), pivot);
        v.vp.FitRect2Viewport(IRect(0, 0, 50, 20), false);
        EXPECT_DOUBLE_EQ(v.vp.ImageScale().x, 2.0); // min(100/50, 80/20)
        v.vp.Fit2Viewport(true);
        EXPECT_DOUBLE_EQ(v.vp.ImageScale().x, 0.2); // min(100/300, 80/400)
    }
    {
        View v(0, 0, 300, 400); // empty viewport: a reset
        // A zoom other than 1 is set first, so that the reset to 1 can be seen.
        v.vp.SetImagePivotScale(DPoint(10, 10), DPoint(2, 2), false);
        v.vp.FitRect2Viewport(IRect(0, 0, 50, 20), false);
        EXPECT_EQ(v.vp.ImageScale(), DPoint(1, 1));
    }
}

TEST(ViewTransform, NonFiniteRequestsChangeNothing)
{
    View v(100, 80, 300, 400);
    v.vp.SetImagePivotScale(DPoint(120, 130), DPoint(2, 2), false);
    // One baseline serves the whole table, since no call may change anything. At zoom 2 the pivot
    // (120, 130) gives the offset (190, 220), well inside the limits, so clamping cannot hide a
    // change.
    const DPoint scale = v.vp.ImageScale(), offset = v.vp.ScrollOffset(), pivot = v.vp.ImagePivot();
    const struct {
        const char* name;
        std::function<void()> run;
    } calls[] = {
        {"NaN pivot", [&] { v.vp.SetImagePivot(DPoint(kNaN, 5), false); }},
        {"infinite pivot", [&] { v.vp.SetImagePivot(DPoint(5, -kInf), false); }},
        {"NaN scale", [&] { v.vp.SetImagePivotScale(DPoint(5, 5), DPoint(kNaN, kNaN), false); }},
        {"infinite scale", [&] { v.vp.SetImagePivotScale(DPoint(5, 5), DPoint(kInf, kInf), true); }},
        {"infinite pivot with a scale", [&] { v.vp.SetImagePivotScale(DPoint(kInf, 5), DPoint(3, 3), false); }},
        {"deferred NaN", [&] {
             v.vp.SetDefferedImagePivotScale(DPoint(kNaN, 1), DPoint(kNaN, 1));
             v.vp.RefreshImageTransform();
         }},
    };
    for (const auto& c : calls) {
        c.run();
        EXPECT_EQ(v.vp.ImageScale(), scale) << c.name;
        EXPECT_EQ(v.vp.ScrollOffset(), offset) << c.name;
        EXPECT_EQ(v.vp.ImagePivot(), pivot) << c.name;
        // A deferred request with NaN must be dropped as well as ignored; left pending, it would
        // come up again at the next refresh.
        EXPECT_FALSE(v.vp.HasDefferedTransform()) << c.name;
    }
}

TEST(ViewTransform, MappingsAndTheirIntegerResults)
{
    View v(100, 80, 300, 400);
    auto overlay = flatPyramid(20, 20, 0);
    v.vp.Connect(overlay.get(), DPoint(7, 3), Overlay, 1, InsertAbove, nullptr);
    v.vp.SetImagePivotScale(DPoint(150, 200), DPoint(2, 2), false);
    const DPoint o = v.vp.ScrollOffset();
    // A point is scaled by 2 and then shifted by the scroll offset. For the overlay its plane
    // offset (7, 3) is added before scaling: (10 + 7) * 2 = 34 and (20 + 3) * 2 = 46.
    EXPECT_EQ(v.vp.Image2Viewport(DPoint(10, 20)), DPoint(20 - o.x, 40 - o.y));
    EXPECT_EQ(v.vp.Image2Viewport(DPoint(10, 20), overlay.get()), DPoint(34 - o.x, 46 - o.y));
    EXPECT_EQ(v.vp.Viewport2Image(DPoint(34 - o.x, 46 - o.y), overlay.get()), DPoint(10, 20));
    // The transform handed out as an object must agree with the direct point mapping, plane offset
    // included.
    const tAffineTransform<double> t = v.vp.Image2Viewport(overlay.get());
    EXPECT_EQ(t.map(DPoint(10, 20)), DPoint(34 - o.x, 46 - o.y));

    // A rectangle of zero width maps to one 1e-5 wide, never an empty one.
    const Detail::RectT<double> flat = v.vp.Image2Viewport(Detail::RectT<double>(10, 10, 10, 20));
    EXPECT_FALSE(flat.isEmpty());
    EXPECT_NEAR(flat.right - flat.left, 1e-5, 1e-9);

    // Conversions to int saturate to 2^30; with a non-finite edge the
    // rectangle is empty.
    v.vp.SetImagePivotScale(DPoint(0, 0), DPoint(1e-6, 1e-6), false);
    // At zoom 1e-6 a view coordinate of INT_MAX maps to about 2e15 image pixels, far outside int,
    // so both ends must stop at the limit with their sign kept.
    const Detail::PointT<int> far = v.vp.Viewport2Image(Detail::PointT<int>(INT_MAX, INT_MIN));
    EXPECT_EQ(far.x, 1 << 30);
    EXPECT_EQ(far.y, -(1 << 30));
    EXPECT_EQ(RoundViewRect(Detail::RectT<double>(0, 0, 1e300, 5)), IRect(0, 0, 1 << 30, 5));
    EXPECT_EQ(RoundViewRect(Detail::RectT<double>(-2.5, 2.5, kNaN, 5)), IRect());
    EXPECT_EQ(RoundViewRect(Detail::RectT<double>(-2.5, 2.5, 3.5, kInf)), IRect());
    // Halves round away from zero: -2.5 becomes -3, 2.5 becomes 3 and 3.5 becomes 4, while 4.49
    // goes down to 4.
    EXPECT_EQ(RoundViewRect(Detail::RectT<double>(-2.5, 2.5, 3.5, 4.49)), IRect(-3, 3, 4, 4));
    v.vp.Disconnect(overlay.get());
}

TEST(ViewTransform, ImageViewRectClipsToThePyramid)
{
    View v(100, 80, 300, 400);
    auto small = flatPyramid(20, 30, 0);
    v.vp.Connect(small.get(), DPoint(50, 60), Overlay, 1, InsertAbove, nullptr);
    v.vp.SetImagePivot(DPoint(100, 100), false); // offset (50, 60)
    EXPECT_EQ(v.vp.ImageViewRect(nullptr, false), (Detail::RectT<double>(50, 60, 150, 140)));
    // The view covers (50, 60) to (150, 140) of the base image. Less the plane offset (50, 60)
    // that is (0, 0) to (100, 80) in the small pyramid, and clipping leaves its own 20 x 30
    // pixels.
    EXPECT_EQ(v.vp.ImageViewRect(small.get(), false), (Detail::RectT<double>(0, 0, 100, 80)));
    EXPECT_EQ(v.vp.ImageViewRect(small.get(), true), (Detail::RectT<double>(0, 0, 20, 30)));
    // The same viewport seen through the Document::ImageView interface has to give the same
    // answers.
    const Document::ImageView& view = v.vp;
    EXPECT_EQ(view.ImageViewRect(nullptr, true), (Detail::RectT<double>(50, 60, 150, 140)));
    EXPECT_EQ(view.ImageZoom(), 1.0);
    v.vp.Disconnect(small.get());
}

TEST(ViewTransform, AntsBoundsUniteTheOutlinesOfVisibleAntsItemsWithinTheBaseImage)
{
    View v(100, 80, 300, 400);
    // At 0.2 the 300 x 400 image takes 60 x 80 pixels of the 100 x 80 view, so neither mask lies
    // off screen when the outlines are made.
    v.vp.SetImagePivotScale(DPoint(150, 200), DPoint(0.2, 0.2), false); // the whole image in view
    EXPECT_EQ(v.vp.AntsBounds(), (Detail::RectT<double>()));
    auto a = OmbriTest::maskPyramid(50, 50, IRect(10, 20, 45, 40));
    auto b = OmbriTest::maskPyramid(20, 20, IRect(0, 0, 5, 5));
    v.vp.Connect(a.get(), DPoint(280, 10), Ants, 1, InsertAbove, nullptr);
    v.vp.Connect(b.get(), DPoint(5, 100), Ants, 1, InsertAbove, nullptr);
    // The outlines are made in a dirty pass.
    auto pass = [&] {
        // Runs the pass by hand on the connected items, with the whole view as the rectangle,
        // because no widget is there to paint.
        for (const auto& item : v.vp.Items()) {
            Detail::tRegion<int> dirty;
            int requests = 0;
            item->AddDirtyBackgroundGPU(&v.vp, dirty, IRect(0, 0, 100, 80), false, requests);
        }
    };
    pass();
    // The bounds are in mask coordinates, without the plane offset. The cast relies on pyramids
    // connected as Ants being drawn by a SelectionDI.
    const Detail::RectT<double> la = static_cast<const SelectionDI*>(v.vp.ItemOf(a.get()))->LocalBounds();
    const Detail::RectT<double> lb = static_cast<const SelectionDI*>(v.vp.ItemOf(b.get()))->LocalBounds();
    ASSERT_FALSE(la.isEmpty());
    ASSERT_FALSE(lb.isEmpty());
    EXPECT_EQ(la.left, 10);
    EXPECT_EQ(la.top, 20);
    EXPECT_EQ(lb.left, 0);
    // Shifted by the offsets, united, clipped to the base image (300 x 400).
    EXPECT_EQ(v.vp.AntsBounds(), (Detail::RectT<double>(5, 30, 300, 100 + lb.bottom)));
    v.vp.SetVisible(a.get(), false, false);
    EXPECT_EQ(v.vp.AntsBounds(), (Detail::RectT<double>(5, 100, 5 + lb.right, 100 + lb.bottom)));
    v.vp.Disconnect(a.get());
    v.vp.Disconnect(b.get());
}

// Transform state 1 needs a shown widget.
class ViewSignals : public OmbriTest::ViewportGLTest {
protected:
    void SetUp() override
    {
        ViewportGLTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it has to be checked
        // before the widget and viewport are used.
        if (IsSkipped())
            return;
        QApplication::setActiveWindow(widget.get());
        // The slots write to counters of this fixture and have no receiver object to end the
        // connection, so they stay active for the life of the viewport.
        QObject::connect(vp.get(), &FastViewport::ViewportMoved, [this](const DPoint&) { ++moved; });
        QObject::connect(vp.get(), &FastViewport::ImageZoomed, [this](double) { ++zoomed; });
        QObject::connect(vp.get(), &FastViewport::ViewportSized, [this](const ISize&) { ++sized; });
        QObject::connect(vp.get(), &FastViewport::SetBaseImage, [this]() { ++based; });
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, and a test may have made just one pyramid,
        // hence both null checks. The pyramids leave the viewport before the base class tears the
        // fixture down.
        for (auto* p : {a.get(), b.get()})
            if (p && vp)
                vp->Disconnect(p);
        QApplication::setActiveWindow(nullptr);
        ViewportGLTest::TearDown();
    }
    // Whether a repaint was asked for since the last call.
    bool repainted()
    {
        const int n = vp->AnimationRequests();
        const bool r = n != requests;
        // Storing the count makes each call a checkpoint, so a call whose result is ignored
        // discards the requests made so far.
        requests = n;
        return r;
    }
    int moved = 0, zoomed = 0, sized = 0, based = 0, requests = 0;
    std::unique_ptr<DataPyramid> a, b;
};

TEST_F(ViewSignals, SignalsPerTransformState)
{
    vp->SetGeometry(IRect(0, 0, 120, 100)); // never showed an image: state 0
    EXPECT_EQ(sized, 0);
    vp->SetImagePivot(DPoint(10, 10), false);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(vp->TransformState(), 0);

    a = flatPyramid(400, 300, qRgb(1, 1, 1));
    vp->Connect(a.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    EXPECT_EQ(vp->TransformState(), 1);
    EXPECT_EQ(based, 1);
    repainted();
    moved = zoomed = 0;

    struct Step {
        const char* what;
        std::function<void()> run;
        int moved, zoomed, sized;
        bool repaint;
    };
    // The order matters: the second and third steps repeat the pivot of the first. With the test
    // flag true an unchanged pivot does nothing; with false it asks for a repaint but still sends
    // no move signal. A zoom reports itself as a zoom and not as a move as well.
    const Step steps[] = {
        {"pivot change", [&] { vp->SetImagePivot(DPoint(200, 150), true); }, 1, 0, 0, true},
        {"same pivot, tested", [&] { vp->SetImagePivot(DPoint(200, 150), true); }, 0, 0, 0, false},
        {"same pivot, untested", [&] { vp->SetImagePivot(DPoint(200, 150), false); }, 0, 0, 0, true},
        {"zoom", [&] { vp->SetImagePivotScale(DPoint(200, 150), DPoint(2, 2), false); }, 0, 1, 0, true},
        {"resize", [&] { vp->SetGeometry(IRect(0, 0, 100, 90)); }, 0, 0, 1, false},
    };
    for (const Step& s : steps) {
        // The plain names are the fixture's counters, and s.moved and its neighbours are the
        // counts expected. Resetting here keeps signals of one step out of the next.
        moved = zoomed = sized = 0;
        s.run();
        EXPECT_EQ(moved, s.moved) << s.what;
        EXPECT_EQ(zoomed, s.zoomed) << s.what;
        EXPECT_EQ(sized, s.sized) << s.what;
        EXPECT_EQ(repainted(), s.repaint) << s.what;
    }
}

TEST_F(ViewSignals, PivotFollowsABaseImageTwiceAsLargeUnlessDeferred)
{
    a = flatPyramid(400, 300, qRgb(1, 1, 1));
    b = flatPyramid(800, 600, qRgb(2, 2, 2));
    vp->Connect(a.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Connect(b.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->SetImagePivot(DPoint(200, 150), false);
    EXPECT_EQ(vp->ImagePivot(), DPoint(200, 150));
    vp->SetVisible(a.get(), false, true); // b becomes the base image
    EXPECT_EQ(vp->BaseImageSize(), ISize(800, 600));
    // The new base is 800 / 400 = 2 times as large, so the pivot (200, 150) doubles and the same
    // part of the picture stays in the middle.
    EXPECT_EQ(vp->ImagePivot(), DPoint(400, 300));

    vp->SetDefferedImagePivot(DPoint(300, 200));
    EXPECT_TRUE(vp->HasDefferedTransform());
    vp->SetVisible(a.get(), true, true); // back to a: the deferred pivot as it is
    EXPECT_EQ(vp->BaseImageSize(), ISize(400, 300));
    // Going back to the smaller image would halve a pivot that follows the base. The deferred one
    // is taken as coordinates of the new base, so it is not scaled to (150, 100), and applying it
    // uses it up.
    EXPECT_EQ(vp->ImagePivot(), DPoint(300, 200));
    EXPECT_FALSE(vp->HasDefferedTransform());
}

} // namespace

} // namespace ViewportTransformTestFile
