// What a viewport puts on screen (Xvfb, llvmpipe), read back after it has
// painted and compared with pixels computed here: pyramid images at 100 %
// and 50 %, the frame and margins of a small image, overlays, decoration
// lines and areas, and partial repaints limited to the dirty region.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/GLExtensions.h"
#include "gpu/OGLContext.h"
#include "gpu/GPUWidget.h"
#include "gpu/VirtualImage.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ViewportPaintTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Ombri::DataStorage::DataPyramid;
using OmbriTest::flatPyramid;
using OmbriTest::levelPixels;
using OmbriTest::rgbPyramid;
using OmbriTest::rgbNear;

namespace {

// Red changes by 7 and blue by 13 from one column to the next, modulo 256, so a picture that is
// off by a single pixel does not match.
QRgb pattern(int x, int y)
{
    return qRgb((x * 7 + y * 3) & 255, (x ^ y) & 255, (x * 13 + y * 29) & 255);
}

// Owns the pyramids and the decoration that a test connects, while the viewport is handed plain
// pointers to them. A test sets only those it needs; the rest stay null.
class ViewportPaint : public OmbriTest::ViewportGLTest {
protected:
    // Runs before the members are destroyed, so the viewport drops its pointers while the objects
    // still exist. GoogleTest also calls TearDown after a SetUp that failed or skipped, hence the
    // check of vp.
    void TearDown() override
    {
        if (vp) {
            for (DataPyramid* p : {base.get(), other.get()})
                if (p)
                    vp->Disconnect(p);
            if (deco)
                vp->Disconnect(deco.get());
        }
        ViewportGLTest::TearDown();
    }
    // Counts the pixels of the frame that differ from the expected picture.
    int mismatches(const std::function<QRgb(int, int)>& want, int tolerance = 0) const
    {
        // Alpha is forced to 255 on both sides, so only the colours are compared. The whole view
        // is scanned, which also catches drawing in places where none is expected.
        int bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!rgbNear(pixel(x, y) | 0xFF000000u, want(x, y) | 0xFF000000u, tolerance))
                    ++bad;
        return bad;
    }
    std::unique_ptr<DataPyramid> base, other;
    std::unique_ptr<Decoration> deco;
};

TEST_F(ViewportPaint, PyramidAt100PercentShowsLevel0Exactly)
{
    base = rgbPyramid(300, 200, pattern);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    // The centre (150, 100) lands in the middle of the 160 x 120 view, so the offset is (150 - 80,
    // 100 - 60).
    vp->Reset(); // pivot at the centre: offset (70, 40)
    ASSERT_EQ(vp->ScrollOffset(), DPoint(70, 40));
    ASSERT_TRUE(paintFrame());
    const std::vector<QRgb> level0 = levelPixels(*base, 0);
    // Screen pixel (x, y) shows image pixel (x + 70, y + 40); 300 is the row length of level 0.
    EXPECT_EQ(mismatches([&](int x, int y) { return level0[size_t(y + 40) * 300 + size_t(x + 70)]; }), 0);
    const auto* item = static_cast<const VirtualImage*>(vp->ItemOf(base.get()));
    EXPECT_EQ(item->CoveredRect(), IRect(0, 0, w, h));
}

TEST_F(ViewportPaint, PyramidAt50PercentShowsLevel1)
{
    base = rgbPyramid(400, 300, pattern);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->SetImagePivotScale(DPoint(200, 150), DPoint(0.5, 0.5), false);
    // At 50 % the pivot (200, 150) lies at (100, 75), and taking off half the view gives (20, 15).
    ASSERT_EQ(vp->ScrollOffset(), DPoint(20, 15));
    ASSERT_TRUE(paintFrame());
    const std::vector<QRgb> level1 = levelPixels(*base, 1);
    // Level 1 is 200 pixels wide and is drawn one to one at this zoom, so the match has to be
    // exact, without any tolerance.
    EXPECT_EQ(mismatches([&](int x, int y) { return level1[size_t(y + 15) * 200 + size_t(x + 20)]; }), 0);
}

TEST_F(ViewportPaint, LevelForTheZoom)
{
    base = rgbPyramid(400, 300, pattern); // levels 0 to 3
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    struct Case {
        double zoom;
        int level;
        double residual;
    };
    // The residual is the zoom times 2 to the power of the level: 0.3 * 2 = 0.6. Level 2 would
    // have to be enlarged for 0.3, so level 1 is used. At 0.05 the last level, 3, is as far as it
    // goes, leaving 0.05 * 8 = 0.4.
    const Case cases[] = {{1, 0, 1}, {2, 0, 2}, {0.5, 1, 1}, {0.3, 1, 0.6}, {0.125, 3, 1}, {0.05, 3, 0.4}};
    for (const Case& c : cases) {
        vp->SetImagePivotScale(DPoint(200, 150), DPoint(c.zoom, c.zoom), false);
        ASSERT_TRUE(paintFrame()) << c.zoom;
        auto* item = static_cast<VirtualImage*>(vp->ItemOf(base.get()));
        EXPECT_EQ(item->Grid().Level(), c.level) << c.zoom;
        EXPECT_NEAR(item->ResidualScale(), c.residual, 1e-9) << c.zoom;
    }
}

TEST_F(ViewportPaint, ItemsThatDrawNothing)
{
    base = rgbPyramid(400, 300, pattern);
    other = flatPyramid(50, 40, qRgb(1, 2, 3));
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Connect(other.get(), DPoint(10, 10), Overlay, 1, InsertAbove, nullptr);
    auto* overlay = static_cast<VirtualImage*>(vp->ItemOf(other.get()));
    struct Case {
        const char* name;
        std::function<void()> set;
        bool drawn;
    };
    // The cases run in order on one viewport, each changing the state left by the one before. The
    // last gives the offset (220, 140), which puts the overlay, at (10, 10) to (60, 50) in the
    // image, beyond the top left corner.
    const Case cases[] = {
        {"shown", [] {}, true},
        {"hidden", [&] { vp->SetVisible(other.get(), false, true); }, false},
        {"shown again", [&] { vp->SetVisible(other.get(), true, true); }, true},
        {"scrolled out of the view", [&] { vp->SetImagePivot(DPoint(300, 200), false); }, false},
    };
    for (const Case& c : cases) {
        c.set();
        ASSERT_TRUE(paintFrame()) << c.name;
        // The draw list, the covered rectangle and CanPaintGPU have to agree on whether the
        // overlay is drawn.
        bool listed = false;
        for (const auto& e : vp->ImageDrawList())
            listed = listed || e.item == overlay;
        EXPECT_EQ(listed, c.drawn) << c.name;
        EXPECT_EQ(!overlay->CoveredRect().isEmpty(), c.drawn) << c.name;
        // With the whole view as the region, the answer depends on the item and not on what is
        // dirty.
        Detail::tRegion<int> all;
        all.add(IRect(0, 0, w, h));
        EXPECT_EQ(overlay->CanPaintGPU(all), c.drawn) << c.name;
    }
    // An effect value beyond the table draws nothing.
    ASSERT_TRUE(widget->MakeCurrentGPU());
    // Magenta marks the buffer, so anything drawn over the pixel read below would show.
    glClearColor(1.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    Detail::tRegion<int> all;
    all.add(IRect(0, 0, w, h));
    DrawGridNodes(vp.get(), overlay->Grid(), 10, 1.0f, all);
    glFinish();
    unsigned px = 0;
    glReadPixels(5, 5, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &px);
    widget->DoneCurrentGPU();
    // GL_BGRA with the reversed 8-8-8-8 type reads a pixel as 0xAARRGGBB, so untouched magenta is
    // 0xFFFF00FF.
    EXPECT_EQ(px, 0xFFFF00FFu);
}

TEST_F(ViewportPaint, CleanupOfVideoMemoryOnlyReleasesNothing)
{
    base = rgbPyramid(400, 300, pattern);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    // The pointer is used across both cleanups: they give up the item's GPU resources, not the
    // item.
    const DrawItemWO* item = vp->ItemOf(base.get());
    ASSERT_TRUE(item->IsResourcesGPU());
    ASSERT_TRUE(vp->TransparencyTexture().HasGLTexture());
    ASSERT_TRUE(widget->MakeCurrentGPU());
    // The context has to be current for this, since textures can only be deleted in a current
    // context. With true the textures stay; with false they go.
    vp->OnCleanupGPU(true);
    EXPECT_TRUE(item->IsResourcesGPU());
    EXPECT_TRUE(vp->TransparencyTexture().HasGLTexture());
    vp->OnCleanupGPU(false);
    EXPECT_FALSE(item->IsResourcesGPU());
    EXPECT_FALSE(vp->TransparencyTexture().HasGLTexture());
    widget->DoneCurrentGPU();
    ASSERT_TRUE(paintFrame()); // everything is rebuilt
    EXPECT_TRUE(item->IsResourcesGPU());
    EXPECT_TRUE(vp->TransparencyTexture().HasGLTexture());
}

TEST_F(ViewportPaint, SmallImageGetsABlackFrameAndClearedMargins)
{
    base = rgbPyramid(40, 30, pattern);
    vp->SetBgrColor(QColor(136, 136, 136));
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Reset();
    // A decoration in the margin, outside the image rectangle, is painted too.
    deco.reset(new Decoration());
    deco->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    deco->SetLineColor(QColor(0, 255, 0));
    // The far corner is inclusive: 5 to 14 fills ten columns and ten rows, matching the tests for
    // x < 15 and y < 15 below.
    deco->DrawArea(5, 5, 14, 14, true, true, 1);
    deco->EndConstruct();
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    // The image is centred in the 160 x 120 view: (160 - 40) / 2 = 60 and (120 - 30) / 2 = 45.
    EXPECT_EQ(vp->ImageRect(), IRect(60, 45, 100, 75));
    EXPECT_TRUE(vp->ImageSmaller());
    const std::vector<QRgb> level0 = levelPixels(*base, 0);
    const QRgb grey = qRgb(136, 136, 136), black = qRgb(0, 0, 0);
    const int bad = mismatches([&](int x, int y) {
        if (x >= 60 && x < 100 && y >= 45 && y < 75)
            return level0[size_t(y - 45) * 40 + size_t(x - 60)];
        if (x >= 5 && x < 15 && y >= 5 && y < 15)
            return qRgb(0, 255, 0);
        // The frame lies one pixel outside the image rectangle, on columns 59 and 100 and rows 44
        // and 75. Both conditions include the corners, so the outline is closed.
        const bool frameColumn = (x == 59 || x == 100) && y >= 44 && y <= 75;
        const bool frameRow = (y == 44 || y == 75) && x >= 59 && x <= 100;
        return frameColumn || frameRow ? black : grey;
    });
    EXPECT_EQ(bad, 0);

    // The margins are cleared in every paint, the image area only when
    // everything is repainted.
    ASSERT_TRUE(widget->MakeCurrentGPU());
    int paints = 0, present = 0;
    // Only OnTestPaintGPU is called, not OnPaintGPU: the two flags checked below are decided
    // there, before anything is drawn.
    vp->Repaint(1);
    vp->OnTestPaintGPU(false, &paints, &present);
    widget->DoneCurrentGPU();
    EXPECT_TRUE(vp->ClearBackground());
    EXPECT_FALSE(vp->FullClear());
}

TEST_F(ViewportPaint, OverlayAtHalfOpacity)
{
    const QRgb a = qRgb(200, 40, 40), b = qRgb(0, 100, 220);
    base = flatPyramid(400, 300, a);
    other = flatPyramid(50, 40, b);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Connect(other.get(), DPoint(10, 20), Overlay, 0.5f, InsertAbove, nullptr);
    vp->SetImagePivot(DPoint(0, 0), false); // offset (0, 0)
    ASSERT_TRUE(paintFrame());
    // Half of each colour: red 100, green 70, blue 130. The comparison allows a difference of 1
    // because blending may round either way.
    const QRgb mix = qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
    // With the offset at (0, 0) the 50 x 40 overlay placed at (10, 20) covers columns 10 to 59 and
    // rows 20 to 59.
    EXPECT_EQ(mismatches([&](int x, int y) { return x >= 10 && x < 60 && y >= 20 && y < 60 ? mix : a; }, 1), 0);
}

TEST_F(ViewportPaint, StippledLineAndFilledArea)
{
    deco.reset(new Decoration());
    deco->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    deco->SetLineColor(QColor(255, 0, 0));
    deco->SetLineStyle(DashLine);
    deco->DrawLine(10, 20, 150, 20, true, 1);
    deco->SetLineColor(QColor(0, 255, 0));
    deco->DrawArea(20, 40, 59, 79, true, true, 2);
    deco->EndConstruct();
    vp->SetBgrColor(QColor(0, 0, 80));
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(paintFrame());
    const QRgb bg = qRgb(0, 0, 80), red = qRgb(255, 0, 0), green = qRgb(0, 255, 0);
    // The filled area covers columns 20 to 59 and rows 40 to 79.
    int bad = 0;
    // Ten pixels around the area are scanned as well, to catch an edge that is one column or row
    // too far out.
    for (int y = 30; y < 90; ++y)
        for (int x = 10; x < 70; ++x) {
            const bool in = x >= 20 && x < 60 && y >= 40 && y < 80;
            bad += rgbNear(pixel(x, y) | 0xFF000000u, in ? green : bg, 0) ? 0 : 1;
        }
    EXPECT_EQ(bad, 0);
    // The dashed line: runs of two pixels on and two off along its row.
    int row = -1;
    // The row on which the line is rasterized is not taken for granted: the first row near 20 with
    // a red pixel is used for the checks that follow.
    for (int y = 18; y <= 22 && row < 0; ++y)
        for (int x = 10; x < 150; ++x)
            if (pixel(x, y) == (red | 0xFF000000u)) {
                row = y;
                break;
            }
    ASSERT_GE(row, 0) << "no line drawn";
    int on = 0, mismatch = 0;
    // Starts and stops short of the line's ends at 10 and 150, so the look ahead to x + 4, at most
    // 143, stays on the line.
    for (int x = 12; x < 140; ++x) {
        const bool lit = pixel(x, row) == (red | 0xFF000000u);
        EXPECT_TRUE(lit || pixel(x, row) == (bg | 0xFF000000u)) << x;
        on += lit ? 1 : 0;
        // Two on and two off repeat every four pixels, so a pixel and the one four further along
        // must be alike. Together with the count of 64 this fixes the pattern, whatever its phase.
        mismatch += lit != (pixel(x + 4, row) == (red | 0xFF000000u)) ? 1 : 0;
        if (lit && pixel(x + 1, row) == (red | 0xFF000000u))
            EXPECT_NE(pixel(x + 2, row), red | 0xFF000000u) << "runs of two at " << x;
    }
    EXPECT_EQ(on, 64); // half of 128 pixels
    EXPECT_EQ(mismatch, 0);
    // Column 80 lies to the right of the filled area, so red there could only come from the line.
    // The rows directly above and below it are left out.
    for (int y = 0; y < h; ++y)
        if (y < row - 1 || y > row + 1)
            EXPECT_NE(pixel(80, y), red | 0xFF000000u) << "one-pixel line, row " << y;
}

TEST_F(ViewportPaint, PartialRepaintIsLimitedToTheDirtyRegion)
{
    base = rgbPyramid(400, 300, pattern);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->SetImagePivot(DPoint(0, 0), false);
    deco.reset(new Decoration());
    deco->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    deco->SetLineColor(QColor(255, 255, 255));
    deco->DrawArea(0, 0, 9, 9, true, true, 1);
    deco->EndConstruct();
    deco->SetTransform(DAffineTransform());
    vp->Connect(deco.get(), InsertAbove, nullptr);
    ASSERT_TRUE(widget->MakeCurrentGPU());
    int paints = 0, present = 0;
    // A complete paint comes first so that the square has a shown place, which the partial repaint
    // must later restore.
    vp->OnTestPaintGPU(true, &paints, &present);
    vp->OnPaintGPU();
    // Paint the buffer a marker colour, move the square, repaint partially.
    glClearColor(1.f, 0.f, 1.f, 1.f);
    // glClear obeys the scissor rectangle; a scissor left on by the paint would keep the marker
    // from reaching the whole buffer.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    widget->DoneCurrentGPU();
    DAffineTransform t;
    // Moves the square by (100, 60), so its pixels 0 to 9 end up at columns 100 to 109 and rows 60
    // to 69.
    t.m[6] = 100;
    t.m[7] = 60;
    deco->SetTransform(t);
    ASSERT_TRUE(partialFrame());
    EXPECT_FALSE(vp->FullClear());
    const std::vector<QRgb> level0 = levelPixels(*base, 0);
    const QRgb marker = qRgb(255, 0, 255), white = qRgb(255, 255, 255);
    // Dirty: the bounds of the old square's claim (-8, -8, 16, 16) and the
    // new one's (96, 56, 112, 72), within the view. The image's node is
    // 128 pixels wide: only the mask stops it at the dirty region.
    EXPECT_EQ(vp->ImageRect(), IRect(0, 0, w, h));
    // One rectangle around both claims is repainted, so the image also appears between them, at
    // (50, 40) for example. At (5, 5) it must have replaced the old white square, and from column
    // 112 or row 72 on the marker must be untouched.
    const int bad = mismatches([&](int x, int y) {
        if (x >= 100 && x < 110 && y >= 60 && y < 70)
            return white;
        return x < 112 && y < 72 ? level0[size_t(y) * 400 + size_t(x)] : marker;
    });
    EXPECT_EQ(bad, 0);
}

// A green area over the whole view, clipped by the rectangle (40, 30) to
// (80, 60): drawn only inside it, or only outside it.
std::unique_ptr<Decoration> greenView(int w, int h)
{
    // DrawArea includes its far corner, hence w - 1 and h - 1. The clip is left to the caller,
    // which sets it on the returned decoration.
    std::unique_ptr<Decoration> d(new Decoration());
    d->BeginConstruct(Overlay, 1, true, Decoration::Priority0);
    d->SetLineColor(QColor(0, 255, 0));
    d->DrawArea(0, 0, w - 1, h - 1, true, true, 1);
    d->EndConstruct();
    return d;
}

TEST_F(ViewportPaint, ClipAreasInsideAndOutside)
{
    // Clip areas are applied through the depth buffer, so without one there is nothing to compare
    // here.
    if (widget->Context()->Mode().depthBits <= 0)
        GTEST_SKIP() << "the context has no depth buffer";
    const QRgb bg = qRgb(0, 0, 80), green = qRgb(0, 255, 0);
    vp->SetBgrColor(QColor(0, 0, 80));
    deco = greenView(w, h);
    vp->Connect(deco.get(), InsertAbove, nullptr);
    for (bool inside : {true, false}) {
        ClipperItem clip;
        clip.BeginConstruct(inside);
        // The inclusive corner (79, 59) makes the clip end before column 80 and row 60, as in the
        // expected picture.
        clip.SetArea(40, 30, 79, 59);
        clip.EndConstruct();
        deco->SetClipperItem(&clip);
        ASSERT_TRUE(paintFrame());
        ASSERT_EQ(vp->DecorationDrawList().size(), 1u);
        EXPECT_EQ(vp->DecorationDrawList()[0].clipper, &clip);
        EXPECT_EQ(mismatches([&](int x, int y) {
                      const bool in = x >= 40 && x < 80 && y >= 30 && y < 60;
                      // Green is expected where being in the rectangle agrees with the mode:
                      // within it for true, around it for false.
                      return in == inside ? green : bg;
                  }),
                  0)
            << (inside ? "inside" : "outside");
        // The clip lives only for one turn of the loop, so the decoration must let go of it before
        // it is destroyed.
        deco->SetClipperItem(nullptr);
    }
    // A clip that covers nothing of what the decoration claims: it is not
    // painted and adds nothing to the dirty region.
    ClipperItem away;
    away.BeginConstruct(true);
    // (400, 400) is far beyond the 160 x 120 view, so the clip and the decoration have no pixel in
    // common.
    away.SetArea(400, 400, 500, 500);
    away.EndConstruct();
    deco->SetClipperItem(&away);
    ASSERT_TRUE(paintFrame()); // the full repaint after a shown frame
    EXPECT_TRUE(vp->DecorationDrawList().empty());
    deco->SetClipperItem(nullptr);
}

// Sets up its own widget instead of using the fixture because the depth bits have to be requested
// before the window is shown and gets its context.
TEST(ViewportNoDepth, ClipAreasAreIgnoredWithoutDepthBits)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "OpenGL tests need an X server (xvfb-run, QT_QPA_PLATFORM=xcb)";
    GPUWidget gw;
    gw.RequestedMode().depthBits = 0;
    gw.resize(100, 80);
    if (!OmbriTest::showAndExpose(gw) || !gw.IsValidGPU())
        GTEST_SKIP() << "no usable OpenGL context";
    // A requested depth size is a minimum, so a driver may still provide a depth buffer, and then
    // clipping would take effect.
    if (gw.Context()->Mode().depthBits != 0)
        GTEST_SKIP() << "the driver gave a depth buffer although none was asked for";
    FastViewport vp;
    vp.SetGPUWidget(&gw);
    vp.SetGeometry(IRect(0, 0, 100, 80));
    vp.show();
    std::unique_ptr<Decoration> d = greenView(100, 80);
    ClipperItem clip;
    clip.BeginConstruct(true);
    clip.SetArea(40, 30, 79, 59);
    clip.EndConstruct();
    d->SetClipperItem(&clip);
    vp.Connect(d.get(), InsertAbove, nullptr);
    std::vector<unsigned> pixels(100 * 80);
    // Reads the pixels from within the paint, because the content of the back buffer is undefined
    // once it has been swapped.
    QMetaObject::Connection c = QObject::connect(&gw, &GPUWidget::PaintGPU, [&] {
        glFinish();
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 100, 80, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    });
    gw.UpdateGPU();
    QObject::disconnect(c);
    // Drawn unclipped: green everywhere, also outside the clip area.
    for (const auto& p : {std::make_pair(5, 5), {60, 40}, {95, 75}})
        EXPECT_TRUE(rgbNear(pixels[size_t(79 - p.second) * 100 + size_t(p.first)], qRgb(0, 255, 0), 0))
            << p.first << "," << p.second;
    // The clip and the decoration are declared after the viewport and so are destroyed before it;
    // both links have to be cut here.
    d->SetClipperItem(nullptr);
    vp.Disconnect(d.get());
}

TEST_F(ViewportPaint, AntsOfAMaskMoveBetweenAnimationTimes)
{
    QApplication::setActiveWindow(widget.get());
    base = flatPyramid(w, h, qRgb(90, 90, 90));
    other = OmbriTest::maskPyramid(w, h, IRect(40, 30, 120, 90));
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Connect(other.get(), DPoint(0, 0), Ants, 1, InsertAbove, nullptr);
    // Collects 60 columns of rows 28 to 31, 240 pixels around the mask's top edge at row 30, and
    // counts those that are not the grey of the image. The colours show the pattern, the count
    // shows the outline.
    auto edgeRow = [&](std::vector<QRgb>& row, int& onOutline) {
        onOutline = 0;
        row.clear();
        // The rows around the top edge of the square.
        for (int y = 28; y <= 31; ++y)
            for (int x = 50; x < 110; ++x) {
                const QRgb p = pixel(x, y) | 0xFF000000u;
                row.push_back(p);
                onOutline += p != (qRgb(90, 90, 90) | 0xFF000000u) ? 1 : 0;
            }
    };
    ASSERT_TRUE(paintFrame());
    const unsigned long long t0 = vp->AnimationTicks();
    std::vector<QRgb> first, second;
    int lit0 = 0, lit1 = 0;
    edgeRow(first, lit0);
    EXPECT_GT(lit0, 50) << "the outline is drawn";
    EXPECT_EQ(pixel(80, 60) | 0xFF000000u, qRgb(90, 90, 90) | 0xFF000000u) << "inside the mask: the image";
    // Let the animation timer advance the time. One tick moves the pattern by
    // a fraction of a pixel, so frames are painted as the ticks come until the
    // pattern has moved; a whole period (10 s of ticks) is never reached in the
    // few seconds allowed, so a still pattern cannot pass for a moved one.
    QElapsedTimer timer;
    timer.start();
    bool moved = false;
    while (!moved && timer.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without a new tick the pattern cannot have moved, so no frame is painted.
        if (vp->AnimationTicks() == t0)
            continue;
        ASSERT_TRUE(paintFrame());
        edgeRow(second, lit1);
        // Dashes may change colour as they travel, but the pixels the outline covers must not
        // change in number.
        EXPECT_EQ(lit1, lit0) << "the same outline";
        moved = first != second;
    }
    // Separates the two ways to fail: here the timer never ticked, below it ticked but the pattern
    // stood still.
    ASSERT_GT(vp->AnimationTicks(), t0);
    EXPECT_TRUE(moved) << "the pattern moved";
    QApplication::setActiveWindow(nullptr);
}

TEST_F(ViewportPaint, RealWindowShowsThe100PercentPicture)
{
    base = rgbPyramid(300, 200, pattern);
    vp->Connect(base.get(), DPoint(0, 0), MainPlane, 1, InsertAbove, nullptr);
    vp->Reset();
    ASSERT_TRUE(paintFrame()); // painted and shown (swapped)
    QCoreApplication::processEvents();
    // The window handle can be null, in which case the primary screen is used.
    QScreen* screen = widget->windowHandle() ? widget->windowHandle()->screen() : QGuiApplication::primaryScreen();
    // The picture is taken from the screen, not from the GL buffer, so it also covers the swap
    // that the other tests do not look at.
    const QImage grab = screen->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // The loop below reads w x h pixels from the grab, so a different size has to end the test
    // here.
    ASSERT_EQ(grab.size(), QSize(w, h));
    const std::vector<QRgb> level0 = levelPixels(*base, 0);
    int bad = 0;
    // Same view as in the 100 % test above, with offset (70, 40), so the grab is compared with the
    // same part of level 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bad += (grab.pixel(x, y) | 0xFF000000u) == (level0[size_t(y + 40) * 300 + size_t(x + 70)] | 0xFF000000u)
                       ? 0
                       : 1;
    EXPECT_EQ(bad, 0);
}

} // namespace

} // namespace ViewportPaintTestFile
