// The Prepress run layer: the block tables through the Prepress core, the
// tolerance of its records, a zoomed-out visible area, and its two
// differences from the Smart Correction run (the whole-image runs do not test
// the cancel flag after a finished core call; a finished block is recorded
// before the cancel test), with a core that cancels on a chosen call.

#include <gtest/gtest.h>

#include <vector>

#include "modes/fastclx/FastClxRun.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"

namespace FastClxRunTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::ProgressData;

// These two switches are passed on to the fake traits below, so the cancel tests depend on their
// values. Changing either one stops the build here before a run test fails.
static_assert(!FastClxRun::kWholeRunTestsCancel, "the Prepress whole-image runs keep a finished result");
static_assert(FastClxRun::kRecordBeforeCancelTest, "a finished Prepress block is recorded");

namespace {

long long areaOf(const Ombri::Detail::tRegion<int>& r)
{
    // The sum equals the covered area only if the rectangles of the region do not overlap. Each
    // product is widened before the multiplication.
    long long a = 0;
    for (const RectT<int>& x : r)
        a += static_cast<long long>(x.width()) * x.height();
    return a;
}

// A grey 8-bit image with all that a run needs. The target t holds pointers to the members, so an
// Image must not be copied or moved: the copy's t would still point into the old object. The plane
// is declared first because source and result are initialised from it.
struct Image {
    Image(int w, int h)
        : plane(makePlane({Channel::Gray}, ctUInt8, w, h, {[&] {
                               const std::vector<float> v = ModesTest::photoLike(w, h, 77);
                               std::vector<double> d(v.size());
                               for (size_t i = 0; i < v.size(); ++i)
                                   d[i] = std::nearbyint(v[i] * 255);
                               return d;
                           }()})),
          source(plane),
          result(plane)
    {
        // The block table must be sized for the image before a run records anything in it. For 500
        // x 300 it gets 3 x 2 entries.
        FastClxRun::sizeBlocks(cache, SizeT<int>(w, h));
        t.source = &source;
        t.result = &result;
        t.cache = &cache;
        t.resultRegion = &region;
        t.errorText = &err;
    }
    PixelPlane plane;
    DataPyramid source;
    PixelPlane result;
    s_FastClxCache cache;
    Ombri::Detail::tRegion<int> region;
    QString err;
    FastClxRun::Target t;
};

bool recorded(const s_FastClxCache& c, size_t i, const s_FastClxOpt& o)
{
    return sameFastClxOptions(c.blockOptions[i], o);
}

} // namespace

// Blocks are 196 pixels square, cut at the right and bottom edges, and a run computes whole blocks
// however little of them is asked for. In 600 x 450 the grid is 4 x 3, so the 10 x 10 area at
// (200, 200) lies in column 1, row 1, which is block 5, and 196 x 196 pixels are reported.
TEST(FastClxRun, BlockTablesThroughTheCore)
{
    struct Case {
        const char* name;
        int w, h;
        RectT<int> area;
        std::vector<size_t> blocks;  // the blocks computed, row-major
        long long area_;
    };
    // The second area crosses x = 196 and so touches two blocks. In the third image the last block
    // is what remains after two columns and one row: 500 - 392 = 108 wide and 300 - 196 = 104
    // high.
    const Case cases[] = {
        {"10 x 10 at (200, 200)", 600, 450, {200, 200, 210, 210}, {5}, 196LL * 196},
        {"(190, 0) to (200, 50)", 600, 450, {190, 0, 200, 50}, {0, 1}, 2LL * 196 * 196},
        {"the last column and row of 500 x 300", 500, 300, {400, 200, 500, 300}, {5}, 108LL * 104},
    };
    const s_FastClxOpt o(s_FastClxOpt{2.5f, 2, 0.05f, 0.03f});
    for (const Case& c : cases) {
        Image img(c.w, c.h);
        ProgressData progress;
        EXPECT_TRUE(FastClxRun::RunCore(img.t, o, c.area, &progress)) << c.name;
        for (size_t i = 0; i < img.cache.blockOptions.size(); ++i) {
            const bool expected = std::find(c.blocks.begin(), c.blocks.end(), i) != c.blocks.end();
            EXPECT_EQ(recorded(img.cache, i, o), expected) << c.name << " block " << i;
        }
        EXPECT_EQ(areaOf(img.region), c.area_) << c.name;
        // Each computed block holds what the core gives for it alone.
        PixelPlane alone;
        // The separate cache keeps this reference apart from the run under test, so nothing
        // recorded there can influence it.
        s_FastClxCache cache;
        QString err;
        const SizeT<int> size(c.w, c.h);
        long long cols = 0, rows = 0;
        FastClxRun::blockGrid(size, cols, rows);
        for (size_t b : c.blocks) {
            // Block numbers are row-major, so the remainder is the column and the quotient the
            // row: 5 in a grid of 4 columns is (1, 1).
            const RectT<int> br = FastClxRun::blockRect(size, static_cast<long long>(b) % cols, static_cast<long long>(b) / cols);
            ASSERT_TRUE(FastClxCore(br, img.source, o, alone, cache, nullptr, err, true));
        }
        // The whole planes are compared, so pixels outside the computed blocks are checked as
        // well.
        EXPECT_EQ(samples(img.result, Channel::Gray), samples(alone, Channel::Gray)) << c.name;
    }
    Image img(500, 300);
    EXPECT_EQ(img.cache.blockOptions.size(), 6u);
}

TEST(FastClxRun, ShortcutAndChangesBelowTheTolerance)
{
    Image img(500, 300);
    ProgressData progress;
    const s_FastClxOpt o(s_FastClxOpt{2, 1, 0.02f, 0.02f});
    ASSERT_TRUE(FastClxRun::RunCore(img.t, o, RectT<int>(0, 0, 196, 196), &progress));
    // The region accumulates over runs. It is emptied here so that the next area counts only what
    // the second run adds.
    img.region.clear();
    // The whole image: one pass, only the five stale blocks in the region.
    ASSERT_TRUE(FastClxRun::RunCore(img.t, o, RectT<int>(0, 0, 500, 300), &progress));
    EXPECT_EQ(areaOf(img.region), 500LL * 300 - 196 * 196);
    EXPECT_TRUE(sameFastClxOptions(img.cache.imageOptions, o));
    // A change below 0.00001 in every field recomputes no block.
    s_FastClxOpt near = o;
    near.radius += 0.000009f;
    near.amount -= 0.000009f;
    near.shadows += 0.000009f;
    near.highlights -= 0.000009f;
    img.region.clear();
    const std::vector<double> before = samples(img.result, Channel::Gray);
    ASSERT_TRUE(FastClxRun::RunCore(img.t, near, RectT<int>(10, 10, 480, 290), &progress));
    EXPECT_TRUE(img.region.isEmpty());
    EXPECT_EQ(samples(img.result, Channel::Gray), before);
    // Above it, every block in view is.
    s_FastClxOpt far = o;
    far.amount += 0.00002f;
    // One changed field is enough. The view starts at 10 and ends at 480 x 290, yet it touches all
    // six blocks, so the region covers the full image.
    ASSERT_TRUE(FastClxRun::RunCore(img.t, far, RectT<int>(10, 10, 480, 290), &progress));
    EXPECT_EQ(areaOf(img.region), 500LL * 300);
}

TEST(FastClxRun, ZoomedOutViewRecordsEveryBlock)
{
    // The grid is 6 x 4 because 5 x 196 = 980 and 3 x 196 = 588 leave narrow remainders. The view
    // reaches past the image on every side, and the reported area must still be just the image.
    Image img(1000, 600);
    ProgressData progress;
    ASSERT_EQ(img.cache.blockOptions.size(), 24u);
    const s_FastClxOpt o;
    EXPECT_TRUE(FastClxRun::RunCore(img.t, o, RectT<int>(-500, -300, 1500, 900), &progress));
    for (size_t i = 0; i < 24; ++i)
        EXPECT_TRUE(recorded(img.cache, i, o)) << i;
    EXPECT_TRUE(sameFastClxOptions(img.cache.imageOptions, o));
    EXPECT_EQ(areaOf(img.region), 1000LL * 600);
}

namespace {
// A core that records its calls, and on the call numbered `cancelAt` sets the
// cancel flag and returns `finish` (true: it finished before it saw the flag).
struct FakeCore {
    // Calls are counted from 1, so a cancelAt of 0 means that no call cancels.
    int calls = 0;
    int cancelAt = 0;
    bool finish = true;
};
// The traits' core function is static and has no object to keep state in, so it reaches the
// current test's FakeCore through this pointer.
FakeCore* g_fake = nullptr;

// Only the core is replaced. The two switches, the record comparison and the cleared mark come
// from the real traits, so the control flow under test is the Prepress one. This core writes no
// pixels.
struct PrepressLikeTraits {
    using Record = s_FastClxOpt;
    using Cache = s_FastClxCache;
    static constexpr bool kWholeRunTestsCancel = FastClxRunTraits::kWholeRunTestsCancel;
    static constexpr bool kRecordBeforeCancelTest = FastClxRunTraits::kRecordBeforeCancelTest;
    static bool core(const RectT<int>&, const DataPyramid&, const Record&, PixelPlane&, Cache&, ProgressData* p,
                     QString&)
    {
        // The flag is set whether or not the core claims to have finished. The return value alone
        // tells the two situations apart.
        if (++g_fake->calls == g_fake->cancelAt) {
            p->cancel.store(true);
            return g_fake->finish;
        }
        return true;
    }
    static bool same(const Record& a, const Record& b) { return FastClxRunTraits::same(a, b); }
    static Record cleared() { return FastClxRunTraits::cleared(); }
};
using FakeRun = BlockRun<PrepressLikeTraits>;

// The pointer is valid only while a FakeImage lives, and a second one alive at the same time would
// take it over. Each test scope therefore creates just one.
struct FakeImage : Image {
    FakeImage(int w, int h) : Image(w, h) { g_fake = &fake; }
    ~FakeImage() { g_fake = nullptr; }
    FakeCore fake;
};
} // namespace

// A finished block is recorded even though the flag is already up, so the third block counts when
// the core returns true and not when it returns false. In both cases the run reports failure and
// makes no fourth call.
TEST(FastClxRun, CancelInBlockThreeOfFive)
{
    struct Case {
        bool finish;         // the core finished block 3 before it saw the flag
        int recordedBlocks;
    };
    for (const Case& c : {Case{true, 3}, Case{false, 2}}) {
        FakeImage img(980, 100);  // 5 x 1 blocks
        const s_FastClxOpt old(s_FastClxOpt{1, 1, 0, 0});
        const s_FastClxOpt cur;
        // An older record is put in to show that a cancelled run resets it: the result now mixes
        // blocks of two records, so no single record describes the image.
        img.cache.imageOptions = old;
        img.fake.cancelAt = 3;
        img.fake.finish = c.finish;
        ProgressData progress;
        // The height 99 instead of 100 keeps the view smaller than the image. A view of the whole
        // image would take the shortcut with a single core call, and there would be no third
        // block.
        EXPECT_FALSE(FakeRun::RunCore(img.t, cur, RectT<int>(0, 0, 980, 99), &progress));
        EXPECT_EQ(img.fake.calls, 3);
        int n = 0;
        for (size_t i = 0; i < 5; ++i) {
            const bool rec = recorded(img.cache, i, cur);
            EXPECT_EQ(rec, int(i) < c.recordedBlocks) << i;
            n += rec ? 1 : 0;
        }
        EXPECT_EQ(n, c.recordedBlocks);
        // Region and record must agree: three blocks give 3 x 196 x 100 = 58800 pixels, two give
        // 39200.
        EXPECT_EQ(areaOf(img.region), c.recordedBlocks * 196LL * 100);
        EXPECT_TRUE(sameFastClxOptions(img.cache.imageOptions, s_FastClxOpt::cleared()));
    }
}

TEST(FastClxRun, WholeImageRunsKeepAFinishedResultDespiteTheFlag)
{
    {
        // The shortcut.
        FakeImage img(500, 300);
        img.fake.cancelAt = 1;
        ProgressData progress;
        // The single core call raises the flag and still returns true, so the run must succeed and
        // record all six blocks.
        EXPECT_TRUE(FakeRun::RunCore(img.t, s_FastClxOpt(), RectT<int>(0, 0, 500, 300), &progress));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_TRUE(recorded(img.cache, i, s_FastClxOpt())) << i;
        EXPECT_EQ(areaOf(img.region), 500LL * 300);
    }
    {
        // The full result.
        FakeImage img(500, 300);
        img.fake.cancelAt = 1;
        ProgressData progress;
        // The overload without a rectangle computes the full result and is held to the same rule.
        EXPECT_TRUE(FakeRun::RunCore(img.t, s_FastClxOpt(), &progress));
        EXPECT_TRUE(sameFastClxOptions(img.cache.imageOptions, s_FastClxOpt()));
    }
    {
        // A core that stopped: nothing is recorded.
        FakeImage img(500, 300);
        img.fake.cancelAt = 1;
        img.fake.finish = false;
        ProgressData progress;
        EXPECT_FALSE(FakeRun::RunCore(img.t, s_FastClxOpt(), RectT<int>(0, 0, 500, 300), &progress));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_FALSE(recorded(img.cache, i, s_FastClxOpt())) << i;
        EXPECT_TRUE(img.region.isEmpty());
    }
}

// The returned Preview carries the record and rectangle it was computed for. The preview plane has
// the size of the rectangle, 350 - 50 = 300 wide, not of the image, and the result plane must keep
// its samples.
TEST(FastClxRun, PreviewRecordsTheJobsOwnRecordAndRectangle)
{
    Image img(400, 300);
    const s_FastClxOpt o(s_FastClxOpt{1.2f, 0.57f, 0.0588f, -0.0042f});
    const RectT<int> r(50, 0, 350, 300);
    PixelPlane preview;
    const FastClxRun::Preview made = FastClxRun::RunPreview(img.t, o, r, preview, nullptr);
    ASSERT_TRUE(made.done);
    EXPECT_TRUE(made.rect == r);
    EXPECT_TRUE(sameFastClxOptions(made.opt, o));
    EXPECT_TRUE(preview.size == SizeT<int>(300, 300));
    // The result plane itself is untouched.
    EXPECT_EQ(samples(img.result, Channel::Gray), samples(img.plane, Channel::Gray));
}

} // namespace FastClxRunTestFile
