// The shapes layer's raster cache: plane sizes, stroke margins, chunks, the
// gradient fill with its stroke, translation, and targets beyond the limits.

#include <gtest/gtest.h>

#include <QImage>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/ShapesLayer.h"
#include "tests/document/ShapeOutlines.h"
#include "tests/common/LogCapture.h"

namespace ShapesLayerTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::PixelPlane;
using E = Shape_Elements::Element;
using OmbriTest::ShapeOutlines::rect;
using Region = Ombri::Detail::tRegion<int>;

namespace {

// One winding-filled shape list. Marking the bounds box dirty moves the list's generation off 0,
// so the path caches see it as a changed shape, the same as after an edit.
SharedPtr<Shape_Elements> list(const std::vector<E>& e)
{
    SharedPtr<Shape_Elements> l(new Shape_Elements);
    l.data()->SetElements(e);
    l.data()->SetWindingFill(true);
    l.data()->SetDirtyBoundsBox(true);
    return l;
}

// Each inner vector becomes one shape list of the layer. The plane starts at 0 by 0, so any size a
// test sees afterwards was chosen by UpdateRasterPlane. The properties stay at their defaults
// unless the test sets them before rendering.
ShapesLayer::DataHolderPtr holderWith(const std::vector<std::vector<E>>& shapes)
{
    ShapesLayer::DataHolderPtr h(new ShapesLayer::sDataHolder);
    h.data()->plane = PixelPlane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true),
                                 DataStorage::ctUInt8, SizeT<int>(0, 0));
    for (const auto& s : shapes)
        h.data()->shapes.data()->rwShapes().push_back(list(s));
    return h;
}

// Copies a whole channel with a row stride equal to the plane's width, so sample (x, y) is at y *
// width + x. A channel the plane does not have comes back as zeros, which means that an expected 0
// alone does not prove that the channel exists.
std::vector<unsigned char> channel(const PixelPlane& p, Channel c)
{
    std::vector<unsigned char> v(size_t(p.size.width) * p.size.height);
    const DataStorage::DataChannel* ch = p.channelReadOnly(c);
    if (ch)
        DataStorage::getData(*ch, ch->rect(), v.data(), unsigned(p.size.width));
    return v;
}

// Copies the whole channel for one sample, which is fine for a few probes; loops should call
// channel() once instead. There is no range check: an x at or past the width reads from the next
// row.
unsigned char at(const PixelPlane& p, Channel c, int x, int y)
{
    return channel(p, c)[size_t(y) * p.size.width + x];
}

// The bounding box of the non-zero Alpha samples.
RectT<int> alphaBox(const PixelPlane& p)
{
    const auto a = channel(p, Channel::Alpha);
    RectT<int> box;
    for (int y = 0; y < p.size.height; ++y)
        for (int x = 0; x < p.size.width; ++x)
            if (a[size_t(y) * p.size.width + x]) {
                // Half-open pixel box: if the last painted pixel is (99, 49), the result ends at
                // right 100 and bottom 50, the same form as the rectangles passed to rect().
                RectT<int> px(x, y, x + 1, y + 1);
                // The first painted pixel replaces the empty box instead of being united with it,
                // so the origin is not drawn into the result.
                box = box.isEmpty() ? px : box.united(px);
            }
    return box;
}

// Document size handed to every render. It does not limit the plane: shapes wider than 400 below
// still get planes that hold them whole. It matters for a gradient aligned with the document.
const SizeT<int> kDoc(400, 300);

} // namespace

TEST(ShapesLayerTest, RectangleFillsAPlaneOnTheTileGrid)
{
    Scriptable::BufferMgr pool;
    auto h = holderWith({rect(0, 0, 100, 50)});
    Region out;
    // An empty region asks for the whole raster. The last argument receives the area that the
    // render changed, and may be null.
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, &out);
    const PixelPlane& p = h.constData()->plane;
    // Each side is rounded up to a multiple of 64: 100 becomes 128 and 50 becomes 64.
    ASSERT_EQ(p.size, SizeT<int>(128, 64));
    const auto a = channel(p, Channel::Alpha);
    int inside = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) {
            const unsigned char v = a[size_t(y) * 128 + x];
            // The edges lie on whole pixels, so no partial coverage is expected: inside counts
            // only samples of exactly 255, outside counts anything above 0.
            if (x < 100 && y < 50)
                inside += v == 255;
            else
                outside += v != 0;
        }
    EXPECT_EQ(inside, 100 * 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(at(p, Channel::Red, 50, 25), 0);
    EXPECT_EQ(at(p, Channel::Blue, 99, 49), 0);
    EXPECT_FALSE(out.isEmpty());
}

// The margin is 0 without a stroke or at width 1, twice the width for a miter join, and half the
// width for the other joins. Width 4 thus gives 8 for miter and 2 for round or bevel.
TEST(ShapesLayerTest, StrokeMargins)
{
    struct Case {
        int mode, width, join, margin;
    } cases[] = {
        {1, 1, Qt::MiterJoin, 0}, {1, 4, Qt::RoundJoin, 2}, {1, 4, Qt::MiterJoin, 8},
        {1, 4, Qt::BevelJoin, 2}, {0, 4, Qt::MiterJoin, 0},
    };
    for (const Case& c : cases) {
        ShapesLayer::sDataHolder h;
        h.properties.strokeMode = c.mode;
        h.properties.strokeWidth = c.width;
        h.properties.joinStyle = c.join;
        EXPECT_EQ(h.ExtraBounds(), c.margin) << c.width << " " << c.join;
    }
}

TEST(ShapesLayerTest, NothingVisibleLeavesTheSizeAndClearsAlpha)
{
    Scriptable::BufferMgr pool;
    auto h = holderWith({rect(0, 0, 100, 50)});
    // This render gives the plane its size and its painted alpha; without it the second render
    // would have nothing to keep or clear.
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    // This opacity applies to the fill as a whole, not only to gradients, so at 0 the default fill
    // disappears.
    h.data()->properties.gradientParams.opacity = 0;
    Region out;
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, &out);
    EXPECT_EQ(h.constData()->plane.size, SizeT<int>(128, 64));
    EXPECT_TRUE(alphaBox(h.constData()->plane).isEmpty());
    // The reported change spans the whole plane, not just the 100 by 50 pixels that had been
    // painted.
    EXPECT_EQ(out.bounds(), RectT<int>(0, 0, 128, 64));
}

TEST(ShapesLayerTest, WideTargetsPaintInTwoChunksOfTheScratchImage)
{
    Scriptable::BufferMgr pool;
    auto h = holderWith({rect(0, 0, 3000, 100)});
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    // Each axis is limited to 2048 on its own, so the short side stays at the size asked for. The
    // 3000-pixel shape therefore needs one chunk of 2048 columns and a second of 952.
    EXPECT_EQ(ShapesChunkSize(SizeT<int>(3000, 100)), SizeT<int>(2048, 100))
        << "the chunks grow to their limit, no further";
    EXPECT_EQ(ShapesChunkSize(SizeT<int>(300, 5000)), SizeT<int>(300, 2048));
    const PixelPlane& p = h.constData()->plane;
    // 3000 rounds up to 47 tiles of 64, which is 3008, and 100 rounds up to 128.
    EXPECT_EQ(p.size, SizeT<int>(3008, 128));
    // Both chunks painted, the seam included.
    EXPECT_EQ(at(p, Channel::Alpha, 10, 50), 255);
    // Columns 2047 and 2048 are the last of the first chunk and the first of the second; a gap or
    // an offset error at the seam would show here.
    EXPECT_EQ(at(p, Channel::Alpha, 2047, 50), 255);
    EXPECT_EQ(at(p, Channel::Alpha, 2048, 50), 255);
    EXPECT_EQ(at(p, Channel::Alpha, 2999, 99), 255);
    // Column 3000 is still inside the plane but past the shape, in the padding up to the tile
    // grid, and has to stay transparent.
    EXPECT_EQ(at(p, Channel::Alpha, 3000, 50), 0);
}

TEST(ShapesLayerTest, ScratchImageOnlyGrowsWithinItsLimits)
{
    QImage* a = GetTextPaintStorage(SizeT<int>(10, 5000), true);
    // Only a lower bound, because the image outlives a call and an earlier test may already have
    // widened it. The height can be checked exactly, since a request for 5000 always ends at the
    // limit of 2048.
    EXPECT_GE(a->width(), 256);
    EXPECT_EQ(a->height(), 2048);
    EXPECT_EQ(a->format(), QImage::Format_ARGB32_Premultiplied);
    QImage* b = GetTextPaintStorage(SizeT<int>(300, 10), true);
    // A request for 10 rows leaves the 2048 rows of the previous call: the image grows per axis
    // and does not shrink.
    EXPECT_EQ(b->height(), 2048);
    EXPECT_GE(b->width(), 300);
}

TEST(ShapesLayerTest, ASmallShrinkKeepsThePlaneAndClearsWhatIsLeft)
{
    Scriptable::BufferMgr pool;
    auto h = holderWith({rect(0, 0, 240, 240)});
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    ASSERT_EQ(h.constData()->plane.size, SizeT<int>(256, 256));
    // A fresh list rather than an edited one; list() marks it as changed, so the path cached for
    // the old rectangle is not drawn again.
    h.data()->shapes.data()->rwShapes()[0] = list(rect(0, 0, 230, 230));
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    // The ratio is the plane's area over the new box: 256 * 256 / (230 * 230) is about 1.24.
    EXPECT_EQ(h.constData()->plane.size, SizeT<int>(256, 256)) << "area ratio 1.24 keeps the plane";
    // The strip from 230 to 240 was painted by the first render, so this box fails if the kept
    // plane is not cleared there.
    EXPECT_EQ(alphaBox(h.constData()->plane), RectT<int>(0, 0, 230, 230));
    // A larger shrink (ratio 1.6 or more) takes a new plane on the tile grid.
    h.data()->shapes.data()->rwShapes()[0] = list(rect(0, 0, 150, 150));
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    // 65536 / 22500 is about 2.9, well over the threshold, and 150 rounds up to three tiles of 64.
    EXPECT_EQ(h.constData()->plane.size, SizeT<int>(192, 192));
}

TEST(ShapesLayerTest, TranslationRedrawsOnlyADocumentAlignedGradient)
{
    for (bool aligned : {true, false}) {
        SCOPED_TRACE(aligned ? "aligned with the layer" : "aligned with the document");
        Scriptable::BufferMgr pool;
        ShapesLayer layer;
        auto h = holderWith({rect(0, 0, 100, 100)});
        h.data()->properties.fillMode = ShapesLayer::fmGradient;
        h.data()->properties.alignWithLayer = aligned;
        // Rendered at offset zero, which is where the layer stands before the move, so the first
        // sample belongs to document position x = 50.
        h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
        layer.SetDataHolder(h);
        const ShapesLayer::DataHolderPtr before = layer.dataHolder();
        // Kept as a value before the move, because a redraw may change the plane that the sample
        // came from.
        const unsigned char red = at(before.constData()->plane, Channel::Red, 50, 50);
        layer.Translate(PointT<int>(200, 0), kDoc, pool, XFormStrategy());
        EXPECT_EQ(layer.offset(), PointT<int>(200, 0));
        // The same plane pixel as before, now at document x = 250. On a 400-wide document the
        // gradient goes from about an eighth of its length to about five eighths, far more than
        // the 60 levels asked for below.
        const unsigned char after = at(layer.dataHolder().constData()->plane, Channel::Red, 50, 50);
        if (aligned)
            EXPECT_EQ(after, red);
        else
            EXPECT_GT(int(after), int(red) + 60) << "the document's gradient is lighter at x = 250";
    }
}

TEST(ShapesLayerTest, CreateDocumentWithTheShapesKind)
{
    // (covered with the workspace's CreateDocument tests; here the layer alone)
    ShapesLayer layer;
    // No holder is set and nothing is rendered, so these lines fix what a bare layer answers: a
    // plane of width 0 and empty opacity bounds, without a crash.
    EXPECT_TRUE(layer.RasterPlane().size.width == 0);
    layer.DoOpacityBounds(nullptr);
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
    EXPECT_EQ(layer.MakePropertyUI(nullptr), nullptr) << "no panel before the view side registers one";
}

// A margin of two million pixels would need a plane beyond every image limit.
TEST(ShapesLayerTest, HugeStrokeIsRefusedAndThePlaneKept)
{
    Scriptable::BufferMgr pool;
    auto h = holderWith({rect(0, 0, 100, 50)});
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    h.data()->properties.strokeMode = 1;
    h.data()->properties.strokeWidth = 1000000;
    // Started after the first render, so that only messages of the refused one are collected.
    OmbriTest::LogCapture log;
    h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    EXPECT_TRUE(log.criticals().join("\n").contains("exceeds the image limits"));
    // The refusal has to come before the plane is resized or cleared: both the size and the
    // painted pixels are those of the first render.
    EXPECT_EQ(h.constData()->plane.size, SizeT<int>(128, 64));
    EXPECT_EQ(alphaBox(h.constData()->plane), RectT<int>(0, 0, 100, 50));
}

// Old alpha that the render clears afterwards must not stretch the gradient.
TEST(ShapesLayerTest, LayerAlignedGradientSpansTheShapeAfterTheStrokeThins)
{
    Scriptable::BufferMgr pool;
    ShapesLayer layer;
    {
        // The shape starts at 10, equal to the stroke margin, so with its margin the box begins at
        // 0 and the first offset update has nothing to move.
        auto h = holderWith({rect(10, 10, 110, 110)});
        auto& p = h.data()->properties;
        p.fillMode = ShapesLayer::fmGradient;
        p.strokeMode = 1;
        p.strokeWidth = 21;  // round join: margin 10
        p.joinStyle = Qt::RoundJoin;
        layer.SetDataHolder(h);
    }
    auto render = [&] {
        ShapesLayer::sDataHolder* h = layer.rwDataHolder().data();
        // Has to run before the render: it moves the shapes so that their box with the margin
        // starts at the plane's origin, and sets the layer offset that the next line passes on.
        // When the margin drops from 10 to 0, the shape moves from 10..110 to 0..100.
        UpdateShapeLayerOffset(h, &layer, layer.GetXForm(pool, true), pool);
        h->UpdateRasterPlane(Region(), kDoc, layer.offset(), pool, nullptr);
    };
    render();
    ASSERT_EQ(alphaBox(layer.RasterPlane()), RectT<int>(0, 0, 120, 120));
    layer.rwDataHolder().data()->properties.strokeWidth = 1;  // margin 0: the plane is kept
    render();
    const PixelPlane& plane = layer.RasterPlane();
    ASSERT_EQ(plane.size, SizeT<int>(128, 128));
    EXPECT_EQ(alphaBox(plane), RectT<int>(0, 0, 100, 100));
    // A linear black-to-white gradient over the 100 painted pixels: near black
    // and near white just inside the one-pixel black stroke (over the old
    // 120-pixel extent x = 96 would be about 229).
    EXPECT_LT(int(at(plane, Channel::Red, 3, 50)), 12);
    EXPECT_GT(int(at(plane, Channel::Red, 96, 50)), 243);
}

// The pool's stroke plane holds another layer's stroke outside this layer's
// painted chunks; only those chunks may be composited.
TEST(ShapesLayerTest, StrokePlaneOfALargerLayerDoesNotLeak)
{
    Scriptable::BufferMgr pool;
    auto big = holderWith({rect(10, 10, 1010, 1010)});  // anchored at the margin
    big.data()->properties.fillMode = ShapesLayer::fmGradient;
    big.data()->properties.strokeMode = 1;
    big.data()->properties.strokeWidth = 20;
    big.data()->properties.joinStyle = Qt::RoundJoin;
    // Leaves the big stroke behind in the pool, which is why the second layer below must render
    // with the same pool.
    big.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);

    ASSERT_EQ(big.constData()->plane.size, SizeT<int>(1024, 1024));

    // Its box is 1010 pixels square with the margin: a new plane of the same size,
    // so the stroke plane is reused as it is, the big layer's stroke (out to
    // 1020) still in it.
    auto small = holderWith({rect(10, 10, 1000, 1000)});
    small.data()->properties = big.constData()->properties;
    small.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
    const PixelPlane& plane = small.constData()->plane;
    ASSERT_EQ(plane.size, SizeT<int>(1024, 1024));
    const RectT<int> box = alphaBox(plane);
    // The small shape ends at 1000 plus a margin of 10. Leftover stroke from the big layer would
    // push the box out towards 1020.
    EXPECT_LE(box.right, 1010) << "another layer's stroke showed beside the shape";
    EXPECT_LE(box.bottom, 1010);
}

// The gradient's opacity reaches the layer's alpha: stops of opacity 100 leave
// the painted coverage as it is, partly transparent stops scale it.
TEST(ShapesLayerTest, GradientOpacityScalesThePaintedAlpha)
{
    struct Case {
        int firstOpacity, lastOpacity;
        int alphaLeft, alphaRight;  // at x = 2 and x = 97 of a 100-wide rectangle
        int tolerance;
    };
    // With 100 to 0, pixel centre 2.5 has an opacity of 97.5 %, alpha about 249, and 97.5 has 2.5
    // %, about 6; both lie within 3 of the table. With 50 throughout, 127.5 may round either way,
    // hence the tolerance of 1.
    const Case cases[] = {{100, 100, 255, 255, 0}, {50, 50, 127, 127, 1}, {100, 0, 250, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstOpacity) + " to " + std::to_string(c.lastOpacity));
        Scriptable::BufferMgr pool;
        auto h = holderWith({rect(0, 0, 100, 40)});
        auto& p = h.data()->properties;
        p.fillMode = ShapesLayer::fmGradient;
        // The expected alphas assume a plain linear ramp, so dither and smoothness are both turned
        // off.
        p.gradientParams.dither = false;
        p.gradient.smoothness = 0;
        p.gradient.points.front().opacity = c.firstOpacity;
        p.gradient.points.back().opacity = c.lastOpacity;
        h.data()->UpdateRasterPlane(Region(), kDoc, PointT<int>(), pool, nullptr);
        const PixelPlane& plane = h.constData()->plane;
        EXPECT_NEAR(at(plane, Channel::Alpha, 2, 20), c.alphaLeft, c.tolerance);
        EXPECT_NEAR(at(plane, Channel::Alpha, 97, 20), c.alphaRight, c.tolerance);
        // Row 60 is below the 40-row shape but inside the 64-row plane, so the read is valid and
        // shows that the gradient stays within the painted coverage.
        EXPECT_EQ(at(plane, Channel::Alpha, 50, 60), 0) << "outside the shape";
    }
}

} // namespace ShapesLayerTestFile
