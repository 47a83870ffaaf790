// Plane pyramids with dirty tracking.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "datastorage/planes/PyramidPP.h"

namespace PyramidPPTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Checks pyramids of planes in which each level halves the one below, rounding odd sizes up, and
// which record per level what is out of date. A change at level 0 enters through InvalidateData,
// is widened to 64-sample tiles and halved on its way up. In a scaled pyramid ValidateData then
// rebuilds the asked rectangle of a level from the level beneath and takes it off the record. A
// new pyramid starts with its tracked channels dirty everywhere, so tests that look for one
// particular change call ClearDirty first. Red, Green and Blue share one region, while Alpha has
// its own.
const ChannelSet kRGB{Channel::Red, Channel::Green, Channel::Blue};

// The rectangles of a region in a fixed order (the region's own order depends on
// how it was built).
std::vector<RectT<int>> rectsOf(const Detail::tRegion<int>& r)
{
    std::vector<RectT<int>> v(r.begin(), r.end());
    // Top is compared before left, so expected lists in the tests must be written row by row:
    // {256, 0, ...} comes before {64, 64, ...}.
    std::sort(v.begin(), v.end(), [](const RectT<int>& a, const RectT<int>& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    });
    return v;
}

} // namespace

TEST(PyramidPP, LevelCounts)
{
    struct Row {
        const char* name;
        SizeT<int> size;
        int minTop;
        int levels;
        SizeT<int> top;
    };
    // Sides round up when halved, so 125x94 is followed by 63x47. Raising the minimum from 64 to
    // 65 costs that last halving, and a minimum of 5000 leaves level 0 alone. An empty size still
    // gives one level, with a 64x64 plane.
    const Row rows[] = {
        {"no minimum", {4000, 3000}, -1, 7, {63, 47}},
        {"minimum 64", {4000, 3000}, 64, 7, {63, 47}},
        {"minimum 65", {4000, 3000}, 65, 6, {125, 94}},
        {"minimum 512", {4000, 3000}, 512, 4, {500, 375}},
        {"minimum above the image", {600, 400}, 512, 2, {300, 200}},
        {"bigger minimum", {100, 100}, 5000, 1, {100, 100}},
        {"empty", {0, 0}, -1, 1, {64, 64}},
    };
    for (const Row& r : rows) {
        PyramidPP p(kRGB, ctUInt8, r.size, SmartPtr<CMM::cProfile>(), r.minTop);
        ASSERT_EQ(static_cast<int>(p.levels.size()), r.levels) << r.name;
        EXPECT_EQ(p.levels.back().plane.size, r.top) << r.name;
        for (size_t i = 0; i < p.levels.size(); ++i) {
            EXPECT_EQ(p.levels[i].owner, &p) << r.name;
            EXPECT_EQ(p.levels[i].index, static_cast<int>(i)) << r.name;
            EXPECT_EQ(p.levels[i].dirty.channels, kRGB) << r.name << ": a new level is dirty everywhere";
        }
    }
    PyramidPP copy(PyramidPP(kRGB, ctUInt8, {300, 300}, SmartPtr<CMM::cProfile>(), -1));
    for (auto& l : copy.levels)
        EXPECT_EQ(l.owner, &copy);
}

TEST(PyramidPP, GetLevelForScale)
{
    PyramidPP empty;
    double s = 0.3;
    EXPECT_EQ(empty.GetLevelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
    PyramidPP p(kRGB, ctUInt8, {4000, 3000}, SmartPtr<CMM::cProfile>(), -1);
    struct Row {
        double scale;
        int level;
        double factor;
    };
    // The argument goes in as the wanted scale and comes back as the factor still to be applied to
    // the chosen level. For 0.3 the half-size level is taken and 0.6 remains, since the
    // quarter-size one would need enlarging. 0.001 stops at the last level, 1/64, and leaves
    // 0.064.
    for (const Row& r : {Row{0.5, 1, 1.0}, Row{0.3, 1, 0.6}, Row{0.25, 2, 1.0}, Row{0.001, 6, 0.064}, Row{1.5, 0, 1.5}}) {
        double v = r.scale;
        EXPECT_EQ(p.GetLevelForScale(v), r.level) << r.scale;
        EXPECT_NEAR(v, r.factor, 1e-12) << r.scale;
    }
}

TEST(PyramidPP, InvalidateRectangleReachesEveryLevel)
{
    PyramidPP p(kRGB, ctUInt8, {1000, 1000}, SmartPtr<CMM::cProfile>(), -1);
    ASSERT_EQ(p.levels.size(), 5u);
    p.ClearDirty();
    p.InvalidateData(RectT<int>(10, 10, 20, 20), ChannelSet{Channel::Red});
    // The change lies in the first 64x64 tile, which is marked whole. Going up, that rectangle is
    // halved and not widened to a tile again, so level 4 gets 4x4.
    const RectT<int> expected[] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}, {0, 0, 8, 8}, {0, 0, 4, 4}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.levels[i].dirty.channels, ChannelSet{Channel::Red}) << i;
        EXPECT_EQ(rectsOf(p.levels[i].dirty.colorRegion), std::vector<RectT<int>>{expected[i]}) << i;
    }
    p.ClearDirty();
    p.InvalidateData(RectT<int>(2000, 2000, 2100, 2100), kRGB);
    p.InvalidateData(RectT<int>(50, 50, 40, 60), kRGB);
    for (auto& l : p.levels)
        EXPECT_TRUE(l.dirty.channels.isEmpty());
}

TEST(PyramidPP, InvalidateChannelSetReplacesTheRecord)
{
    PyramidPP p(ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}, ctUInt8, {300, 200},
                SmartPtr<CMM::cProfile>(), -1);
    // The pyramid is new, so all four channels are dirty here. This form does not add to the
    // record: Alpha alone remains, covering the whole plane of each level.
    p.InvalidateData(ChannelSet{Channel::Alpha});
    for (auto& l : p.levels) {
        EXPECT_EQ(l.dirty.channels, ChannelSet{Channel::Alpha});
        EXPECT_EQ(rectsOf(l.dirty[Channel::Alpha]), std::vector<RectT<int>>{RectT<int>(l.plane.size)});
    }
}

TEST(PyramidPP, RegionAndRecordForms)
{
    PyramidPP p(ChannelSet{Channel::Gray, Channel::Alpha}, ctUInt8, {512, 512}, SmartPtr<CMM::cProfile>(), -1);
    p.ClearDirty();
    Detail::tRegion<int> region;
    region.add(RectT<int>(100, 100, 110, 110));
    region.add(RectT<int>(300, 10, 301, 11));
    p.InvalidateData(region, ChannelSet{Channel::Alpha});
    // Sample (100, 100) falls in tile 64..128 on both axes, and (300, 10) in 256..320 by 0..64.
    // Level 1 receives these tiles halved.
    EXPECT_EQ(rectsOf(p.levels[0].dirty[Channel::Alpha]),
              (std::vector<RectT<int>>{{256, 0, 320, 64}, {64, 64, 128, 128}}));
    EXPECT_EQ(rectsOf(p.levels[1].dirty[Channel::Alpha]), (std::vector<RectT<int>>{{128, 0, 160, 32}, {32, 32, 64, 64}}));
    EXPECT_TRUE(p.levels[1].dirty.colorRegion.isEmpty());

    p.ClearDirty();
    // A record can carry a different area for each channel. Alpha's rectangle runs past 512, so
    // only the last tile, 448..512, is marked; three halvings make it 56..64.
    ChannelsDirty d;
    d.AddRect(ChannelSet{Channel::Gray}, RectT<int>(0, 0, 1, 1));
    d.AddRect(ChannelSet{Channel::Alpha}, RectT<int>(500, 500, 600, 600));
    p.InvalidateData(d);
    EXPECT_EQ(rectsOf(p.levels[0].dirty.colorRegion), std::vector<RectT<int>>{RectT<int>(0, 0, 64, 64)});
    EXPECT_EQ(rectsOf(p.levels[0].dirty[Channel::Alpha]), std::vector<RectT<int>>{RectT<int>(448, 448, 512, 512)});
    EXPECT_EQ(rectsOf(p.levels[3].dirty[Channel::Alpha]), std::vector<RectT<int>>{RectT<int>(56, 56, 64, 64)});
    EXPECT_EQ(p.levels[3].dirty.channels, (ChannelSet{Channel::Gray, Channel::Alpha}));
}

TEST(PyramidPP, PackDirtyCoarsensAndRelaxes)
{
    PyramidPP p(ChannelSet{Channel::Gray}, ctUInt8, {64 * 40, 64 * 40}, SmartPtr<CMM::cProfile>(), -1);
    p.ClearDirty();
    // 100 separate tiles on level 0 (every other tile of every other row).
    for (int i = 0; i < 100; ++i) {
        const int tx = 2 * (i % 10), ty = 2 * (i / 10);
        p.InvalidateData(RectT<int>(64 * tx, 64 * ty, 64 * tx + 1, 64 * ty + 1), ChannelSet{Channel::Gray});
    }
    PyramidLevelPP& l0 = p.levels[0];
    // Packing has already happened inside the InvalidateData calls and moved the grid from 64 to
    // 128. Tile 128..192, for example, grows to 128..256 and then adjoins the one at 256, so fewer
    // rectangles cover the area.
    EXPECT_EQ(l0.thresholds[ptColor], 128);
    EXPECT_LT(l0.dirty.colorRegion.count(), 100);
    for (const RectT<int>& r : l0.dirty.colorRegion) {
        EXPECT_EQ(r.left % 128, 0);
        EXPECT_EQ(r.top % 128, 0);
    }
    // The coarse region has become simple enough for another pack to return to the fine grid.
    l0.PackDirty();
    EXPECT_EQ(l0.thresholds[ptColor], 64);
}

TEST(PyramidPP, AddAndDropChannels)
{
    PyramidPP p(kRGB, ctUInt8, {200, 200}, SmartPtr<CMM::cProfile>(), -1);
    // The pyramid is still dirty from its construction. The three colours share one region, so
    // dropping one of them takes the shared record with it.
    p.dropChannel(Channel::Green);
    for (auto& l : p.levels) {
        EXPECT_FALSE(l.plane.hasChannel(Channel::Green));
        EXPECT_TRUE(l.dirty.channels.isEmpty()) << "Red and Blue leave with Green";
        EXPECT_TRUE(l.dirty.colorRegion.isEmpty());
    }
    p.addChannel(Channel::Alpha, ctUInt8);
    for (auto& l : p.levels) {
        EXPECT_TRUE(l.plane.hasChannel(Channel::Alpha));
        EXPECT_EQ(l.dirty.channels, ChannelSet{Channel::Alpha});
    }
}

TEST(PyramidPP, SetProfileMarksEverythingDirty)
{
    PyramidPP p(kRGB, ctUInt8, {200, 200}, SmartPtr<CMM::cProfile>(), -1);
    p.ClearDirty();
    SmartPtr<CMM::cProfile> prof(new CMM::cProfile());
    p.setProfile(prof);
    EXPECT_EQ(p.profile(), prof);
    for (auto& l : p.levels) {
        EXPECT_EQ(l.plane.profile, prof);
        EXPECT_EQ(l.dirty.channels, kRGB);
    }
}

// --- Scaled pyramids -------------------------------------------------------

namespace {

// Builds a Gray pyramid with noise on level 0 and returns the same samples through level0, from
// which tests compute what they expect. The samples are written straight to the channel without
// InvalidateData; upper levels are still rebuilt on request because a new pyramid is already
// dirty.
PyramidScaledPP makeScaled(int w, int h, unsigned seed, std::vector<uint8_t>& level0)
{
    PyramidScaledPP p(PixelFormat(ChannelSet{Channel::Gray}, ctUInt8), {w, h}, SmartPtr<CMM::cProfile>(), -1);
    level0.resize(static_cast<size_t>(w) * h);
    std::mt19937 rng(seed);
    for (auto& b : level0)
        b = static_cast<uint8_t>(rng());
    setData(*p.levels[0].plane.channelReadWrite(Channel::Gray), RectT<int>(0, 0, w, h), level0.data(),
            static_cast<unsigned>(w));
    return p;
}

uint8_t sampleAt(const PixelPlane& plane, int x, int y)
{
    uint8_t v = 0;
    getData(*plane.channelReadOnly(Channel::Gray), RectT<int>(x, y, x + 1, y + 1), &v, 1);
    return v;
}

} // namespace

TEST(PyramidScaledPP, ValidateRebuildsByAveraging)
{
    std::vector<uint8_t> img;
    PyramidScaledPP p = makeScaled(200, 130, 3, img);
    ASSERT_EQ(p.levels.size(), 3u);
    const PixelPlane& l1 = p.levels[1].ValidateData(RectT<int>(0, 0, 100, 65), Channel::Gray, true);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 100; ++x) {
            // The expected sample is the mean of its 2x2 block with halves rounded up: a sum of 6
            // over 4 samples gives (6 + 2) / 4 = 2.
            int sum = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (2 * y + dy < 130) {
                        sum += img[static_cast<size_t>(2 * y + dy) * 200 + 2 * x + dx];
                        ++n;
                    }
            ASSERT_EQ(int(sampleAt(l1, x, y)), (sum + n / 2) / n) << x << "," << y;
        }
    EXPECT_TRUE(p.levels[1].dirty.channels.isEmpty());
    EXPECT_TRUE(p.levels[0].dirty.channels.isEmpty()) << "level 0 was cleaned on the way";
}

TEST(PyramidScaledPP, LevelZeroOnlyCleans)
{
    std::vector<uint8_t> img;
    PyramidScaledPP p = makeScaled(128, 128, 4, img);
    // Level 0 has nothing beneath it to be rebuilt from, so the same channel object must remain,
    // and validating only takes the rectangle off the record.
    const DataChannel* before = p.levels[0].plane.channelReadOnly(Channel::Gray);
    p.levels[0].ValidateData(RectT<int>(0, 0, 64, 64), Channel::Gray, true);
    EXPECT_EQ(p.levels[0].plane.channelReadOnly(Channel::Gray), before);
    EXPECT_EQ(rectsOf(p.levels[0].dirty.colorRegion),
              (std::vector<RectT<int>>{{64, 0, 128, 64}, {0, 64, 128, 128}}));
}

TEST(PyramidScaledPP, ColourChannelsCleanOnceAfterTheLast)
{
    PyramidScaledPP p(PixelFormat(kRGB, ctUInt8), {256, 256}, SmartPtr<CMM::cProfile>(), -1);
    uint8_t v = 100;
    for (Channel c : kRGB)
        p.levels[0].plane.channelReadWrite(c)->fillRect(RectT<int>(0, 0, 256, 256), &v);
    // The three channels share one dirty region. If it were cleaned after Red, then Green and Blue
    // would look up to date and keep their initial samples, which the loop below would notice.
    const PixelPlane& l2 = p.levels[2].ValidateData(RectT<int>(0, 0, 64, 64), kRGB);
    for (Channel c : kRGB) {
        uint8_t out = 0;
        EXPECT_TRUE(l2.channelReadOnly(c)->isMonotone(&out));
        EXPECT_EQ(out, 100) << static_cast<int>(c) << " was rebuilt";
    }
    EXPECT_TRUE(p.levels[2].dirty.channels.isEmpty());
}

TEST(PyramidScaledPP, OnlyChangedTilesAreRebuilt)
{
    std::vector<uint8_t> img;
    PyramidScaledPP p = makeScaled(512, 512, 5, img);
    p.levels[1].ValidateData(RectT<int>(0, 0, 256, 256), Channel::Gray, true);
    const DataChannel* l1 = p.levels[1].plane.channelReadOnly(Channel::Gray);
    // Holding a reference to each old tile keeps its address from being reused, so the pointer
    // comparison below really tells replaced tiles from kept ones.
    std::vector<SmartPtr<TileDescriptor>> tiles;
    for (int i = 0; i < l1->tileCount(); ++i)
        tiles.push_back(l1->tileAt(i));

    uint8_t v = 1;
    p.levels[0].plane.channelReadWrite(Channel::Gray)->fillRect(RectT<int>(300, 300, 310, 310), &v);
    Detail::tRegion<int> changed;
    changed.add(RectT<int>(300, 300, 310, 310));
    // The edit was written to level 0 itself, so that level is already right and only those above
    // need work. 300..310 lies in tile 256..320, which halves to 128..160.
    p.InvalidateData(changed, ChannelSet{Channel::Gray}, true);
    EXPECT_TRUE(p.levels[0].dirty.channels.isEmpty()) << "baseClean empties level 0's record";
    EXPECT_EQ(rectsOf(p.levels[1].dirty.colorRegion), std::vector<RectT<int>>{RectT<int>(128, 128, 160, 160)});

    // Validate the changed tile's rectangle: only tile (2, 2) of level 1 changes.
    p.levels[1].ValidateData(RectT<int>(128, 128, 160, 160), Channel::Gray, true);
    l1 = p.levels[1].plane.channelReadOnly(Channel::Gray);
    for (int i = 0; i < l1->tileCount(); ++i) {
        if (i == l1->tileIndex(2, 2))
            EXPECT_NE(l1->tileAt(i).get(), tiles[static_cast<size_t>(i)].get());
        else
            EXPECT_EQ(l1->tileAt(i).get(), tiles[static_cast<size_t>(i)].get()) << i;
    }
    EXPECT_EQ(sampleAt(p.levels[1].plane, 152, 152), 1);
}

TEST(PyramidScaledPP, PaletteLevelsPick)
{
    PixelFormat f;
    f.addChannel(Channel::Indexed, ctUInt8);
    PyramidScaledPP p(f, {128, 128}, SmartPtr<CMM::cProfile>(), -1);
    SharedPtr<DataPalette> pal(new DataPalette());
    for (auto& l : p.levels)
        l.plane.palette = pal;
    // Each 2x2 block holds 0, 10, 100 and 110, whose mean is 55, so averaging would give a value
    // that the check below rejects.
    std::vector<uint8_t> img(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            img[static_cast<size_t>(y) * 128 + x] = static_cast<uint8_t>((x % 2) * 10 + (y % 2) * 100);
    setData(*p.levels[0].plane.channelReadWrite(Channel::Indexed), RectT<int>(0, 0, 128, 128), img.data(), 128);
    const PixelPlane& l1 = p.levels[1].ValidateData(RectT<int>(0, 0, 64, 64), Channel::Indexed, true);
    uint8_t v = 0;
    getData(*l1.channelReadOnly(Channel::Indexed), RectT<int>(5, 5, 6, 6), &v, 1);
    // An index is one of the block's samples, never a mean of indices.
    EXPECT_TRUE(v == 0 || v == 10 || v == 100 || v == 110) << int(v);
}

TEST(PyramidScaledPP, RefusedReductionStaysDirty)
{
    // Raw 3-byte samples cannot be averaged: the reduction refuses them.
    PixelFormat f;
    f.addChannel(Channel::Gray, 3);
    PyramidScaledPP p(f, {128, 128}, SmartPtr<CMM::cProfile>(), -1);
    // The call returns normally although nothing could be computed. The record is what shows that
    // the level is still out of date, so it must survive the requested cleaning.
    p.levels[1].ValidateData(RectT<int>(0, 0, 64, 64), Channel::Gray, true);
    EXPECT_TRUE(p.levels[1].dirty.channels.contains(Channel::Gray));
    EXPECT_FALSE(p.levels[1].dirty.colorRegion.isEmpty());
}

TEST(PyramidScaledPP, UserChannelsAreNotTracked)
{
    PixelFormat f;
    f.addChannel(Channel::UserType2, ctUInt8);
    PyramidScaledPP p(f, {128, 128}, SmartPtr<CMM::cProfile>(), -1);
    // A user channel is absent from the record even in a new pyramid, so ValidateData finds no
    // work and hands back the level's own plane.
    EXPECT_TRUE(p.levels[1].dirty.channels.isEmpty());
    const PixelPlane& l1 = p.levels[1].ValidateData(RectT<int>(0, 0, 64, 64), Channel::UserType2, true);
    EXPECT_EQ(&l1, &p.levels[1].plane);
}

} // namespace PyramidPPTestFile
