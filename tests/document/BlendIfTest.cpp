// Blend If: the weights of both ranges applied to a coverage channel, through
// LayerCombinerFilter::Apply and the operations' factory, against plain
// per-pixel formulas written here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "datastorage/planes/PixelPlane.h"
#include "document/BlendIf.h"
#include "document/LayerCombinerFilter.h"
#include "tests/document/DocumentTestSupport.h"

namespace BlendIfTestFile {

using namespace Ombri;
using namespace Ombri::Document;
using DataStorage::Channel;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using Range = LayerCombinerFilter::sParam;

namespace {

// The tests weigh a coverage channel by the brightness of one or two planes and compare the result
// with fixed tables or with plain formulas. planeOf and weighRow build the small cases and run
// LayerCombinerFilter::Apply, while brightnessOf and weighted repeat the arithmetic independently.
// randomCheck joins the two over random tiles, offsets and regions for each sample type. Sample
// types travel as codes chosen by size: -1 for 8 bits, -2 for 16 and -3 for float.
template <class S>
constexpr int codeOf()
{
    return sizeof(S) == 1 ? -1 : (sizeof(S) == 2 ? -2 : -3);
}

// The four thresholds are given on the byte scale for every sample type. Coverage rises from a to
// b, is kept from b to c and falls from c to d. An argument above 255 would wrap in the cast.
Range range(int a, int b, int c, int d)
{
    Range r;
    r.a = static_cast<std::uint8_t>(a);
    r.b = static_cast<std::uint8_t>(b);
    r.c = static_cast<std::uint8_t>(c);
    r.d = static_cast<std::uint8_t>(d);
    return r;
}

// The region is the channel's full rectangle, so no pixel is left out of the weighting.
Ombri::Detail::tRegion<int> wholeOf(const DataChannel& ch)
{
    Ombri::Detail::tRegion<int> r;
    r.add(ch.rect());
    return r;
}

// A plane of the given channels whose samples are f(channel index, x, y).
template <class S>
PixelPlane planeOf(const std::vector<Channel>& ids, int w, int h, const std::function<S(int, int, int)>& f)
{
    PixelPlane p;
    for (size_t i = 0; i < ids.size(); ++i) {
        // f receives the position in ids, not the Channel value: the first channel listed is 0.
        const int k = static_cast<int>(i);
        SharedPtr<DataChannel> ch(OmbriTest::makeChannel<S>(w, h, [&](int x, int y) { return f(k, x, y); }));
        p.addChannel(ids[i], *ch);
    }
    return p;
}

// ---------------------------------------------------------------------------
// The plain formulas

template <class S>
double scaleOf()
{
    // Float gets 65535 here as well, but no float path calls this function.
    return sizeof(S) == 1 ? 255.0 : 65535.0;
}

// Byte 128 becomes 128 * 257 = 32896 in 16 bits, and 255 becomes exactly 65535. Float multiplies
// by the reciprocal instead of dividing, which can differ in the last bit; the tests compare these
// values exactly.
template <class S>
S thresholdOf(int byte)
{
    if constexpr (sizeof(S) == 1)
        return static_cast<S>(byte);
    else if constexpr (sizeof(S) == 2)
        return static_cast<S>(byte * 257);
    else
        return static_cast<float>(byte) * (1.0f / 255.0f);
}

// One channel is its own brightness, three give their mean, and four give the last channel less
// the mean of the first three. The order in px therefore matters: black must come last.
template <class S>
S brightnessOf(const S* px, size_t n)
{
    if constexpr (std::is_floating_point<S>::value) {
        if (n == 1)
            return px[0];
        if (n == 3)
            return (px[0] + px[1] + px[2]) / 3.0f;
        // Black below the mean would go negative, so the difference is limited to 0 and 1.
        const float v = px[3] - (px[0] + px[1] + px[2]) / 3.0f;
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    } else {
        if (n == 1)
            return px[0];
        // The sum is formed in 64 bits and the division truncates: (10 + 20 + 31) / 3 = 20.
        const std::int64_t mean = (std::int64_t(px[0]) + px[1] + px[2]) / 3;
        if (n == 3)
            return static_cast<S>(mean);
        // Only the lower limit is needed, since subtracting a mean that is never negative cannot
        // exceed the black sample.
        const std::int64_t v = std::int64_t(px[3]) - mean;
        return static_cast<S>(v < 0 ? 0 : v);
    }
}

// The integer path first derives a weight w and then scales m by it. With the range (50, 100, 200,
// 250), v = 75 and m = 255, w = 25 * 255 / 50 = 127 and the result is 127. For v = 225, w = 255 -
// 127 = 128.
template <class S>
S weighted(S m, S v, const Range& r)
{
    const S a = thresholdOf<S>(r.a), b = thresholdOf<S>(r.b), c = thresholdOf<S>(r.c), d = thresholdOf<S>(r.d);
    if constexpr (std::is_floating_point<S>::value) {
        // The tests ask whether v lies outside, not inside. With a NaN brightness every comparison
        // is false, so control falls through to the last return and m is kept.
        if (a > v || d < v)
            return 0.0f;
        // Equal thresholds form a hard edge; the a != b test also prevents a division by zero.
        if (a != b && v <= b)
            return m * ((v - a) / (b - a));
        if (c != d && v >= c)
            return m * (1.0f - (v - c) / (d - c));
        return m;
    } else {
        const std::int64_t full = static_cast<std::int64_t>(scaleOf<S>());
        if (v < a || v > d)
            return 0;
        // 64 bits are needed because 65535 * 65535 does not fit a signed 32-bit integer.
        std::int64_t w;
        if (a != b && v <= b)
            w = (std::int64_t(v) - a) * full / (std::int64_t(b) - a);
        else if (c != d && v >= c)
            w = full - (std::int64_t(v) - c) * full / (std::int64_t(d) - c);
        else
            return m;
        // Adding half the scale rounds to nearest here, while the weight above was truncated. Both
        // roundings decide the exact result.
        return static_cast<S>((w * m + full / 2) / full);
    }
}

// Floats must match bit for bit, so 0.0 and -0.0 count as different. NaNs match each other
// whatever their bits.
template <class S>
bool sameSample(S x, S y)
{
    if constexpr (std::is_floating_point<S>::value)
        return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
    else
        return x == y;
}

// Runs one range over a row of brightness channels with coverage `m` everywhere
// and returns the new coverage per pixel.
template <class S>
std::vector<S> weighRow(const std::vector<Channel>& ids, const std::vector<std::vector<S>>& pixels, S m,
                        const Range& r)
{
    // Every entry of pixels becomes one column of an image one row high, so result i belongs to
    // pixel i.
    const int n = static_cast<int>(pixels.size());
    PixelPlane plane = planeOf<S>(ids, n, 1, [&](int k, int x, int) { return pixels[size_t(x)][size_t(k)]; });
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<S>(n, 1, [m](int, int) { return m; }));
    LayerCombinerFilter filter;
    filter.thisLayer() = r;
    // The same plane serves as both layers, but the underlying range keeps its default, which is
    // full, so only r has an effect.
    filter.Apply(*coverage, wholeOf(*coverage), plane, PointT<int>(), plane, PointT<int>());
    return OmbriTest::readChannel<S>(*coverage);
}

} // namespace

// The rows cover each threshold, the middle of both edges and one value beyond each end. v = 75
// gives 25 * 255 / 50 = 127, while v = 225 gives 255 - 127 = 128: truncating the quotient makes
// the two edges differ by one.
TEST(BlendIf, EightBitGrayTable)
{
    const struct {
        int v;
        int expected;
    } rows[] = {{49, 0}, {50, 0}, {75, 127}, {100, 255}, {150, 255}, {200, 255}, {225, 128}, {250, 0}, {251, 0}};
    std::vector<std::vector<std::uint8_t>> px;
    for (const auto& r : rows)
        px.push_back({static_cast<std::uint8_t>(r.v)});
    const std::vector<std::uint8_t> out = weighRow<std::uint8_t>({Channel::Gray}, px, 255, range(50, 100, 200, 250));
    for (size_t i = 0; i < px.size(); ++i)
        EXPECT_EQ(out[i], rows[i].expected) << "v = " << rows[i].v;
}

// With a = b and c = d there are no sloping edges. Both thresholds belong to the range, so 100 and
// 200 still keep the coverage of 77, unrounded.
TEST(BlendIf, HardEdgesKeepTheCoverageInsideAndZeroItOutside)
{
    std::vector<std::vector<std::uint8_t>> px;
    for (int v = 0; v < 256; ++v)
        px.push_back({static_cast<std::uint8_t>(v)});
    const std::vector<std::uint8_t> out = weighRow<std::uint8_t>({Channel::Gray}, px, 77, range(100, 100, 200, 200));
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(out[size_t(v)], v >= 100 && v <= 200 ? 77 : 0) << "v = " << v;
}

// With the range (0, 255, 255, 255) and full coverage, an 8-bit pixel's new
// coverage is its brightness itself: w = v and (v * 255 + 127) / 255 = v.
TEST(BlendIf, BrightnessOfRgbAndCmykPixels)
{
    const std::vector<Channel> rgb{Channel::Red, Channel::Green, Channel::Blue};
    const std::vector<Channel> cmyk{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    const struct {
        const char* name;
        const std::vector<Channel>* ids;
        std::vector<std::uint8_t> px;
        int v;
    } rows[] = {
        {"RGB mean truncates", &rgb, {10, 20, 31}, 20},
        {"RGB white", &rgb, {255, 255, 255}, 255},
        {"CMYK black below the mean is 0", &cmyk, {90, 90, 90, 60}, 0},
        {"CMYK black less the mean", &cmyk, {30, 30, 33, 200}, 169},
        {"CMYK black alone", &cmyk, {0, 0, 0, 255}, 255},
    };
    // For the row {30, 30, 33, 200} the mean is 93 / 3 = 31, and 200 - 31 = 169. For {90, 90, 90,
    // 60} the difference is -30, which becomes 0.
    for (const auto& r : rows) {
        const std::vector<std::uint8_t> out = weighRow<std::uint8_t>(*r.ids, {r.px}, 255, range(0, 255, 255, 255));
        EXPECT_EQ(out[0], r.v) << r.name;
    }
}

// The factory takes a type code, the number of arguments and the range. The arguments count the
// coverage too, so gray is 2, RGB 4 and CMYK 5. The casts prove that the class and sample type
// were chosen together, and the fields show the thresholds already converted to that type.
TEST(BlendIf, ThresholdsInEverySampleType)
{
    const Range r = range(0, 128, 255, 255);
    auto op16 = Document::Detail::GetDataProcessing_blend_if(-2, 2, r);
    auto* u16 = dynamic_cast<Document::Detail::DP_BlendIf<-2>*>(op16.get());
    ASSERT_NE(u16, nullptr);
    EXPECT_EQ(u16->a, 0);
    EXPECT_EQ(u16->b, 32896);
    EXPECT_EQ(u16->c, 65535);
    EXPECT_EQ(u16->d, 65535);

    auto op8 = Document::Detail::GetDataProcessing_blend_if(-1, 4, range(1, 2, 3, 4));
    auto* u8 = dynamic_cast<Document::Detail::DP_BlendIf_RGB<-1>*>(op8.get());
    ASSERT_NE(u8, nullptr);
    EXPECT_EQ(u8->b, 2);

    auto opf = Document::Detail::GetDataProcessing_blend_if(-3, 5, range(0, 51, 128, 255));
    auto* f = dynamic_cast<Document::Detail::DP_BlendIf_CMYK<-3>*>(opf.get());
    ASSERT_NE(f, nullptr);
    // The same multiplication as in thresholdOf, so that exact equality holds for the floats.
    const float step = 1.0f / 255.0f;
    EXPECT_EQ(f->b, 51.0f * step);
    EXPECT_EQ(f->c, 128.0f * step);
    EXPECT_EQ(f->d, 255.0f * step);

    // An unknown type code or an argument count without a colour space yields a null operation, so
    // a caller has to test the result.
    EXPECT_TRUE(Document::Detail::GetDataProcessing_blend_if(-4, 2, r).isNull());
    EXPECT_TRUE(Document::Detail::GetDataProcessing_blend_if(-1, 3, r).isNull());
}

// The shortcut methods decide from uniform values whether a tile needs work per pixel. A null
// pointer stands for an argument that has no single value. The results are 1 when the coverage
// stays, -1 when computing one sample is enough, and 0 when every pixel must be computed.
TEST(BlendIf, OperationInterface)
{
    const Range r = range(10, 20, 30, 40);
    for (int type : {-1, -2, -3}) {
        for (int n : {2, 4, 5}) {
            auto op = Document::Detail::GetDataProcessing_blend_if(type, n, r);
            ASSERT_FALSE(op.isNull());
            EXPECT_FALSE(op->isTrivial());
            for (int i = 0; i <= n; ++i)
                EXPECT_EQ(op->argumentType(i), type);
            const float zero = 0.0f, half = 0.5f;
            const std::uint16_t z16 = 0, h16 = 30000;
            const std::uint8_t z8 = 0, h8 = 100;
            // The pointers are untyped, so each must point to a variable of the type named by the
            // code, or the operation would read the wrong number of bytes.
            const void* z = type == -1 ? static_cast<const void*>(&z8)
                                       : (type == -2 ? static_cast<const void*>(&z16) : &zero);
            const void* h = type == -1 ? static_cast<const void*>(&h8)
                                       : (type == -2 ? static_cast<const void*>(&h16) : &half);
            // The same sample is passed for every colour channel, so one helper serves the gray,
            // RGB and CMYK forms.
            auto decide = [&](const void* m, const void* v) {
                if (n == 2)
                    return op->monotoneAction2(m, v);
                if (n == 4)
                    return op->monotoneAction4(m, v, v, v);
                return op->monotoneAction5(m, v, v, v, v);
            };
            // Zero coverage cannot grow, so it is kept even where the brightness varies.
            EXPECT_EQ(decide(z, nullptr), 1) << "zero coverage is kept";
            EXPECT_EQ(decide(z, h), 1);
            EXPECT_EQ(decide(h, h), -1) << "all uniform: one sample fills";
            EXPECT_EQ(decide(h, nullptr), 0);
            // Uniform brightness alone does not help, because the varying coverage makes every
            // result different.
            EXPECT_EQ(decide(nullptr, h), 0);
        }
    }
}

// (v - a) * 65535 exceeds a signed int once v - a passes 32768.
TEST(BlendIf, SixteenBitEdgesSpanningTheWholeScale)
{
    // The values lie on both sides of the limit: 32768 * 65535 = 2147450880 still fits a signed
    // 32-bit integer, 32769 * 65535 = 2147516415 does not.
    const std::vector<std::uint16_t> values{0, 1, 257, 32768, 32769, 40000, 65534, 65535};
    std::vector<std::vector<std::uint16_t>> px;
    for (std::uint16_t v : values)
        px.push_back({v});
    // The first range rises over the whole scale and gives w = v; the second falls over it and
    // gives w = 65535 - v.
    for (const Range& r : {range(0, 255, 255, 255), range(0, 0, 0, 255)}) {
        // Full coverage returns the weight itself, while 40001 also exercises the final rounding.
        for (std::uint16_t m : {std::uint16_t(65535), std::uint16_t(40001)}) {
            const std::vector<std::uint16_t> out = weighRow<std::uint16_t>({Channel::Gray}, px, m, r);
            for (size_t i = 0; i < values.size(); ++i) {
                const std::uint64_t full = 65535;
                const std::uint64_t w = r.b == 255 ? values[i] : full - values[i];
                // 32767 is half of 65535 rounded down, the same rounding term as in weighted.
                EXPECT_EQ(out[i], (w * m + 32767) / full) << "v = " << values[i] << ", m = " << m;
            }
        }
    }
}

// The first pixel tells lightness from a mean: L = 75 gives 127, whereas the mean (75 + 200 + 10)
// / 3 = 95 would give 229. The second lies on the plateau by its lightness of 150.
TEST(BlendIf, LabReadsLightness)
{
    const std::vector<std::vector<std::uint8_t>> px{{75, 200, 10}, {150, 0, 255}};
    const std::vector<std::uint8_t> out =
        weighRow<std::uint8_t>({Channel::L, Channel::A, Channel::B}, px, 255, range(50, 100, 200, 250));
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[1], 255);
}

// Three cases must do nothing: an indexed plane, a plane without channels, and full ranges over a
// normal gray plane. The tile pointer is compared as well as the samples, so replacing a tile with
// an equal copy would also fail.
TEST(BlendIf, OtherColourSpacesAndFullRangesLeaveTheCoverage)
{
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(
        100, 70, [](int x, int y) { return static_cast<std::uint8_t>(x * 3 + y); }));
    const std::vector<std::uint8_t> before = OmbriTest::readChannel<std::uint8_t>(*coverage);
    // Holding the tile keeps the old object alive, so a new tile could not reappear at the same
    // address and pass the comparison.
    const auto tile0 = coverage->tileAt(0);
    const PixelPlane indexed = planeOf<std::uint8_t>({Channel::Indexed}, 100, 70, [](int, int, int) { return 3; });
    const PixelPlane empty;
    const PixelPlane gray = planeOf<std::uint8_t>({Channel::Gray}, 100, 70, [](int, int x, int) { return x; });

    LayerCombinerFilter narrow;
    narrow.thisLayer() = range(10, 20, 30, 40);
    narrow.underlyingLayer() = range(10, 20, 30, 40);
    narrow.Apply(*coverage, wholeOf(*coverage), indexed, PointT<int>(), indexed, PointT<int>());
    narrow.Apply(*coverage, wholeOf(*coverage), empty, PointT<int>(), empty, PointT<int>());
    LayerCombinerFilter full;
    full.Apply(*coverage, wholeOf(*coverage), gray, PointT<int>(), gray, PointT<int>());

    EXPECT_EQ(OmbriTest::readChannel<std::uint8_t>(*coverage), before);
    EXPECT_EQ(coverage->tileAt(0).get(), tile0.get());
}

// Weighting zero gives zero, so the uniform first tile needs no new object, even though the
// brightness above it varies. The second tile shows that the filter did run.
TEST(BlendIf, ZeroCoverageTileKeepsItsTileObject)
{
    // Tile 0 uniformly 0, tile 1 not.
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(
        128, 64, [](int x, int y) { return static_cast<std::uint8_t>(x < 64 ? 0 : 100 + (x + y) % 50); }));
    const auto zeroTile = coverage->tileAt(0);
    const PixelPlane gray =
        planeOf<std::uint8_t>({Channel::Gray}, 128, 64, [](int, int x, int y) { return (x * 5 + y) % 256; });
    LayerCombinerFilter filter;
    // At (66, 0) the brightness is 330 % 256 = 74, so w = 44 * 255 / 60 = 187 and the coverage 116
    // becomes (187 * 116 + 127) / 255 = 85.
    filter.thisLayer() = range(30, 90, 150, 220);
    filter.Apply(*coverage, wholeOf(*coverage), gray, PointT<int>(), gray, PointT<int>());
    EXPECT_EQ(coverage->tileAt(0).get(), zeroTile.get());
    // (66, 0): coverage 116, brightness 74 on the rising edge.
    EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*coverage, 66, 0), weighted<std::uint8_t>(116, 74, filter.thisLayer()));
}

// A NaN fails every comparison, so it is neither outside the range nor on an edge, and the
// coverage stays. The second pixel proves that the range is active: 0.1 is below 50 / 255, about
// 0.196, and goes to 0.
TEST(BlendIf, FloatBrightnessThatIsNotANumberKeepsTheCoverage)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> out =
        weighRow<float>({Channel::Gray}, {{nan}, {0.1f}}, 0.75f, range(50, 100, 200, 250));
    EXPECT_EQ(out[0], 0.75f);
    EXPECT_EQ(out[1], 0.0f);
}

// A plane lacking a channel of its colour space is not read: only its pass is skipped.
TEST(BlendIf, PassOverAPlaneWithoutAChannelIsSkipped)
{
    const std::vector<Channel> rgb{Channel::Red, Channel::Green, Channel::Blue};
    // All three channels equal x * 4, so the mean is x * 4 as well, at most 252 in the last
    // column.
    const PixelPlane self = planeOf<std::uint8_t>(rgb, 64, 1, [](int, int x, int) { return x * 4; });
    const PixelPlane under =
        planeOf<std::uint8_t>({Channel::Red, Channel::Green}, 64, 1, [](int, int, int) { return 0; });
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(64, 1, [](int, int) { return 255; }));
    LayerCombinerFilter filter;
    filter.thisLayer() = range(0, 255, 255, 255);
    filter.underlyingLayer() = range(100, 100, 255, 255);  // would zero all: brightness 0
    // Two results are ruled out at once: all zeros would mean that the incomplete plane was read,
    // all 255 that its gap had cancelled the first pass too.
    filter.Apply(*coverage, wholeOf(*coverage), self, PointT<int>(), under, PointT<int>());
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*coverage, x, 0), x * 4) << x;
}

// ---------------------------------------------------------------------------
// Random tiles of every type and operation, both ranges, offsets and partial
// tiles, against the formulas above.

namespace {

// Random floats would rarely equal a threshold, so about one in eight is taken from thresholdOf to
// reach the comparisons at equality. Integers are drawn from the whole scale, both ends included.
template <class S>
S randomSample(std::mt19937& rng)
{
    if constexpr (std::is_floating_point<S>::value) {
        // Mostly in [0, 1], some exact thresholds.
        const int k = static_cast<int>(rng() % 8);
        if (k == 0)
            return thresholdOf<S>(static_cast<int>(rng() % 256));
        return static_cast<float>(rng() % 100001) / 100000.0f;
    } else {
        return static_cast<S>(rng() % (static_cast<std::uint32_t>(scaleOf<S>()) + 1));
    }
}

// Sample f(x, y); every third tile uniform, so that the shortcuts are taken too.
template <class S>
std::vector<S> randomImage(std::mt19937& rng, int w, int h)
{
    std::vector<S> img(size_t(w) * h);
    // One value is drawn per possible tile before the pixels. The tile index below counts eight
    // tiles to a row, so 64 values cover images up to 512 x 512.
    std::vector<S> tileValue(64);
    for (S& v : tileValue)
        v = randomSample<S>(rng);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shifting by 6 divides by the tile size of 64. In a 150 x 130 image the tiles are
            // numbered 0 to 2, 8 to 10 and 16 to 18, so 1, 10 and 16 are uniform.
            const int t = (x >> 6) + (y >> 6) * 8;
            img[size_t(y) * w + x] = t % 3 == 1 ? tileValue[size_t(t)] : randomSample<S>(rng);
        }
    return img;
}

// For each pair of ranges it runs the filter on random images and repeats the work with the plain
// formulas on a copy of the coverage. The seed is fixed for each sample type and channel count, so
// a failure can be reproduced.
template <class S>
void randomCheck(const std::vector<Channel>& ids, const char* name)
{
    std::mt19937 rng(1234u + static_cast<unsigned>(ids.size()) * 7u + sizeof(S));
    // Each pair holds this layer's range and the underlying one. Together they cover a pass
    // skipped by a full range, hard edges, and slopes over the whole scale.
    const Range ranges[][2] = {
        {range(40, 90, 170, 230), range(0, 0, 255, 255)},
        {range(0, 0, 200, 240), range(30, 120, 255, 255)},
        {range(60, 60, 190, 190), range(10, 200, 210, 250)},
        {range(0, 255, 255, 255), range(0, 0, 0, 255)},
    };
    const int cw = 150, ch = 130;
    // An offset is the plane's position in the coverage: pixel (x, y) reads this layer at (x - 7,
    // y + 5). This layer ends above row 115 and the underlying one starts at row 11, so some rows
    // get only one pass.
    const PointT<int> selfOffset(7, -5), underOffset(-20, 11);
    for (const auto& pair : ranges) {
        std::vector<std::vector<S>> selfImg, underImg;
        for (size_t i = 0; i < ids.size(); ++i) {
            selfImg.push_back(randomImage<S>(rng, 140, 120));
            underImg.push_back(randomImage<S>(rng, 170, 140));
        }
        std::vector<S> cov = randomImage<S>(rng, cw, ch);
        // The width of 150 is a multiple of 5, so these zeros form the columns 0, 5, 10 and so on.
        for (size_t i = 0; i < cov.size(); i += 5)
            cov[i] = 0;
        auto channelFrom = [](const std::vector<S>& img, int w, int h) {
            SharedPtr<DataChannel> c(new DataChannel(SizeT<int>(w, h), codeOf<S>()));
            // The last argument is the row length in bytes, not in samples.
            DataStorage::setData(*c, c->rect(), img.data(), static_cast<unsigned>(w * sizeof(S)));
            return c;
        };
        auto makePlane = [&](const std::vector<std::vector<S>>& img, int w, int h) {
            PixelPlane p;
            for (size_t k = 0; k < ids.size(); ++k)
                p.addChannel(ids[k], *channelFrom(img[k], w, h));
            return p;
        };
        const PixelPlane self = makePlane(selfImg, 140, 120);
        const PixelPlane under = makePlane(underImg, 170, 140);
        SharedPtr<DataChannel> coverage = channelFrom(cov, cw, ch);
        Ombri::Detail::tRegion<int> region;
        // The two rectangles overlap at x 90 to 99 and y 70 to 76 and do not follow tile borders.
        // Pixels in the overlap must be weighed only once.
        region.add(RectT<int>(3, 2, 100, 77));
        region.add(RectT<int>(90, 70, 150, 130));

        LayerCombinerFilter filter;
        filter.thisLayer() = pair[0];
        filter.underlyingLayer() = pair[1];
        filter.Apply(*coverage, region, self, selfOffset, under, underOffset);

        // A mask rather than a loop over the rectangles makes the reference treat each pixel once.
        // Right and bottom edges are exclusive.
        std::vector<char> inRegion(size_t(cw) * ch, 0);
        for (const RectT<int>& rr : region)
            for (int y = rr.top; y < rr.bottom; ++y)
                for (int x = rr.left; x < rr.right; ++x)
                    inRegion[size_t(y) * cw + x] = 1;
        // The pass changes m in place, so a second call weighs the rounded results of the first.
        auto pass = [&](std::vector<S>& m, const std::vector<std::vector<S>>& img, int w, int h,
                        const PointT<int>& off, const Range& r) {
            if (r.isFull())
                return;
            S p[4];
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    // Pixels outside the region or beyond the plane keep their coverage; without
                    // the bounds test the index would leave the image.
                    const int px = x - off.x, py = y - off.y;
                    if (!inRegion[size_t(y) * cw + x] || px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    for (size_t k = 0; k < img.size(); ++k)
                        p[k] = img[k][size_t(py) * w + px];
                    S& s = m[size_t(y) * cw + x];
                    s = weighted<S>(s, brightnessOf<S>(p, img.size()), r);
                }
        };
        std::vector<S> expected = cov;
        // This layer goes first, as in the filter, since the intermediate rounding makes the order
        // visible.
        pass(expected, selfImg, 140, 120, selfOffset, pair[0]);
        pass(expected, underImg, 170, 140, underOffset, pair[1]);

        const std::vector<S> got = OmbriTest::readChannel<S>(*coverage);
        // Reports stop after five wrong samples for a pair of ranges, so one broken formula does
        // not flood the log. The cast to double prints 8-bit samples as numbers instead of
        // characters.
        int wrong = 0;
        for (size_t i = 0; i < got.size() && wrong < 5; ++i)
            if (!sameSample(got[i], expected[i])) {
                ADD_FAILURE() << name << ": first wrong at (" << i % cw << ", " << i / cw << "): got "
                              << double(got[i]) << ", expected " << double(expected[i]);
                ++wrong;
            }
    }
}

} // namespace

// Three sample types times three colour spaces give nine runs; the text only labels failures.
TEST(BlendIf, RandomTilesAgainstThePlainFormula)
{
    const std::vector<Channel> gray{Channel::Gray};
    const std::vector<Channel> rgb{Channel::Red, Channel::Green, Channel::Blue};
    const std::vector<Channel> cmyk{Channel::Cyan, Channel::Magenta, Channel::Yellow, Channel::Black};
    randomCheck<std::uint8_t>(gray, "8-bit gray");
    randomCheck<std::uint8_t>(rgb, "8-bit RGB");
    randomCheck<std::uint8_t>(cmyk, "8-bit CMYK");
    randomCheck<std::uint16_t>(gray, "16-bit gray");
    randomCheck<std::uint16_t>(rgb, "16-bit RGB");
    randomCheck<std::uint16_t>(cmyk, "16-bit CMYK");
    randomCheck<float>(gray, "float gray");
    randomCheck<float>(rgb, "float RGB");
    randomCheck<float>(cmyk, "float CMYK");
}

// The copy must carry the ranges but not the ownership: held by one pointer, it has a count of 1
// and no parent. Changing a single threshold of the second range is enough to break equality, and
// comparing with null gives false.
TEST(BlendIf, FilterCopyAndEquality)
{
    LayerCombinerFilter f;
    EXPECT_TRUE(f.thisLayer().isFull());
    EXPECT_TRUE(f.underlyingLayer().isFull());
    f.thisLayer() = range(1, 2, 3, 4);
    SharedPtr<LayerCombinerFilter> held(new LayerCombinerFilter(f));
    EXPECT_EQ(held->refCount(), 1);
    EXPECT_EQ(held->parent(), nullptr);
    EXPECT_TRUE(held->IsEqualParameters(&f));
    held->underlyingLayer().d = 254;
    EXPECT_FALSE(held->IsEqualParameters(&f));
    EXPECT_FALSE(f.IsEqualParameters(nullptr));
}

// This layer's range weights first and rounds; the underlying range weights
// that result. With these values the other order would give 8.
TEST(BlendIf, BothRangesInOrder)
{
    // First pass: w = 3 * 255 / 50 = 15 and (15 * 200 + 127) / 255 = 12. Second: w = 255 - 29 *
    // 255 / 100 = 182 and (182 * 12 + 127) / 255 = 9. Reversed, 200 would go to 143 and then to 8.
    const PixelPlane self = planeOf<std::uint8_t>({Channel::Gray}, 1, 1, [](int, int, int) { return 53; });
    const PixelPlane under = planeOf<std::uint8_t>({Channel::Gray}, 1, 1, [](int, int, int) { return 129; });
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(1, 1, [](int, int) { return 200; }));
    LayerCombinerFilter filter;
    filter.thisLayer() = range(50, 100, 200, 250);   // v = 53: w = 15, 200 -> 12
    filter.underlyingLayer() = range(0, 0, 100, 200);  // v = 129: w = 182, 12 -> 9
    filter.Apply(*coverage, wholeOf(*coverage), self, PointT<int>(), under, PointT<int>());
    EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*coverage, 0, 0), 9);
}

// A plane whose samples are of another type than the coverage is read in the
// coverage's type: 16-bit v * 257 reads as the 8-bit v.
TEST(BlendIf, PlaneOfAnotherSampleTypeIsReadInTheCoverageType)
{
    // These brightness values and results match rows of the 8-bit gray table, so the 16-bit plane
    // has to behave just like an 8-bit one. For example 75 * 257 = 19275 must be read as 75 and
    // give 127.
    const int values[] = {49, 75, 150, 225, 251};
    const int expected[] = {0, 127, 255, 128, 0};
    const PixelPlane plane = planeOf<std::uint16_t>(
        {Channel::Gray}, 5, 1, [&](int, int x, int) { return static_cast<std::uint16_t>(values[x] * 257); });
    SharedPtr<DataChannel> coverage(OmbriTest::makeChannel<std::uint8_t>(5, 1, [](int, int) { return 255; }));
    LayerCombinerFilter filter;
    filter.thisLayer() = range(50, 100, 200, 250);
    filter.Apply(*coverage, wholeOf(*coverage), plane, PointT<int>(), plane, PointT<int>());
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(OmbriTest::sampleAt<std::uint8_t>(*coverage, x, 0), expected[x]) << "v = " << values[x];
}

} // namespace BlendIfTestFile
