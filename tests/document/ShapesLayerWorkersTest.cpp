// The shapes layer rendered by several workers gives the samples of one
// worker, over a table of fills, strokes, gradients, sizes and chunk seams.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "document/DrawGradientThreads_p.h"
#include "document/ShapesLayer.h"
#include "tests/document/ShapeOutlines.h"

#include <atomic>
#include <stdexcept>

namespace ShapesLayerWorkersTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using Ombri::DataStorage::Channel;
using Ombri::DataStorage::PixelPlane;
using E = Shape_Elements::Element;
using OmbriTest::ShapeOutlines::rect;
using OmbriTest::ShapeOutlines::ellipse;
using Region = Ombri::Detail::tRegion<int>;

namespace {

enum Fill { none = ShapesLayer::fmNone, solid = ShapesLayer::fmSolid, gradient = ShapesLayer::fmGradient };

struct Case {
    const char* name;
    int w, h;          // the shapes' box with the stroke margin
    Fill fill;
    int stroke;        // stroke width, 0: none
    int join;
    bool alignWithLayer;
    double angle;      // of the collection: the general placement
    bool sixteenBits;
    RectT<int> region; // of the second render; empty: the whole raster again
};

// Margin as the layer computes it.
int margin(const Case& c)
{
    if (c.stroke < 2)
        return 0;
    return c.join == Qt::MiterJoin ? 2 * c.stroke : c.stroke / 2;
}

ShapesLayer::DataHolderPtr holderFor(const Case& c)
{
    ShapesLayer::DataHolderPtr h(new ShapesLayer::sDataHolder);
    h.data()->plane =
        PixelPlane(DataStorage::ChannelSet::standardChannels(DataStorage::ColorSpace::RGB, true),
                   c.sixteenBits ? DataStorage::ctUInt16 : DataStorage::ctUInt8, SizeT<int>(0, 0));
    const double m = margin(c), r = c.w - m, b = c.h - m;
    auto add = [&](const std::vector<E>& e) {
        SharedPtr<Shape_Elements> l(new Shape_Elements);
        l.data()->SetElements(e);
        l.data()->SetWindingFill(true);
        l.data()->SetDirtyBoundsBox(true);
        h.data()->shapes.data()->rwShapes().push_back(l);
    };
    // An ellipse over the whole box and a rectangle whose edges lie off the
    // chunk grid, across the seam at 2048 where the box has one.
    add(ellipse(m, m, r, b));
    add(rect(m + (r - m) * 0.31 + 0.3, m + (b - m) * 0.27 + 0.6, m + (r - m) * 0.83 + 0.2, m + (b - m) * 0.71 + 0.1));
    Shapes* s = h.data()->shapes.data();
    s->angle = float(c.angle);
    auto& p = h.data()->properties;
    p.fillMode = c.fill;
    p.fillColor = DataStorage::ColorExchange(QColor(200, 120, 40));
    p.gradientParams.dither = false;
    p.gradientParams.angle = 30;
    p.gradientParams.opacity = 90;
    p.gradient.points.front().opacity = 80;  // the gradient's alpha is multiplied in
    p.alignWithLayer = c.alignWithLayer;
    p.strokeMode = c.stroke > 0 ? 1 : 0;
    p.strokeWidth = std::max(1, c.stroke);
    p.joinStyle = c.join;
    p.strokeColor = DataStorage::ColorExchange(QColor(20, 40, 200));
    return h;
}

// Every sample of every channel, and what the render reported as changed.
struct Result {
    SizeT<int> size;
    std::vector<std::vector<unsigned char>> channels;
    std::vector<RectT<int>> changed;
};

Result snapshot(const PixelPlane& p, const Region& out)
{
    Result r;
    r.size = p.size;
    for (Channel c : p.channelSet(DataStorage::cfAll)) {
        const DataStorage::DataChannel* ch = p.channelReadOnly(c);
        std::vector<unsigned char> v(size_t(p.size.width) * p.size.height * size_t(ch->elementSize()));
        if (!v.empty())
            DataStorage::getData(*ch, ch->rect(), v.data(), unsigned(p.size.width * ch->elementSize()));
        r.channels.push_back(std::move(v));
    }
    r.changed.assign(out.begin(), out.end());
    return r;
}

// Two renders on one pool: the case's, then after the stroke widens by two
// (or without a stroke, the fill's opacity drops), over the case's region.
std::vector<Result> renders(const Case& c, int threads)
{
    Scriptable::BufferMgr pool;
    ShapesLayer::DataHolderPtr h = holderFor(c);
    const SizeT<int> doc(c.w + 300, c.h + 200);
    const PointT<int> offset(37, 11);
    std::vector<Result> results;
    Region out;
    h.data()->UpdateRasterPlane(Region(), doc, offset, pool, &out, threads);
    results.push_back(snapshot(h.constData()->plane, out));
    if (c.stroke > 0)
        h.data()->properties.strokeWidth += 2;
    else
        h.data()->properties.gradientParams.opacity = 60;
    Region region;
    if (!c.region.isEmpty())
        region = c.region;
    out = Region();
    h.data()->UpdateRasterPlane(region, doc, offset, pool, &out, threads);
    results.push_back(snapshot(h.constData()->plane, out));
    return results;
}

bool same(const std::vector<RectT<int>>& a, const std::vector<RectT<int>>& b)
{
    Region ra, rb;
    for (const auto& r : a)
        ra.add(r);
    for (const auto& r : b)
        rb.add(r);
    Region x = ra, y = rb;
    for (const auto& r : rb)
        x.subtract(r);
    for (const auto& r : ra)
        y.subtract(r);
    return x.isEmpty() && y.isEmpty();
}

// The first differing sample of a channel, as "x, y".
std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width,
                            int elementSize)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            const size_t sample = i / size_t(elementSize);
            return std::to_string(sample % size_t(width)) + ", " + std::to_string(sample / size_t(width));
        }
    return a.size() == b.size() ? "none" : "sizes differ";
}

} // namespace

TEST(ShapesLayerWorkersTest, SeveralWorkersGiveTheSamplesOfOne)
{
    const RectT<int> whole;
    const Case cases[] = {
        // Smaller than one chunk.
        {"fill only", 300, 200, solid, 0, Qt::MiterJoin, true, 0, false, whole},
        {"stroke only", 300, 200, none, 6, Qt::RoundJoin, true, 0, false, whole},
        {"fill and stroke", 300, 200, solid, 3, Qt::MiterJoin, true, 0, false, whole},
        {"gradient with the layer, stroke", 300, 200, gradient, 4, Qt::RoundJoin, true, 0, false, whole},
        {"gradient with the document", 300, 200, gradient, 0, Qt::MiterJoin, false, 0, false, whole},
        // Exactly one chunk.
        {"one chunk", 2048, 2048, gradient, 8, Qt::RoundJoin, true, 0, false, whole},
        // Several, the last partial; the shapes cross the seams.
        {"columns", 4200, 150, gradient, 6, Qt::RoundJoin, true, 0, false, whole},
        {"rows, solid", 150, 4200, solid, 5, Qt::BevelJoin, true, 0, false, whole},
        {"two by two, turned", 2100, 2090, gradient, 4, Qt::RoundJoin, false, 10, false, whole},
        {"16-bit", 2200, 120, gradient, 4, Qt::RoundJoin, true, 0, true, whole},
        // A second render over a region off the tile grid: neighbouring chunks
        // share tiles.
        {"region off the grid", 4300, 2200, gradient, 4, Qt::RoundJoin, true, 0, false,
         RectT<int>(37, 21, 4250, 2180)},
        {"region off the grid, solid", 4300, 140, solid, 4, Qt::RoundJoin, true, 0, false,
         RectT<int>(45, 3, 4290, 139)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Result> one = renders(c, 1);
        for (int threads : {3, 0}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const std::vector<Result> many = renders(c, threads);
            ASSERT_EQ(many.size(), one.size());
            for (size_t k = 0; k < one.size(); ++k) {
                SCOPED_TRACE(k == 0 ? "first render" : "second render");
                ASSERT_EQ(many[k].size, one[k].size);
                ASSERT_EQ(many[k].channels.size(), one[k].channels.size());
                for (size_t ch = 0; ch < one[k].channels.size(); ++ch) {
                    const int es = c.sixteenBits ? 2 : 1;
                    EXPECT_TRUE(many[k].channels[ch] == one[k].channels[ch])
                        << "channel " << ch << " differs first at "
                        << firstDifference(many[k].channels[ch], one[k].channels[ch], one[k].size.width, es);
                }
                EXPECT_TRUE(same(many[k].changed, one[k].changed));
            }
        }
    }
}

// The stroke is composited over every painted chunk: where the layer is
// transparent the composite writes the stroke's colour under alpha 0, where
// the layer is opaque and the stroke absent it leaves the gradient. Tiles the
// stroke does not reach are skipped only where that changes no sample.
TEST(ShapesLayerWorkersTest, StrokeCompositeWhereTheStrokeIsAbsent)
{
    const Case c = {"tiles", 600, 400, gradient, 4, Qt::RoundJoin, true, 0, false, RectT<int>()};
    for (int threads : {1, 0}) {
        SCOPED_TRACE(threads);
        Scriptable::BufferMgr pool;
        ShapesLayer::DataHolderPtr h = holderFor(c);
        h.data()->UpdateRasterPlane(Region(), SizeT<int>(900, 600), PointT<int>(), pool, nullptr, threads);
        const PixelPlane& p = h.constData()->plane;
        auto sample = [&](Channel ch, int x, int y) {
            unsigned char v = 0;
            DataStorage::getData(*p.channelReadOnly(ch), RectT<int>(x, y, x + 1, y + 1), &v, 1);
            return int(v);
        };
        // The corner tile lies outside the ellipse and its stroke.
        for (const PointT<int>& at : {PointT<int>(0, 0), PointT<int>(63, 63), PointT<int>(5, 40)}) {
            EXPECT_EQ(sample(Channel::Alpha, at.x, at.y), 0);
            EXPECT_EQ(sample(Channel::Red, at.x, at.y), 20) << at.x << "," << at.y;
            EXPECT_EQ(sample(Channel::Green, at.x, at.y), 40);
            EXPECT_EQ(sample(Channel::Blue, at.x, at.y), 200);
        }
        // Inside: the grey gradient, its alpha the fill's 90 % times the
        // gradient's own (80 % to 100 %, about 90 % half way), no stroke colour.
        EXPECT_NEAR(sample(Channel::Alpha, 300, 200), 0.9 * 0.9 * 255, 2);
        EXPECT_EQ(sample(Channel::Red, 300, 200), sample(Channel::Green, 300, 200));
        EXPECT_EQ(sample(Channel::Red, 300, 200), sample(Channel::Blue, 300, 200));
    }
}

// The runner gives every item to exactly one worker, each worker index to one
// thread at a time, and ends with the first error once all threads are joined.
TEST(ShapesLayerWorkersTest, RunnerRunsEveryItemOnceAndPassesOnAnError)
{
    using DataStorage::Workers::Count;
    using DataStorage::Workers::Run;
    EXPECT_EQ(Count(3, 10), 3);
    EXPECT_EQ(Count(5, 2), 2) << "never more than the items";
    EXPECT_EQ(Count(4, 0), 1);
    EXPECT_GE(Count(0, 100), 1);
    EXPECT_LE(Count(0, 100), 8);
    struct Case {
        int items, workers;
    } cases[] = {{0, 3}, {1, 1}, {1, 4}, {7, 1}, {7, 3}, {64, 8}, {5, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, " + std::to_string(c.workers) + " workers");
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.items));
        std::vector<std::atomic<int>> busy(static_cast<size_t>(std::max(c.workers, 1)));
        std::atomic<int> overlap{0};
        Run(c.items, c.workers, [&](int item, int worker) {
            ASSERT_GE(worker, 0);
            ASSERT_LT(worker, c.workers);
            if (busy[static_cast<size_t>(worker)].fetch_add(1) != 0)
                ++overlap;
            ++runs[static_cast<size_t>(item)];
            busy[static_cast<size_t>(worker)].fetch_sub(1);
        });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1);
        EXPECT_EQ(overlap.load(), 0);
    }
    // One worker runs the items in order.
    std::vector<int> order;
    Run(5, 1, [&](int item, int) { order.push_back(item); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    // An error in one item: the call ends with it, after every thread is joined.
    for (int workers : {1, 4}) {
        std::atomic<int> started{0};
        try {
            Run(200, workers, [&](int item, int) {
                ++started;
                if (item == 3)
                    throw std::runtime_error("item 3");
            });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "item 3");
        }
        if (workers == 1)
            EXPECT_EQ(started.load(), 4) << "the items after the error are not taken";
    }
}

} // namespace ShapesLayerWorkersTestFile
