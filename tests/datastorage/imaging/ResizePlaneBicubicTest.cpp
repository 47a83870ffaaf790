// Resizing a plane to an exact upload size: each route (box, bicubic, area,
// area then bicubic) against the plainest answer computed here (block means,
// a double-precision Keys interpolation, resamplePlane itself), constant
// channels, the rounding of bicubic sums, narrow sources and 64-bit box sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/ResamplePlane.h"
#include "datastorage/imaging/ResizePlaneBicubic.h"
#include "datastorage/planes/PixelPlane.h"

namespace ResizePlaneBicubicTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;

namespace {

// Types other than the two integer ones fall through to ctFloat, so a plane built with typeOf
// matches its samples for unsigned char, unsigned short and float.
template <class T>
constexpr ChannelType typeOf()
{
    return std::is_same<T, unsigned char>::value ? ctUInt8 : std::is_same<T, unsigned short>::value ? ctUInt16 : ctFloat;
}

// The seed fixes the whole sequence, because the standard defines the output of mt19937; a failing
// sample can be reproduced.
template <class T>
std::vector<T> noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(size_t(w) * size_t(h));
    for (T& s : v) {
        // The shift leaves 24 bits and the factor is 2 to the power -24, so each value is exact in
        // single precision and lies in [0, 1). The integer branch covers the full range of T
        // evenly, since 256 and 65536 divide 2^32.
        if constexpr (std::is_floating_point<T>::value)
            s = float(rng() >> 8) * (1.0f / 16777216.0f);
        else
            s = T(rng() % (sizeof(T) == 1 ? 256u : 65536u));
    }
    return v;
}

// The samples in px are packed row by row without padding, so the row stride in bytes is width
// times sample size; px must hold width times height samples.
template <class T>
void put(PixelPlane& plane, Channel c, const std::vector<T>& px)
{
    DataChannel* d = plane.channelReadWrite(c);
    setData(*d, d->rect(), px.data(), unsigned(plane.size.width * sizeof(T)));
}

template <class T>
std::vector<T> get(const PixelPlane& plane, Channel c)
{
    std::vector<T> px(size_t(plane.size.width) * size_t(plane.size.height));
    getData(*plane.channelReadOnly(c), RectT<int>(plane.size), px.data(), unsigned(plane.size.width * sizeof(T)));
    return px;
}

// Leaving alpha out keeps the area averaging free of alpha weighting, so the references can treat
// Gray as plain numbers.
ChannelSet grayOnly() { return ChannelSet::standardChannels(ColorSpace::Gray, false); }

template <class T>
PixelPlane grayPlane(int w, int h, const std::vector<T>& px)
{
    PixelPlane p(grayOnly(), typeOf<T>(), SizeT<int>(w, h));
    put(p, Channel::Gray, px);
    return p;
}

// ---- The plain references -----------------------------------------------------------

double keys(double x)
{
    // With this kernel keys(0) is 1 and keys(1) and keys(2) are 0, so a position exactly on a
    // source sample returns that sample. Halfway between two samples the weights are -0.09375,
    // 0.59375, 0.59375 and -0.09375, which add up to 1; the negative ones let a result overshoot
    // its neighbours.
    const double a = -0.75;
    x = std::fabs(x);
    if (x <= 1.0)
        return (a + 2.0) * x * x * x - (a + 3.0) * x * x + 1.0;
    if (x < 2.0)
        return a * x * x * x - 5.0 * a * x * x + 8.0 * a * x - 4.0 * a;
    return 0.0;
}

// The four taps are consecutive source indices starting at first. They may lie outside the image,
// from -1 at the near edge to past the last sample at the far one, so the reader must clamp them.
struct Taps {
    int first;     // source index of the first tap (k - 1)
    double w[4];
};

// One entry per destination index j for resizing n samples to m, by matching pixel centres. For 37
// to 100, j = 99 gives x = 0.37 * 99.5 - 0.5 = 36.315, so k is 36 and the taps are 35 to 38, of
// which 37 and 38 are clamped to 36 later.
std::vector<Taps> taps(int n, int m)
{
    std::vector<Taps> t(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
        double x = double(n) / double(m) * (j + 0.5) - 0.5;
        // For 37 to 100, j = 0 gives x = -0.315. Moved to 0, it has f = 0 and weights 0, 1, 0, 0,
        // which is the first sample unchanged.
        if (x < 0.0)
            x = 0.0;
        const int k = int(std::floor(x));
        const double f = x - k;
        // The arguments are the distances from x to the samples k - 1, k, k + 1 and k + 2.
        t[size_t(j)] = Taps{k - 1, {keys(1.0 + f), keys(f), keys(1.0 - f), keys(2.0 - f)}};
    }
    return t;
}

// Repeats the edge sample outwards. For a source 1 pixel wide all four horizontal taps read column
// 0, and as their weights add up to 1 the column's value comes through.
int clampTo(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// The unrounded bicubic interpolation of a w x h image to tw x th in double.
template <class T>
std::vector<double> bicubicReference(const std::vector<T>& src, int w, int h, int tw, int th)
{
    const std::vector<Taps> cx = taps(w, tw), cy = taps(h, th);
    std::vector<double> out(size_t(tw) * size_t(th));
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Sums the 16 products directly instead of in two passes, so no intermediate rounding
            // to T enters the reference. The sum may leave the range of T; asSample clamps it at
            // comparison.
            double s = 0.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    s += cy[size_t(y)].w[i] * cx[size_t(x)].w[j] *
                         double(src[size_t(clampTo(cy[size_t(y)].first + i, h)) * size_t(w) +
                                    size_t(clampTo(cx[size_t(x)].first + j, w))]);
            out[size_t(y) * size_t(tw) + size_t(x)] = s;
        }
    return out;
}

// The reference as samples: integers rounded half away from zero and clamped.
template <class T>
double asSample(double v)
{
    if constexpr (std::is_floating_point<T>::value)
        return v;
    const double maximum = sizeof(T) == 1 ? 255.0 : 65535.0;
    // Whole values within the range pass unchanged, so references that are already rounded, such
    // as block means and area results, can go through the same comparison.
    return v <= 0.0 ? 0.0 : (v >= maximum ? maximum : std::floor(v + 0.5));
}

// The first sample off by more than `tolerance`, as a message; empty when none.
template <class T>
std::string firstDifference(const std::vector<T>& got, const std::vector<double>& want, int w, double tolerance)
{
    // The reference is turned into a sample before comparing, so for integer types the tolerance
    // counts in sample steps. want must be at least as long as got.
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(double(got[i]) - asSample<T>(want[i])) > tolerance) {
            std::ostringstream s;
            s << "at (" << i % size_t(w) << ", " << i / size_t(w) << "): got " << double(got[i]) << ", want "
              << asSample<T>(want[i]);
            return s.str();
        }
    return std::string();
}

// Runs resamplePlane itself into a plane of the target size. A match therefore shows that the area
// route was taken with the same arguments, not that the averaging is accurate.
template <class T>
std::vector<double> areaReference(const PixelPlane& src, int tw, int th)
{
    PixelPlane dst(src.channelSet(cfAll), typeOf<T>(), SizeT<int>(tw, th));
    resamplePlane<T>(src, dst, nullptr, false);
    const std::vector<T> px = get<T>(dst, Channel::Gray);
    return std::vector<double>(px.begin(), px.end());
}

// ---- The routes as one table ---------------------------------------------------------

enum class Want { BoxMeans, Bicubic, Area, AreaThenBicubic };

struct RouteCase {
    const char* name;
    int sw, sh, tw, th;
    Want want;
};

// Resizes one noise plane and compares it with the reference that c.want names. The given
// tolerance applies to the two routes ending in bicubic; the others set their own below.
template <class T>
void checkRoute(const RouteCase& c, double tolerance)
{
    SCOPED_TRACE(c.name);
    const std::vector<T> px = noise<T>(c.sw, c.sh, unsigned(c.sw * 31 + c.sh));
    const PixelPlane src = grayPlane<T>(c.sw, c.sh, px);
    PixelPlane dst(grayOnly(), typeOf<T>(), SizeT<int>(c.tw, c.th));
    // A failed assertion returns from this helper, so the samples of a refused resize are not
    // compared.
    ASSERT_TRUE(ResizePlaneBicubic<T>(src, dst));
    const std::vector<T> got = get<T>(dst, Channel::Gray);

    std::vector<double> want;
    switch (c.want) {
    case Want::BoxMeans: {
        // Whole factors are assumed here: a BoxMeans case must have target sides that divide the
        // source sides, as 2000 x 1500 to 1000 x 750 does.
        const int fx = c.sw / c.tw, fy = c.sh / c.th;
        want.resize(size_t(c.tw) * size_t(c.th));
        for (int y = 0; y < c.th; ++y)
            for (int x = 0; x < c.tw; ++x) {
                // A 2 x 2 block with sum 6 gives floor((6 + 2) / 4) = 2 for its mean of 1.5.
                double s = 0.0;
                for (int j = 0; j < fy; ++j)
                    for (int i = 0; i < fx; ++i)
                        s += double(px[size_t(y * fy + j) * size_t(c.sw) + size_t(x * fx + i)]);
                const double n = double(fx * fy);
                // Integer block means round halves up.
                want[size_t(y) * size_t(c.tw) + size_t(x)] =
                    std::is_floating_point<T>::value ? s / n : std::floor((s + std::floor(n / 2)) / n);
            }
        break;
    }
    // Interpolates the source itself even when shrinking, with four taps per axis whatever the
    // step between destination pixels.
    case Want::Bicubic:
        want = bicubicReference(px, c.sw, c.sh, c.tw, c.th);
        break;
    case Want::Area:
        want = areaReference<T>(src, c.tw, c.th);
        break;
    case Want::AreaThenBicubic: {
        // Each axis is first reduced by its whole factor, or kept when it grows. For 100 x 400 to
        // 300 x 100 the factors are 1 and 4, the reduced plane is 100 x 100, and bicubic then
        // widens it. The reduced sides are rounded up so that a remainder keeps its own pixel.
        const int bx = std::max(1, c.sw / c.tw), by = std::max(1, c.sh / c.th);
        const int rw = (c.sw + bx - 1) / bx, rh = (c.sh + by - 1) / by;
        PixelPlane reduced(grayOnly(), typeOf<T>(), SizeT<int>(rw, rh));
        // The reduced plane holds samples of type T, so for integers the reference includes the
        // rounding between the two steps.
        resamplePlane<T>(src, reduced, nullptr, false);
        want = bicubicReference(get<T>(reduced, Channel::Gray), rw, rh, c.tw, c.th);
        break;
    }
    }
    // Area means are resamplePlane's own; float block means differ from the
    // double reference by their rounding to single precision only.
    double allowed = tolerance;
    if (c.want == Want::Area)
        allowed = 0.0;
    else if (c.want == Want::BoxMeans)
        allowed = std::is_floating_point<T>::value ? 1e-6 : 0.0;
    // Comparing with an empty string makes a failure print the position and both values of the
    // first wrong sample.
    EXPECT_EQ(firstDifference(got, want, c.tw, allowed), "");
}

// The 16-bit test picks entries 0 and 1 by index, so new cases belong at the end.
const RouteCase kRoutes[] = {
    {"2000 x 1500 to 1000 x 750: 2 x 2 means", 2000, 1500, 1000, 750, Want::BoxMeans},
    {"2000 x 1500 to 1024 x 768: bicubic from the source", 2000, 1500, 1024, 768, Want::Bicubic},
    {"3001 x 2001 to 1000 x 667: area averaging", 3001, 2001, 1000, 667, Want::Area},
    {"growing width, halving height", 100, 400, 300, 100, Want::AreaThenBicubic},
    {"growing both sides", 37, 29, 100, 61, Want::Bicubic},
    {"1 pixel wide source", 1, 50, 3, 80, Want::Bicubic},
    {"10000 x 9 to 1024 x 1", 10000, 9, 1024, 1, Want::Area},
};

TEST(ResizePlaneBicubic, Routes8Bit)
{
    // One step of tolerance lets a bicubic sum next to a half round either way; box and area
    // results must still match exactly.
    for (const RouteCase& c : kRoutes)
        checkRoute<unsigned char>(c, 1.0);
}

TEST(ResizePlaneBicubic, RoutesFloat)
{
    for (const RouteCase& c : kRoutes)
        checkRoute<float>(c, 1e-5);
}

TEST(ResizePlaneBicubic, Routes16BitBoxAndBicubic)
{
    checkRoute<unsigned short>(kRoutes[0], 1.0);
    checkRoute<unsigned short>(kRoutes[1], 1.0);
}

// The height shrinks by 211 / 150, less than 2, and the width grows, so the colours are expected
// to come from bicubic on the source.
TEST(ResizePlaneBicubic, UniformAlphaIsCopiedAsItsValue)
{
    const int sw = 301, sh = 211, tw = 640, th = 150;
    PixelPlane src(ChannelSet::standardChannels(ColorSpace::RGB, true), ctUInt8, SizeT<int>(sw, sh));
    for (Channel c : {Channel::Red, Channel::Green, Channel::Blue})
        put(src, c, noise<unsigned char>(sw, sh, unsigned(c)));
    const unsigned char alpha = 200;
    src.channelReadWrite(Channel::Alpha)->fillRect(RectT<int>(0, 0, sw, sh), &alpha);
    PixelPlane dst(src.channelSet(cfAll), ctUInt8, SizeT<int>(tw, th));
    ASSERT_TRUE(ResizePlaneBicubic<unsigned char>(src, dst));
    // Starts at a value other than alpha, so the check below depends on isMonotone storing the
    // channel's value.
    unsigned char value = 0;
    EXPECT_TRUE(dst.channelReadOnly(Channel::Alpha)->isMonotone(&value));
    EXPECT_EQ(value, alpha);
    // The colours are resized (not copied, not left blank).
    const std::vector<double> want = bicubicReference(get<unsigned char>(src, Channel::Green), sw, sh, tw, th);
    // The reference ignores alpha, so this also shows that a uniform alpha of 200 does not scale
    // the colours.
    EXPECT_EQ(firstDifference(get<unsigned char>(dst, Channel::Green), want, tw, 1.0), "");
}

TEST(ResizePlaneBicubic, BicubicSumsRoundHalfAwayFromZeroAndClamp)
{
    struct Case { float sum; unsigned char byte; unsigned short word; };
    // 255.5 clamps to 255 as a byte but rounds to 256 as a word; 70000 clamps in both, and a NaN
    // becomes 0.
    const Case cases[] = {{-0.4f, 0, 0}, {255.5f, 255, 256}, {127.5f, 128, 128}, {0.49f, 0, 0},
                          {70000.0f, 255, 65535}, {std::nanf(""), 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(BicubicSample<unsigned char>(c.sum), c.byte);
        EXPECT_EQ(BicubicSample<unsigned short>(c.sum), c.word);
    }
    EXPECT_EQ(BicubicSample<float>(1.25f), 1.25f);
    EXPECT_EQ(BicubicSample<float>(-0.25f), -0.25f);

    // A float plane above 1 stays above 1 through the interpolation.
    std::vector<float> px(64 * 48);
    // The values run from 2.0 to 2.6. As 7 does not divide the width of 64, the pattern shifts
    // from row to row and varies along both axes.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 2.0f + float(i % 7) * 0.1f;
    const PixelPlane src = grayPlane<float>(64, 48, px);
    PixelPlane dst(grayOnly(), ctFloat, SizeT<int>(100, 70));
    ASSERT_TRUE(ResizePlaneBicubic<float>(src, dst));
    const std::vector<float> got = get<float>(dst, Channel::Gray);
    // The limit lies below 2 because the negative weights may undershoot the smallest source
    // value; clamping to 1 would fail it.
    EXPECT_GT(*std::min_element(got.begin(), got.end()), 1.5f);
    EXPECT_EQ(firstDifference(got, bicubicReference(px, 64, 48, 100, 70), 100, 1e-5), "");
}

// A zero width in the target and a zero height in the source are tried separately, so a check of
// one side or one plane alone does not pass.
TEST(ResizePlaneBicubic, SidesBelowOneAreRefused)
{
    const PixelPlane src = grayPlane<unsigned char>(10, 10, noise<unsigned char>(10, 10, 1));
    PixelPlane empty(grayOnly(), ctUInt8, SizeT<int>(0, 5));
    EXPECT_FALSE(ResizePlaneBicubic<unsigned char>(src, empty));
    PixelPlane dst(grayOnly(), ctUInt8, SizeT<int>(5, 5));
    EXPECT_FALSE(ResizePlaneBicubic<unsigned char>(PixelPlane(grayOnly(), ctUInt8, SizeT<int>(7, 0)), dst));
}

TEST(BoxReduceChannel, SixteenBitSumsBeyond32Bits)
{
    // 512 x 512 samples of 65535 but one: their sum passes 2^32.
    const int n = 512;
    DataChannel src(SizeT<int>(n, n), ctUInt16);
    const unsigned short full = 65535;
    src.fillRect(src.rect(), &full);
    const unsigned short zero = 0;
    // One zero keeps the channel from being uniform, so copying a constant value cannot stand in
    // for the sum.
    src.fillRect(RectT<int>(0, 0, 1, 1), &zero);
    DataChannel dst(SizeT<int>(1, 1), ctUInt16);
    ASSERT_TRUE(BoxReduceChannel<unsigned short>(src, dst, n, n));
    unsigned short got = 0;
    getData(dst, dst.rect(), &got, 2);
    const uint64_t count = uint64_t(n) * n;
    // The sum is 17179541505 and the exact mean 65534.75, which rounds to 65535. A sum wrapped to
    // 32 bits would give 16383 instead.
    const uint64_t sum = (count - 1) * 65535u;
    EXPECT_EQ(got, (sum + count / 2) / count);
    EXPECT_EQ(got, 65535);
}

TEST(BoxReduceChannel, EdgeBlocksAverageWhatLiesInsideAndBadArgumentsAreRefused)
{
    // 5 x 3 by factors 2 x 2: the last column and row of blocks are cut.
    const std::vector<unsigned char> px = {1, 2, 3, 4, 10,   //
                                           5, 6, 7, 8, 20,   //
                                           9, 9, 100, 0, 255};
    DataChannel src(SizeT<int>(5, 3), ctUInt8);
    setData(src, src.rect(), px.data(), 5);
    DataChannel dst(SizeT<int>(3, 2), ctUInt8);
    ASSERT_TRUE(BoxReduceChannel<unsigned char>(src, dst, 2, 2));
    unsigned char got[6];
    getData(dst, dst.rect(), got, 3);
    // The top right block holds just 10 and 20 and gives 15; dividing by the full four samples
    // would give 8. The bottom right block is the single sample 255.
    const unsigned char want[6] = {(14 + 2) / 4, (22 + 2) / 4, 15, 9, 50, 255};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(got[i], want[i]) << i;

    EXPECT_FALSE(BoxReduceChannel<unsigned char>(src, dst, 0, 2));
    EXPECT_FALSE(BoxReduceChannel<unsigned char>(src, dst, 2, -1));
    // Factors of 2 turn 5 x 3 into 3 x 2, rounding up, so a 2 x 2 destination does not fit. The
    // next destination has the right size but another sample type.
    DataChannel wrongSize(SizeT<int>(2, 2), ctUInt8);
    EXPECT_FALSE(BoxReduceChannel<unsigned char>(src, wrongSize, 2, 2));
    DataChannel wrongType(SizeT<int>(3, 2), ctUInt16);
    EXPECT_FALSE(BoxReduceChannel<unsigned char>(src, wrongType, 2, 2));
}

} // namespace

} // namespace ResizePlaneBicubicTestFile
