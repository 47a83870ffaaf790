// The Smart Correction core: the default record, the cache between calls,
// the progress split, CMYK through Lab, the GPU route's seam and the
// exception texts.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "modes/shadow/ShadowCore.h"
#include "modes/shadow/ShadowStat.h"
#include "tests/modes/ModesTestSupport.h"
#include "tests/modes/ShadowTestSupport.h"

namespace ShadowCoreTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataPyramid;
using Ombri::DataStorage::ProgressData;

namespace {

// Builds a three-channel test image from one smooth brightness field b: red is b, green is b
// squared and blue is 0.8 * (1 - b), so the channels differ at most pixels. Integer types are
// scaled to full range and floored: b = 0.5 in 8 bits gives 127, 63 and 102. The seed fixes the
// noise, so a test sees the same image on each run.
PixelPlane rgbImage(int w, int h, int type, unsigned seed)
{
    const std::vector<float> base = ModesTest::photoLike(w, h, seed);
    const double m = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
    std::vector<std::vector<double>> v(3, std::vector<double>(base.size()));
    for (size_t i = 0; i < base.size(); ++i) {
        v[0][i] = std::floor(base[i] * m * (type == ctFloat ? 1 : 1));
        v[1][i] = std::floor(base[i] * base[i] * m);
        v[2][i] = std::floor((1 - base[i]) * m * 0.8);
        // Float samples stay in 0..1 and must not be floored, because flooring would leave only 0
        // and 1. This line therefore replaces the three values computed above.
        if (type == ctFloat)
            v[0][i] = base[i], v[1][i] = base[i] * base[i], v[2][i] = (1 - base[i]) * 0.8;
    }
    return makePlane({Channel::Red, Channel::Green, Channel::Blue}, type, w, h, v);
}

// Gives every class the same shadow and light amounts, then halves the shadow of class 0 with
// integer division: amounts(60, 20) sets class 0 to 30/20 and the others to 60/20. The baskets
// keep their default. Even amounts(0, 0) differs from the default record as soon as the radius is
// not 30, which matters because the default record takes the plain copy path.
s_shadowOpt amounts(int shadow, int light, int radius = 30)
{
    s_shadowOpt o;
    o.radius = radius;
    for (auto& a : o.amounts)
        a = {shadow, light};
    o.amounts[0] = {shadow / 2, light};
    return o;
}

// Records the progress value after each setTotal, that is at each step start.
class StepLog : public ProgressData {
public:
    void step() override { ProgressData::step(); }
};

} // namespace

// A default record has nothing to correct, so the core copies the rectangle from the source and
// returns before it measures. The cache must stay invalid with an empty sum channel, and the error
// text must keep what the caller had in it.
TEST(ShadowCore, DefaultRecordCopiesAndMeasuresNothing)
{
    const DataPyramid src(rgbImage(130, 70, ctUInt8, 1));
    // The output is filled with 9 beforehand, so a pixel written outside the rectangle shows up as
    // a changed value.
    PixelPlane out = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctUInt8, 130, 70, {{9}, {9}, {9}});
    s_shadowCache cache;
    QString err = "kept";
    ASSERT_TRUE(ShadowCore(RectT<int>(10, 5, 80, 40), src, s_shadowOpt(), out, cache, nullptr, err, false));
    EXPECT_FALSE(cache.valid);
    EXPECT_EQ(cache.sumLum.size().width, 0);
    EXPECT_EQ(err, QStringLiteral("kept"));
    const PixelPlane in(src);
    const auto a = samples(out, Channel::Green), b = samples(in, Channel::Green);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 130; ++x) {
            const size_t i = size_t(y) * 130 + x;
            // The rectangle is left, top, right, bottom with the last two exclusive: columns 10 to
            // 79 and rows 5 to 39 carry the source, and the rest still holds 9.
            ASSERT_EQ(a[i], x >= 10 && x < 80 && y >= 5 && y < 40 ? b[i] : 9) << x << "," << y;
        }
}

// Runs the core on one cache with changing records. The luminance sums and the two level points
// depend on the image alone, the average also on the radius, and the amounts on neither. New
// amounts must therefore reuse everything, while a new radius may replace only the average.
TEST(ShadowCore, AmountChangeKeepsTheMeasurementsAndRadiusChangeOnlyTheAverage)
{
    const DataPyramid src(rgbImage(300, 200, ctUInt16, 2));
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 300, 200), src, amounts(60, 20), out, cache, nullptr, err, false));
    ASSERT_TRUE(cache.valid);
    EXPECT_EQ(cache.radius, 30.0f);
    EXPECT_LT(cache.bottom, cache.top);
    // Tile addresses are remembered rather than contents, since a needless second measurement
    // would produce equal values and go unnoticed.
    const auto sumTiles = cache.sumLum.tileAt(0).get();
    const auto avgTiles = cache.avgLum.tileAt(0).get();
    const float bottom = cache.bottom, top = cache.top;
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 300, 200), src, amounts(10, 80), out, cache, nullptr, err, false));
    // Same tiles, not merely equal values.
    EXPECT_EQ(cache.sumLum.tileAt(0).get(), sumTiles);
    EXPECT_EQ(cache.avgLum.tileAt(0).get(), avgTiles);
    EXPECT_EQ(cache.bottom, bottom);
    EXPECT_EQ(cache.top, top);

    // This is a copy of the values, taken before the next call replaces the averaged channel in
    // the cache.
    const std::vector<float> avg30 = channelFloats(cache.avgLum);
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 300, 200), src, amounts(10, 80, 5), out, cache, nullptr, err, false));
    EXPECT_EQ(cache.sumLum.tileAt(0).get(), sumTiles);
    EXPECT_EQ(cache.bottom, bottom);
    EXPECT_EQ(cache.radius, 5.0f);
    EXPECT_NE(channelFloats(cache.avgLum), avg30);
    // The same as measuring afresh at radius 5.
    s_shadowCache fresh;
    PixelPlane out2;
    // The second cache and output start empty. Equal averages and equal pixels show that nothing
    // of the radius 30 run is left in the reused ones.
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 300, 200), src, amounts(10, 80, 5), out2, fresh, nullptr, err, false));
    EXPECT_EQ(channelFloats(fresh.avgLum), channelFloats(cache.avgLum));
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_EQ(samples(out, c), samples(out2, c));
}

// The first call fills the cache at radius 30. The two cases then depend on their order: the first
// changes the radius to 12 and is cancelled only in the pixel pass, when the new average is
// already complete. The second finds radius 12 in the cache, skips the averaging and starts its
// pixel pass at 0.
TEST(ShadowCore, ProgressSplitOfTheRadiusChange)
{
    const DataPyramid src(rgbImage(200, 150, ctUInt8, 3));
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 200, 150), src, amounts(50, 50), out, cache, nullptr, err, false));
    // A progress object that cancels at the first step of the pixel pass
    // shows where that step begins: 0.3 into the call after a radius change,
    // 0 with the same radius.
    struct Case {
        int radius;
        double start;
    };
    for (const Case& c : {Case{12, 0.3}, Case{12, 0.0}}) {
        class AtPixelPass : public ProgressData {
        public:
            void step() override
            {
                ProgressData::step();
                // The base step has already advanced the value. The lock keeps total and value
                // steady while they are read together, and it guards the first member as well.
                std::lock_guard<std::recursive_mutex> lock(mutex);
                // A total of 24 tells the pixel pass from the averaging before it. The start value
                // of -1 lets only the first matching step be recorded, even if more steps arrive
                // after the cancel flag is set.
                if (total == 2 * 12 && first < 0)  // 4 x 3 tiles, counted twice
                    first = value, cancel.store(true);
            }
            double first = -1;
        } progress;
        EXPECT_FALSE(ShadowCore(RectT<int>(0, 0, 200, 150), src, amounts(50, 50, c.radius), out, cache, &progress,
                                err, false));
        // The recorded value includes one finished step of 24, which is spread over what remains
        // after the start: 0.3 + 0.7 / 24 is about 0.3292 after a radius change, and 1 / 24 is
        // about 0.0417 without one.
        EXPECT_NEAR(progress.first, c.start + (1 - c.start) / 24, 1e-9) << c.radius;
    }
}

// Guards the cache against an average that was abandoned halfway. The stored radius says which
// average the channel holds, so a cancelled change must leave it at neither the old nor the new
// value.
TEST(ShadowCore, CancelledRadiusChangeIsRecomputedNextTime)
{
    const DataPyramid src(rgbImage(200, 150, ctUInt8, 4));
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 200, 150), src, amounts(50, 50, 30), out, cache, nullptr, err, false));
    const std::vector<float> avg30 = channelFloats(cache.avgLum);
    ProgressData cancelled;
    // The flag is set before the call, so the radius change can't complete.
    cancelled.cancel.store(true);
    EXPECT_FALSE(ShadowCore(RectT<int>(0, 0, 200, 150), src, amounts(50, 50, 2), out, cache, &cancelled, err, false));
    // If 30 were still stored here, the next call at radius 30 would take the channel as valid and
    // correct the image with a partial average.
    EXPECT_NE(cache.radius, 30.0f);
    EXPECT_NE(cache.radius, 2.0f);
    // Back to 30: the channel is computed again, not taken as it is.
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 200, 150), src, amounts(50, 50, 30), out, cache, nullptr, err, false));
    EXPECT_EQ(channelFloats(cache.avgLum), avg30);
}

// Each of the three records has zero amounts but differs from the default: by radius 31, by a
// basket, and by radius 0. None may take the copy path, and with no amounts to apply only the
// stretch between the level points remains.
TEST(ShadowCore, LevelsOnlyRecordsStretch)
{
    std::vector<double> v(100 * 100);
    // Each value from 50 to 149 occurs 100 times, once per row, so the histogram is flat and the
    // level points are easy to work out.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 50 + double(i % 100);  // 50..149
    const DataPyramid src(makePlane({Channel::Gray}, ctUInt8, 100, 100, {v}));
    for (const char* text : {"31;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", "30;0/0/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
                             "0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"}) {
        s_shadowOpt o;
        ShadowOptFromString(o, QString::fromLatin1(text));
        PixelPlane out;
        s_shadowCache cache;
        QString err;
        ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 100, 100), src, o, out, cache, nullptr, err, false)) << text;
        // 50..149 stretched between the points (bins 200 and 597: 49.9 and
        // 148.8): 50 becomes 1 * 255 / 98 = 2, 149 full scale.
        const auto r = samples(out, Channel::Gray);
        EXPECT_EQ(*std::min_element(r.begin(), r.end()), 2) << text;
        EXPECT_EQ(*std::max_element(r.begin(), r.end()), 255) << text;
        // Pixel 50 holds the value 100, which gives 51 * 255 / 98 = 132 in integer division. By
        // the same formula 147 already reaches 255, and higher values are cut off there.
        EXPECT_EQ(r[50], (100 - 49) * 255 / 98) << text;
    }
}

// Not-a-number and minus infinity come out as 0 and plus infinity as 1. The finite check on the
// average matters as much: a single NaN added to a running sum would turn the average of every
// pixel that uses the sum into NaN.
TEST(ShadowCore, FloatImageWithNonFiniteSamples)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<double> v(64 * 64, 0.5);
    v[0] = std::nan("");
    v[1] = -inf;
    v[2] = inf;
    const DataPyramid src(makePlane({Channel::Gray}, ctFloat, 64, 64, {v}));
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 64, 64), src, amounts(50, 50), out, cache, nullptr, err, false));
    const auto r = samples(out, Channel::Gray);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 1.0);
    for (float a : channelFloats(cache.avgLum))
        ASSERT_TRUE(std::isfinite(a));
}

// The core measures and corrects CMYK through a float Lab copy kept in the cache, yet the output
// must be CMYK again. The image varies in cyan by column, 40 to 135, and in black by row, 0 to 79,
// while magenta and yellow are constant.
TEST(ShadowCore, CmykMeasuredAndCorrectedInLab)
{
    std::vector<double> c(96 * 80), k(96 * 80);
    for (size_t i = 0; i < c.size(); ++i) {
        c[i] = 40 + double(i % 96);
        k[i] = double((i / 96) % 80);
    }
    const PixelPlane cmyk = makePlane({Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8, 96,
                                      80, {c, {60}, {30}, k});
    const DataPyramid src(cmyk);
    // The output starts empty, and the core must give it the source's pixels outside the
    // rectangle. The checks below compare those with the original cyan, not with a fill value.
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    const RectT<int> rect(20, 10, 60, 50);
    // The second record has no amounts and differs from the default only in its radius. It still
    // has to pass through Lab and change some pixels instead of being copied. It also reuses the
    // first record's cache, so it covers a radius change on a CMYK image.
    for (const s_shadowOpt& o : {amounts(70, 30), amounts(0, 0, 20)}) {
        ASSERT_TRUE(ShadowCore(rect, src, o, out, cache, nullptr, err, false));
        EXPECT_EQ(out.channelSet(Ombri::DataStorage::cfAll).colorSpace(), Ombri::DataStorage::ColorSpace::CMYK);
        EXPECT_EQ(cache.labPyramid.level(0).channelSet(Ombri::DataStorage::cfAll).colorSpace(),
                  Ombri::DataStorage::ColorSpace::Lab);
        EXPECT_EQ(cache.labPyramid.level(0).channelType(Channel::L), ctFloat);
        // Only the rectangle is written; inside it something changed.
        const auto got = samples(out, Channel::Cyan);
        bool changed = false;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x) {
                const size_t i = size_t(y) * 96 + x;
                if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
                    changed = changed || got[i] != c[i];
                else
                    ASSERT_EQ(got[i], c[i]) << x << "," << y;
            }
        EXPECT_TRUE(changed);
    }
}

namespace {
class CountingGpu : public ShadowGpuPath {
public:
    bool useGPU() const override
    {
        ++asked;
        return true;
    }
    bool process(PixelPlane&, const DataChannel&, const RectT<int>&, const SL_Param*, bool, float, float,
                 ProgressData*) override
    {
        ++runs;
        return false;
    }
    mutable int asked = 0;
    int runs = 0;
};
} // namespace

TEST(ShadowCore, CpuOnlyNeverAsksTheGpuRoute)
{
    const DataPyramid src(rgbImage(80, 80, ctUInt8, 5));
    CountingGpu gpu;
    // The setter installs a plain pointer to a local object and returns the previous one, which
    // has to be put back before the test ends. The checks in between are EXPECT because a failing
    // ASSERT would return early and leave a dangling pointer for later tests.
    ShadowGpuPath* before = setShadowGpuPath(&gpu);
    PixelPlane out;
    s_shadowCache cache;
    QString err;
    EXPECT_TRUE(ShadowCore(RectT<int>(0, 0, 80, 80), src, amounts(40, 40), out, cache, nullptr, err, true));
    EXPECT_EQ(gpu.asked, 0);
    EXPECT_EQ(gpu.runs, 0);
    // Allowed, the route is taken and its failure is the core's.
    EXPECT_FALSE(ShadowCore(RectT<int>(0, 0, 80, 80), src, amounts(40, 40), out, cache, nullptr, err, false));
    EXPECT_EQ(gpu.runs, 1);
    // The failed GPU run doesn't discard the measurements that the CPU run left in the cache.
    EXPECT_TRUE(cache.valid);
    setShadowGpuPath(before);
}

// The core lets a logic_error from the measuring code travel to its caller instead of turning it
// into a false result. Unwinding must still close the progress stage and leave the cache invalid,
// or a later call would trust statistics that were never finished.
TEST(ShadowCore, ExceptionTextsPassToTheCaller)
{
    struct Case {
        std::vector<Channel> ch;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {{Channel::Alpha}, ctUInt8, "Unexpected color space in calc_stat"},
        {{Channel::Gray}, Ombri::DataStorage::ctDouble, "Unexpected channel type in calc_mono_stat"},
    };
    for (const Case& c : cases) {
        ChannelSet set;
        for (Channel x : c.ch)
            set.addChannel(x);
        // No samples are filled in: the error depends on the channel set or the sample type, not
        // on pixel values. The amounts below aren't zero, so the copy path can't hide it.
        const PixelPlane p(set, c.type, SizeT<int>(8, 8));
        DataPyramid src;
        src = p;
        PixelPlane out;
        s_shadowCache cache;
        QString err;
        ProgressData progress;
        try {
            ShadowCore(RectT<int>(0, 0, 8, 8), src, amounts(10, 10), out, cache, &progress, err, false);
            ADD_FAILURE() << c.text;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_FALSE(cache.valid);
        EXPECT_TRUE(progress.stages.empty());  // the stage was closed
    }
}

// A fresh cache holds the cleared record, which is unequal to the default one. Reset must drop the
// measurements but keep the memory of the block options, so that the next run can fill them
// without allocating again.
TEST(ShadowCore, CacheResetAndConstructorState)
{
    s_shadowCache c;
    EXPECT_FALSE(c.valid);
    EXPECT_TRUE(c.imageOptions == s_shadowOpt::cleared());
    c.valid = true;
    c.radius = 3;
    c.blockOptions.resize(40, s_shadowOpt());
    c.sumLum = DataChannel(SizeT<int>(5, 5), ctFloat);
    c.reset();
    EXPECT_FALSE(c.valid);
    EXPECT_EQ(c.radius, 0.0f);
    EXPECT_TRUE(c.blockOptions.empty());
    EXPECT_GE(c.blockOptions.capacity(), 40u);
    EXPECT_EQ(c.sumLum.size().width, 0);
}

// The core clamps its record itself, so callers may hand over parsed text directly. The first text
// becomes radius 1 with 100/0/0 in class 0. The second becomes radius 60 with the fourth class
// moved out of basket 1. The third has no readable radius, parses as all zeros and ends at radius
// 1.
TEST(ShadowCore, UntrustedRecordsAreClampedOnTheWayIn)
{
    // Records straight from text, as the batch and the preset thumbnails pass
    // them: each gives what its clamped record gives.
    const DataPyramid src(rgbImage(150, 90, ctUInt8, 6));
    for (const char* text : {"-100;300/-5/9;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
                             "5000;50/50/1;50/50/1;50/50/1;50/50/1;0/0/0;0/0/0;0/0/0",
                             "x;1/1/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"}) {
        s_shadowOpt raw;
        ShadowOptFromString(raw, QString::fromLatin1(text));
        s_shadowOpt clamped = raw;
        // Must report a change for each text, otherwise the two runs below would compare a record
        // with itself.
        ASSERT_TRUE(clampShadowOptions(clamped));
        PixelPlane a, b;
        s_shadowCache ca, cb;
        QString err;
        ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 150, 90), src, raw, a, ca, nullptr, err, true)) << text;
        ASSERT_TRUE(ShadowCore(RectT<int>(0, 0, 150, 90), src, clamped, b, cb, nullptr, err, true)) << text;
        // The cache has to store the clamped radius. With the raw one, a later call could not
        // match it against its own clamped value.
        EXPECT_EQ(ca.radius, float(clamped.radius)) << text;
        for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
            EXPECT_EQ(samples(a, c), samples(b, c)) << text;
    }
}

} // namespace ShadowCoreTestFile
