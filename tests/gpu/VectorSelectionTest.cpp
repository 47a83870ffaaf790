/*
 * Draws small masks in memory, has cVectorSelection trace them into groups of outline points, and
 * checks what it makes of those groups for a given view. Init must come first, since it finds the
 * groups; Transform then maps them to the screen as strips or segments, read through begin and
 * end. The dirty-area calls depend on both, because they report where an outline was last placed.
 * Marking the selection dirty keeps that old place for one more report and makes a new Init
 * necessary.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "gpu/VectorSelection.h"

namespace VectorSelectionTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::GPU::cVectorSelection;

// Maps x to s * x + ox and y to s * y + oy: with s = 2 and ox = 3, columns 10 to 30 become 23 to
// 63. The elements not set here must come from the default constructor as those of the identity.
tAffineTransform<double> scaleBy(double s, double ox = 0, double oy = 0)
{
    tAffineTransform<double> t;
    t.m[0] = s;
    t.m[4] = s;
    t.m[6] = ox;
    t.m[7] = oy;
    return t;
}

// Only the given rectangles are written, so the tests rely on a new DataChannel starting out as
// zeros. Right and bottom edges are exclusive.
DataChannel mask8(int w, int h, const std::vector<RectT<int>>& filled)
{
    DataChannel c(SizeT<int>(w, h), ctUInt8);
    const unsigned char on = 255;
    for (const RectT<int>& r : filled)
        c.fillRect(r, &on);
    return c;
}

// 120 separate 20x20 squares on a grid of 12 columns and 10 rows, 60 pixels apart.
std::vector<RectT<int>> blobs120()
{
    // The order is row by row, so cutting the list short keeps the upper rows. The last square is
    // (670, 550) to (690, 570), which still fits the 740 x 620 masks used with it.
    std::vector<RectT<int>> out;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 12; ++i)
            out.emplace_back(10 + 60 * i, 10 + 60 * j, 30 + 60 * i, 30 + 60 * j);
    return out;
}

// A poly group with state 0 has nothing to draw. Counting states instead of taking end() - begin()
// leaves out groups that are listed but empty.
int contentCount(const cVectorSelection& v)
{
    int n = 0;
    for (const auto& pg : v)
        n += pg.state != 0;
    return n;
}

TEST(VectorSelection, OneRectangleIsOneGroupDrawnAsOneStrip)
{
    const DataChannel m = mask8(100, 80, {RectT<int>(10, 20, 50, 60)});
    cVectorSelection v;
    EXPECT_TRUE(v.IsDirty());
    EXPECT_TRUE(v.GroupsBounds().isEmpty());
    ASSERT_TRUE(v.Init(&m));
    ASSERT_EQ(v.Groups().size(), 1u);
    EXPECT_EQ(v.Groups()[0].bounds, RectT<int>(10, 20, 50, 60));
    EXPECT_EQ(v.GroupsBounds(), RectT<double>(10, 20, 50, 60));

    // The shift of (5, 7) moves the bounds from (10, 20, 50, 60) to (15, 27, 55, 67).
    v.Transform(RectT<int>(0, 0, 100, 80), RectT<int>(0, 0, 500, 500), scaleBy(1.0, 5, 7));
    ASSERT_EQ(v.end() - v.begin(), 1);
    const auto& pg = *v.begin();
    EXPECT_EQ(pg.state, 1);
    EXPECT_TRUE(pg.segments.empty());
    ASSERT_EQ(int(pg.strip.size()), v.Groups()[0].count);
    EXPECT_EQ(pg.bounds, RectT<int>(15, 27, 55, 67));
    // At scale 1 nothing is shifted: the strip runs through the border pixels.
    for (const PointT<float>& p : pg.strip) {
        // Bounds have exclusive far edges but strip points lie on pixels: a right bound of 55 goes
        // with a last strip column of 54, and a bottom bound of 67 with row 66.
        EXPECT_TRUE(p.x == 15 || p.x == 54 || p.y == 27 || p.y == 66) << p.x << "," << p.y;
        EXPECT_TRUE(p.x >= 15 && p.x <= 54 && p.y >= 27 && p.y <= 66) << p.x << "," << p.y;
    }

    // Magnified 4 times, the far edges land on the last screen pixel of their
    // image pixel: 4 x + 3.
    v.Transform(RectT<int>(0, 0, 100, 80), RectT<int>(0, 0, 500, 500), scaleBy(4.0));
    float maxX = 0, maxY = 0;
    for (const PointT<float>& p : v.begin()->strip) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Image column 49 covers screen columns 196 to 199 at this scale, so the strip reaches 199
    // while the exclusive bound below is 200.
    EXPECT_EQ(maxX, 4 * 49 + 3);
    EXPECT_EQ(maxY, 4 * 59 + 3);
    EXPECT_EQ(v.begin()->bounds, RectT<int>(40, 80, 200, 240));

    // A source rectangle that misses the group leaves it out.
    v.Transform(RectT<int>(60, 0, 100, 80), RectT<int>(0, 0, 500, 500), scaleBy(1.0));
    EXPECT_EQ(contentCount(v), 0);
}

TEST(VectorSelection, ManyBlobsGoIntoFiftyBucketsOfSegments)
{
    const DataChannel m = mask8(740, 620, blobs120());
    cVectorSelection v;
    ASSERT_TRUE(v.Init(&m));
    ASSERT_EQ(v.Groups().size(), 120u);
    EXPECT_EQ(v.FullCount(), 120);
    v.Transform(RectT<int>(0, 0, 740, 620), RectT<int>(0, 0, 740, 620), scaleBy(1.0));
    ASSERT_EQ(v.end() - v.begin(), cVectorSelection::kBuckets);
    int bucket = 0;
    for (const auto& pg : v) {
        SCOPED_TRACE(bucket);
        EXPECT_TRUE(pg.strip.empty());
        // 120 groups over 50 buckets need three to a bucket, rounded up from 2.4. That fills 40
        // buckets and leaves the last 10 empty, though they are still listed.
        if (bucket < 40) {
            EXPECT_EQ(pg.state, 1);
            // Three groups of 20x20 squares; each closed outline gives as many
            // segments as it has points less one.
            size_t expected = 0;
            // Segments are stored as separate pairs of end points, hence the factor 2: an outline
            // of 5 points, the last one closing it, gives 4 segments and 8 entries.
            for (int g = 3 * bucket; g < 3 * bucket + 3; ++g)
                expected += 2 * size_t(v.Groups()[size_t(g)].count - 1);
            EXPECT_EQ(pg.segments.size(), expected);
            RectT<int> want;
            for (int g = 3 * bucket; g < 3 * bucket + 3; ++g)
                want.unite(v.Groups()[size_t(g)].bounds);
            EXPECT_EQ(pg.bounds, want);
        } else {
            EXPECT_EQ(pg.state, 0);
            EXPECT_TRUE(pg.segments.empty());
            EXPECT_TRUE(pg.bounds.isEmpty());
        }
        ++bucket;
    }
    // A 49-group outline stays strips.
    std::vector<RectT<int>> some = blobs120();
    // 49 is one group short of fifty, so each outline still has a poly group to itself. The
    // squares kept are four full rows of 12 and one of the fifth row.
    some.resize(49);
    const DataChannel m49 = mask8(740, 620, some);
    cVectorSelection strips;
    ASSERT_TRUE(strips.Init(&m49));
    strips.Transform(RectT<int>(0, 0, 740, 620), RectT<int>(0, 0, 740, 620), scaleBy(1.0));
    ASSERT_EQ(strips.end() - strips.begin(), 49);
    for (const auto& pg : strips)
        EXPECT_TRUE(pg.segments.empty() && !pg.strip.empty());
}

// Zooming across 0.5 switches the point list once each way, and the thinned
// points are made only once.
TEST(VectorSelection, SimplifiedBelowHalfScale)
{
    // A disc: its stair-stepped edge thins well.
    DataChannel m(SizeT<int>(200, 200), ctUInt8);
    const unsigned char on = 255;
    // Filled pixel by pixel to get the stair steps. The comparison is strict, so the disc spans
    // columns and rows 21 to 179 and stays clear of the mask's border.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if ((x - 100) * (x - 100) + (y - 100) * (y - 100) < 80 * 80)
                m.fillRect(RectT<int>(x, y, x + 1, y + 1), &on);
    cVectorSelection v;
    ASSERT_TRUE(v.Init(&m));
    const RectT<int> all(0, 0, 200, 200);
    // Taken before the first Transform, while Groups() still describes the full outline; it is the
    // reference for both branches below.
    const int fullPoints = v.Groups()[0].count;

    struct Step {
        double scale;
        bool simplified;
    };
    // The steps share one selection, so their order matters. 0.5 itself still uses the full
    // points, 0.4 to 0.45 stays on the thinned ones, and 0.6 to 0.3 crosses the limit a second
    // time.
    const Step steps[] = {{0.6, false}, {0.5, false}, {0.4, true}, {0.45, true}, {0.6, false}, {0.3, true}, {1.0, false}};
    size_t thinnedSize = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scale);
        v.Transform(all, all, scaleBy(s.scale));
        EXPECT_EQ(v.IsSimplified(), s.simplified);
        ASSERT_EQ(v.Groups().size(), 1u);
        ASSERT_EQ(v.end() - v.begin(), 1);
        if (s.simplified) {
            EXPECT_LT(v.Groups()[0].count, fullPoints / 2);
            EXPECT_EQ(v.SimplifiedCount(), 1);
            // The size found at 0.4 is compared again at 0.45 and 0.3. Thinning once more and
            // appending to the list would make it grow.
            if (thinnedSize == 0)
                thinnedSize = v.SimplifiedPoints().size();
            EXPECT_EQ(v.SimplifiedPoints().size(), thinnedSize);
        } else {
            EXPECT_EQ(v.Groups()[0].count, fullPoints);
        }
        EXPECT_EQ(int(v.begin()->strip.size()), v.Groups()[0].count);
    }
    // Guards against the size check above passing with an empty list each time.
    EXPECT_GT(thinnedSize, 0u);
}

TEST(VectorSelection, SixteenBitAndFloatMasksAreThresholdedAt127)
{
    // Left block at 127 (outside), right block at 128 (inside), in each type.
    struct Row {
        const char* name;
        ChannelType type;
        double at127, at128;
    };
    // The same two levels in each type's own range: 255 * 257 is 65535, so 127 and 128 become
    // 32639 and 32896 in 16 bits, and about 0.498 and 0.502 as float.
    const Row rows[] = {
        {"8-bit", ctUInt8, 127, 128},
        {"16-bit", ctUInt16, 127 * 257, 128 * 257},
        {"float", ctFloat, 127 / 255.0, 128 / 255.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DataChannel m(SizeT<int>(60, 40), row.type);
        // fillRect gets a pointer to one sample, which has to be of the channel's own type, so the
        // double is converted before its address is passed.
        auto fill = [&](const RectT<int>& r, double v) {
            if (row.type == ctUInt16) {
                const uint16_t s = uint16_t(v);
                m.fillRect(r, &s);
            } else if (row.type == ctFloat) {
                const float s = float(v);
                m.fillRect(r, &s);
            } else {
                const uint8_t s = uint8_t(v);
                m.fillRect(r, &s);
            }
        };
        fill(RectT<int>(5, 5, 25, 35), row.at127);
        fill(RectT<int>(35, 5, 55, 35), row.at128);
        cVectorSelection v;
        ASSERT_TRUE(v.Init(&m));
        // The block at 127 must leave no trace, so only the right one is found.
        ASSERT_EQ(v.Groups().size(), 1u);
        EXPECT_EQ(v.Groups()[0].bounds, RectT<int>(35, 5, 55, 35));
    }
}

// The old outline's screen area is reported once after the mask is emptied,
// so that the ants are wiped.
TEST(VectorSelection, OldOutlineIsDirtyAfterMarkFullDirtyToAnEmptyMask)
{
    const DataChannel m = mask8(100, 100, {RectT<int>(10, 10, 30, 40)});
    cVectorSelection v;
    ASSERT_TRUE(v.Init(&m));
    const RectT<int> clip(0, 0, 400, 400);
    // (10, 10, 30, 40) doubled and moved 3 to the right is (23, 20, 63, 80), the rectangle
    // expected below.
    v.Transform(RectT<int>(0, 0, 100, 100), clip, scaleBy(2.0, 3, 0));
    const RectT<int> shown(23, 20, 63, 80);
    Detail::tRegion<int> dirty;
    ASSERT_TRUE(v.AddDirtyBackground(dirty, clip, false));
    EXPECT_EQ(dirty.bounds(), shown);
    // While the outline is current there is no old area; MarkFullDirty below is what turns the
    // shown place into one.
    EXPECT_TRUE(v.LastDirtyArea().isEmpty());

    v.MarkFullDirty(1);
    EXPECT_TRUE(v.IsDirty());
    EXPECT_EQ(v.end() - v.begin(), 0);
    const DataChannel empty = mask8(100, 100, {});
    // An empty mask makes Init return false, and the saved screen area has to survive both this
    // call and the Transform after it.
    EXPECT_FALSE(v.Init(&empty));
    EXPECT_TRUE(v.Groups().empty());
    v.Transform(RectT<int>(0, 0, 100, 100), clip, scaleBy(2.0, 3, 0));

    Detail::tRegion<int> after;
    // A rectangle already in the region shows that the call adds to it and does not replace it.
    after.add(RectT<int>(300, 300, 310, 310));
    ASSERT_TRUE(v.AddDirtyBackground(after, clip, false));
    Detail::tRegion<int> expected;
    expected.add(RectT<int>(300, 300, 310, 310));
    expected.add(shown);
    EXPECT_EQ(after.bounds(), expected.bounds());
    int area = 0;
    for (const RectT<int>& r : after)
        area += r.width() * r.height();
    // The bounds alone would also fit a region that had filled the gap between the two rectangles.
    // The sum, 100 + 40 * 60 = 2500, rules that out.
    EXPECT_EQ(area, 100 + shown.width() * shown.height());

    // Reported once only; a clip that misses it drops it.
    Detail::tRegion<int> again;
    EXPECT_FALSE(v.AddDirtyBackground(again, clip, false));
    EXPECT_TRUE(again.isEmpty());

    cVectorSelection w;
    ASSERT_TRUE(w.Init(&m));
    w.Transform(RectT<int>(0, 0, 100, 100), clip, scaleBy(2.0, 3, 0));
    // A new selection is needed because v has already given up its old area. The clip starts at
    // 200 and the outline ends at column 63, so nothing is added, yet the area is cleared.
    w.MarkPartialDirty(3, nullptr);
    Detail::tRegion<int> outside;
    EXPECT_FALSE(w.AddLastDirtyBackground(outside, RectT<int>(200, 200, 300, 300)));
    EXPECT_TRUE(w.LastDirtyArea().isEmpty());
}

// An unchanged view costs nothing; a pan that moves the rounded origin remaps.
TEST(VectorSelection, TransformRebuildsOnlyWhenTheViewChanged)
{
    const DataChannel m = mask8(100, 100, {RectT<int>(10, 10, 30, 40)});
    cVectorSelection v;
    ASSERT_TRUE(v.Init(&m));
    const RectT<int> all(0, 0, 100, 100);
    v.Transform(all, all, scaleBy(1.0, 5.0, 5.0));
    const PointT<float> first = v.begin()->strip.front();
    v.begin()->state |= cVectorSelection::sPolyGroup::Painted;

    struct Row {
        const char* name;
        RectT<int> source;
        tAffineTransform<double> t;
        bool rebuilt;
    };
    // Each row is compared with the view left by the rows before it. 5.3 still rounds to 5, 5.6
    // rounds to 6, and the last two rows keep 5.6 so that only the source or the scale differs.
    const Row rows[] = {
        {"pan by 0.3 pixel", all, scaleBy(1.0, 5.3, 5.0), false},
        {"scale within 1e-6", all, scaleBy(1.0 + 5e-7, 5.0, 5.0), false},
        {"pan by 0.6 pixel", all, scaleBy(1.0, 5.6, 5.0), true},
        {"other source", RectT<int>(0, 0, 50, 100), scaleBy(1.0, 5.6, 5.0), true},
        {"other scale", RectT<int>(0, 0, 50, 100), scaleBy(1.1, 5.6, 5.0), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Painted serves as a witness: it turns state 1 into 3, and a rebuild sets the state back
        // to 1. It is set again for each row because a rebuild before it has removed it.
        v.begin()->state |= cVectorSelection::sPolyGroup::Painted;
        v.Transform(row.source, all, row.t);
        EXPECT_EQ(v.begin()->state, row.rebuilt ? 1 : 3);
    }
    EXPECT_NE(v.begin()->strip.front().x, first.x);
}

// Screen coordinates out of the int range are stored as the smallest int,
// without an out-of-range conversion (the sanitizer build would stop on one).
TEST(VectorSelection, FarAwayOutlineGetsTheSmallestInt)
{
    const DataChannel m = mask8(100, 100, {RectT<int>(10, 10, 30, 40)});
    const RectT<int> all(0, 0, 100, 100);
    struct Row {
        const char* name;
        tAffineTransform<double> t;
        RectT<int> bounds;
    };
    // An int ends near 2.1e9, so 1e12 is out of range on either side. Both directions give
    // INT_MIN, not the nearer limit, and an axis that stays in range keeps its 10 to 40.
    const Row rows[] = {
        {"far right", scaleBy(1.0, 1e12, 0), RectT<int>(INT_MIN, 10, INT_MIN, 40)},
        {"far left", scaleBy(1.0, -1e12, 0), RectT<int>(INT_MIN, 10, INT_MIN, 40)},
        {"huge scale", scaleBy(1e12), RectT<int>(INT_MIN, INT_MIN, INT_MIN, INT_MIN)},
        {"not a number", scaleBy(1.0, std::nan(""), 0), RectT<int>(INT_MIN, 10, INT_MIN, 40)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cVectorSelection v;
        ASSERT_TRUE(v.Init(&m));
        v.Transform(all, all, row.t);
        ASSERT_EQ(v.end() - v.begin(), 1);
        EXPECT_EQ(v.begin()->bounds, row.bounds);
        Detail::tRegion<int> dirty;
        // Left and right are both INT_MIN, so the rectangle has no width and there is nothing to
        // repaint.
        EXPECT_FALSE(v.AddDirtyBackground(dirty, RectT<int>(0, 0, 1000, 1000), false));
    }
}

// Which channel of a plane or pyramid is the mask.
TEST(VectorSelection, MaskChannelChoice)
{
    struct Row {
        const char* name;
        std::vector<Channel> channels;
        Channel mask;
    };
    // In the third row Mask is added before Alpha and Alpha is still expected: the order of the
    // addChannel calls does not decide which auxiliary channel comes first.
    const Row rows[] = {
        {"gray before alpha", {Channel::Gray, Channel::Alpha}, Channel::Gray},
        {"the only channel", {Channel::Selection}, Channel::Selection},
        {"first of two auxiliary", {Channel::Red, Channel::Green, Channel::Blue, Channel::Mask, Channel::Alpha},
         Channel::Alpha},
        {"one auxiliary: first channel", {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, Channel::Red},
    };
    // The expected channel gets one rectangle and the others get another, so the bounds of the
    // single group tell which channel was traced.
    const RectT<int> maskRect(10, 10, 20, 20), otherRect(30, 30, 50, 50);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChannelSet set;
        for (Channel c : row.channels)
            set.addChannel(c);
        PixelPlane plane(set, ctUInt8, SizeT<int>(64, 64));
        const unsigned char on = 255;
        for (Channel c : row.channels)
            plane.channelWriteOnly(c)->fillRect(c == row.mask ? maskRect : otherRect, &on);
        cVectorSelection fromPlane;
        ASSERT_TRUE(fromPlane.Init(&plane));
        ASSERT_EQ(fromPlane.Groups().size(), 1u);
        EXPECT_EQ(fromPlane.Groups()[0].bounds, maskRect);

        DataPyramid pyramid(plane);
        cVectorSelection fromPyramid;
        ASSERT_TRUE(fromPyramid.Init(&pyramid));
        ASSERT_EQ(fromPyramid.Groups().size(), 1u);
        EXPECT_EQ(fromPyramid.Groups()[0].bounds, maskRect);
        // Clean: a second Init does nothing.
        EXPECT_TRUE(fromPyramid.Init(&pyramid));
    }
    cVectorSelection none;
    // The cast picks the overload for planes. A null plane counts as done, with no groups, unlike
    // a mask that is present but empty, for which Init returns false.
    EXPECT_TRUE(none.Init(static_cast<const PixelPlane*>(nullptr)));
    EXPECT_TRUE(none.Groups().empty());
    DataPyramid noLevels;
    cVectorSelection fromEmpty;
    // A pyramid without levels also counts as done and leaves the selection no longer dirty.
    EXPECT_TRUE(fromEmpty.Init(&noLevels));
    EXPECT_FALSE(fromEmpty.IsDirty());
}

} // namespace

} // namespace VectorSelectionTestFile
