// The placement tool's modes, handles, decoration sets and the page preview
// it draws: item transforms, clip areas, frames, poster shares per axis, the
// background, page numbers, magnification filtering, and untrusted numbers.

#include <gtest/gtest.h>

#include <cmath>

#include "datastorage/core/DataChannel.h"
#include "dataview/Assistant.h"
#include "dataview/Navigator.h"
#include "document/TransformGeometry.h"
#include "gpu/ShapeImage.h"
#include "tests/print/PrintToolSupport.h"

namespace OmbriTest {
namespace PrintToolTestFile {

namespace {

using namespace Ombri;
using Tool = DataView::PrintPlacementTool;
using DSize = Detail::SizeT<double>;

// Drives a placement tool in an offscreen window and checks the decorations it leaves there
// against numbers worked out by hand from the print record. A test usually builds window, tool and
// image from a letter record, changes the record or the mode, then reads item transforms, clippers
// and shapes back. Inches on paper become preview pixels at 72 per inch, and the view turns those
// into viewport pixels; source rectangles and frame strips stay in image pixels. The helpers cast
// shapes by index without a check, so the shape order matters: background, image, then four frame
// strips. Loops that build repeatedly detach the tool before destroying it and the window.
class PrintTool : public PrintToolTest {
protected:
    int connectedHandles()
    {
        int n = 0;
        // Connection to the master viewport stands for visibility here: a handle that is not
        // connected is not drawn there.
        for (int i = 0; i < 8; ++i)
            n += master()->IsConnected(&tool->Handle(i)) ? 1 : 0;
        return n;
    }
    const GPU::cShapeArea* area(const GPU::Decoration& d, int index) const
    {
        // The cast is unchecked, so the index must name an area: 0 for the background or 2 to 5
        // for the frame strips in an item's decoration. An index past the end throws from at().
        return static_cast<const GPU::cShapeArea*>(d.Shapes().at(size_t(index)).get());
    }
    const GPU::cShapeImage* imageShape(const GPU::Decoration& d, int index) const
    {
        // Also unchecked: index 1 is the image in an item's decoration, and index 0 is the page
        // label in its overlay.
        return static_cast<const GPU::cShapeImage*>(d.Shapes().at(size_t(index)).get());
    }
    // The viewport point of image pixel (u, v) of item i, by its decoration.
    DPoint mapped(size_t i, double u, double v) const
    {
        // The transform runs from image pixels straight to viewport pixels, so a result can be
        // compared with Image2Viewport of the expected preview point.
        return MapPoint(tool->WindowSet().items[i]->decoration.Transform(), u, v);
    }
    bool finiteTransform(const GPU::Decoration& d) const
    {
        // One NaN or infinity among the nine elements is enough to fail.
        for (double m : d.Transform().m)
            if (!std::isfinite(m))
                return false;
        return true;
    }
};

TEST_F(PrintTool, CastByTheToolInterfaceName)
{
    build(letter(), 200, 100);
    EXPECT_STREQ(tool->metaObject()->className(), "Ombri::DataView::PrintPlacementTool");
    // The metacast returns an untyped pointer, so it has to equal the address of the AbstractTool
    // base, which need not be the address of the whole object. The name is matched as a string,
    // here without its namespace.
    EXPECT_EQ(tool->qt_metacast("AbstractTool"), static_cast<DataView::AbstractTool*>(tool.get()));
}

TEST_F(PrintTool, HandlesShownInPageModeOutsideFit)
{
    build(letter(), 200, 100);
    EXPECT_EQ(connectedHandles(), 8);
    tool->SetMode(tPrintParams::Fit);
    EXPECT_EQ(connectedHandles(), 0);
    tool->SetMode(tPrintParams::TopLeft);
    EXPECT_EQ(connectedHandles(), 8);
    tool->SetPrintMode(tPrintParams::Poster);
    EXPECT_EQ(connectedHandles(), 0);
    tool->SetPrintMode(tPrintParams::Page);
    EXPECT_EQ(connectedHandles(), 8);
    // Detaching the tool must take its handles off the viewport, or the viewport would go on
    // holding decorations of a tool no longer in use.
    window->SetTool(nullptr);
    EXPECT_EQ(connectedHandles(), 0);
    tPrintParams fit = letter();
    fit.placement = tPrintParams::Fit;
    // This record comes fresh from letter(), so the size in inches is set by hand: 200 x 100
    // pixels at 100 dpi are 2 x 1.
    fit.imageSize = DSize(2, 1);
    // The record changes while the tool is detached, so attaching it must itself decide that Fit
    // shows no handles.
    tool->SetParams(fit, true, true);
    window->SetTool(tool.get());
    EXPECT_EQ(connectedHandles(), 0);
}

TEST_F(PrintTool, HandlesAtTheGridCorners)
{
    build(letter(), 200, 100);
    // The image's left edge is at (8.5 - 2) / 2 = 3.25 inches, preview 234. The paper's centre,
    // 306, lies at viewport 200, which gives 234 - 306 + 200 = 128. Vertically, 360 - 396 + 150 =
    // 114. The order is top row, the two side handles, then bottom row.
    const double x[8] = {128, 200, 272, 128, 272, 128, 200, 272}, y[8] = {114, 114, 114, 150, 150, 186, 186, 186};
    for (int i = 0; i < 8; ++i) {
        // Elements 6 and 7 of the matrix are the translation, that is, where the handle sits in
        // the viewport.
        EXPECT_DOUBLE_EQ(tool->Handle(i).Transform().m[6], x[i]) << i;
        EXPECT_DOUBLE_EQ(tool->Handle(i).Transform().m[7], y[i]) << i;
    }
    const std::vector<DPoint>& snap = window->GetAssistant()->GetSnapPoints();
    ASSERT_EQ(snap.size(), 8u);
    // Snap points are in preview pixels, not viewport pixels, so they do not depend on the zoom:
    // 3.25 x 72 = 234 and 5 x 72 = 360. The last is the opposite corner, 2 x 1 inches further on:
    // 378 and 432.
    EXPECT_EQ(snap[0], DPoint(234, 360));
    EXPECT_EQ(snap[7], DPoint(378, 432));
}

TEST_F(PrintTool, ModeChangesRebuildOrNot)
{
    build(letter(), 200, 100);
    ASSERT_EQ(tool->WindowSet().items.size(), 1u);
    tPrintParams p = tool->Params();
    p.copies = 3;
    p.copiesHorizontal = 3;
    // Both flags off store the record without a redraw or a rebuild, so the set still has one item
    // while the record asks for three. That mismatch shows which later call rebuilds.
    tool->SetParams(p, false, false);
    // The same layout mode changes nothing at all.
    tool->SetPrintMode(tPrintParams::Page);
    EXPECT_EQ(tool->WindowSet().items.size(), 1u);
    // The same placement still rebuilds and redraws.
    tool->SetMode(tPrintParams::Center);
    EXPECT_EQ(tool->WindowSet().items.size(), 3u);
    // Three copies of 2 inches with no spacing or frame make a grid 6 inches wide.
    EXPECT_NEAR(tool->GridRect().width(), 6, 1e-12);
}

TEST_F(PrintTool, CopiesFourTwoFourReuseTheItems)
{
    build(letter(), 200, 100);
    tPrintParams p = tool->Params();
    p.copies = 4;
    p.copiesHorizontal = 2;
    p.copiesVertical = 2;
    tool->SetParams(p, true, true);
    ASSERT_EQ(tool->WindowSet().items.size(), 4u);
    // Raw pointers are kept to prove identity later; they stay valid only because the set keeps
    // its surplus items instead of deleting them.
    std::vector<const Tool::DecorationSetItem*> first;
    for (const auto& item : tool->WindowSet().items)
        first.push_back(item.get());
    p.copies = 2;
    tool->SetParams(p, true, true);
    // The set does not shrink from four to two: the last two items stay allocated, and only their
    // decoration and overlay leave the viewport.
    ASSERT_EQ(tool->WindowSet().items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const bool used = i < 2;
        EXPECT_EQ(master()->IsConnected(&first[i]->decoration), used) << i;
        EXPECT_EQ(master()->IsConnected(&first[i]->overlay), used) << i;
    }
    p.copies = 4;
    tool->SetParams(p, true, true);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tool->WindowSet().items[i].get(), first[i]) << i;
        EXPECT_TRUE(master()->IsConnected(&first[i]->decoration)) << i;
        // A reused item needs the set's shared page clipper again after it was disconnected,
        // otherwise its copy could be drawn outside the page area.
        EXPECT_EQ(first[i]->decoration.ClipperItem(), &tool->WindowSet().clipper) << i;
    }
}

TEST_F(PrintTool, DisconnectionLeavesNoSnapTargets)
{
    build(letter(), 200, 100);
    bool handled = false;
    // The events go straight to the tool. Point (200, 150) is the middle of the view and so of the
    // centred image, and Control held on press and release leaves the page area registered as a
    // snap layer.
    tool->OnMousePress(IPoint(200, 150), Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    tool->OnMouseRelease(IPoint(200, 150), Qt::NoButton, Qt::ControlModifier, Qt::LeftButton, handled, 0, nullptr);
    ASSERT_EQ(window->GetAssistant()->GetSnapLayers().size(), 1u);
    // The page area in preview pixels: margins of 0.5 inch give 36, and the far edges at 8 and
    // 10.5 inches give 576 and 756.
    EXPECT_EQ(window->GetAssistant()->GetSnapLayers()[0], DRect(36, 36, 576, 756));
    ASSERT_EQ(window->GetAssistant()->GetSnapPoints().size(), 8u);
    const GPU::Decoration& d = tool->WindowSet().items[0]->decoration;
    ASSERT_TRUE(master()->IsConnected(&d));
    window->SetTool(nullptr);
    EXPECT_TRUE(window->GetAssistant()->GetSnapLayers().empty());
    EXPECT_TRUE(window->GetAssistant()->GetSnapPoints().empty());
    EXPECT_FALSE(master()->IsConnected(&d));
    // The item outlives its detachment, so its link to the clipper must be cleared as well as its
    // connection.
    EXPECT_EQ(d.ClipperItem(), nullptr);
}

TEST_F(PrintTool, EmptyDataReleasesTheImage)
{
    build(letter(), 0, 0);
    image = flatPyramid(300, 200, 0xFF204080u);
    const DataStorage::DataChannel* red =
        image->level(0).channelReadOnly(Detail::RectT<int>(0, 0, 300, 200), DataStorage::Channel::Red);
    ASSERT_NE(red, nullptr);
    // The baseline is taken before the tool sees the image; later counts mean something only
    // relative to it.
    const int alone = red->tileAt(0)->refCount();
    tool->SetData(*image);
    // A higher count shows that the tool shares the tiles rather than copying the pixels.
    EXPECT_GT(red->tileAt(0)->refCount(), alone);
    const GPU::cShapeImage* shape = imageShape(tool->WindowSet().items[0]->decoration, 1);
    // The shape draws from the tool's own preview pyramid, not from the caller's object.
    EXPECT_EQ(shape->Source(), &tool->Preview());
    EXPECT_EQ(shape->SourceRect(), DRect(0, 0, 300, 200));
    tool->SetData(DataStorage::DataPyramid());
    // Empty data must bring the count back to the baseline; a reference left anywhere in the tool
    // would keep the image's memory alive.
    EXPECT_EQ(red->tileAt(0)->refCount(), alone);
    EXPECT_EQ(shape->SourceRect(), DRect());
    EXPECT_EQ(shape->External(), nullptr);
}

TEST_F(PrintTool, PageItemsWhereTheGridPutsThem)
{
    // Two copies of 2 x 1.5 inches side by side, 0.5 inch apart, framed by
    // 0.2 inch: the second image begins 2.9 inches right of the first.
    tPrintParams p = letter();
    p.copies = 2;
    p.copiesHorizontal = 2;
    p.spacing = 0.5;
    p.frameEnabled = true;
    p.frameWidth = 0.2;
    p.placement = tPrintParams::TopLeft;
    build(p, 200, 150, DPoint(100, 100), 1.0);
    tool->SetParams(tool->Params(), true, true);
    ASSERT_EQ(tool->WindowSet().items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Image pixel (u, v) at preview (tx + 0.72 u, ty + 0.72 v).
        const double tx = (0.5 + 0.2 + i * 2.9) * 72, ty = (0.5 + 0.2) * 72;
        for (const DPoint uv : {DPoint(0, 0), DPoint(200, 150)}) {
            const DPoint want = master()->Image2Viewport(DPoint(tx + 0.72 * uv.x, ty + 0.72 * uv.y));
            const DPoint got = mapped(i, uv.x, uv.y);
            EXPECT_NEAR(got.x, want.x, 1e-9) << i;
            EXPECT_NEAR(got.y, want.y, 1e-9) << i;
        }
        // The frame: 0.2 inch at 100 image pixels per inch, 20 pixels.
        const GPU::Decoration& d = tool->WindowSet().items[i]->decoration;
        // Top and bottom strips run the full framed width and own the corners, while left and
        // right span only the image's height, so no two strips overlap.
        const DRect strips[4] = {DRect(-20, -20, 220, 0), DRect(-20, 0, 0, 150), DRect(200, 0, 220, 150),
                                 DRect(-20, 150, 220, 170)};
        for (int k = 0; k < 4; ++k) {
            const GPU::cShapeArea* a = area(d, 2 + k);
            EXPECT_TRUE(a->visible) << k;
            EXPECT_EQ(DRect(a->left, a->top, a->right, a->bottom), strips[k]) << k;
            EXPECT_EQ(a->color, QColor(Qt::black)) << k;
        }
        EXPECT_FALSE(area(d, 0)->visible);
        EXPECT_EQ(d.ClipperItem(), &tool->WindowSet().clipper);
    }
    // The page-mode clip: the page area in viewport pixels.
    const DRect page = master()->Image2Viewport(DRect(36, 36, 576, 756));
    EXPECT_EQ(tool->WindowSet().clipper.AreaBounds(), page);
    // The grid is in inches and includes the frames: 2 x 2.4 + 0.5 = 5.3 wide and 1.5 + 0.4 = 1.9
    // high.
    EXPECT_EQ(tool->GridRect(), DRect(0.5, 0.5, 0.5 + 5.3, 0.5 + 1.9));
}

TEST_F(PrintTool, FrameStrips)
{
    struct Case {
        const char* name;
        bool enabled;
        double width;
        double scale;
        double dpi;
        double expected; // strip width in image pixels, 0 for none shown
    } cases[] = {
        {"no width", true, 0, 1, 100, 0},
        {"off", false, 0.2, 1, 100, 0},
        {"5 mm at half scale and 300 dpi", true, 0.1968503937007874, 0.5, 300, 118.11023622047244},
    };
    for (const Case& c : cases) {
        GPU::Decoration d;
        Tool::DecorationSetItem item;
        DataStorage::DataPyramid empty;
        item.Init(empty);
        tPrintParams p;
        p.frameEnabled = c.enabled;
        p.frameWidth = c.width;
        // The resolution passed is image pixels per printed inch, so scale divides it: 300 / 0.5 =
        // 600, and 0.19685 inch x 600 = 118.11 pixels.
        DataView::UpdateFrameForDecoration(item.decoration, p, DPoint(c.dpi / c.scale, c.dpi / c.scale),
                                           Detail::SizeT<int>(600, 400));
        const GPU::cShapeArea* top = static_cast<const GPU::cShapeArea*>(item.decoration.Shapes().at(2).get());
        EXPECT_EQ(top->visible, c.expected > 0) << c.name;
        if (c.expected > 0) {
            // The top strip ends at the image's edge, y = 0, so its negated top is the strip's
            // width.
            EXPECT_NEAR(-top->top, c.expected, 1e-9) << c.name;
            EXPECT_NEAR(top->right - 600, c.expected - 1 + 1, 1e-9) << c.name;
        }
    }
}

TEST_F(PrintTool, BackgroundOnlyInPosterMode)
{
    tPrintParams p = letter();
    p.backgroundColor = QColor(200, 0, 0);
    build(p, 200, 100);
    // This reference is used again after the mode and record change, which works because the first
    // item is reused and not replaced.
    const GPU::Decoration& d = tool->WindowSet().items[0]->decoration;
    EXPECT_FALSE(area(d, 0)->visible);
    tool->SetPrintMode(tPrintParams::Poster);
    EXPECT_TRUE(area(d, 0)->visible);
    EXPECT_EQ(area(d, 0)->color, QColor(200, 0, 0));
    EXPECT_EQ(DRect(area(d, 0)->left, area(d, 0)->top, area(d, 0)->right, area(d, 0)->bottom), DRect(0, 0, 200, 100));
    // White paints nothing.
    p.mode = tPrintParams::Poster;
    p.backgroundColor = QColor(Qt::white);
    // The local record was made before the build, so it takes the image size from the tool's
    // record.
    p.imageSize = tool->Params().imageSize;
    tool->SetParams(p, true, true);
    EXPECT_FALSE(area(d, 0)->visible);
}

// A 2 x 2 poster of a 1000 x 300 image at 300 x 150 dpi (3.33 x 2 inches at
// scale 1), top-left on letter pages.
TEST_F(PrintTool, PosterSharesUseEachAxisResolution)
{
    tPrintParams p = letter();
    p.mode = tPrintParams::Poster;
    p.posterHorizontal = 2;
    p.posterVertical = 2;
    p.placement = tPrintParams::TopLeft;
    p.scale = 6;
    build(p, 1000, 300, DPoint(300, 150), 0.25);
    tool->SetParams(tool->Params(), true, true);
    ASSERT_EQ(tool->WindowSet().items.size(), 4u);
    const double s = 6, w1 = 7.5, h1 = 10;
    // At scale 6 the image prints 20 x 12 inches, more than one 7.5 x 10 inch page each way, so
    // the four pages show different shares.
    const DSize size(s * 1000 / 300.0, s * 2);
    for (int i = 0; i < 4; ++i) {
        // Pages run row by row: item 1 is the top right sheet and item 2 the bottom left.
        const int col = i % 2, row = i / 2;
        // Plain: the page's share in inches, relative to the image, times
        // image pixels per printed inch of each axis.
        double l = col * w1, t = row * h1, r = l + w1, b = t + h1;
        l = std::max(l, 0.0);
        t = std::max(t, 0.0);
        r = std::min(r, size.width);
        b = std::min(b, size.height);
        const GPU::cShapeImage* shape = imageShape(tool->WindowSet().items[size_t(i)]->decoration, 1);
        if (r <= l || b <= t) {
            EXPECT_TRUE(shape->SourceRect().isEmpty()) << i;
            continue;
        }
        const int x0 = int(l * 300 / s), y0 = int(t * 150 / s), x1 = int(r * 300 / s), y1 = int(b * 150 / s);
        // The far edge is truncated and then extended by one pixel so that a partly covered pixel
        // is still drawn, but not past the image: 375 becomes 376, while 300 stays 300.
        const DRect want(x0, y0, std::min(x1 + 1, 1000), std::min(y1 + 1, 300));
        EXPECT_EQ(shape->SourceRect(), want) << i;
        // Each item's own clip: its page share on its sheet.
        EXPECT_EQ(tool->WindowSet().items[size_t(i)]->decoration.ClipperItem(),
                  &tool->WindowSet().items[size_t(i)]->clipper);
    }
    // 20 x 12 inches at scale 6: the first page shows 7.5 inches of 50 pixels
    // each across and 10 inches of 25 pixels each down.
    EXPECT_EQ(imageShape(tool->WindowSet().items[0]->decoration, 1)->SourceRect(), DRect(0, 0, 376, 251));
    EXPECT_EQ(imageShape(tool->WindowSet().items[2]->decoration, 1)->SourceRect(), DRect(0, 250, 376, 300));
}

TEST_F(PrintTool, PosterPassGrowsAShortSet)
{
    build(letter(), 200, 100);
    ASSERT_EQ(tool->WindowSet().items.size(), 1u);
    tPrintParams p = tool->Params();
    p.mode = tPrintParams::Poster;
    p.posterHorizontal = 3;
    // A redraw without the rebuild: the pass itself makes the missing pages.
    tool->SetParams(p, true, false);
    ASSERT_EQ(tool->WindowSet().items.size(), 3u);
    for (const auto& item : tool->WindowSet().items) {
        EXPECT_TRUE(master()->IsConnected(&item->decoration));
        EXPECT_EQ(item->decoration.ClipperItem(), &item->clipper);
    }
}

TEST_F(PrintTool, PageNumbersBelowOrAbove)
{
    tPrintParams p = letter();
    p.mode = tPrintParams::Poster;
    p.posterHorizontal = 2;
    p.posterVertical = 1;
    p.pageNumbers = true;
    p.cutLines = true;
    // The printable area reaches 0.1 inch beyond the page area on each side, so labels and cut
    // marks have some room outside the page margins.
    p.printableRect = Detail::RectT<int>(40, 40, 810, 1060);
    struct Case {
        const char* name;
        tPrintParams::moveMode placement;
        bool above;
    } cases[] = {
        {"half an inch below, a tenth above", tPrintParams::TopLeft, false},
        {"a tenth below, half an inch above", tPrintParams::BottomLeft, true},
    };
    for (const Case& c : cases) {
        p.placement = c.placement;
        // 10 x 1.5 inches: the framed image runs over both sheets.
        build(p, 1000, 150, DPoint(100, 100), 1.0);
        tool->SetParams(tool->Params(), true, true);
        // The image is 1.5 inches high: at the top it spans 0.5 to 2 inches, at the bottom 9 to
        // 10.5.
        const double top = c.above ? 10.5 - 1.5 : 0.5, bottom = top + 1.5;
        for (int page = 0; page < 2; ++page) {
            // The view over the label's corner of this sheet.
            const double sheetX = page * 8.5 * 72;
            window->SetImagePivotZoom(DPoint(sheetX + 108, (top + 0.75) * 72), 1.0, false);
            settle();
            const GPU::FastViewport* vp = master();
            const auto& item = *tool->WindowSet().items[size_t(page)];
            const GPU::cShapeImage* label = imageShape(item.overlay, 0);
            ASSERT_TRUE(label->visible) << c.name << " page " << page;
            const double right = page == 0 ? 8.0 : 10.5;
            const DPoint fa = vp->Image2Viewport(DPoint(sheetX + 0.5 * 72, top * 72));
            const DPoint fb = vp->Image2Viewport(DPoint(sheetX + right * 72, bottom * 72));
            // Right and bottom are the last pixels inside, hence the 1 taken off. With the image
            // at the top, its lower edge falls at viewport 204, F.bottom is 203 and the label
            // starts at 204.
            const DRect F(fa.x, fa.y, fb.x - 1, fb.y - 1);
            // A gap of 0.03 inch, 2.16 pixels at this zoom, which applies only when the label goes
            // above the image.
            const double q = 72 * 0.03;
            // 0.2 inch (14.4 pixels) unless the cut bounds leave less.
            const DPoint want = c.above ? DPoint(F.left - 1, F.top - 14 - q) : DPoint(F.left + 1, F.bottom + 1);
            // The shape's position has the opposite sign to the place where the label appears, so
            // it is negated before comparing.
            EXPECT_NEAR(-label->Position().x, want.x, 1e-9) << c.name << " page " << page;
            EXPECT_NEAR(-label->Position().y, want.y, 1e-9) << c.name << " page " << page;
            // The label as the geometry makes it, " (1; 1)" and " (2; 1)" at 14 pixels.
            QImage expected;
            const QString text = page == 0 ? QStringLiteral(" (1; 1)") : QStringLiteral(" (2; 1)");
            ASSERT_TRUE(ConstructPageNumberImage(expected, 14, text, DRect(), DPoint()));
            // Only the size is compared with a freshly made label, which is enough to show that
            // text and height agree.
            EXPECT_EQ(item.pageNumber.size.width, expected.width()) << c.name;
            EXPECT_EQ(item.pageNumber.size.height, expected.height()) << c.name;
            // Cut marks shown at half opacity.
            const auto* marks = item.overlay.Shapes().at(1).get();
            EXPECT_TRUE(marks->visible) << c.name;
            EXPECT_FLOAT_EQ(marks->opacity, 0.5f) << c.name;
        }
        // The order matters: the window lets go of the tool first, then the tool is destroyed,
        // then the window. The next pass builds all of them anew.
        window->SetTool(nullptr);
        tool.reset();
        window.reset();
    }
}

TEST_F(PrintTool, MagnificationFilteringUpToTwo)
{
    struct Case {
        double dpi;
        double zoom;
        bool filtered;
    } cases[] = {{72, 1, true}, {72, 1.99, true}, {72, 2, false}, {36, 1, false}, {100, 4, false}};
    for (const Case& c : cases) {
        build(letter(), 200, 100, DPoint(c.dpi, c.dpi), c.zoom);
        EXPECT_EQ(tool->WindowSet().items[0]->decoration.MagnificationFiltering(), c.filtered)
            << c.dpi << " dpi at " << c.zoom;
        window->SetTool(nullptr);
        tool.reset();
        window.reset();
    }
}

TEST_F(PrintTool, NavigatorSetFollows)
{
    build(letter(), 200, 100);
    DataView::Navigator nav;
    nav.resize(200, 200);
    nav.show();
    settle();
    window->SetNavigator(&nav);
    settle();
    ASSERT_EQ(tool->NavigatorSet().items.size(), 1u);
    const GPU::Decoration& d = tool->NavigatorSet().items[0]->decoration;
    EXPECT_TRUE(nav.Viewport()->IsConnected(&d));
    // The image's top left in preview pixels, as in the main view, but mapped by the navigator's
    // own viewport.
    const DPoint want = nav.Viewport()->Image2Viewport(DPoint(234, 360));
    const DPoint got = MapPoint(d.Transform(), 0, 0);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    window->SetNavigator(nullptr);
    EXPECT_FALSE(nav.Viewport()->IsConnected(&d));
}

TEST_F(PrintTool, UntrustedResolutions)
{
    build(letter(), 200, 100);
    // Each axis is judged alone: a bad value becomes 72 while the good one beside it is kept. NaN
    // needs care because every ordered comparison with it is false.
    for (const double v : {0.0, -72.0, double(NAN), double(INFINITY), 1e-9, 1e9}) {
        tool->SetImageDpi(DPoint(v, 300));
        EXPECT_EQ(tool->ImageDpi(), DPoint(72, 300)) << v;
        tool->SetPreviewDpi(DPoint(96, v));
        EXPECT_EQ(tool->PreviewDpi(), DPoint(96, 72)) << v;
    }
    // Both values lie just outside the range accepted for the preview, so both fall back to 72.
    tool->SetPreviewDpi(DPoint(29.9, 1000.1));
    EXPECT_EQ(tool->PreviewDpi(), DPoint(72, 72));
    // The image's range is wider than the preview's, and these two values are still accepted.
    tool->SetImageDpi(DPoint(1, 100000));
    EXPECT_EQ(tool->ImageDpi(), DPoint(1, 100000));
}

TEST_F(PrintTool, HostileRecords)
{
    struct Case {
        const char* name;
        void (*apply)(tPrintParams&);
        // False demands that the earlier transform stay untouched; true demands only that the
        // numbers stay finite.
        bool drawn;
    } cases[] = {
        {"resolution 0", [](tPrintParams& p) { p.resolution = 0; }, false},
        {"negative resolution", [](tPrintParams& p) { p.resolution = -100; }, false},
        {"empty page", [](tPrintParams& p) { p.pageRect = Detail::RectT<int>(50, 50, 50, 1050); }, false},
        {"inverted paper", [](tPrintParams& p) { p.paperRect = Detail::RectT<int>(0, 0, -850, 1100); }, false},
        {"free offset of 1e12 inches",
         [](tPrintParams& p) {
             p.placement = tPrintParams::Free;
             p.offset = DPoint(1e12, -1e12);
         },
         true},
        {"A0 at 1200 dpi",
         [](tPrintParams& p) {
             p.resolution = 1200;
             p.paperRect = p.pageRect = p.printableRect = Detail::RectT<int>(0, 0, 39733, 56167);
         },
         true},
        {"999 % of 262144 pixels at 1 dpi in a poster",
         [](tPrintParams& p) {
             p.mode = tPrintParams::Poster;
             p.posterHorizontal = p.posterVertical = 2;
             p.scale = 9.99;
             // 262144 inches at 9.99 is about 2.6 million printed inches, or some 189 million
             // preview pixels, with labels, cut marks and frames all computed from it.
             p.imageSize = DSize(262144, 262144);
             p.pageNumbers = p.cutLines = p.frameEnabled = true;
         },
         true},
        {"scale 0", [](tPrintParams& p) { p.scale = 0; }, true},
        {"Fit with no image size",
         [](tPrintParams& p) {
             p.placement = tPrintParams::Fit;
             p.imageSize = DSize(0, 0);
         },
         true},
    };
    for (const Case& c : cases) {
        // At 1 dpi the image is 200 x 100 inches, far larger than the paper, even before the
        // record is altered.
        build(letter(), 200, 100, DPoint(1, 1));
        tPrintParams p = tool->Params();
        c.apply(p);
        // Taken while a sound record is on show, so that a rejected one can be seen to leave the
        // drawing alone.
        const tAffineTransform<double> before = tool->WindowSet().items[0]->decoration.Transform();
        // The tool is detached while the record changes and then attached again, so the record
        // also passes through the connection path.
        window->SetTool(nullptr);
        tool->SetParams(p, true, true);
        window->SetTool(tool.get());
        for (const auto& item : tool->WindowSet().items) {
            EXPECT_TRUE(finiteTransform(item->decoration)) << c.name;
            EXPECT_TRUE(finiteTransform(item->overlay)) << c.name;
        }
        const tAffineTransform<double> after = tool->WindowSet().items[0]->decoration.Transform();
        bool same = true;
        for (int k = 0; k < 9; ++k)
            same = same && before.m[k] == after.m[k];
        EXPECT_EQ(!same || c.drawn, c.drawn) << c.name;
        if (!c.drawn)
            EXPECT_TRUE(same) << c.name;
        EXPECT_TRUE(std::isfinite(tool->GridRect().left) && std::isfinite(tool->GridRect().right)) << c.name;
        // Hit tests and a drag over whatever was drawn stay finite and quiet.
        for (const IPoint pt : {IPoint(200, 150), IPoint(0, 0), IPoint(399, 299)}) {
            tool->CheckMode(pt);
            press(pt);
            drag(IPoint(pt.x + 7, pt.y - 5));
            // Control goes down in the middle of the drag, so the change of modifier is handled
            // with the extreme numbers in place.
            keyPress(Qt::Key_Control, Qt::ControlModifier);
            release(IPoint(pt.x + 7, pt.y - 5));
        }
        for (const std::string& line : log)
            EXPECT_EQ(line.find("nan"), std::string::npos) << c.name << ": " << line;
        window->SetTool(nullptr);
        tool.reset();
        window.reset();
        // The log belongs to the fixture and outlasts the tool, so it is emptied to keep one
        // case's lines out of the next.
        log.clear();
    }
}

} // namespace

} // namespace PrintToolTestFile
} // namespace OmbriTest
