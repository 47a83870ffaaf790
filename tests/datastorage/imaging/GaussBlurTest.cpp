// The tiled Gaussian blur: box parameters, the running-sum kernels (the vector one
// bit for bit against the scalar one), the expansion of tile masks, whole blurs
// against plain double-precision references (the same three box passes, and a
// true Gaussian), constant tiles, alpha weighting, rectangles at the borders,
// progress and cancellation, and the sampled Gaussian kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/imaging/GaussBlur.h"
#include "datastorage/imaging/GaussBlur_p.h"
#include "datastorage/core/MonotoneCache.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/ProgressData.h"
#include "tests/common/LogCapture.h"

namespace GaussBlurTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::DataStorage::ns_cltBlur;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool vectorKernelRuns()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

// ---- Images -----------------------------------------------------------------------

struct FImg {
    int w = 0;
    int h = 0;
    std::vector<float> px;
    FImg() = default;
    FImg(int width, int height, float fill = 0.0f) : w(width), h(height), px(size_t(width) * size_t(height), fill) {}
    float& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    float at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

struct DImg {
    int w = 0;
    int h = 0;
    std::vector<double> px;
    DImg() = default;
    DImg(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height), 0.0) {}
    explicit DImg(const FImg& f) : w(f.w), h(f.h), px(f.px.begin(), f.px.end()) {}
    double& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    double at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

DataChannel toChannel(const FImg& img)
{
    DataChannel ch(SizeT<int>(img.w, img.h), ctFloat);
    setData(ch, ch.rect(), img.px.data(), unsigned(img.w * sizeof(float)));
    return ch;
}

FImg fromChannel(const DataChannel& ch)
{
    FImg img(ch.size().width, ch.size().height);
    getData(ch, ch.rect(), img.px.data(), unsigned(img.w * sizeof(float)));
    return img;
}

void putChannel(PixelPlane& plane, Channel c, const FImg& img)
{
    DataChannel* d = plane.channelReadWrite(c);
    setData(*d, d->rect(), img.px.data(), unsigned(img.w * sizeof(float)));
}

std::string showF(double v)
{
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

bool sameBits(float a, float b)
{
    // Two NaNs are the same result whatever their payload: of two NaN operands x86
    // keeps the payload of the first, and a compiler may swap the operands of a
    // commutative operation in either loop.
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

::testing::AssertionResult sameImage(const FImg& expected, const FImg& got)
{
    if (expected.w != got.w || expected.h != got.h)
        return ::testing::AssertionFailure() << "size " << got.w << "x" << got.h << ", expected " << expected.w << "x"
                                             << expected.h;
    for (int y = 0; y < expected.h; ++y)
        for (int x = 0; x < expected.w; ++x)
            if (!sameBits(expected.at(x, y), got.at(x, y)))
                return ::testing::AssertionFailure() << "first differing sample at (" << x << ", " << y << "): got "
                                                     << showF(got.at(x, y)) << ", expected " << showF(expected.at(x, y));
    return ::testing::AssertionSuccess();
}

// |expected - got| <= tolerance over `region` (whole image when empty).
::testing::AssertionResult closeImage(const DImg& expected, const FImg& got, double tolerance,
                                      RectT<int> region = RectT<int>())
{
    if (expected.w != got.w || expected.h != got.h)
        return ::testing::AssertionFailure() << "size mismatch";
    if (region.isEmpty())
        region = RectT<int>(0, 0, got.w, got.h);
    double worst = 0.0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            const double d = std::fabs(expected.at(x, y) - double(got.at(x, y)));
            if (!(d <= tolerance))
                return ::testing::AssertionFailure() << "first sample off by more than " << tolerance << " at (" << x
                                                     << ", " << y << "): got " << showF(got.at(x, y)) << ", expected "
                                                     << showF(expected.at(x, y));
            worst = std::max(worst, d);
        }
    return ::testing::AssertionSuccess() << "largest difference " << worst;
}

// Noise in [0, 1] with tile-aligned constant areas: a 4 x 4 block of one value at
// the top left (tiles far from any change), and elsewhere tiles of a few values,
// some 4e-7 apart (one run) and some far apart (separate runs).
FImg patternImage(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    FImg img(w, h);
    for (float& v : img.px)
        v = noise(rng);
    const float palette[] = {0.25f, 0.25f + 4e-7f, 0.75f, 0.5f};
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx) {
            float v;
            if (tx < 4 && ty < 4)
                v = 0.25f;
            else if (rng() % 2 == 0)
                v = palette[rng() % 4];
            else
                continue;
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    img.at(x, y) = v;
        }
    return img;
}

// ---- The plain references ---------------------------------------------------------

// The extended box of one pass, in double precision from the same definition:
// the box widths either side of the ideal width sqrt(12 s^2 / 3 + 1), mixed so that
// three passes have the variance s^2.
struct Box {
    int r = 1;
    double inner = 1.0;
    double outer = 0.0;
};

Box boxFor(double sigma)
{
    const double s = std::fabs(sigma);
    const double n = 3.0;
    const int L = int(std::sqrt(12.0 * s * s / n + 1.0));
    const int W = L % 2 == 0 ? L : L + 1;
    const double small = W - 1, large = W + 1;
    const double vs = (small * small - 1.0) / 12.0, vl = (large * large - 1.0) / 12.0;
    Box b;
    b.r = W / 2;
    b.inner = (s * s / n - vl) / ((vs - vl) * small);
    b.outer = (1.0 - small * b.inner) / large;
    return b;
}

// One pass over a line: weight outer + inner at offsets -(r-1)..(r-1), outer at
// -r and +r; samples beyond the ends equal the end samples.
void boxPass(std::vector<double>& line, const Box& b)
{
    const int n = int(line.size());
    const int pad = b.r + 1;
    std::vector<double> prefix(size_t(n + 2 * pad) + 1, 0.0);
    for (int i = 0; i < n + 2 * pad; ++i)
        prefix[size_t(i) + 1] = prefix[size_t(i)] + line[size_t(std::clamp(i - pad, 0, n - 1))];
    // Sum of line positions a..b inclusive (positions may lie outside the line).
    auto sum = [&](int a, int c) { return c < a ? 0.0 : prefix[size_t(c + pad) + 1] - prefix[size_t(a + pad)]; };
    std::vector<double> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = b.outer * sum(i - b.r, i + b.r) + b.inner * sum(i - b.r + 1, i + b.r - 1);
    line = out;
}

// Three passes down every column, then three along every row. An axis whose
// sigma is <= 0 is left alone.
DImg referenceBlur(const DImg& src, double sx, double sy)
{
    DImg out = src;
    if (sy > 0) {
        const Box b = boxFor(sy);
        std::vector<double> line(size_t(src.h));
        for (int x = 0; x < src.w; ++x) {
            for (int y = 0; y < src.h; ++y)
                line[size_t(y)] = out.at(x, y);
            for (int p = 0; p < 3; ++p)
                boxPass(line, b);
            for (int y = 0; y < src.h; ++y)
                out.at(x, y) = line[size_t(y)];
        }
    }
    if (sx > 0) {
        const Box b = boxFor(sx);
        std::vector<double> line(size_t(src.w));
        for (int y = 0; y < src.h; ++y) {
            for (int x = 0; x < src.w; ++x)
                line[size_t(x)] = out.at(x, y);
            for (int p = 0; p < 3; ++p)
                boxPass(line, b);
            for (int x = 0; x < src.w; ++x)
                out.at(x, y) = line[size_t(x)];
        }
    }
    return out;
}

// A sampled Gaussian, cut at 5 sigma and normalised, applied once per axis with
// samples beyond the borders equal to the border samples.
DImg referenceGauss(const DImg& src, double sigma)
{
    const int R = int(std::ceil(5.0 * sigma));
    std::vector<double> k(size_t(2 * R + 1));
    double total = 0.0;
    for (int i = -R; i <= R; ++i)
        total += k[size_t(i + R)] = std::exp(-double(i) * i / (2.0 * sigma * sigma));
    for (double& v : k)
        v /= total;
    DImg tmp(src.w, src.h), out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            double s = 0.0;
            for (int i = -R; i <= R; ++i)
                s += k[size_t(i + R)] * src.at(x, std::clamp(y + i, 0, src.h - 1));
            tmp.at(x, y) = s;
        }
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            double s = 0.0;
            for (int i = -R; i <= R; ++i)
                s += k[size_t(i + R)] * tmp.at(std::clamp(x + i, 0, src.w - 1), y);
            out.at(x, y) = s;
        }
    return out;
}

// Float running sums gather rounding along a strip: over the few hundred
// positions of these images the largest difference to the double reference
// measured 3.4e-6; 2e-5 leaves room and still catches a wrong tap, weight or
// stale sample, which moves samples by 1e-4 or more.
constexpr double kRunningSumTolerance = 2e-5;

RectT<int> whole(const FImg& img) { return RectT<int>(0, 0, img.w, img.h); }

// ---- Box parameters ---------------------------------------------------------------

// reachAll: the running sums stand still only n * r + 1 positions into a run
// of constant tiles, (n * r) / 64 + 1 tiles.
struct ParamCase {
    const char* name;
    float sigma;
    int r;
    int reachOne;
    int reachAll;
};

void PrintTo(const ParamCase& c, std::ostream* os)
{
    *os << c.name << " (sigma " << c.sigma << ')';
}

class GaussBlurParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(GaussBlurParams, WidthsWeightsAndVariance)
{
    const ParamCase& c = GetParam();
    const TB_AlgData a(c.sigma, 3);
    EXPECT_EQ(a.r, c.r);
    EXPECT_EQ(a.n, 3);
    EXPECT_EQ(a.reachOne, c.reachOne);
    EXPECT_EQ(a.reachAll, c.reachAll);
    EXPECT_EQ(a.centre, a.outer + a.inner);
    EXPECT_GE(a.inner, -1e-6f);
    EXPECT_GE(a.outer, -1e-6f);
    // The taps add up to 1 and three passes have the variance sigma^2.
    const double sum = (2.0 * a.r + 1.0) * a.outer + (2.0 * a.r - 1.0) * a.inner;
    EXPECT_NEAR(sum, 1.0, 1e-5);
    double variance = 0.0;
    for (int k = -a.r; k <= a.r; ++k)
        variance += double(k) * k * (a.outer + (std::abs(k) < a.r ? a.inner : 0.0f));
    const double s = std::fabs(double(c.sigma));
    EXPECT_NEAR(3.0 * variance, s * s, 1e-4 * std::max(1.0, s * s));
}

INSTANTIATE_TEST_SUITE_P(
    GaussBlur, GaussBlurParams,
    ::testing::Values(ParamCase{"zero_identity", 0.0f, 1, 1, 1}, ParamCase{"half", 0.5f, 1, 1, 1},
                      ParamCase{"one", 1.0f, 1, 1, 1}, ParamCase{"two_and_a_half", 2.5f, 3, 1, 1},
                      ParamCase{"negative_is_absolute", -5.0f, 5, 1, 1}, ParamCase{"r63", 63.0f, 63, 1, 3},
                      ParamCase{"r64_reads_one_tile_further", 64.0f, 64, 2, 4},
                      ParamCase{"r65", 65.0f, 65, 2, 4}, ParamCase{"r128", 128.0f, 128, 3, 7}),
    [](const ::testing::TestParamInfo<ParamCase>& i) { return std::string(i.param.name); });

TEST(GaussBlurParams, ZeroSigmaIsTheIdentityKernel)
{
    const TB_AlgData a(0.0f, 3);
    EXPECT_EQ(a.r, 1);
    EXPECT_EQ(a.inner, 1.0f);
    EXPECT_EQ(a.outer, 0.0f);
}

TEST(GaussBlurParams, NaNAndHugeSigmasStayUsable)
{
    const TB_AlgData nan(kNaN, 3);
    EXPECT_EQ(nan.r, 1);
    EXPECT_EQ(nan.inner, 1.0f);
    const TB_AlgData inf(kInf, 3);
    const TB_AlgData cap(kMaxSigma, 3);
    EXPECT_EQ(inf.r, cap.r);
    EXPECT_GT(inf.r, 262144);
    EXPECT_GT(inf.reachAll, 0);
}

// ---- Mask expansion ---------------------------------------------------------------

TEST(GaussBlurExpand, MatchesTheDefinitionOnRandomMasks)
{
    std::mt19937 rng(7);
    for (int count = 0; count <= 40; ++count)
        for (int reach = 0; reach <= 5; ++reach)
            for (int trial = 0; trial < 8; ++trial) {
                std::vector<bool> in(size_t(count) + 3), out(size_t(count) + 3, true);
                for (int i = 0; i < count; ++i)
                    in[size_t(i)] = rng() % 4 != 0;
                ExpandMonotone(out, in, count, reach);
                for (int i = 0; i < count; ++i) {
                    bool expected = in[size_t(i)];
                    for (int k = std::max(0, i - reach); k <= std::min(count - 1, i + reach); ++k)
                        expected = expected && in[size_t(k)];
                    ASSERT_EQ(bool(out[size_t(i)]), expected)
                        << "count " << count << " reach " << reach << " first wrong entry " << i;
                }
                // Entries past `count` are not touched.
                for (size_t i = size_t(count); i < out.size(); ++i)
                    ASSERT_TRUE(out[i]);
            }
}

// ---- Kernels: vector against scalar -------------------------------------------------

struct KernelCase {
    const char* name;
    float sigma;
    int length;
    int lines;
    bool transposed;
    bool special;  // infinities and NaN among the samples
};

void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.name << " (sigma " << c.sigma << ", length " << c.length << ", lines " << c.lines
        << (c.transposed ? ", transposed" : "") << (c.special ? ", infinities and NaN" : "") << ')';
}

class GaussBlurKernel : public ::testing::TestWithParam<KernelCase> {};

// Samples in [-2, 2] with the edge values of the float format mixed in.
void fillStrip(float* p, size_t count, unsigned seed, bool special)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    const float finite[] = {0.0f, -0.0f, 1.0f, 0.5f, 1e-40f, -3e-39f, 3e38f, -2.5f, 1e-30f};
    const float extra[] = {kInf, -kInf, kNaN};
    for (size_t i = 0; i < count; ++i) {
        const unsigned pick = rng() % 64;
        if (pick == 0)
            p[i] = finite[rng() % 9];
        else if (special && pick == 1 && rng() % 8 == 0)
            p[i] = extra[rng() % 3];
        else
            p[i] = u(rng);
    }
}

TEST_P(GaussBlurKernel, VectorMatchesScalarBitForBit)
{
    if (!vectorKernelRuns())
        GTEST_SKIP() << "the processor lacks SSSE3";
    const KernelCase& c = GetParam();
    const TB_AlgData alg(c.sigma, 3);
    const int G = (c.length + 3) & ~3;
    const size_t floats = size_t(64) * size_t(G);
    AlignedFloats in(floats), outS(floats), outV(floats), sumsS(64), sumsV(64);
    fillStrip(in.data(), floats, unsigned(c.length * 131 + c.lines), c.special);
    const int outStride = c.transposed ? G : 64;
    const int tiles = (c.length + 63) / 64;
    // Start once at the strip's top and once at its second tile, as a strip does
    // after constant tiles it skipped.
    for (int firstTile = 0; firstTile < std::min(tiles, 2); ++firstTile) {
        TB_InitSums(in.data(), sumsS.data(), alg, firstTile * 64, c.length, 64, 64);
        TB_InitSums(in.data(), sumsV.data(), alg, firstTile * 64, c.length, 64, 64);
        for (int t = firstTile; t < tiles; ++t) {
            TB_ProcessTile(in.data(), outS.data(), sumsS.data(), alg, t, c.length, c.lines, 64, outStride,
                           c.transposed);
            TB_ProcessTile_SSE(in.data(), outV.data(), sumsV.data(), alg, t, c.length, c.lines, 64, outStride,
                               c.transposed);
            for (int i = t * 64; i < std::min(t * 64 + 64, c.length); ++i)
                for (int j = 0; j < c.lines; ++j) {
                    const size_t at = c.transposed ? size_t(j) * size_t(G) + size_t(i) : size_t(i) * 64 + size_t(j);
                    ASSERT_TRUE(sameBits(outS.data()[at], outV.data()[at]))
                        << "first differing output at position " << i << ", line " << j << ": scalar "
                        << showF(outS.data()[at]) << ", vector " << showF(outV.data()[at]);
                }
            // Grouped positions run past the end of a strip only in its last tile.
            const bool ranPast = c.transposed && t == tiles - 1 && c.length % 4 != 0;
            if (!ranPast) {
                for (int j = 0; j < c.lines; ++j)
                    ASSERT_TRUE(sameBits(sumsS.data()[j], sumsV.data()[j]))
                        << "running sum of line " << j << " after tile " << t << ": scalar " << showF(sumsS.data()[j])
                        << ", vector " << showF(sumsV.data()[j]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    GaussBlur, GaussBlurKernel,
    ::testing::Values(KernelCase{"r1_one_position", 0.5f, 1, 64, false, false},
                      KernelCase{"r1_short_transposed", 0.5f, 3, 5, true, false},
                      KernelCase{"r2_full_tiles", 2.0f, 256, 64, false, false},
                      KernelCase{"r2_full_tiles_transposed", 2.0f, 256, 64, true, false},
                      KernelCase{"r5_odd_length_three_lines", 5.0f, 131, 3, true, false},
                      KernelCase{"r5_odd_length_five_lines", 5.0f, 133, 5, false, false},
                      KernelCase{"r63_transposed", 63.0f, 300, 63, true, false},
                      KernelCase{"r64_transposed", 64.0f, 301, 64, true, false},
                      KernelCase{"r65", 65.0f, 302, 61, false, false},
                      KernelCase{"box_wider_than_strip", 200.0f, 70, 64, true, false},
                      KernelCase{"box_wider_than_strip_plain", 200.0f, 70, 9, false, false},
                      KernelCase{"special_values", 3.0f, 200, 64, false, true},
                      KernelCase{"special_values_transposed", 3.0f, 199, 62, true, true}),
    [](const ::testing::TestParamInfo<KernelCase>& i) { return std::string(i.param.name); });

// ---- Whole blurs ------------------------------------------------------------------

struct BlurCase {
    const char* name;
    int w;
    int h;
    float sx;
    float sy;
};

void PrintTo(const BlurCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.w << " x " << c.h << ", sigma " << c.sx << ", " << c.sy << ')';
}

class GaussBlurChannel : public ::testing::TestWithParam<BlurCase> {};

TEST_P(GaussBlurChannel, MatchesThePlainThreeBoxReference)
{
    const BlurCase& c = GetParam();
    const FImg src = patternImage(c.w, c.h, unsigned(c.w * 7 + c.h));
    const DImg expected = referenceBlur(DImg(src), c.sx, c.sy);
    for (KernelTier tier : {KernelTier::Scalar, KernelTier::Vector}) {
        if (tier == KernelTier::Vector && !vectorKernelRuns())
            continue;
        SCOPED_TRACE(tier == KernelTier::Scalar ? "scalar kernel" : "vector kernel");
        const DataChannel in = toChannel(src);
        DataChannel out(in.size(), ctFloat);
        const float sigma[2] = {c.sx, c.sy};
        blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, false, tier);
        EXPECT_TRUE(closeImage(expected, fromChannel(out), kRunningSumTolerance));
    }
}

TEST_P(GaussBlurChannel, VectorAndScalarBlursAreBitIdentical)
{
    if (!vectorKernelRuns())
        GTEST_SKIP() << "the processor lacks SSSE3";
    const BlurCase& c = GetParam();
    const FImg src = patternImage(c.w, c.h, unsigned(c.w + c.h * 3));
    const DataChannel in = toChannel(src);
    DataChannel scalar(in.size(), ctFloat), vector(in.size(), ctFloat);
    const float sigma[2] = {c.sx, c.sy};
    blurChannel(in, scalar, sigma, in.rect(), in.rect(), nullptr, true, KernelTier::Scalar);
    blurChannel(in, vector, sigma, in.rect(), in.rect(), nullptr, true, KernelTier::Vector);
    EXPECT_TRUE(sameImage(fromChannel(scalar), fromChannel(vector)));
}

INSTANTIATE_TEST_SUITE_P(GaussBlur, GaussBlurChannel,
                         ::testing::Values(BlurCase{"small_sigma", 200, 150, 0.5f, 0.5f},
                                           BlurCase{"odd_size", 131, 257, 3.0f, 3.0f},
                                           BlurCase{"different_axes", 200, 150, 7.0f, 2.0f},
                                           BlurCase{"y_only", 150, 100, 0.0f, 4.0f},
                                           BlurCase{"x_only", 150, 100, 4.0f, 0.0f},
                                           BlurCase{"negative_x_like_positive", 150, 100, -4.0f, 1.5f},
                                           BlurCase{"wide_box", 300, 200, 20.0f, 20.0f},
                                           BlurCase{"box_wider_than_image", 70, 90, 100.0f, 100.0f},
                                           BlurCase{"one_row", 200, 1, 3.0f, 3.0f},
                                           BlurCase{"one_column", 1, 130, 3.0f, 3.0f}),
                         [](const ::testing::TestParamInfo<BlurCase>& i) { return std::string(i.param.name); });

// Radii at and next to multiples of 64, on a layout that makes a strip skip a long
// run of constant tiles and then compute varying tiles: the first computed tile
// reads r + 1 positions back. The first strip is noise throughout, so a tile the
// blur failed to fill would still hold that strip's samples.
class GaussBlurRadius : public ::testing::TestWithParam<float> {};

TEST_P(GaussBlurRadius, TileReachAtMultiplesOf64)
{
    const float sigma = GetParam();
    const int w = 192, h = 64 * 15;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    FImg src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src.at(x, y) = (x < 64 || y >= 64 * 11) ? noise(rng) : 0.5f;
    const DImg expected = referenceBlur(DImg(src), 0.0, sigma);
    for (KernelTier tier : {KernelTier::Scalar, KernelTier::Vector}) {
        if (tier == KernelTier::Vector && !vectorKernelRuns())
            continue;
        SCOPED_TRACE(tier == KernelTier::Scalar ? "scalar kernel" : "vector kernel");
        const DataChannel in = toChannel(src);
        DataChannel out(in.size(), ctFloat);
        const float s[2] = {0.0f, sigma};
        blurChannel(in, out, s, in.rect(), in.rect(), nullptr, false, tier);
        EXPECT_TRUE(closeImage(expected, fromChannel(out), kRunningSumTolerance));
    }
}

INSTANTIATE_TEST_SUITE_P(GaussBlur, GaussBlurRadius, ::testing::Values(63.0f, 64.0f, 65.0f, 128.0f),
                         [](const ::testing::TestParamInfo<float>& i) {
                             return "r" + std::to_string(int(i.param));
                         });

// ---- Settled tiles: the constant written, the sums restarted -------------------

// The blur written out plainly from its rule: per column, then per row of
// that result, three passes whose running sums start at the line's first
// sample, except over a settled tile, where every pass gives the tile's value
// and the sums restart from it. A tile is settled when it is constant (all its
// samples one finite value, equal to the constant tile before it along the
// line if that one is constant) and so is every tile within (3 r) / 64 + 1
// tiles along the line. The y passes take the source's constant tiles, the x
// passes the tiles the y passes settled. The whole image is the rectangle and
// the bounds. `settledX` receives the x passes' settled tiles (tile row by
// tile row, NaN elsewhere).
struct SettledBlur {
    FImg out;
    int columns = 0, rows = 0;
    std::vector<float> settledX;
};

// Settled entries of a line of tiles: the run rule, then the reach.
std::vector<float> settleLine(const std::vector<float>& constant, int reach)
{
    const float none = std::numeric_limits<float>::quiet_NaN();
    const int n = int(constant.size());
    std::vector<float> run(constant.size(), none), settled(constant.size(), none);
    for (int t = 0; t < n; ++t) {
        const float v = constant[size_t(t)];
        const bool c = std::isfinite(v);
        const bool breaks = t > 0 && c && !std::isnan(run[size_t(t - 1)]) && !(run[size_t(t - 1)] == v);
        run[size_t(t)] = (c && !breaks) ? v : none;
    }
    for (int t = 0; t < n; ++t) {
        bool all = true;
        for (int k = std::max(0, t - reach); k <= std::min(n - 1, t + reach); ++k)
            all = all && !std::isnan(run[size_t(k)]);
        if (all)
            settled[size_t(t)] = run[size_t(t)];
    }
    return settled;
}

void blurLine(std::vector<float>& v, const TB_AlgData& alg, const std::vector<float>& settled)
{
    const int n = int(v.size());
    std::vector<float> out(v.size());
    for (int j = 0; j < alg.n; ++j) {
        float sum = 0.0f;
        TB_InitSums(v.data(), &sum, alg, 0, n, 1, 1);
        for (int t = 0; t * 64 < n; ++t) {
            const float c = settled[size_t(t)];
            if (std::isnan(c)) {
                TB_ProcessTile(v.data(), out.data(), &sum, alg, t, n, 1, 1, 1, false);
                continue;
            }
            for (int p = t * 64; p < std::min(n, t * 64 + 64); ++p)
                out[size_t(p)] = c;
            sum = c;
        }
        v.swap(out);
    }
}

SettledBlur settledTileBlur(const FImg& src, float sx, float sy)
{
    const float none = std::numeric_limits<float>::quiet_NaN();
    const TB_AlgData ax(sx, 3), ay(sy, 3);
    SettledBlur r;
    r.columns = (src.w + 63) / 64;
    r.rows = (src.h + 63) / 64;
    // The source's constant tiles.
    std::vector<float> constant(size_t(r.columns) * r.rows, none);
    for (int ty = 0; ty < r.rows; ++ty)
        for (int tx = 0; tx < r.columns; ++tx) {
            const float first = src.at(tx * 64, ty * 64);
            bool same = true;
            for (int y = ty * 64; y < std::min(src.h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(src.w, tx * 64 + 64); ++x)
                {
                    const float v = src.at(x, y);
                    same = same && std::memcmp(&v, &first, sizeof first) == 0;
                }
            if (same)
                constant[size_t(ty) * r.columns + tx] = first;
        }
    std::vector<float> settledY(constant.size(), none);
    for (int tx = 0; tx < r.columns; ++tx) {
        std::vector<float> line(size_t(r.rows));
        for (int ty = 0; ty < r.rows; ++ty)
            line[size_t(ty)] = constant[size_t(ty) * r.columns + tx];
        const std::vector<float> s = settleLine(line, (ay.n * ay.r) / 64 + 1);
        for (int ty = 0; ty < r.rows; ++ty)
            settledY[size_t(ty) * r.columns + tx] = s[size_t(ty)];
    }
    r.settledX.assign(constant.size(), none);
    for (int ty = 0; ty < r.rows; ++ty) {
        const std::vector<float> line(settledY.begin() + ptrdiff_t(ty) * r.columns,
                                      settledY.begin() + ptrdiff_t(ty + 1) * r.columns);
        const std::vector<float> s = settleLine(line, (ax.n * ax.r) / 64 + 1);
        std::copy(s.begin(), s.end(), r.settledX.begin() + ptrdiff_t(ty) * r.columns);
    }
    FImg mid(src.w, src.h);
    r.out = FImg(src.w, src.h);
    std::vector<float> v(size_t(src.h)), settled(size_t(r.rows));
    for (int x = 0; x < src.w; ++x) {
        for (int y = 0; y < src.h; ++y)
            v[size_t(y)] = src.at(x, y);
        for (int ty = 0; ty < r.rows; ++ty)
            settled[size_t(ty)] = settledY[size_t(ty) * r.columns + x / 64];
        blurLine(v, ay, settled);
        for (int y = 0; y < src.h; ++y)
            mid.at(x, y) = v[size_t(y)];
    }
    v.assign(size_t(src.w), 0.0f);
    settled.assign(size_t(r.columns), none);
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x)
            v[size_t(x)] = mid.at(x, y);
        for (int tx = 0; tx < r.columns; ++tx)
            settled[size_t(tx)] = r.settledX[size_t(y / 64) * r.columns + tx];
        blurLine(v, ax, settled);
        for (int x = 0; x < src.w; ++x)
            r.out.at(x, y) = v[size_t(x)];
    }
    return r;
}

// Pictures with constant tiles: flat areas before and after noise along both
// axes, two flat halves a rounding apart, one value, clipped highlights.
FImg flatPicture(int kind, int w, int h)
{
    std::mt19937 rng(31u + unsigned(kind));
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    FImg img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = noise(rng);
            switch (kind) {
            case 0: // left half flat, a third of the rest flat and dark
                v = x < w / 2 ? 0.62f : (y < h / 3 ? 0.07f : v);
                break;
            case 1: // flat after the noise along x and along y
                v = (x >= 192 && y >= 128) ? 0.4f : v;
                break;
            case 2: // two flat halves 8e-7 apart
                v = x < w / 2 ? 0.5f : 0.5f + 8e-7f;
                break;
            case 3: // one value
                v = 0.3f;
                break;
            default: // clipped highlights: blocks of 3 x 3 tiles at 1 among the noise
                v = ((x / 192 + y / 192) % 2 == 0) ? 1.0f : v;
                break;
            }
            img.at(x, y) = v;
        }
    return img;
}

struct FlatCase {
    const char* name;
    int kind;
    int w, h;
    float sx, sy;
};

void PrintTo(const FlatCase& c, std::ostream* os)
{
    *os << c.name << " (picture " << c.kind << ", " << c.w << " x " << c.h << ", sigma " << c.sx << ", " << c.sy << ')';
}

class GaussBlurFlat : public ::testing::TestWithParam<FlatCase> {};

TEST_P(GaussBlurFlat, SettledTilesGiveTheirValueAndRestartTheSums)
{
    const FlatCase& c = GetParam();
    const FImg src = flatPicture(c.kind, c.w, c.h);
    const SettledBlur expected = settledTileBlur(src, c.sx, c.sy);
    int settled = 0;
    for (float v : expected.settledX)
        settled += std::isnan(v) ? 0 : 1;
    // Every picture but the noise between flat areas settles tiles on both
    // axes, and flat areas after noise along a line too.
    EXPECT_GT(settled, 0);
    for (KernelTier tier : {KernelTier::Scalar, KernelTier::Vector}) {
        if (tier == KernelTier::Vector && !vectorKernelRuns())
            continue;
        SCOPED_TRACE(tier == KernelTier::Scalar ? "scalar kernel" : "vector kernel");
        const DataChannel in = toChannel(src);
        DataChannel out(in.size(), ctFloat);
        const float sigma[2] = {c.sx, c.sy};
        blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, false, tier);
        EXPECT_TRUE(sameImage(expected.out, fromChannel(out)));
        // The settled output tiles are the shared constant tiles of their
        // values, flat areas after noise included.
        for (int ty = 0; ty < expected.rows; ++ty)
            for (int tx = 0; tx < expected.columns; ++tx) {
                const float v = expected.settledX[size_t(ty) * expected.columns + tx];
                if (std::isnan(v))
                    continue;
                SmartPtr<TileDescriptor> shared;
                MonotoneCache::getMonotone(shared, 4, &v);
                EXPECT_EQ(out.tileAt(out.tileIndex(tx, ty)).get(), shared.get())
                    << "tile (" << tx << ", " << ty << ") is not the shared constant tile";
            }
    }
    // The tables the OpenCL blur takes are the same tiles.
    const DataChannel in = toChannel(src);
    const float sigma[2] = {c.sx, c.sy};
    const FlatTiles flat = flatTiles(in, sigma, in.rect(), in.rect());
    ASSERT_EQ(flat.columns, expected.columns);
    ASSERT_EQ(flat.rows, expected.rows);
    for (size_t i = 0; i < flat.x.size(); ++i) {
        const float v = expected.settledX[i];
        EXPECT_TRUE(std::isnan(v) ? std::isnan(flat.x[i]) : flat.x[i] == v) << "x tile " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(GaussBlur, GaussBlurFlat,
                         ::testing::Values(FlatCase{"half_and_third_flat", 0, 520, 330, 2.0f, 2.0f},
                                           FlatCase{"half_and_third_flat_wide", 0, 520, 330, 9.0f, 6.0f},
                                           FlatCase{"flat_after_noise", 1, 450, 400, 1.5f, 1.5f},
                                           FlatCase{"flat_after_noise_r64", 1, 450, 400, 3.0f, 64.0f},
                                           FlatCase{"two_halves", 2, 400, 200, 3.0f, 3.0f},
                                           FlatCase{"one_value", 3, 300, 260, 5.0f, 5.0f},
                                           FlatCase{"clipped_highlights", 4, 390, 330, 2.0f, 2.0f}),
                         [](const ::testing::TestParamInfo<FlatCase>& i) { return std::string(i.param.name); });

// The three boxes approximate the Gaussian of the same variance: for sigma from 1
// to 50 the cumulative sum of the three-box kernel differs from the sampled
// Gaussian's by at most 0.0105 (computed offline in double precision). On an
// image of constant blocks wider than the kernel, each output sample sees at
// most one step of height <= 1 per axis, so it may differ from the Gaussian by
// at most 2 x 0.0105; 0.022 is the bound. Samples within the kernel's reach of
// the border are left out: the box passes meet the border one pass at a time.
TEST(GaussBlurChannel, ApproximatesTheGaussian)
{
    for (float sigma : {2.0f, 5.0f, 9.0f}) {
        SCOPED_TRACE("sigma " + std::to_string(sigma));
        const int block = int(8 * sigma) + 8;
        const int w = block * 5, h = block * 4;
        std::mt19937 rng(3);
        std::vector<float> values(40);
        for (float& v : values)
            v = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        FImg src(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                src.at(x, y) = values[size_t((y / block) * 5 + x / block)];
        const DataChannel in = toChannel(src);
        DataChannel out(in.size(), ctFloat);
        const float s[2] = {sigma, sigma};
        blurChannel(in, out, s, in.rect(), in.rect(), nullptr, false);
        const int margin = 3 * boxFor(sigma).r + 1;
        EXPECT_TRUE(closeImage(referenceGauss(DImg(src), sigma), fromChannel(out), 0.022,
                               RectT<int>(margin, margin, w - margin, h - margin)));
    }
}

TEST(GaussBlurChannel, BlursInPlace)
{
    const FImg src = patternImage(170, 140, 5);
    const float sigma[2] = {3.0f, 6.0f};
    const DataChannel original = toChannel(src);
    DataChannel separate(original.size(), ctFloat);
    blurChannel(original, separate, sigma, original.rect(), original.rect(), nullptr, false);
    DataChannel inPlace = toChannel(src);
    blurChannel(inPlace, inPlace, sigma, inPlace.rect(), inPlace.rect(), nullptr, false);
    EXPECT_TRUE(sameImage(fromChannel(separate), fromChannel(inPlace)));
}

TEST(GaussBlurChannel, ZeroSigmasCopyTheRectangle)
{
    const FImg src = patternImage(150, 100, 9);
    const RectT<int> rect(10, 20, 140, 70);
    for (float s0 : {0.0f, -2.0f}) {
        const DataChannel in = toChannel(src);
        DataChannel out = toChannel(FImg(150, 100, 7.0f));
        const float sigma[2] = {s0, 0.0f};
        blurChannel(in, out, sigma, rect, in.rect(), nullptr, false);
        const FImg got = fromChannel(out);
        FImg expected(150, 100, 7.0f);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                expected.at(x, y) = src.at(x, y);
        EXPECT_TRUE(sameImage(expected, got));
    }
}

// A rectangle inside the image, or touching its borders, receives exactly the
// samples of the whole-image blur; nothing outside it changes.
TEST(GaussBlurChannel, RectanglesInsideAndAtTheBorders)
{
    const int w = 230, h = 170;
    const FImg src = patternImage(w, h, 21);
    const float sigma[2] = {4.0f, 2.5f};
    const DImg full = referenceBlur(DImg(src), sigma[0], sigma[1]);
    const struct {
        const char* name;
        RectT<int> rect;
    } cases[] = {
        {"inside", RectT<int>(70, 60, 150, 110)},
        {"top_left_corner", RectT<int>(0, 0, 50, 40)},
        {"bottom_right_corner", RectT<int>(180, 120, 230, 170)},
        {"reaching_past_the_image", RectT<int>(-30, 100, 100, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DataChannel in = toChannel(src);
        DataChannel out = toChannel(FImg(w, h, -5.0f));
        blurChannel(in, out, sigma, c.rect, in.rect(), nullptr, false);
        const FImg got = fromChannel(out);
        const RectT<int> inside = c.rect.intersected(whole(src));
        EXPECT_TRUE(closeImage(full, got, kRunningSumTolerance, inside));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom)) {
                    ASSERT_EQ(got.at(x, y), -5.0f) << "sample outside the rectangle written at (" << x << ", " << y
                                                   << ")";
                }
    }
}

// A constant image comes out as its value itself (every tile settled), in the
// shared constant tile of that value.
TEST(GaussBlurChannel, ConstantImageStaysConstantInSharedTiles)
{
    const float value = 0.3f;
    const FImg src(200, 150, value);
    const DataChannel in = toChannel(src);
    DataChannel out(in.size(), ctFloat);
    const float sigma[2] = {5.0f, 5.0f};
    blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, false);
    SmartPtr<TileDescriptor> shared;
    MonotoneCache::getMonotone(shared, 4, &value);
    for (int i = 0; i < out.tileCount(); ++i)
        EXPECT_EQ(out.tileAt(i).get(), shared.get()) << "tile " << i << " is not the shared constant tile";
    EXPECT_TRUE(sameImage(src, fromChannel(out)));
}

// Varying samples in the last tile column only: with sigma 2 a pass reaches one
// tile, so output tiles up to two columns before it are the shared constant
// tile of the value itself; the tiles next to the change run their sums.
TEST(GaussBlurChannel, ConstantRegionFarFromChangesGivesSharedTiles)
{
    const int w = 640, h = 320;
    FImg src(w, h, 0.25f);
    std::mt19937 rng(2);
    for (int y = 0; y < h; ++y)
        for (int x = w - 64; x < w; ++x)
            src.at(x, y) = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    const DataChannel in = toChannel(src);
    DataChannel out(in.size(), ctFloat);
    const float sigma[2] = {2.0f, 2.0f};
    blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, false);
    EXPECT_TRUE(sameImage(settledTileBlur(src, 2.0f, 2.0f).out, fromChannel(out)));
    const float value = 0.25f;
    SmartPtr<TileDescriptor> shared;
    MonotoneCache::getMonotone(shared, 4, &value);
    for (int ty = 0; ty < out.tileGrid().height; ++ty)
        for (int tx = 0; tx < out.tileGrid().width - 3; ++tx)
            EXPECT_EQ(out.tileAt(out.tileIndex(tx, ty)).get(), shared.get())
                << "tile (" << tx << ", " << ty << ") is not the shared constant tile";
    EXPECT_TRUE(closeImage(referenceBlur(DImg(src), 2.0, 2.0), fromChannel(out), kRunningSumTolerance));
}

TEST(GaussBlurChannel, ClampsToUnitWhenAsked)
{
    FImg src(130, 70);
    std::mt19937 rng(4);
    for (float& v : src.px)
        v = std::uniform_real_distribution<float>(-3.0f, 4.0f)(rng);
    const DataChannel in = toChannel(src);
    DataChannel out(in.size(), ctFloat);
    const float sigma[2] = {1.0f, 1.0f};
    blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, true);
    DImg expected = referenceBlur(DImg(src), 1.0, 1.0);
    for (double& v : expected.px)
        v = std::clamp(v, 0.0, 1.0);
    EXPECT_TRUE(closeImage(expected, fromChannel(out), 1e-4));
}

TEST(GaussBlurChannel, OtherSampleTypesAreLeftAlone)
{
    DataChannel in(SizeT<int>(100, 80), ctUInt8);
    const unsigned char v = 200;
    in.fillRect(RectT<int>(0, 0, 50, 80), &v);
    DataChannel out(in.size(), ctUInt8);
    const float sigma[2] = {2.0f, 2.0f};
    blurChannel(in, out, sigma, in.rect(), in.rect(), nullptr, false);
    EXPECT_TRUE(out.isMonotone(nullptr));
    unsigned char got = 1;
    out.getTileMonotoneValue(0, &got);
    EXPECT_EQ(got, 0);
}

TEST(GaussBlurChannel, BoundsOffTheTileGridAreRefused)
{
    const DataChannel in = toChannel(patternImage(130, 100, 1));
    DataChannel out = toChannel(FImg(130, 100, 2.0f));
    const float sigma[2] = {2.0f, 2.0f};
    OmbriTest::LogCapture log;
    blurChannel(in, out, sigma, in.rect(), RectT<int>(10, 0, 130, 100), nullptr, false);
    EXPECT_TRUE(sameImage(FImg(130, 100, 2.0f), fromChannel(out)));
    ASSERT_EQ(log.criticals().size(), 1);
    EXPECT_TRUE(log.criticals().front().startsWith("blur: bounds (10, 0, 130, 100)"));
}

TEST(GaussBlurChannel, EmptyBoundsOrDisjointRectangleWriteNothing)
{
    const DataChannel in = toChannel(patternImage(130, 100, 1));
    const float sigma[2] = {2.0f, 2.0f};
    const struct {
        const char* name;
        RectT<int> rect;
        RectT<int> bounds;
    } cases[] = {
        {"empty_bounds", RectT<int>(0, 0, 130, 100), RectT<int>(0, 0, 0, 100)},
        {"rectangle_outside", RectT<int>(200, 0, 300, 100), RectT<int>(0, 0, 130, 100)},
        {"empty_rectangle", RectT<int>(50, 50, 50, 60), RectT<int>(0, 0, 130, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataChannel out = toChannel(FImg(130, 100, 2.0f));
        blurChannel(in, out, sigma, c.rect, c.bounds, nullptr, false);
        EXPECT_TRUE(sameImage(FImg(130, 100, 2.0f), fromChannel(out)));
    }
}

// ---- Planes and alpha -------------------------------------------------------------

// Red under an alpha that is 0 on the left (where red is a bright 1 that must not
// show), 1 on the right (red 0.25) and noisy in a band at the bottom.
struct AlphaScene {
    FImg red;
    FImg alpha;
};

AlphaScene alphaScene(int w, int h)
{
    AlphaScene s{FImg(w, h), FImg(w, h)};
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool band = y >= h - 40;
            s.alpha.at(x, y) = band ? u(rng) : (x < 100 ? 0.0f : 1.0f);
            s.red.at(x, y) = band ? u(rng) : (x < 100 ? 1.0f : 0.25f);
        }
    return s;
}

PixelPlane planeOf(const AlphaScene& s)
{
    PixelPlane p(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(s.red.w, s.red.h));
    putChannel(p, Channel::Red, s.red);
    putChannel(p, Channel::Alpha, s.alpha);
    return p;
}

TEST(GaussBlurPlane, AlphaWeightedColoursDoNotBleed)
{
    const int w = 256, h = 192;
    const AlphaScene scene = alphaScene(w, h);
    const PixelPlane src = planeOf(scene);
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    const float sigma[2] = {3.0f, 3.0f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Alpha}, RectT<int>(src.size),
              nullptr, false, true);

    DImg weighted(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            weighted.at(x, y) = double(scene.red.at(x, y)) * double(scene.alpha.at(x, y));
    const DImg a = referenceBlur(DImg(scene.alpha), 3.0, 3.0);
    DImg expected = referenceBlur(weighted, 3.0, 3.0);
    for (size_t i = 0; i < expected.px.size(); ++i)
        if (std::fabs(a.px[i]) > 1e-6)
            expected.px[i] /= a.px[i];
    const FImg red = fromChannel(*dst.channelReadOnly(Channel::Red));
    // Left of the band, where the blurred alpha is 0: the weighted value, 0.
    EXPECT_TRUE(closeImage(expected, red, 1e-4, RectT<int>(0, 0, 80, 120)));
    EXPECT_EQ(red.at(40, 40), 0.0f);
    // Next to the transparent area the bright red does not come through.
    for (int x = 100; x < 110; ++x)
        EXPECT_NEAR(red.at(x, 60), 0.25f, 1e-5) << "at x " << x;
    // Elsewhere the alpha-weighted mean; where the blurred alpha is small the
    // quotient magnifies the running sums' rounding, so this compares where it is
    // at least 0.05.
    RectT<int> rest(80, 0, w, h);
    for (int y = rest.top; y < rest.bottom; ++y)
        for (int x = rest.left; x < rest.right; ++x)
            if (a.at(x, y) >= 0.05) {
                ASSERT_NEAR(red.at(x, y), expected.at(x, y), 1e-4) << "first wrong sample at (" << x << ", " << y << ")";
            }

    // The destination's alpha is the blurred source alpha, computed as blurChannel does.
    const DataChannel srcAlpha = toChannel(scene.alpha);
    DataChannel blurred(srcAlpha.size(), ctFloat);
    blurChannel(srcAlpha, blurred, sigma, srcAlpha.rect(), srcAlpha.rect(), nullptr, false);
    EXPECT_TRUE(sameImage(fromChannel(blurred), fromChannel(*dst.channelReadOnly(Channel::Alpha))));
}

TEST(GaussBlurPlane, AlphaWeightingVectorMatchesScalar)
{
    if (!vectorKernelRuns())
        GTEST_SKIP() << "the processor lacks SSSE3";
    const PixelPlane src = planeOf(alphaScene(200, 130));
    const float sigma[2] = {2.0f, 6.0f};
    PixelPlane scalar(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    PixelPlane vector(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    const ChannelSet set{Channel::Red, Channel::Alpha};
    blurPlane(src, scalar, sigma, RectT<int>(src.size), set, RectT<int>(src.size), nullptr, true, true,
              KernelTier::Scalar);
    blurPlane(src, vector, sigma, RectT<int>(src.size), set, RectT<int>(src.size), nullptr, true, true,
              KernelTier::Vector);
    for (Channel c : set) {
        SCOPED_TRACE(int(c));
        EXPECT_TRUE(sameImage(fromChannel(*scalar.channelReadOnly(c)), fromChannel(*vector.channelReadOnly(c))));
    }
}

// A constant alpha weights nothing: colours are blurred as they are, and alpha is
// copied when the set names it.
TEST(GaussBlurPlane, ConstantAlphaIsCopiedNotBlurred)
{
    const int w = 150, h = 110;
    const FImg red = patternImage(w, h, 12);
    for (float alphaValue : {0.0f, 0.5f}) {
        SCOPED_TRACE("alpha " + std::to_string(alphaValue));
        PixelPlane src(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, SizeT<int>(w, h));
        putChannel(src, Channel::Red, red);
        putChannel(src, Channel::Alpha, FImg(w, h, alphaValue));
        PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
        putChannel(dst, Channel::Alpha, FImg(w, h, 9.0f));
        const float sigma[2] = {2.0f, 2.0f};
        blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Alpha},
                  RectT<int>(src.size), nullptr, false, true);
        DataChannel plain(src.size, ctFloat);
        blurChannel(*src.channelReadOnly(Channel::Red), plain, sigma, plain.rect(), plain.rect(), nullptr, false);
        EXPECT_TRUE(sameImage(fromChannel(plain), fromChannel(*dst.channelReadOnly(Channel::Red))));
        EXPECT_TRUE(sameImage(FImg(w, h, alphaValue), fromChannel(*dst.channelReadOnly(Channel::Alpha))));
    }
}

TEST(GaussBlurPlane, ConstantPlaneStaysConstantInSharedTiles)
{
    const int w = 260, h = 130;
    PixelPlane src(ChannelSet{Channel::Red, Channel::Green}, ctFloat, SizeT<int>(w, h));
    putChannel(src, Channel::Red, FImg(w, h, 0.125f));
    putChannel(src, Channel::Green, FImg(w, h, 0.875f));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Green}, ctFloat, src.size);
    const float sigma[2] = {9.0f, 4.0f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Green}, RectT<int>(src.size),
              nullptr, true, true);
    for (Channel c : {Channel::Red, Channel::Green}) {
        const float value = c == Channel::Red ? 0.125f : 0.875f;
        SmartPtr<TileDescriptor> shared;
        MonotoneCache::getMonotone(shared, 4, &value);
        const DataChannel* d = dst.channelReadOnly(c);
        EXPECT_TRUE(sameImage(FImg(w, h, value), fromChannel(*d)));
        for (int i = 0; i < d->tileCount(); ++i)
            EXPECT_EQ(d->tileAt(i).get(), shared.get()) << "channel " << int(c) << " tile " << i;
    }
}

TEST(GaussBlurPlane, ChannelsMissingInEitherPlaneAreSkipped)
{
    const int w = 100, h = 70;
    PixelPlane src(ChannelSet{Channel::Red, Channel::Green}, ctFloat, SizeT<int>(w, h));
    putChannel(src, Channel::Red, patternImage(w, h, 1));
    putChannel(src, Channel::Green, patternImage(w, h, 2));
    PixelPlane dst(ChannelSet{Channel::Green, Channel::Blue}, ctFloat, SizeT<int>(w, h));
    putChannel(dst, Channel::Blue, FImg(w, h, 3.0f));
    const float sigma[2] = {1.5f, 1.5f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Green, Channel::Blue},
              RectT<int>(src.size), nullptr, false, false);
    EXPECT_FALSE(dst.hasChannel(Channel::Red));
    EXPECT_TRUE(closeImage(referenceBlur(DImg(patternImage(w, h, 2)), 1.5, 1.5),
                           fromChannel(*dst.channelReadOnly(Channel::Green)), kRunningSumTolerance));
    EXPECT_TRUE(sameImage(FImg(w, h, 3.0f), fromChannel(*dst.channelReadOnly(Channel::Blue))));
}

TEST(GaussBlurPlane, ZeroSigmasCopyTheRectangle)
{
    const int w = 120, h = 90;
    PixelPlane src(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(w, h));
    putChannel(src, Channel::Red, patternImage(w, h, 4));
    PixelPlane dst(ChannelSet{Channel::Red}, ctFloat, SizeT<int>(w, h));
    putChannel(dst, Channel::Red, FImg(w, h, 6.0f));
    const float sigma[2] = {0.0f, -1.0f};
    const RectT<int> rect(5, 6, 70, 80);
    blurPlane(src, dst, sigma, rect, ChannelSet{Channel::Red}, RectT<int>(src.size), nullptr, false, false);
    FImg expected(w, h, 6.0f);
    const FImg in = patternImage(w, h, 4);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            expected.at(x, y) = in.at(x, y);
    EXPECT_TRUE(sameImage(expected, fromChannel(*dst.channelReadOnly(Channel::Red))));
}

// ---- Progress and cancellation ----------------------------------------------------

// Records the overall value after every step and cancels after a given number of steps.
class WatchingProgress : public ProgressData {
public:
    void step() override
    {
        ProgressData::step();
        values.push_back(value);
        if (cancelAfter > 0 && int(values.size()) >= cancelAfter)
            cancel.store(true);
    }
    std::vector<double> values;
    int cancelAfter = 0;
};

TEST(GaussBlurProgress, RunsFromZeroToOneInOneStage)
{
    const PixelPlane src = planeOf(alphaScene(130, 70));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    WatchingProgress progress;
    const float sigma[2] = {2.0f, 2.0f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Alpha}, RectT<int>(src.size),
              &progress, false, true);
    EXPECT_TRUE(progress.stages.empty());
    // Two blurs (alpha, red), two axes each, 3 x 2 tiles per axis, three passes.
    ASSERT_EQ(progress.values.size(), size_t(2 * 2 * 6 * 3));
    for (size_t i = 1; i < progress.values.size(); ++i)
        ASSERT_GE(progress.values[i], progress.values[i - 1]) << "progress went back at step " << i;
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
    EXPECT_GT(progress.values.front(), 0.0);
}

TEST(GaussBlurProgress, CancelledBeforeStartWritesNothing)
{
    const PixelPlane src = planeOf(alphaScene(130, 70));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    putChannel(dst, Channel::Red, FImg(130, 70, 4.0f));
    putChannel(dst, Channel::Alpha, FImg(130, 70, 4.0f));
    ProgressData progress;
    progress.cancel.store(true);
    const float sigma[2] = {2.0f, 2.0f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Alpha}, RectT<int>(src.size),
              &progress, false, true);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_TRUE(sameImage(FImg(130, 70, 4.0f), fromChannel(*dst.channelReadOnly(Channel::Red))));
    EXPECT_TRUE(sameImage(FImg(130, 70, 4.0f), fromChannel(*dst.channelReadOnly(Channel::Alpha))));
}

// Cancelled during the x passes of the colour channel: the strips already stored
// stay, the others keep their samples, and the blurred alpha is not stored.
TEST(GaussBlurProgress, CancelledMidwayLeavesPartOfTheResult)
{
    const int w = 200, h = 130;
    const PixelPlane src = planeOf(alphaScene(w, h));
    PixelPlane dst(ChannelSet{Channel::Red, Channel::Alpha}, ctFloat, src.size);
    putChannel(dst, Channel::Red, FImg(w, h, 4.0f));
    putChannel(dst, Channel::Alpha, FImg(w, h, 4.0f));
    WatchingProgress progress;
    // Per blur and axis 4 x 3 tiles x 3 passes = 36 steps: the alpha blur takes 72,
    // the colour's y passes 36, and one strip of its x passes (4 tiles x 3 passes)
    // 12 more, so the cancel lands inside the second strip of the x passes.
    progress.cancelAfter = 72 + 36 + 12 + 2;
    const float sigma[2] = {2.0f, 2.0f};
    blurPlane(src, dst, sigma, RectT<int>(src.size), ChannelSet{Channel::Red, Channel::Alpha}, RectT<int>(src.size),
              &progress, false, true);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(progress.values.size(), size_t(progress.cancelAfter));
    const FImg red = fromChannel(*dst.channelReadOnly(Channel::Red));
    int written = 0, kept = 0;
    for (float v : red.px)
        (v == 4.0f ? kept : written) += 1;
    EXPECT_EQ(written, w * 64) << "exactly the first strip (rows 0..63) is stored";
    EXPECT_EQ(kept, w * (h - 64));
    EXPECT_TRUE(sameImage(FImg(w, h, 4.0f), fromChannel(*dst.channelReadOnly(Channel::Alpha))));
}

TEST(GaussBlurProgress, ChannelBlurStepsEveryTileOfEveryPass)
{
    const DataChannel in = toChannel(patternImage(300, 70, 3));
    DataChannel out(in.size(), ctFloat);
    WatchingProgress progress;
    const float sigma[2] = {1.0f, 1.0f};
    blurChannel(in, out, sigma, in.rect(), in.rect(), &progress, false);
    EXPECT_EQ(progress.values.size(), size_t(2 * 5 * 2 * 3));
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
}

// ---- The sampled kernel -----------------------------------------------------------

struct KernelTableCase {
    const char* name;
    float sigma;
    int maxLength;
    int length;
};

void PrintTo(const KernelTableCase& c, std::ostream* os)
{
    *os << c.name << " (sigma " << c.sigma << ", at most " << c.maxLength << ", length " << c.length << ')';
}

class GaussBlurKernel1D : public ::testing::TestWithParam<KernelTableCase> {};

TEST_P(GaussBlurKernel1D, LengthSymmetryAndWeights)
{
    const KernelTableCase& c = GetParam();
    std::vector<float> k(3, 5.0f);
    ns_FastBlur::BuildGaussKernel1D(k, c.sigma, c.maxLength);
    ASSERT_EQ(int(k.size()), c.length);
    const int centre = c.length / 2;
    double sum = 0.0;
    std::vector<double> expected(k.size());
    for (int i = 0; i < c.length; ++i) {
        const double d = i - centre;
        expected[size_t(i)] = c.sigma == 0.0f ? (i == centre ? 1.0 : 0.0)
                                              : std::exp(-d * d / (2.0 * double(c.sigma) * double(c.sigma)));
        sum += expected[size_t(i)];
    }
    for (int i = 0; i < c.length; ++i) {
        EXPECT_EQ(k[size_t(i)], k[size_t(c.length - 1 - i)]) << "not symmetric at " << i;
        EXPECT_NEAR(k[size_t(i)], expected[size_t(i)] / sum, 1e-6) << "tap " << i;
    }
    double total = 0.0;
    for (float v : k)
        total += v;
    EXPECT_NEAR(total, 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    GaussBlur, GaussBlurKernel1D,
    ::testing::Values(KernelTableCase{"sigma1_max255", 1.0f, 255, 7}, KernelTableCase{"sigma1_max4", 1.0f, 4, 5},
                      KernelTableCase{"sigma0", 0.0f, 255, 3}, KernelTableCase{"sigma_0_4_minimum", 0.4f, 255, 3},
                      KernelTableCase{"sigma_0_5_even_grows", 0.5f, 255, 5},
                      KernelTableCase{"sigma2", 2.0f, 255, 13}, KernelTableCase{"capped_at_255", 100.0f, 255, 255},
                      KernelTableCase{"negative_sigma", -1.0f, 255, 3}, KernelTableCase{"max_zero", 1.0f, 0, 1},
                      KernelTableCase{"max_negative", 1.0f, -7, 1}),
    [](const ::testing::TestParamInfo<KernelTableCase>& i) { return std::string(i.param.name); });

TEST(GaussBlurKernel1D, SigmaZeroGivesTheUnitKernel)
{
    std::vector<float> k;
    ns_FastBlur::BuildGaussKernel1D(k, 0.0f, 255);
    EXPECT_EQ(k, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

} // namespace

} // namespace GaussBlurTestFile
