// The Smart Correction measurements: black and white points, the statistics
// image size, the average luminance against window means summed in double,
// the block geometry and the clip.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "datastorage/core/ProgressData.h"
#include "modes/shadow/ShadowStat.h"
#include "tests/modes/ShadowTestSupport.h"

namespace ShadowStatTestFile {

using namespace Ombri;
using namespace Ombri::Document::Filters;
using namespace ShadowTest;
using Ombri::DataStorage::ctFloat;
using Ombri::DataStorage::ctUInt16;
using Ombri::DataStorage::ctUInt8;
using Ombri::DataStorage::DataPyramid;

TEST(ShadowStatistics, PointsOfAnRgbImageBetween20And230)
{
    // Y runs from 20 to 230 over the width; 300 x 100 pixels, T = 5.
    const int w = 300, h = 100;
    // The ramp uses integer division, so it holds whole levels: 20 fills two columns (200 pixels)
    // and 230 one column (100 pixels). Both are far above T, so the end levels themselves must be
    // found.
    std::vector<double> grey(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey[size_t(y) * w + x] = 20 + (210 * x) / (w - 1);
    const PixelPlane p = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctUInt8, w, h, {grey, grey, grey});
    // -1 is outside the sample range, so a point that was not written would be noticed.
    float bottom = -1, top = -1;
    calc_stat(p, RectT<int>(0, 0, w, h), bottom, top, nullptr);
    // The width of one of the 1024 histogram bins, about 0.249; a point cannot be located more
    // finely than this.
    const float bin = 255.0f / 1023.0f;
    EXPECT_NEAR(bottom, 20.0f, bin);
    EXPECT_NEAR(top, 230.0f, bin);
    // A point may fall below the true level but not above it: 20 is 80.2 bins, and bin 80 begins
    // at 19.94.
    EXPECT_LE(bottom, 20.0f);
    EXPECT_LE(top, 230.0f);
}

TEST(ShadowStatistics, FewSamplesAndOneColour)
{
    // 100 x 50: T = 0, the walks stop at once.
    for (int type : {ctUInt8, ctUInt16, ctFloat}) {
        // 77 is small for 16 bits on purpose: 77 * 1023 / 65535 is 1.2, so it falls just past bin
        // 0 and the lower point is still above 0.
        const double v = type == ctFloat ? 0.4 : 77;
        const double m = type == ctUInt8 ? 255 : (type == ctUInt16 ? 65535 : 1);
        const PixelPlane few = makePlane({Channel::Gray}, type, 100, 50, {{v}});
        float bottom = -1, top = -1;
        calc_stat(few, RectT<int>(0, 0, 100, 50), bottom, top, nullptr);
        // With T = 0 the points stay at the two ends of the range, whatever the image holds.
        EXPECT_EQ(bottom, 0.0f);
        EXPECT_EQ(top, static_cast<float>(m));
        // 100 x 60 = 6000 samples, T = 1: one colour gives one point.
        const PixelPlane one = makePlane({Channel::L, Channel::A, Channel::B}, type, 100, 60, {{v}, {v}, {v}});
        calc_stat(one, RectT<int>(0, 0, 100, 60), bottom, top, nullptr);
        // Both walks end in the same bin, so the points are equal and the clip that follows has to
        // cope with a range of zero width.
        EXPECT_EQ(bottom, top) << type;
        EXPECT_GT(bottom, 0.0f);
    }
}

TEST(ShadowStatistics, StatisticsImageSizes)
{
    // out is the size before the lower limit of one pixel is applied, which is why a height of 0
    // may stand in the table.
    struct Case {
        SizeT<int> in, out;
    };
    // Images up to 512 * 512 = 262144 pixels keep their size; larger ones shrink to about that
    // area in the same proportions. 6000 x 4000 is divided by about 9.57 and becomes 627 x 418.
    // The last case is one pixel over the limit, and its height would be cut from just under 1 to
    // 0.
    const Case cases[] = {{{512, 512}, {512, 512}}, {{1000, 1000}, {512, 512}}, {{6000, 4000}, {627, 418}},
                          {{100, 50}, {100, 50}}, {{262145, 1}, {262144, 0}}};
    for (const Case& c : cases) {
        const SizeT<int> s = shadowStatisticsSize(c.in);
        EXPECT_EQ(s.width, c.out.width) << c.in.width << "x" << c.in.height;
        // A reduction never reaches 0 pixels on a side.
        EXPECT_EQ(s.height, std::max(1, c.out.height)) << c.in.width << "x" << c.in.height;
    }
}

TEST(ShadowStatistics, NonFiniteFloatsReadAsZeroAndOne)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 6000 samples are enough for T = 1, so the points come from the histogram and not from the
    // case with too few samples. Converting a NaN or an infinity to an integer bin is undefined in
    // C++, so such samples need a value first.
    std::vector<double> v(100 * 60, 0.5);
    // 3000 NaN or -inf (bin 0) and 3000 +inf (bin 1023): the points are the ends.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = i % 2 ? inf : (i % 4 ? nan : -inf);
    const PixelPlane p = makePlane({Channel::Gray}, ctFloat, 100, 60, {v});
    float bottom = -1, top = -1;
    calc_stat(p, RectT<int>(0, 0, 100, 60), bottom, top, nullptr);
    EXPECT_EQ(bottom, 0.0f);
    EXPECT_EQ(top, 1.0f);
}

namespace {

// The mean over the clipped (2r+1) x (2r+1) window, summed in double.
std::vector<double> windowMeans(const std::vector<double>& lum, int w, int h, int r)
{
    std::vector<double> out(size_t(w) * h);
    // Column prefix sums then row windows keep the test fast on big images.
    std::vector<double> colPre(size_t(w) * (h + 1), 0.0);
    // Row y of colPre holds the column sums of the rows above y, so row 0 is all zeros and the sum
    // of rows y0 to y1 is one subtraction.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            colPre[size_t(y + 1) * w + x] = colPre[size_t(y) * w + x] + lum[size_t(y) * w + x];
    std::vector<double> rowSum(size_t(w) + 1);
    for (int y = 0; y < h; ++y) {
        // The window is cut at the image edge, not padded, and y1 is inclusive, hence the y1 + 1
        // below.
        const int y0 = std::max(y - r, 0), y1 = std::min(y + r, h - 1);
        rowSum[0] = 0;
        for (int x = 0; x < w; ++x)
            rowSum[size_t(x) + 1] = rowSum[size_t(x)] + (colPre[size_t(y1 + 1) * w + x] - colPre[size_t(y0) * w + x]);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(x - r, 0), x1 = std::min(x + r, w - 1);
            // The divisor counts just the samples inside the image. For whole-number samples the
            // sums stay far below 2^53, so they are exact in double and rounding enters with this
            // division alone.
            out[size_t(y) * w + x] =
                (rowSum[size_t(x1) + 1] - rowSum[size_t(x0)]) / (double(x1 - x0 + 1) * double(y1 - y0 + 1));
        }
    }
    return out;
}

// avgLum of a pyramid made from `plane` at radius r.
std::vector<float> averageOf(const PixelPlane& plane, int r)
{
    DataPyramid pyr(plane);
    DataChannel sum(plane.size, ctFloat), avg(plane.size, ctFloat);
    // The sums must be complete before calc_avg, which gets nothing but them and the radius.
    calc_rect_sum_lum(sum, pyr, nullptr);
    calc_avg(avg, sum, r, nullptr);
    return channelFloats(avg);
}

void expectMeans(const std::vector<float>& got, const std::vector<double>& want, const char* what, int r)
{
    // A size mismatch leaves this helper at once, before the loop could read past the end of want.
    ASSERT_EQ(got.size(), want.size());
    size_t bad = 0;
    // The tolerance is relative above 1 and absolute below: 1e-4 at a mean of 100, and 1e-6 for
    // float images in 0..1. Three failures are reported at most.
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - want[i]) > 1e-6 * std::max(1.0, std::fabs(want[i])) && bad++ < 3)
            ADD_FAILURE() << what << " r=" << r << " at " << i << ": " << got[i] << " want " << want[i];
}

} // namespace

TEST(ShadowAverage, ConstantAndImpulseOnThreeByThree)
{
    // A constant image shows whether the divisor follows the cut window: a corner averages 4
    // samples and the centre 9, yet both must give 10.
    const std::vector<float> flat = averageOf(makePlane({Channel::Gray}, ctUInt8, 3, 3, {{10}}), 1);
    for (float v : flat)
        EXPECT_FLOAT_EQ(v, 10.0f);  // centre and corners alike
    const std::vector<float> imp = averageOf(makePlane({Channel::Gray}, ctUInt8, 3, 3, {{0, 0, 0, 0, 90, 0, 0, 0, 0}}), 1);
    // The centre's window is the whole image; a corner's holds 4 samples.
    EXPECT_FLOAT_EQ(imp[4], 10.0f);
    for (int corner : {0, 2, 6, 8})
        EXPECT_FLOAT_EQ(imp[size_t(corner)], 22.5f) << corner;
    // A window centred on an edge holds 6 samples, so 90 / 6 = 15.
    for (int edge : {1, 3, 5, 7})
        EXPECT_FLOAT_EQ(imp[size_t(edge)], 15.0f) << edge;
}

TEST(ShadowAverage, WindowMeansAtEveryRadius)
{
    std::mt19937 rng(7);
    struct Img {
        int w, h, type;
        std::vector<Channel> ch;
    };
    // A single column, a single row, an image smaller than most of the radii, and an ordinary one.
    // On 3 x 3 at radius 60 each window covers the whole image, so all nine means are equal.
    const Img imgs[] = {{1, 257, ctUInt8, {Channel::Gray}},
                        {300, 1, ctFloat, {Channel::L, Channel::A, Channel::B}},
                        {3, 3, ctUInt16, {Channel::Gray}},
                        {500, 300, ctUInt8, {Channel::Red, Channel::Green, Channel::Blue}}};
    for (const Img& im : imgs) {
        const size_t n = size_t(im.w) * im.h;
        std::vector<std::vector<double>> vals(im.ch.size(), std::vector<double>(n));
        const double m = im.type == ctUInt8 ? 255 : (im.type == ctUInt16 ? 65535 : 1);
        // Float images draw thousandths from 0 to 1, the integer types whole numbers over their
        // full range.
        std::uniform_int_distribution<int> d(0, int(m == 1 ? 1000 : m));
        for (auto& c : vals)
            for (double& v : c)
                v = m == 1 ? d(rng) / 1000.0 : d(rng);
        const PixelPlane p = makePlane(im.ch, im.type, im.w, im.h, vals);
        // The expected luminance is computed in float with the RGB weights and widened afterwards;
        // Gray and Lab use their first channel as it is.
        std::vector<double> lum(n);
        for (size_t i = 0; i < n; ++i)
            lum[i] = im.ch.size() == 3 && im.ch[0] == Channel::Red
                         ? double(0.299f * float(vals[0][i]) + 0.587f * float(vals[1][i]) + 0.114f * float(vals[2][i]))
                         : double(float(vals[0][i]));
        for (int r : {1, 2, 30, 60})
            expectMeans(averageOf(p, r), windowMeans(lum, im.w, im.h, r), "image", r);
    }
}

TEST(ShadowAverage, Random16BitImageAcrossBlocks)
{
    // 2000 x 1500 spans two blocks each way at radius 60 (1920) and 1 (1984).
    const int w = 2000, h = 1500;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> d(0, 65535);
    std::vector<double> v(size_t(w) * h);
    for (double& x : v)
        x = d(rng);
    const PixelPlane p = makePlane({Channel::Gray}, ctUInt16, w, h, {v});
    // At both radii the width of 2000 is more than one block, so the windows near the seam need
    // samples from both sides of it.
    for (int r : {1, 60})
        expectMeans(averageOf(p, r), windowMeans(v, w, h, r), "16-bit", r);
}

TEST(ShadowAverage, BlockGeometry)
{
    // The values fit a tile of 2048 less a margin on both sides, the margin being the radius
    // rounded up to a multiple of 32: radius 1 and 30 give 2048 - 64, radius 60 gives 2048 - 128.
    EXPECT_EQ(shadowAverageBlock(0), 2048);
    EXPECT_EQ(shadowAverageBlock(1), 1984);
    EXPECT_EQ(shadowAverageBlock(30), 1984);
    EXPECT_EQ(shadowAverageBlock(60), 1920);
    // A margin of 5000 would leave a negative block; at 992 there are still 2048 - 1984 = 64
    // pixels.
    EXPECT_EQ(shadowAverageBlock(5000), 64);  // clamped to 992
    // Partly filled blocks count: 4000 / 1920 is 2.08 and gives 3, 3000 / 1920 is 1.56 and gives
    // 2.
    const SizeT<int> g = shadowAverageBlocks(SizeT<int>(4000, 3000), 60);
    EXPECT_EQ(g.width, 3);
    EXPECT_EQ(g.height, 2);
}

TEST(ShadowAverage, CancelledBlockIsNotStored)
{
    const PixelPlane p = makePlane({Channel::Gray}, ctUInt8, 100, 100, {{40}});
    DataPyramid pyr(p);
    DataChannel sum(p.size, ctFloat), avg(p.size, ctFloat);
    // The sums are built without a progress object, so they are complete and the cancellation
    // affects the averaging alone.
    calc_rect_sum_lum(sum, pyr, nullptr);
    Ombri::DataStorage::ProgressData progress;
    progress.cancel.store(true);
    calc_avg(avg, sum, 3, &progress);
    // A stored block would read 40 here, so 0 shows that the cancelled result was dropped and the
    // channel left as it was created.
    for (float v : channelFloats(avg))
        ASSERT_EQ(v, 0.0f);
}

TEST(ShadowClip, GrayTable)
{
    // The samples lie on both sides of each point, with the two ends of the range added.
    const std::vector<double> in = {0, 10, 11, 100, 199, 200, 255};
    struct Case {
        float bottom, top;
        std::vector<double> out;
    };
    // In the one-point case a sample equal to the point goes to 0 and those above it to 255. In
    // the crossed case the bottom point of 150 acts as the threshold: 100 goes to 0 and 199 to
    // 255.
    const Case cases[] = {
        {10.6f, 200.3f, {0, 0, 1, 121, 255, 255, 255}},
        {100.0f, 100.0f, {0, 0, 0, 0, 255, 255, 255}},  // one point
        {150.0f, 50.0f, {0, 0, 0, 0, 255, 255, 255}},   // crossed points: the lower one rules
    };
    for (const Case& c : cases) {
        // The clip works in place, so each case needs a fresh plane.
        PixelPlane p = makePlane({Channel::Gray}, ctUInt8, int(in.size()), 1, {in});
        do_clip(p, RectT<int>(0, 0, int(in.size()), 1), nullptr, c.bottom, c.top);
        EXPECT_EQ(samples(p, Channel::Gray), c.out) << c.bottom << " " << c.top;
    }
}

TEST(ShadowClip, FloatAndRgbWithoutDivisionAtOnePoint)
{
    // 0.5 is exact in float, so the middle sample equals both points; it must become 0, where a
    // division by the zero range would give NaN.
    PixelPlane f = makePlane({Channel::Gray}, ctFloat, 3, 1, {{0.2, 0.5, 0.7}});
    do_clip(f, RectT<int>(0, 0, 3, 1), nullptr, 0.5f, 0.5f);
    EXPECT_EQ(samples(f, Channel::Gray), (std::vector<double>{0, 0, 1}));
    PixelPlane g = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctUInt16, 2, 1,
                             {{1000, 40000}, {1000, 40000}, {1000, 40000}});
    do_clip(g, RectT<int>(0, 0, 2, 1), nullptr, 20000.0f, 20000.0f);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_EQ(samples(g, c), (std::vector<double>{0, 65535})) << int(c);
}

TEST(ShadowClip, RgbGreyStaysGreyAndHuesClamp)
{
    PixelPlane p = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctUInt8, 3, 1,
                             {{100, 250, 0}, {100, 10, 0}, {100, 10, 0}});
    // Both colour pixels and the grey one go through the same points, so the three results differ
    // by their colour alone.
    do_clip(p, RectT<int>(0, 0, 3, 1), nullptr, 20.0f, 200.0f);
    const auto r = samples(p, Channel::Red), g = samples(p, Channel::Green), b = samples(p, Channel::Blue);
    // Grey 100: Y' = 80 * 255 / 180 = 113.33, stored 113 in all three.
    EXPECT_EQ(r[0], 113);
    EXPECT_EQ(g[0], 113);
    EXPECT_EQ(b[0], 113);
    // A saturated red is pushed past 255 and clamped; black stays black.
    EXPECT_EQ(r[1], 255);
    EXPECT_EQ(r[2], 0);
    EXPECT_EQ(g[2], 0);
}

TEST(ShadowClip, NonFiniteFloatSamples)
{
    const float inf = std::numeric_limits<float>::infinity();
    PixelPlane p = makePlane({Channel::Red, Channel::Green, Channel::Blue}, ctFloat, 3, 1,
                             {{std::nan(""), inf, -inf}, {std::nan(""), inf, -inf}, {std::nan(""), inf, -inf}});
    // Points at 0 and 1 cover the whole float range, so what changes here comes from the treatment
    // of the samples. A colour difference of two infinities would be NaN, so they have to be
    // bounded before the channels are combined.
    do_clip(p, RectT<int>(0, 0, 3, 1), nullptr, 0.0f, 1.0f);
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        EXPECT_EQ(samples(p, c), (std::vector<double>{0, 1, 0})) << int(c);
}

TEST(ShadowStatistics, UnsupportedInputThrowsTheRoutinesMessage)
{
    struct Case {
        std::vector<Channel> ch;
        int type;
        const char* stat;
        const char* clip;
    };
    // The texts are compared whole, so rewording a message in either routine fails this test. For
    // a Gray plane of doubles the two routines name different functions.
    const Case cases[] = {
        {{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black}, ctUInt8,
         "Unexpected color space in calc_stat", "Unexpected color space in do_clip"},
        {{Channel::Gray}, Ombri::DataStorage::ctDouble, "Unexpected channel type in calc_mono_stat",
         "Unexpected channel type in calc_rgb_stat"},
        {{Channel::Red, Channel::Green, Channel::Blue}, Ombri::DataStorage::ctDouble,
         "Unexpected channel type in calc_rgb_stat", "Unexpected channel type in calc_rgb_stat"},
    };
    for (const Case& c : cases) {
        ChannelSet set;
        for (Channel x : c.ch)
            set.addChannel(x);
        PixelPlane p(set, c.type, SizeT<int>(4, 4));
        float b = 0, t = 0;
        // Each routine has its own try block, so a missing exception in calc_stat does not keep
        // do_clip from being tested.
        try {
            calc_stat(p, RectT<int>(0, 0, 4, 4), b, t, nullptr);
            ADD_FAILURE() << c.stat;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.stat);
        }
        try {
            do_clip(p, RectT<int>(0, 0, 4, 4), nullptr, 0, 1);
            ADD_FAILURE() << c.clip;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.clip);
        }
    }
    const PixelPlane cmyk(ChannelSet::standardChannels(Ombri::DataStorage::ColorSpace::CMYK, false), ctUInt8,
                          SizeT<int>(4, 4));
    DataPyramid pyr(cmyk);
    DataChannel sum(SizeT<int>(4, 4), ctFloat);
    // For the luminance sums just the exception type is checked, not its text.
    EXPECT_THROW(calc_rect_sum_lum(sum, pyr, nullptr), std::logic_error);
}

} // namespace ShadowStatTestFile
