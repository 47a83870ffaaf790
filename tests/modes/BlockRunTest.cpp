// The block run layer: which rectangles reach the core, what the blocks
// record, the shortcut, cancels and the return to older options; with a
// recording core, and once through the Smart Correction core.

#include <gtest/gtest.h>

#include <vector>

#include "modes/BlockRun.h"
#include "modes/shadow/ShadowRun.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"

namespace BlockRunTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::ProgressData;

namespace {

struct FakeRecord {
    int v = 0;
};
struct FakeCache {
    std::vector<FakeRecord> blockOptions;
    FakeRecord imageOptions;
};
// Records each call; fails (cancelling) at the call numbered `cancelAt`.
struct FakeCore {
    std::vector<RectT<int>> calls;
    int cancelAt = 0;
    SizeT<int> size;
};
FakeCore* g_core = nullptr;

struct FakeTraits {
    using Record = FakeRecord;
    using Cache = FakeCache;
    static bool core(const RectT<int>& r, const DataPyramid&, const Record&, PixelPlane&, Cache& c, ProgressData* p,
                     QString&)
    {
        g_core->calls.push_back(r);
        // Every block the call covers is cleared before it, and so is the
        // image record when the call covers the whole image.
        const long long cols = (g_core->size.width + 195) / 196;
        for (size_t i = 0; i < c.blockOptions.size(); ++i) {
            const long long tx = static_cast<long long>(i) % cols, ty = static_cast<long long>(i) / cols;
            const RectT<int> b(int(tx * 196), int(ty * 196), int(tx * 196 + 196), int(ty * 196 + 196));
            if (!b.intersected(r).isEmpty())
                EXPECT_EQ(c.blockOptions[i].v, 0) << i;
        }
        if (r.left == 0 && r.top == 0 && r.right == g_core->size.width && r.bottom == g_core->size.height)
            EXPECT_EQ(c.imageOptions.v, 0);
        if (static_cast<int>(g_core->calls.size()) == g_core->cancelAt) {
            if (p)
                p->cancel.store(true);
            return false;
        }
        return true;
    }
    static bool same(const Record& a, const Record& b) { return a.v == b.v; }
    static Record cleared() { return Record{}; }
};
using Run = BlockRun<FakeTraits>;

struct Fixture {
    explicit Fixture(int w, int h) : source(makePlane({Channel::Gray}, ctUInt8, w, h, {{1}})), result(source)
    {
        g_core = &core;
        core.size = SizeT<int>(w, h);
        Run::sizeBlocks(cache, SizeT<int>(w, h));
        t.source = &source;
        t.result = &result;
        t.cache = &cache;
        t.resultRegion = &region;
        t.errorText = &err;
    }
    ~Fixture() { g_core = nullptr; }
    DataPyramid source;
    PixelPlane result;
    FakeCache cache;
    Ombri::Detail::tRegion<int> region;
    QString err;
    FakeCore core;
    Run::Target t;
};

// The pixels of a region (its rectangles do not overlap).
long long areaOf(const Ombri::Detail::tRegion<int>& r)
{
    long long a = 0;
    for (const RectT<int>& x : r)
        a += static_cast<long long>(x.width()) * x.height();
    return a;
}

long long areaOf(const std::vector<RectT<int>>& v)
{
    long long a = 0;
    for (const RectT<int>& x : v)
        a += static_cast<long long>(x.width()) * x.height();
    return a;
}

std::vector<RectT<int>> rects(std::initializer_list<RectT<int>> l)
{
    return std::vector<RectT<int>>(l);
}

} // namespace

TEST(BlockRun, VisibleAreasComputeWholeBlocks)
{
    struct Case {
        int w, h;
        RectT<int> area;
        std::vector<RectT<int>> calls;
    };
    const Case cases[] = {
        {400, 400, {200, 200, 210, 210}, rects({{196, 196, 392, 392}})},
        {400, 400, {190, 0, 200, 50}, rects({{0, 0, 196, 196}, {196, 0, 392, 196}})},
        {500, 300, {300, 100, 500, 300}, rects({{196, 0, 392, 196}, {392, 0, 500, 196}, {196, 196, 392, 300},
                                                {392, 196, 500, 300}})},
        {500, 300, {0, 0, 0, 0}, rects({})},
        {500, 300, {600, 0, 700, 100}, rects({})},
    };
    for (const Case& c : cases) {
        Fixture f(c.w, c.h);
        ProgressData progress;
        EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{7}, c.area, &progress));
        ASSERT_EQ(f.core.calls.size(), c.calls.size()) << c.area.left << "," << c.area.top;
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_TRUE(f.core.calls[i] == c.calls[i]) << i;
        EXPECT_EQ(areaOf(f.region), areaOf(c.calls));
        // A second run over the same area computes nothing.
        f.core.calls.clear();
        EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{7}, c.area, &progress));
        EXPECT_TRUE(f.core.calls.empty());
    }
}

TEST(BlockRun, AreaBeyondTheImageRecordsEveryBlockAndNothingOutside)
{
    const int w = 500, h = 300;
    Fixture f(w, h);
    ProgressData progress;
    // The list is exactly the blocks: any index outside it is out of bounds
    // (the sanitizer build catches that).
    ASSERT_EQ(f.cache.blockOptions.size(), 6u);
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{3}, RectT<int>(-500, -300, w + 500, h + 300), &progress));
    EXPECT_EQ(f.core.calls.size(), 6u);
    for (const FakeRecord& r : f.cache.blockOptions)
        EXPECT_EQ(r.v, 3);
    EXPECT_EQ(f.cache.imageOptions.v, 3);
    // Far outside and huge: still no index outside the list.
    f.core.calls.clear();
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{4}, RectT<int>(-2147483647, -2147483647, 2147483647, 2147483647),
                             &progress));
    EXPECT_EQ(f.core.calls.size(), 6u);
}

TEST(BlockRun, WholeImageShortcutAndFullResult)
{
    Fixture f(500, 300);
    ProgressData progress;
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{5}, RectT<int>(0, 0, 196, 196), &progress));
    f.core.calls.clear();
    f.region.clear();
    // The shortcut: one call over the image, only the stale blocks in the region.
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{5}, RectT<int>(0, 0, 500, 300), &progress));
    ASSERT_EQ(f.core.calls.size(), 1u);
    EXPECT_TRUE(f.core.calls[0] == RectT<int>(0, 0, 500, 300));
    EXPECT_EQ(areaOf(f.region), 500 * 300 - 196 * 196);
    EXPECT_FALSE(f.region.Intersects(RectT<int>(0, 0, 196, 196)));
    EXPECT_EQ(f.cache.imageOptions.v, 5);
    // Made even when everything is current.
    f.core.calls.clear();
    f.region.clear();
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{5}, RectT<int>(0, 0, 500, 300), &progress));
    EXPECT_EQ(f.core.calls.size(), 1u);
    EXPECT_TRUE(f.region.isEmpty());
    // The full result: every record, the whole region.
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{6}, &progress));
    for (const FakeRecord& r : f.cache.blockOptions)
        EXPECT_EQ(r.v, 6);
    EXPECT_EQ(f.cache.imageOptions.v, 6);
    EXPECT_TRUE(f.region.bounds() == RectT<int>(0, 0, 500, 300));
    f.core.calls.clear();
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{6}, RectT<int>(10, 10, 300, 200), &progress));
    EXPECT_TRUE(f.core.calls.empty());
}

TEST(BlockRun, CancelInBlockThreeOfFive)
{
    // 5 x 1 blocks.
    Fixture f(980, 100);
    ProgressData progress;
    f.core.cancelAt = 3;
    EXPECT_FALSE(Run::RunCore(f.t, FakeRecord{2}, RectT<int>(0, 0, 980, 50), &progress));
    EXPECT_EQ(f.core.calls.size(), 3u);
    const int expected[] = {2, 2, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.cache.blockOptions[size_t(i)].v, expected[i]) << i;
    EXPECT_EQ(f.cache.imageOptions.v, 0);
    EXPECT_EQ(areaOf(f.region), 2 * 196 * 100);
}

TEST(BlockRun, CancelledBlocksAreRecomputedAfterAReturnToOlderOptions)
{
    Fixture f(980, 100);
    ProgressData progress;
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{1}, RectT<int>(0, 0, 980, 50), &progress));
    // New options, cancelled in block 3: that block holds pixels of both.
    f.core.calls.clear();
    f.core.cancelAt = 3;
    EXPECT_FALSE(Run::RunCore(f.t, FakeRecord{2}, RectT<int>(0, 0, 980, 50), &progress));
    // Back to the old options: blocks 0 to 2 are computed again (block 2 was
    // partly rewritten), blocks 3 and 4 are still current.
    progress.reset();
    f.core.calls.clear();
    f.core.cancelAt = 0;
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{1}, RectT<int>(0, 0, 980, 50), &progress));
    ASSERT_EQ(f.core.calls.size(), 3u);
    EXPECT_TRUE(f.core.calls[2] == RectT<int>(392, 0, 588, 100));

    // A cancelled shortcut and a cancelled full result leave nothing current.
    for (int full = 0; full < 2; ++full) {
        progress.reset();
        f.core.calls.clear();
        f.core.cancelAt = 1;
        if (full)
            EXPECT_FALSE(Run::RunCore(f.t, FakeRecord{9}, &progress));
        else
            EXPECT_FALSE(Run::RunCore(f.t, FakeRecord{9}, RectT<int>(0, 0, 980, 100), &progress));
        for (const FakeRecord& r : f.cache.blockOptions)
            EXPECT_EQ(r.v, 0) << full;
        EXPECT_EQ(f.cache.imageOptions.v, 0) << full;
        progress.reset();
        f.core.calls.clear();
        f.core.cancelAt = 0;
        EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{1}, RectT<int>(0, 0, 500, 50), &progress));
        EXPECT_EQ(f.core.calls.size(), 3u) << full;
    }
}

TEST(BlockRun, ListOfAnotherSizeStartsOver)
{
    Fixture f(500, 300);
    f.cache.blockOptions.assign(2, FakeRecord{4});
    ProgressData progress;
    EXPECT_TRUE(Run::RunCore(f.t, FakeRecord{4}, RectT<int>(0, 0, 10, 10), &progress));
    EXPECT_EQ(f.cache.blockOptions.size(), 6u);
    EXPECT_EQ(f.core.calls.size(), 1u);
}

TEST(ShadowRun, PreviewAndBlocksThroughTheCore)
{
    const int w = 300, h = 220;
    const std::vector<float> base = ModesTest::photoLike(w, h, 9);
    std::vector<double> v(base.begin(), base.end());
    for (double& x : v)
        x = std::floor(x * 255);
    const DataPyramid source(makePlane({Channel::Gray}, ctUInt8, w, h, {v}));
    PixelPlane result(source);
    s_shadowCache cache;
    ShadowRun::sizeBlocks(cache, SizeT<int>(w, h));
    Ombri::Detail::tRegion<int> region;
    QString err;
    ShadowRun::Target t;
    t.source = &source;
    t.result = &result;
    t.cache = &cache;
    t.resultRegion = &region;
    t.errorText = &err;
    s_shadowOpt opt;
    opt.amounts[6] = {80, 20};
    opt.radius = 10;

    PixelPlane preview = makePlane({Channel::Red}, ctUInt8, 5, 5, {{0}});  // wrong format: replaced
    const ShadowRun::Preview made = ShadowRun::RunPreview(t, opt, RectT<int>(50, 40, 150, 90), preview, nullptr);
    ASSERT_TRUE(made.done);
    EXPECT_TRUE(made.opt == opt);
    EXPECT_EQ(made.rect.left, 50);
    EXPECT_EQ(preview.size.width, 100);
    EXPECT_EQ(preview.size.height, 50);
    EXPECT_TRUE(preview.hasChannel(Channel::Gray));
    // The result plane itself is not changed by a preview.
    EXPECT_EQ(samples(result, Channel::Gray), v);

    ProgressData progress;
    ASSERT_TRUE(ShadowRun::RunCore(t, opt, RectT<int>(0, 0, 100, 100), &progress));
    // The visible-area result equals the full result over its blocks, and
    // the preview equals it over the preview rectangle.
    PixelPlane full(source);
    s_shadowCache fullCache;
    Ombri::Detail::tRegion<int> fullRegion;
    ShadowRun::Target ft = t;
    ft.result = &full;
    ft.cache = &fullCache;
    ft.resultRegion = &fullRegion;
    ASSERT_TRUE(ShadowRun::RunCore(ft, opt, &progress));
    const auto a = samples(result, Channel::Gray), b = samples(full, Channel::Gray), p = samples(preview, Channel::Gray);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            ASSERT_EQ(a[i], x < 196 && y < 196 ? b[i] : v[i]) << x << "," << y;
            if (x >= 50 && x < 150 && y >= 40 && y < 90)
                ASSERT_EQ(p[size_t(y - 40) * 100 + (x - 50)], b[i]);
        }
}

// The preview plane is rewritten in place for the next preview while the
// view may still hold the last one: the held copy keeps its pixels, and the
// new preview holds the new rectangle at every tile seam, for 8- and 16-bit
// samples alike, with a work plane made for each run or kept between runs.
TEST(ShadowRun, APreviewRewritesItsPlaneAndLeavesAHeldCopyAlone)
{
    for (const bool keep : {false, true})
    for (const ChannelType type : {ctUInt8, Ombri::DataStorage::ctUInt16}) {
        SCOPED_TRACE(testing::Message() << "type " << type << (keep ? ", kept work plane" : ""));
        const int w = 300, h = 220;
        std::vector<std::vector<double>> values(3);
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    values[size_t(k)].push_back(type == ctUInt8 ? (x * 7 + y * 3 + k * 50) % 256
                                                                : (x * 211 + y * 97 + k * 5000) % 65536);
        const std::vector<Channel> rgb{Channel::Red, Channel::Green, Channel::Blue};
        const DataPyramid source(makePlane(rgb, type, w, h, values));
        PixelPlane result(source);
        s_shadowCache cache;
        ShadowRun::sizeBlocks(cache, SizeT<int>(w, h));
        Ombri::Detail::tRegion<int> region;
        QString err;
        ShadowRun::Target t;
        t.source = &source;
        t.result = &result;
        t.cache = &cache;
        t.resultRegion = &region;
        t.errorText = &err;
        PixelPlane work;
        RectT<int> workRect;
        if (keep) {
            t.previewWork = &work;
            t.previewWorkRect = &workRect;
        }
        // The default record copies the source: the preview is the rectangle.
        const s_shadowOpt copy;
        auto expectRect = [&](const PixelPlane& plane, const RectT<int>& r) {
            ASSERT_EQ(plane.size, r.size());
            for (int k = 0; k < 3; ++k) {
                const std::vector<double> p = samples(plane, rgb[size_t(k)]);
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ASSERT_EQ(p[size_t(y - r.top) * size_t(r.width()) + size_t(x - r.left)],
                                  values[size_t(k)][size_t(y) * w + size_t(x)])
                            << "channel " << k << " at " << x << "," << y;
            }
        };
        const RectT<int> first(70, 33, 270, 180), second(13, 60, 213, 207);
        PixelPlane preview;
        ASSERT_TRUE(ShadowRun::RunPreview(t, copy, first, preview, nullptr).done);
        expectRect(preview, first);
        const PixelPlane held = preview;
        ASSERT_TRUE(ShadowRun::RunPreview(t, copy, second, preview, nullptr).done);
        expectRect(preview, second);
        expectRect(held, first);
        // The same rectangle again, corrected, then copied once more: the
        // result plane is never written by a preview.
        s_shadowOpt strong;
        strong.amounts.fill(s_shadowAmount{60, 30});
        ASSERT_TRUE(ShadowRun::RunPreview(t, strong, second, preview, nullptr).done);
        ASSERT_TRUE(ShadowRun::RunPreview(t, copy, second, preview, nullptr).done);
        expectRect(preview, second);
        EXPECT_EQ(keep, work.size.width == w);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(samples(result, rgb[size_t(k)]), values[size_t(k)]);
    }
}

} // namespace BlockRunTestFile
