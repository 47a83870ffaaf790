// Resampling filters: the bicubic weight table, Bilinear, Bicubic and BoxAverage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "datastorage/planes/simd/BicubicRow_p.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/planes/ResamplingFilters.h"
#include "datastorage/planes/ScaleData.h"
#include "tests/datastorage/ScaleTestSupport.h"

namespace ResamplingFiltersTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace ScaleTest;

namespace {

using SampleTypes = ::testing::Types<uint8_t, uint16_t, float, double>;

// Checks the bicubic weight table, the vector row kernel and the Bilinear, Bicubic and BoxAverage
// scalers against slow per-sample formulas written here. A typical test makes an image, wraps it
// in a channel, scales it, and compares the samples read back with a reference run on the same
// rectangles. The references start from the destination's old contents, so samples that a scaler
// must leave alone are checked too. The single-precision references fix an order of operations and
// are matched exactly, while the double-precision ones judge the mathematics and get a tolerance.
const Geometry kResizeCases[] = {
    {"reduce 200x150 to 67x41", {200, 150}, {0, 0, 200, 150}, {67, 41}, {0, 0, 67, 41}},
    {"reduce by 2, 256x130 to 128x65", {256, 130}, {0, 0, 256, 130}, {128, 65}, {0, 0, 128, 65}},
    {"enlarge 37x23 to 150x97", {37, 23}, {0, 0, 37, 23}, {150, 97}, {0, 0, 150, 97}},
    {"reduce one axis, enlarge the other", {130, 40}, {0, 0, 130, 40}, {50, 170}, {0, 0, 50, 170}},
    {"same size 100x70", {100, 70}, {0, 0, 100, 70}, {100, 70}, {0, 0, 100, 70}},
    {"rectangles at offsets", {300, 200}, {70, 65, 160, 142}, {200, 180}, {10, 100, 143, 151}},
    {"source rectangle past the channel", {80, 60}, {-10, -7, 100, 70}, {150, 120}, {0, 0, 150, 120}},
    {"destination rectangle past the channel", {100, 80}, {0, 0, 100, 80}, {90, 70}, {-20, -15, 110, 100}},
    {"one sample to 70x70", {1, 1}, {0, 0, 1, 1}, {70, 70}, {0, 0, 70, 70}},
    {"strong enlargement 3x2 to 300x140", {3, 2}, {0, 0, 3, 2}, {300, 140}, {0, 0, 300, 140}},
    {"strong reduction 500x400 to 7x5", {500, 400}, {0, 0, 500, 400}, {7, 5}, {0, 0, 7, 5}},
    {"odd sizes 129x65 to 65x129", {129, 65}, {0, 0, 129, 65}, {65, 129}, {0, 0, 65, 129}},
};

// ---- Plain references -------------------------------------------------------------

// Position of destination j of n on a source axis of m: single precision, raised
// to 0 below 0; index truncated, fraction the rest.
struct Pos {
    // Counted from the start of the source rectangle, not of the channel; callers add srcRect.left
    // or srcRect.top.
    int index;
    float t;
};

Pos position(int j, int m, int n)
{
    // The ratio is formed first, in float, and then multiplied. Grouping the terms differently can
    // round differently, and the comparisons built on this demand equal results. For j = 1, m = 2,
    // n = 4 it gives 1.5 * 0.5 - 0.5 = 0.25.
    float u = (float(j) + 0.5f) * (float(m) / float(n)) - 0.5f;
    // The negated test also catches NaN, which a plain u < 0 would let through to the conversion
    // to int.
    if (!(u >= 0.0f))
        u = 0.0f;
    const int i = int(u);
    return Pos{i, u - float(i)};
}

int clampTo(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The tile frame of the filters: a destination tile part whose covered source
// area misses the channel is left alone; one whose covered area lies inside the
// channel and whose samples within the filter's reach (cut to the channel) hold
// one value takes that value. Returns true when the frame decided the sample.
template <class T>
bool frameDecides(const Image<T>& src, const RectT<int>& srcRect, Image<T>& dst, const RectT<int>& dstRect, int x,
                  int y, int reach)
{
    const RectT<int> dstClip = clipTo(dstRect, dst.width, dst.height);
    // The decision is made for the whole part of the destination tile that holds (x, y), not for
    // the single sample. Samples of one tile part therefore share one answer, and s is the source
    // area which that part covers.
    const RectT<int> s = coveredBy(tilePartOf(x, y, dstClip), dstRect, srcRect);
    // Returning true without a write leaves the old destination sample in place, which is the
    // expected result here.
    if (s.isEmpty() || clipTo(s, src.width, src.height).isEmpty())
        return true;
    if (s.left >= 0 && s.top >= 0 && s.right <= src.width && s.bottom <= src.height) {
        // The area is widened because a tile part can cover one value and still read others next
        // to it. With reach 2, a covered range [0, 128) is read as far as 130, so a step at 128
        // prevents the shortcut.
        const RectT<int> read(s.left - reach, s.top - reach, s.right + reach, s.bottom + reach);
        T v;
        if (uniformArea(src, clipTo(read, src.width, src.height), &v)) {
            // The value is copied as it stands, with no weights and no saturation, so its bits
            // survive unchanged.
            dst.at(x, y) = v;
            return true;
        }
    }
    return false;
}

// Works out bilinear scaling one sample at a time. The destination comes in by value and already
// holds the old contents, so each continue below means that the old sample is expected to stay.
// The tile frame is asked first, because a uniform area is copied and not computed.
template <class T>
Image<T> referenceBilinear(const Image<T>& src, const RectT<int>& srcRect, Image<T> dst, const RectT<int>& dstRect)
{
    const RectT<int> dstClip = clipTo(dstRect, dst.width, dst.height);
    const RectT<int> srcClip = clipTo(srcRect, src.width, src.height);
    for (int y = dstClip.top; y < dstClip.bottom; ++y) {
        for (int x = dstClip.left; x < dstClip.right; ++x) {
            if (frameDecides(src, srcRect, dst, dstRect, x, y, 1))
                continue;
            const Pos py = position(y - dstRect.top, srcRect.height(), dstRect.height());
            const Pos px = position(x - dstRect.left, srcRect.width(), dstRect.width());
            const int r = srcRect.top + py.index;
            const int c = srcRect.left + px.index;
            // Rows and columns are tested differently: a row needs its first tap inside the
            // clipped source, while for a column either tap will do. With the clip starting at 0,
            // c = -1 is computed, since its second tap is column 0, but r = -1 is skipped.
            if (r < srcClip.top || r >= srcClip.bottom || c + 1 < srcClip.left || c >= srcClip.right)
                continue;
            // Taps are clamped to the channel and not to the source rectangle, so at an inner edge
            // of the rectangle the real neighbouring samples are read; only at the channel's
            // border is the edge sample repeated.
            const int r0 = clampTo(r, 0, src.height - 1), r1 = clampTo(r + 1, 0, src.height - 1);
            const int c0 = clampTo(c, 0, src.width - 1), c1 = clampTo(c + 1, 0, src.width - 1);
            const float fx = px.t, fy = py.t;
            const float w00 = (1 - fy) * (1 - fx), w01 = (1 - fy) * fx, w10 = fy * (1 - fx), w11 = fy * fx;
            float v;
            // Double samples are multiplied and summed in double and narrowed to float once at the
            // end; the other types are converted to float first. In both branches the four
            // products are added in the same sequence, which exact equality depends on.
            if (std::is_same<T, double>::value)
                v = float(((double(src.at(c0, r0)) * w00 + double(src.at(c1, r0)) * w01) +
                           double(src.at(c0, r1)) * w10) +
                          double(src.at(c1, r1)) * w11);
            else
                v = ((float(src.at(c0, r0)) * w00 + float(src.at(c1, r0)) * w01) + float(src.at(c0, r1)) * w10) +
                    float(src.at(c1, r1)) * w11;
            dst.at(x, y) = saturate<T>(double(v));
        }
    }
    return dst;
}

// Keys kernel (a = -0.75) in single precision, written for the test.
void cubicWeights(float t, float w[4])
{
    // Covers distances from 1 to 2, and inner those up to 1. Expanded it is -0.75 s^3 + 3.75 s^2 -
    // 6 s + 3; the nested form fixes where rounding happens.
    auto outer = [](float s) { return (((s - 5.0f) * -0.75f) * s - 6.0f) * s + 3.0f; };
    // Adding 0.75 and then taking 3 away amounts to -2.25, but folding the two constants could
    // change the last bit, and the table test compares these weights exactly.
    auto inner = [](float s) { return (((s * 1.25f + 0.75f) - 3.0f) * s) * s + 1.0f; };
    // The taps sit at index - 1 to index + 2, so their distances from the position are t + 1, t, 1
    // - t and 2 - t. At t = 0.5 the weights are -0.09375, 0.59375, 0.59375 and -0.09375.
    w[0] = outer(t + 1.0f);
    w[1] = inner(t);
    w[2] = inner(1.0f - t);
    w[3] = outer(2.0f - t);
}

// Follows the same path as the bilinear reference, with a 4x4 block of taps and a reach of 2,
// because the taps run from one sample before the base to two after it. Again the old destination
// sample stays wherever the loop continues early.
template <class T>
Image<T> referenceBicubic(const Image<T>& src, const RectT<int>& srcRect, Image<T> dst, const RectT<int>& dstRect)
{
    const RectT<int> dstClip = clipTo(dstRect, dst.width, dst.height);
    const RectT<int> srcClip = clipTo(srcRect, src.width, src.height);
    for (int y = dstClip.top; y < dstClip.bottom; ++y) {
        for (int x = dstClip.left; x < dstClip.right; ++x) {
            if (frameDecides(src, srcRect, dst, dstRect, x, y, 2))
                continue;
            const Pos py = position(y - dstRect.top, srcRect.height(), dstRect.height());
            const Pos px = position(x - dstRect.left, srcRect.width(), dstRect.width());
            const int o = srcRect.top + py.index;
            const int p = srcRect.left + px.index;
            // Here both axes go by the base sample alone, so a column at -1 is skipped, unlike in
            // the bilinear reference.
            if (o < srcClip.top || o >= srcClip.bottom || p < srcClip.left || p >= srcClip.right)
                continue;
            float wr[4], wc[4];
            cubicWeights(py.t, wr);
            cubicWeights(px.t, wc);
            // One running sum takes the 16 products row by row. Summing each row first and
            // weighting it afterwards would be equal on paper but round differently. For double
            // samples the sum is narrowed to float after each addition, not only at the end.
            float acc = 0.0f;
            for (int k = 0; k < 4; ++k)
                for (int l = 0; l < 4; ++l) {
                    const T s = src.at(clampTo(p - 1 + l, 0, src.width - 1), clampTo(o - 1 + k, 0, src.height - 1));
                    if (std::is_same<T, double>::value)
                        acc = float(double(acc) + (double(s) * double(wc[l])) * double(wr[k]));
                    else
                        acc = acc + (float(s) * wc[l]) * wr[k];
                }
            dst.at(x, y) = saturate<T>(double(acc));
        }
    }
    return dst;
}

// Keys kernel in double precision.
double keys(double x)
{
    const double a = -0.75;
    // Only the distance matters, so callers may pass signed offsets. The pieces join without a
    // jump: both give 0 at distance 1, and the outer one reaches 0 at distance 2.
    x = std::fabs(x);
    if (x < 1)
        return (a + 2) * x * x * x - (a + 3) * x * x + 1;
    if (x < 2)
        return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
    return 0;
}

// Bilinear and bicubic, all in double precision, for a source rectangle inside
// the channel and without uniform areas: taps clamped to the channel.
template <class T>
Image<double> doubleFilter(bool cubic, const Image<T>& src, const RectT<int>& srcRect, const SizeT<int>& dstSize)
{
    // The result is left unsaturated, so a caller can see how far the kernel leaves the valid
    // range. It knows neither the tile frame nor a destination offset, which is why its callers
    // use the whole destination and sources without uniform areas.
    Image<double> out(dstSize.width, dstSize.height);
    auto pos = [](int j, int m, int n) {
        const double u = (j + 0.5) * double(m) / double(n) - 0.5;
        return u < 0 ? 0.0 : u;
    };
    for (int y = 0; y < dstSize.height; ++y)
        for (int x = 0; x < dstSize.width; ++x) {
            const double u = pos(x, srcRect.width(), dstSize.width);
            const double v = pos(y, srcRect.height(), dstSize.height);
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            double sum = 0;
            // Bilinear needs the base sample and the next one; the cubic kernel also needs one
            // before and one further on.
            const int lo = cubic ? -1 : 0, hi = cubic ? 2 : 1;
            for (int k = lo; k <= hi; ++k)
                for (int l = lo; l <= hi; ++l) {
                    const double wx = cubic ? keys(u - (iu + l)) : 1 - std::fabs(u - (iu + l));
                    const double wy = cubic ? keys(v - (iv + k)) : 1 - std::fabs(v - (iv + k));
                    const int sx = clampTo(srcRect.left + iu + l, 0, src.width - 1);
                    const int sy = clampTo(srcRect.top + iv + k, 0, src.height - 1);
                    sum += double(src.at(sx, sy)) * wx * wy;
                }
            out.at(x, y) = sum;
        }
    return out;
}

// BoxAverage: destination position j of n owns the source positions
// [j m / n, (j + 1) m / n) of the source rectangle, cut to the channel.
template <class T>
Image<T> referenceBox(const Image<T>& src, const RectT<int>& srcRect, Image<T> dst, const RectT<int>& dstRect)
{
    const RectT<int> dstClip = clipTo(dstRect, dst.width, dst.height);
    const RectT<int> srcClip = clipTo(srcRect, src.width, src.height);
    const int64_t sW = srcRect.width(), sH = srcRect.height(), dW = dstRect.width(), dH = dstRect.height();
    for (int y = dstClip.top; y < dstClip.bottom; ++y) {
        const int64_t j = y - dstRect.top;
        // Flooring both ends makes the end of one box the start of the next, so no sample is lost
        // or counted twice. For 7 samples in 3 boxes the limits are 0, 2, 4 and 7, giving boxes of
        // 2, 2 and 3.
        const int y0 = std::max<int>(int(srcRect.top + j * sH / dH), srcClip.top);
        const int y1 = std::min<int>(int(srcRect.top + (j + 1) * sH / dH), srcClip.bottom);
        for (int x = dstClip.left; x < dstClip.right; ++x) {
            const int64_t i = x - dstRect.left;
            const int x0 = std::max<int>(int(srcRect.left + i * sW / dW), srcClip.left);
            const int x1 = std::min<int>(int(srcRect.left + (i + 1) * sW / dW), srcClip.right);
            // A box wholly outside the clipped source has no samples. Skipping it keeps the old
            // destination value and avoids dividing by zero below.
            if (x0 >= x1 || y0 >= y1)
                continue;
            double sum = 0;
            // Integer samples are summed exactly in 64 bits next to the double sum. For floating
            // types this sum adds plain zeros, because converting a negative value or a NaN to an
            // unsigned integer would be undefined.
            uint64_t isum = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    sum += double(src.at(sx, sy));
                    isum += uint64_t(std::is_integral<T>::value ? uint64_t(src.at(sx, sy)) : 0u);
                }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            // Adding n / 2 rounds a half up: samples 1 and 2 give (3 + 1) / 2 = 2. Floating types
            // have no such step and take the plain quotient.
            if (std::is_integral<T>::value)
                dst.at(x, y) = T((isum + n / 2) / n);
            else
                dst.at(x, y) = T(sum / double(n));
        }
    }
    return dst;
}

// Carries no state; it exists so that each typed test runs once for 8-bit, 16-bit, float and
// double samples.
template <class T>
class ResamplingTyped : public ::testing::Test {};
TYPED_TEST_SUITE(ResamplingTyped, SampleTypes);

// The third argument, the old destination, is taken by value, so a caller's image is still
// unchanged when the reference returns.
template <class T>
using Reference = Image<T> (*)(const Image<T>&, const RectT<int>&, Image<T>, const RectT<int>&);

template <ScalingMethod M, class T>
void checkAgainst(Reference<T> reference, double tolerance)
{
    unsigned seed = 200;
    for (const Geometry& g : kResizeCases) {
        SCOPED_TRACE(g.name);
        const Image<T> src = patternImage<T>(g.srcSize.width, g.srcSize.height, ++seed);
        // The destination starts as noise from its own seed, not as zeros, so a sample that is
        // wrongly written or wrongly left alone shows up in the comparison.
        const Image<T> before = patternImage<T>(g.dstSize.width, g.dstSize.height, ++seed, false);
        const DataChannel srcCh = makeChannel(src);
        DataChannel dstCh = makeChannel(before);
        EXPECT_TRUE(scaleData<M>(dstCh, srcCh, g.dstRect, g.srcRect, nullptr));
        const Image<T> expected = reference(src, g.srcRect, before, g.dstRect);
        // Zero asks for equal images; a closeness test is used only where rounding may differ.
        if (tolerance == 0)
            EXPECT_TRUE(sameImage(expected, readChannel<T>(dstCh)));
        else
            EXPECT_TRUE(closeImage(expected, readChannel<T>(dstCh), tolerance));
    }
}

} // namespace

// ---- The bicubic table ------------------------------------------------------------

TEST(ResamplingCubicTable, ScaleOneIsTheIdentity)
{
    std::vector<CubicTap> table;
    buildCubicWeights(table, 3, 3);
    ASSERT_EQ(table.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(table[size_t(j)].index, j);
        EXPECT_EQ(table[size_t(j)].weight[0], 0.0f);
        EXPECT_EQ(table[size_t(j)].weight[1], 1.0f);
        EXPECT_EQ(table[size_t(j)].weight[2], 0.0f);
        EXPECT_EQ(table[size_t(j)].weight[3], 0.0f);
        // With three source samples each index is near an edge: 0 has no sample before it, and 1
        // and 2 lack the second sample after them.
        EXPECT_TRUE(table[size_t(j)].nearEdge);
    }
}

TEST(ResamplingCubicTable, EnlargingTwoToFour)
{
    std::vector<CubicTap> table;
    buildCubicWeights(table, 2, 4);
    ASSERT_EQ(table.size(), 4u);
    const int indices[] = {0, 0, 0, 1};
    const float fractions[] = {0.0f, 0.25f, 0.75f, 0.25f};  // u = -0.25 (raised to 0), 0.25, 0.75, 1.25
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(table[size_t(j)].index, indices[j]);
        float w[4];
        cubicWeights(fractions[j], w);
        // The fractions are exact in binary and both sides use single precision, so the weights
        // are compared for equality.
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(table[size_t(j)].weight[l], w[l]) << "tap " << l;
        EXPECT_TRUE(table[size_t(j)].nearEdge);
    }
}

TEST(ResamplingCubicTable, WeightsFollowTheKeysKernel)
{
    struct Row {
        const char* name;
        int m, n;
    };
    const Row rows[] = {{"reduce 1000 to 333", 1000, 333}, {"enlarge 17 to 250", 17, 250}, {"7 to 7", 7, 7},
                        {"reduce 6000 to 3000", 6000, 3000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<CubicTap> table;
        buildCubicWeights(table, r.m, r.n);
        ASSERT_EQ(table.size(), size_t(r.n));
        for (int j = 0; j < r.n; ++j) {
            const CubicTap& e = table[size_t(j)];
            // The position in double precision lies within single-precision
            // rounding of the table's.
            double u = (j + 0.5) * r.m / r.n - 0.5;
            u = u < 0 ? 0 : u;
            const Pos p = position(j, r.m, r.n);
            ASSERT_NEAR(p.index + double(p.t), u, 1e-3) << "entry " << j;
            ASSERT_EQ(e.index, p.index) << "entry " << j;
            const double t = p.t;
            double sum = 0;
            for (int l = 0; l < 4; ++l) {
                // Single precision loses a few units of 1e-6 to cancellation.
                ASSERT_NEAR(e.weight[l], keys(t + 1 - l), 5e-6) << "entry " << j << " tap " << l;
                // The weights have to sum to 1, or scaling would shift the level of a flat area.
                sum += e.weight[l];
            }
            ASSERT_NEAR(sum, 1.0, 2e-6) << "entry " << j;
            // The flag is set when one of the taps, index - 1 to index + 2, would leave 0..m - 1.
            // For m = 1000 the indices 1 to 997 are clear of both ends, and 0, 998 and 999 are
            // flagged.
            ASSERT_EQ(e.nearEdge, e.index < 1 || e.index >= r.m - 2) << "entry " << j;
        }
    }
    // The table starts with five entries to show that a destination length of 0 empties it and
    // does not leave stale weights behind.
    std::vector<CubicTap> table(5);
    buildCubicWeights(table, 10, 0);
    EXPECT_TRUE(table.empty());
}

// ---- The bicubic row kernel: vector loop against scalar loop ----------------------------

TEST(ResamplingBicubicRow, VectorLoopEqualsScalarLoop)
{
    std::mt19937 rng(71);
    // Signed zeros, infinities, NaN, denormals and huge values are where a vector path can differ
    // from scalar code; about one sample in eight is drawn from here.
    const float edge[] = {0.0f,
                          -0.0f,
                          1.0f,
                          0.5f,
                          255.0f,
                          65535.0f,
                          -3.0f,
                          1e30f,
                          -1e30f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(),
                          1e-40f};
    constexpr int kWidth = 70;
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<float> data(4 * kWidth);
        for (float& v : data)
            v = (rng() % 8 == 0) ? edge[rng() % (sizeof(edge) / sizeof(edge[0]))]
                                 : std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
        const float* rows[4] = {&data[0], &data[kWidth], &data[2 * kWidth], &data[3 * kWidth]};
        const int count = 1 + int(rng() % 64);
        int ct[64][4];
        float wc[64][4];
        std::vector<CubicTap> table;
        buildCubicWeights(table, 1 + int(rng() % 200), 64);
        for (int i = 0; i < count; ++i) {
            const int kind = int(rng() % 4);
            // Stopping at kWidth - 4 keeps c + 3 within the row, and the other kinds are clamped
            // or drawn below kWidth, so each tap index stays inside the 70 samples.
            const int c = int(rng() % (kWidth - 3));
            for (int l = 0; l < 4; ++l) {
                // Adjacent taps, taps clamped at either edge, or any taps.
                ct[i][l] = kind == 0   ? std::max(0, c - 2 + l)
                           : kind == 1 ? std::min(kWidth - 1, c + 1 + l)
                           : kind == 2 ? int(rng() % kWidth)
                                       : c + l;
                // Each weight comes from a randomly chosen entry, so the four need not sum to 1;
                // the kernels have to agree without relying on that.
                wc[i][l] = table[size_t(rng() % 64)].weight[l];
            }
        }
        const float wr[4] = {-0.09375f, 0.59375f, 0.59375f, -0.09375f};
        // Both outputs are prefilled with -7, which makes a store past the processed columns
        // visible at the end of the trial.
        std::vector<float> vec(64, -7.0f), ref(64, -7.0f);
        const int n = bicubicRowVector(rows, wr, ct, wc, count, vec.data());
        // The vector loop does whole groups of four columns and reports how many it did: 13
        // columns give 12. The remaining ones are left for the scalar loop.
        ASSERT_EQ(n, count & ~3);
        bicubicRowScalar<float>(rows, wr, ct, wc, count, ref.data());
        for (int i = 0; i < n; ++i) {
            // NaN payloads may differ with the operand order; the stores make every
            // NaN 0.
            if (std::isnan(vec[size_t(i)]) && std::isnan(ref[size_t(i)]))
                continue;
            // Comparing bytes is stricter than ==, which would accept 0 in place of -0.
            ASSERT_EQ(std::memcmp(&vec[size_t(i)], &ref[size_t(i)], 4), 0)
                << "column " << i << ": vector " << show(vec[size_t(i)]) << ", scalar " << show(ref[size_t(i)]);
        }
        for (int i = n; i < 64; ++i)
            ASSERT_EQ(vec[size_t(i)], -7.0f) << "written past the vector part at " << i;
    }
}

// ---- Bilinear and Bicubic against the references -------------------------------------

TYPED_TEST(ResamplingTyped, BilinearMatchesReference)
{
    // Zero tolerance: regrouping the arithmetic, in the scaler or in the reference, can make this
    // fail even when the result is as accurate as before.
    checkAgainst<Bilinear, TypeParam>(&referenceBilinear<TypeParam>, 0);
}

TYPED_TEST(ResamplingTyped, BicubicMatchesReference)
{
    checkAgainst<Bicubic, TypeParam>(&referenceBicubic<TypeParam>, 0);
}

TYPED_TEST(ResamplingTyped, FiltersAgreeWithDoublePrecision)
{
    // Noise without uniform areas, source inside the channel: the single-precision
    // filters stay within rounding of the double-precision formulas.
    using T = TypeParam;
    // The source rectangles stay inside the channel and the destinations are written whole,
    // because doubleFilter does no clipping and keeps no old samples.
    const Geometry cases[] = {
        {"reduce", {173, 91}, {0, 0, 173, 91}, {70, 50}, {0, 0, 70, 50}},
        {"enlarge", {40, 33}, {0, 0, 40, 33}, {131, 90}, {0, 0, 131, 90}},
        {"inner rectangle", {120, 100}, {10, 20, 100, 90}, {60, 131}, {0, 0, 60, 131}},
    };
    // Integers: one step where float and double round a half differently. Floats:
    // positions mapped in single precision are off by up to about 1e-5 samples,
    // which noise with steps of up to 1.4 turns into about 1.4e-5.
    const double tol = std::is_integral<T>::value ? 1.0 : 1e-4;
    for (const Geometry& g : cases) {
        SCOPED_TRACE(g.name);
        const Image<T> src = patternImage<T>(g.srcSize.width, g.srcSize.height, 31, false);
        for (bool cubic : {false, true}) {
            SCOPED_TRACE(cubic ? "bicubic" : "bilinear");
            const DataChannel s = makeChannel(src);
            DataChannel d(g.dstSize, typeCode<T>());
            ASSERT_TRUE(cubic ? scaleData<Bicubic>(d, s, g.dstRect, g.srcRect, nullptr)
                              : scaleData<Bilinear>(d, s, g.dstRect, g.srcRect, nullptr));
            const Image<double> exact = doubleFilter(cubic, src, g.srcRect, g.dstSize);
            Image<T> expected(g.dstSize.width, g.dstSize.height);
            // Saturation comes after the exact sum, since the cubic kernel can leave the valid
            // range and the scaler's stored result cannot be compared with such a value.
            for (size_t i = 0; i < exact.px.size(); ++i)
                expected.px[i] = saturate<T>(exact.px[i]);
            EXPECT_TRUE(closeImage(expected, readChannel<T>(d), tol));
        }
    }
}

TYPED_TEST(ResamplingTyped, ScaleOneCopiesIntegersAndClampsFloats)
{
    using T = TypeParam;
    const Image<T> src = patternImage<T>(130, 70, 41);
    // Integers unchanged; floats clamped to [0, 1]; double samples pass through
    // single precision.
    Image<T> expected = src;
    for (T& v : expected.px)
        v = saturate<T>(std::is_same<T, double>::value ? double(float(v)) : double(v));
    for (ScalingMethod m : {Bilinear, Bicubic}) {
        const DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(130, 70), typeCode<T>());
        ASSERT_TRUE(scaleData(m, d, s, d.rect(), s.rect(), nullptr));
        EXPECT_TRUE(sameImage(expected, readChannel<T>(d))) << "method " << m;
    }
}

TYPED_TEST(ResamplingTyped, ConstantInputStaysConstantInSharedTiles)
{
    using T = TypeParam;
    // 0.1 has no exact binary form, so weighting and summing it could change its last bits. The
    // test asks for the same value back.
    const T v = std::is_integral<T>::value ? T(201) : T(0.1);
    for (ScalingMethod m : {Bilinear, Bicubic, BoxAverage}) {
        // The sizes shrink one axis and enlarge the other, enlarge both, and shrink both. For
        // BoxAverage only the last really averages, since an enlarging axis sends the call to
        // Nearest.
        for (SizeT<int> dstSize : {SizeT<int>(37, 150), SizeT<int>(200, 131), SizeT<int>(37, 50)}) {
            DataChannel s(SizeT<int>(100, 77), typeCode<T>());
            s.fillRect(s.rect(), &v);
            DataChannel d(dstSize, typeCode<T>());
            ASSERT_TRUE(scaleData(m, d, s, d.rect(), s.rect(), nullptr));
            EXPECT_TRUE(sameImage(Image<T>(dstSize.width, dstSize.height, v), readChannel<T>(d)))
                << "method " << m << " to " << dstSize.width << "x" << dstSize.height;
            SmartPtr<TileDescriptor> shared;
            // The cache hands out one shared tile per value and sample size. Equal pointers show
            // that the scaler used that tile, where equal samples alone could also come from
            // separate copies.
            MonotoneCache::getMonotone(shared, int(sizeof(T)), &v);
            for (int i = 0; i < d.tileCount(); ++i)
                EXPECT_EQ(d.tileAt(i).get(), shared.get()) << "method " << m << " tile " << i;
        }
    }
}

TEST(ResamplingFilters, UniformAreasAreFilledWithoutArithmetic)
{
    // A signalling NaN survives only a copy: arithmetic would quiet it and the
    // store would make it 0.
    const uint32_t bits32 = 0x7F800001u;
    const uint64_t bits64 = 0x7FF0000000000001ull;
    float f;
    double d;
    // Copying the bytes sets the exact bit pattern; a numeric conversion could not produce this
    // NaN reliably.
    std::memcpy(&f, &bits32, 4);
    std::memcpy(&d, &bits64, 8);
    for (ScalingMethod m : {Bilinear, Bicubic, BoxAverage}) {
        SCOPED_TRACE(m);
        DataChannel sf(SizeT<int>(150, 90), ctFloat);
        sf.fillRect(sf.rect(), &f);
        // Both axes shrink, so BoxAverage runs its own averaging path here and is not handed over
        // to Nearest.
        DataChannel df(SizeT<int>(70, 41), ctFloat);
        ASSERT_TRUE(scaleData(m, df, sf, df.rect(), sf.rect(), nullptr));
        EXPECT_TRUE(sameImage(Image<float>(70, 41, f), readChannel<float>(df)));

        DataChannel sd = makeChannel(Image<double>(150, 90, d));  // detected as constant, not filled
        DataChannel dd(SizeT<int>(70, 41), ctDouble);
        ASSERT_TRUE(scaleData(m, dd, sd, dd.rect(), sd.rect(), nullptr));
        EXPECT_TRUE(sameImage(Image<double>(70, 41, d), readChannel<double>(dd)));
    }
}

TEST(ResamplingBilinear, EnlargingTwoToFour)
{
    Image<uint8_t> src(2, 1);
    src.px = {0, 200};
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(4, 1), ctUInt8);
    ASSERT_TRUE(scaleData<Bilinear>(d, s, d.rect(), s.rect(), nullptr));
    Image<uint8_t> expected(4, 1);
    // Between 0 and 200 a fraction of 0.25 gives 50 and 0.75 gives 150. At 1.25 the base sample is
    // the last one and its neighbour is clamped to it, so the result stays 200.
    expected.px = {0, 50, 150, 200};  // u = 0 (raised), 0.25, 0.75, 1.25 (second tap clamped)
    EXPECT_TRUE(sameImage(expected, readChannel<uint8_t>(d)));
}

TEST(ResamplingBilinear, HalvesRoundToEven)
{
    // 4 to 2: u = 0.5 and 2.5, so each result is the mean of a pair.
    Image<uint8_t> src8(4, 1);
    src8.px = {2, 3, 4, 5};  // 2.5 and 4.5
    DataChannel s8 = makeChannel(src8);
    DataChannel d8(SizeT<int>(2, 1), ctUInt8);
    ASSERT_TRUE(scaleData<Bilinear>(d8, s8, d8.rect(), s8.rect(), nullptr));
    Image<uint8_t> e8(2, 1);
    // Both halves go down here, 2.5 to 2 and 4.5 to 4, which rounding halves up would turn into 3
    // and 5.
    e8.px = {2, 4};
    EXPECT_TRUE(sameImage(e8, readChannel<uint8_t>(d8)));

    Image<uint16_t> src16(4, 1);
    src16.px = {65533, 65534, 7, 8};  // 65533.5 and 7.5
    DataChannel s16 = makeChannel(src16);
    DataChannel d16(SizeT<int>(2, 1), ctUInt16);
    ASSERT_TRUE(scaleData<Bilinear>(d16, s16, d16.rect(), s16.rect(), nullptr));
    Image<uint16_t> e16(2, 1);
    // Here both halves go up, 65533.5 to 65534 and 7.5 to 8, so plain truncation would fail.
    // BoxAverage follows another rule and rounds integer halves up.
    e16.px = {65534, 8};
    EXPECT_TRUE(sameImage(e16, readChannel<uint16_t>(d16)));
}

TEST(ResamplingBicubic, StepOvershootSaturates)
{
    struct Row {
        const char* name;
        int type;
    };
    for (const Row& r : {Row{"8-bit", ctUInt8}, Row{"16-bit", ctUInt16}, Row{"float", ctFloat}}) {
        SCOPED_TRACE(r.name);
        // 0 on the left, full scale on the right, enlarged 10 to 37.
        const double top = r.type == ctUInt8 ? 255 : r.type == ctUInt16 ? 65535 : 1;
        Image<double> src(10, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 10; ++x)
                src.at(x, y) = x < 5 ? 0 : top;
        const Image<double> exact = doubleFilter(true, src, RectT<int>(0, 0, 10, 3), SizeT<int>(37, 3));
        double lo = 0, hi = 0;
        for (double v : exact.px) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // This and the next check guard the test itself: unless the exact result leaves the range
        // by more than half an 8-bit step at each end, the saturation checks below would have
        // nothing to prove.
        ASSERT_LT(lo, -0.5 * top / 255) << "the kernel should undershoot";
        ASSERT_GT(hi, top * (1 + 0.5 / 255)) << "the kernel should overshoot";

        DataChannel s(SizeT<int>(10, 3), r.type);
        DataChannel d(SizeT<int>(37, 3), r.type);
        if (r.type == ctUInt8) {
            Image<uint8_t> img(10, 3);
            for (size_t i = 0; i < img.px.size(); ++i)
                img.px[i] = uint8_t(src.px[i]);
            s = makeChannel(img);
        } else if (r.type == ctUInt16) {
            Image<uint16_t> img(10, 3);
            for (size_t i = 0; i < img.px.size(); ++i)
                img.px[i] = uint16_t(src.px[i]);
            s = makeChannel(img);
        } else {
            Image<float> img(10, 3);
            for (size_t i = 0; i < img.px.size(); ++i)
                img.px[i] = float(src.px[i]);
            s = makeChannel(img);
        }
        ASSERT_TRUE(scaleData<Bicubic>(d, s, d.rect(), s.rect(), nullptr));
        // Every sample lies in range, and where the kernel over- or undershoots
        // the result is the end of the range (no wrap-around).
        auto check = [&](auto got) {
            // Beyond half a step outside the range the store must saturate.
            const double margin = r.type == ctFloat ? 1e-5 : 0.5;
            // The three source rows are equal, so one output row is enough. Within the margin
            // around an end of the range, rounding may settle either way, and the comparison falls
            // back to a tolerance.
            for (int x = 0; x < 37; ++x) {
                const double g = double(got.at(x, 1));
                const double e = exact.at(x, 1);
                if (e < -margin)
                    ASSERT_EQ(g, 0.0) << "x = " << x;
                else if (e > top + margin)
                    ASSERT_EQ(g, top) << "x = " << x;
                else
                    ASSERT_NEAR(g, e, r.type == ctFloat ? 1e-5 : 1.0) << "x = " << x;
            }
        };
        if (r.type == ctUInt8)
            check(readChannel<uint8_t>(d));
        else if (r.type == ctUInt16)
            check(readChannel<uint16_t>(d));
        else
            check(readChannel<float>(d));
    }
}

TEST(ResamplingBicubic, NaNAndInfinitiesStoreInRange)
{
    // An infinity times a zero weight, or infinities of opposite sign in one sum, give NaN in the
    // middle of the calculation. What is asked is only that the stored samples are numbers from 0
    // to 1, not which ones.
    Image<float> src(8, 8, 0.5f);
    src.at(3, 3) = std::nanf("");
    src.at(5, 5) = std::numeric_limits<float>::infinity();
    src.at(6, 2) = -std::numeric_limits<float>::infinity();
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(5, 5), ctFloat);
    ASSERT_TRUE(scaleData<Bicubic>(d, s, d.rect(), s.rect(), nullptr));
    for (float v : readChannel<float>(d).px) {
        ASSERT_FALSE(std::isnan(v));
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(ResamplingBicubic, EnlargementIsSmoothNotBlocky)
{
    // Each 64x64 destination tile of a 2x2 to 256x256 enlargement covers a single
    // source sample; the filter still interpolates with the samples around it.
    Image<uint8_t> src(2, 2);
    src.px = {0, 255, 255, 0};
    DataChannel s = makeChannel(src);
    Image<uint8_t> before(256, 256);
    DataChannel d = makeChannel(before);
    ASSERT_TRUE(scaleData<Bicubic>(d, s, d.rect(), s.rect(), nullptr));
    const Image<uint8_t> got = readChannel<uint8_t>(d);
    EXPECT_TRUE(sameImage(referenceBicubic(src, s.rect(), before, d.rect()), got));
    // Tile (1, 1) covers source sample (0, 0) alone, yet runs from about 0 at its
    // top-left corner to the middle of the range at its bottom-right corner.
    EXPECT_LT(int(got.at(64, 64)), 10);
    EXPECT_GT(int(got.at(127, 127)), 100);
    // Along the top edge, columns 64, 100 and 127 lie at about 0.004, 0.285 and 0.496 between the
    // samples 0 and 255, so values must rise within this single tile. A block filled from one
    // sample would be flat.
    EXPECT_LT(got.at(64, 0), got.at(100, 0));
    EXPECT_LT(got.at(100, 0), got.at(127, 0));
}

TEST(ResamplingBicubic, UniformCoveredAreaWithDifferentNeighboursIsComputed)
{
    // 100 left of x = 128, 200 from there on; 256 to 128. The first destination
    // tile covers source [0, 128), all 100, but its last column reads 128 and 129.
    Image<uint8_t> src(256, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            src.at(x, y) = x < 128 ? 100 : 200;
    DataChannel s = makeChannel(src);
    DataChannel d(SizeT<int>(128, 2), ctUInt8);
    // The shortcut for uniform areas has to look at what the filter reads, not only at what the
    // tile covers; otherwise the whole first tile would be filled with 100.
    ASSERT_TRUE(scaleData<Bicubic>(d, s, d.rect(), s.rect(), nullptr));
    const Image<uint8_t> got = readChannel<uint8_t>(d);
    EXPECT_TRUE(sameImage(referenceBicubic(src, s.rect(), Image<uint8_t>(128, 2), d.rect()), got));
    // u = 126.5: taps 125..128 weigh -0.09375, 0.59375, 0.59375, -0.09375.
    EXPECT_EQ(int(got.at(63, 0)), 91);
    EXPECT_EQ(int(got.at(0, 0)), 100);
}

TEST(ResamplingFilters, OneChannelReadsTheOriginalAroundTheSource)
{
    // Source [0, 60) and destination [60, 120) of one channel touch; the filters'
    // reach takes the samples at 60 and 61 before the call changed them.
    const Image<float> img = patternImage<float>(140, 50, 51, false);
    const RectT<int> srcRect(0, 0, 60, 50);
    const RectT<int> dstRect(60, 0, 140, 50);
    for (ScalingMethod m : {Bilinear, Bicubic}) {
        DataChannel ch = makeChannel(img);
        ASSERT_TRUE(scaleData(m, ch, ch, dstRect, srcRect, nullptr));
        // The reference reads img itself and writes to a copy of it, so it cannot pick up samples
        // already overwritten. The scaler works within one channel and has to match that.
        const Image<float> expected = m == Bilinear ? referenceBilinear(img, srcRect, img, dstRect)
                                                    : referenceBicubic(img, srcRect, img, dstRect);
        EXPECT_TRUE(sameImage(expected, readChannel<float>(ch))) << "method " << m;
    }
}

// ---- BoxAverage -----------------------------------------------------------------------

TYPED_TEST(ResamplingTyped, BoxAverageMatchesReference)
{
    using T = TypeParam;
    unsigned seed = 300;
    for (const Geometry& g : kResizeCases) {
        SCOPED_TRACE(g.name);
        // Integer means are exact. Float sums run in single precision: each
        // addition may lose half a unit of the running sum, so the mean may be
        // off by about box size x 6e-8 relative.
        const double boxSize = std::ceil(double(g.srcRect.width()) / g.dstRect.width()) *
                               std::ceil(double(g.srcRect.height()) / g.dstRect.height());
        const double tol = std::is_same<T, float>::value    ? 1.3e-7 * boxSize + 1e-7
                           : std::is_same<T, double>::value ? 1e-12
                                                            : 0;
        const Image<T> src = patternImage<T>(g.srcSize.width, g.srcSize.height, ++seed);
        const Image<T> before = patternImage<T>(g.dstSize.width, g.dstSize.height, ++seed, false);
        const DataChannel srcCh = makeChannel(src);
        DataChannel dstCh = makeChannel(before);
        ASSERT_TRUE(scaleData<BoxAverage>(dstCh, srcCh, g.dstRect, g.srcRect, nullptr));
        // Equal sizes count as reducing; each box then holds a single sample and the average is a
        // copy. Only a destination side longer than its source side leads to the Nearest branch.
        const bool reduces = g.srcRect.width() >= g.dstRect.width() && g.srcRect.height() >= g.dstRect.height();
        if (!reduces) {
            // An enlarging axis hands the whole call to Nearest.
            DataChannel nearest = makeChannel(before);
            ASSERT_TRUE(scaleData<Nearest>(nearest, srcCh, g.dstRect, g.srcRect, nullptr));
            EXPECT_TRUE(sameImage(readChannel<T>(nearest), readChannel<T>(dstCh)));
            continue;
        }
        const Image<T> expected = referenceBox(src, g.srcRect, before, g.dstRect);
        if (tol == 0)
            EXPECT_TRUE(sameImage(expected, readChannel<T>(dstCh)));
        else
            EXPECT_TRUE(closeImage(expected, readChannel<T>(dstCh), tol));
    }
}

TEST(ResamplingBoxAverage, BoxesCoverTheSourceAndNoneIsEmpty)
{
    struct Row {
        const char* name;
        std::vector<uint8_t> src;
        std::vector<uint8_t> expected;
    };
    // Integer means round to the nearest value with halves up: 1, 2 gives (3 + 1) / 2 = 2, then 1,
    // 2, 2, 2 gives (7 + 2) / 4 = 2, and 1, 1, 1, 2 gives (5 + 2) / 4 = 1. In the first row the
    // boxes alternate between 2 and 3 samples.
    const Row rows[] = {
        // Boxes [0, 2), [2, 5), [5, 7), [7, 10).
        {"10 to 4", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {15, 40, 65, 90}},
        {"pair 1 2 gives 2", {1, 2}, {2}},
        {"1 2 2 2 gives 2", {1, 2, 2, 2}, {2}},
        {"1 1 1 2 gives 1", {1, 1, 1, 2}, {1}},
        {"scale 1 copies", {7, 8, 9}, {7, 8, 9}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Image<uint8_t> src(int(r.src.size()), 1);
        src.px = r.src;
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(int(r.expected.size()), 1), ctUInt8);
        ASSERT_TRUE(scaleData<BoxAverage>(d, s, d.rect(), s.rect(), nullptr));
        Image<uint8_t> expected(int(r.expected.size()), 1);
        expected.px = r.expected;
        EXPECT_TRUE(sameImage(expected, readChannel<uint8_t>(d)));
    }
}

TEST(ResamplingBoxAverage, HundredToSixtyWritesEverySample)
{
    Image<uint8_t> src(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            src.at(x, y) = uint8_t(1 + x + y);
    DataChannel s = makeChannel(src);
    // The source holds values from 1 to 199, so no mean can be 0. A zero left in the result
    // therefore marks a sample that was not written.
    const Image<uint8_t> before(60, 60, 0);
    DataChannel d = makeChannel(before);
    ASSERT_TRUE(scaleData<BoxAverage>(d, s, d.rect(), s.rect(), nullptr));
    const Image<uint8_t> got = readChannel<uint8_t>(d);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_NE(got.at(x, y), 0) << "(" << x << ", " << y << ") kept its old value";
    // The last box on each axis starts at 59 * 100 / 60 = 98 and ends at 100, so the corner sample
    // averages a 2x2 block.
    EXPECT_TRUE(sameImage(referenceBox(src, s.rect(), before, d.rect()), got));
    // Each axis: 100 samples in 60 boxes of 1 or 2, in order.
    EXPECT_EQ(int(got.at(59, 59)), (int(src.at(98, 98)) + src.at(99, 98) + src.at(98, 99) + src.at(99, 99) + 2) / 4);
}

TEST(ResamplingBoxAverage, LargeSixteenBitBoxesDoNotOverflow)
{
    struct Row {
        const char* name;
        uint16_t a, b;  // checkerboard of two values
    };
    const Row rows[] = {{"all full scale", 65535, 65535}, {"full scale and one below", 65535, 65534}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // 400 x 400 = 160000 samples in one box: their sum exceeds 32 bits.
        Image<uint16_t> src(400, 400);
        // At full scale the sum is 160000 * 65535, about 10.5 billion, where 32 bits end near 4.3
        // billion. In the second row the two values are equally frequent, so the mean is 65534.5
        // and rounds up to 65535.
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                src.at(x, y) = ((x + y) & 1) ? r.b : r.a;
        DataChannel s = makeChannel(src);
        DataChannel d(SizeT<int>(1, 1), ctUInt16);
        ASSERT_TRUE(scaleData<BoxAverage>(d, s, d.rect(), s.rect(), nullptr));
        // Mean (a + b) / 2 with the half rounded up.
        EXPECT_EQ(int(readChannel<uint16_t>(d).at(0, 0)), (int(r.a) + int(r.b) + 1) / 2);
    }
}

TEST(ResamplingBoxAverage, EnlargingOneAxisIsNearest)
{
    const Image<uint16_t> src = patternImage<uint16_t>(150, 40, 61);
    const Image<uint16_t> before = patternImage<uint16_t>(70, 90, 62, false);
    DataChannel s = makeChannel(src);
    DataChannel box = makeChannel(before);
    DataChannel nearest = makeChannel(before);
    // Comparing the progress as well shows that the handed-over call reports the same units and
    // steps as a direct Nearest call, with no extra work announced by BoxAverage.
    RecordingProgress boxProgress, nearestProgress;
    ASSERT_TRUE(scaleData<BoxAverage>(box, s, box.rect(), s.rect(), &boxProgress));
    ASSERT_TRUE(scaleData<Nearest>(nearest, s, nearest.rect(), s.rect(), &nearestProgress));
    EXPECT_TRUE(sameImage(readChannel<uint16_t>(nearest), readChannel<uint16_t>(box)));
    EXPECT_EQ(boxProgress.units, nearestProgress.units);
    EXPECT_EQ(boxProgress.steps, nearestProgress.steps);
}

} // namespace ResamplingFiltersTestFile
