// The Normal blend through the four-operand tile driver, in place over the
// bottom colour as the layer combiner runs it, for every type combination: a
// uniform top-alpha tile gives what a varying tile holding the same value gives
// (case 1 against cases 0 and 2, case 4 against case 5, a filled sample against
// an evaluated part), and the samples do not depend on how the area is cut into
// parts (widths that take the vector kernels or the scalar loops, arguments
// off the tile grid).

#include "datastorage/blend/DataProcessingBlendFactory.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"

#include <gtest/gtest.h>

#include "tests/datastorage/blend/BlendTestSupport.h"

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace BlendDriverTestFile {

namespace {

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_blend;
using namespace OmbriTest::Coded;
using namespace OmbriTest::NormalBlend;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kTilesX = 4, kTilesY = 3;
constexpr int kWidth = 64 * kTilesX, kHeight = 64 * kTilesY;
constexpr int kTiles = kTilesX * kTilesY;

Bits full(int code)
{
    return code == -1 ? 255u : code == -2 ? 65535u : bitsOf(1.0f);
}

Bits randomSample(int code, std::mt19937& rng)
{
    if (code == -3) {
        static const float specials[] = {0.0f, -0.0f, 1.0f, 0.5f, 1.5f, -0.25f, kNaN};
        return bitsOf(rng() % 6 == 0 ? specials[rng() % 7] : std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }
    return code == -2 ? Bits(u16(rng())) : Bits(u8(rng()));
}

// A channel whose tiles are random, except those that `values` gives a value
// (kVarying elsewhere): uniform tiles of that value, or, when `spoil` is set,
// tiles of that value with one other sample (the last one), so that the driver
// sees them as varying.
constexpr Bits kVarying = 0xdeadbeefu;

DataChannel makeChannel(int code, const std::vector<Bits>& values, bool spoil, unsigned seed)
{
    DataChannel c(SizeT<int>(kWidth, kHeight), code);
    std::mt19937 rng(seed);
    for (int t = 0; t < kTiles; ++t) {
        const Bits v = values[std::size_t(t)];
        if (v != kVarying && !spoil) {
            fillTile(c, code, t, v);
            continue;
        }
        std::vector<Bits> samples(64 * 64);
        for (Bits& s : samples)
            s = v == kVarying ? randomSample(code, rng) : v;
        if (v != kVarying)
            samples.back() = code == -3 ? bitsOf(0.125f) : 3u;
        writeTile(c, code, t, samples);
    }
    return c;
}

// The top alpha values of the tiles: 0, full, in between (and for float beyond
// 0..1 and NaN); the bottom alpha: opaque, transparent, in between or varying.
std::vector<Bits> topAlphaValues(int code)
{
    if (code == -3)
        return {bitsOf(0.5f), bitsOf(0.0f), bitsOf(1.0f), bitsOf(0.3f), bitsOf(1.5f), bitsOf(kNaN),
                bitsOf(0.75f), bitsOf(-0.0f), bitsOf(0.2f), bitsOf(1.0f), bitsOf(0.6f), bitsOf(0.01f)};
    if (code == -2)
        return {32768, 0, 65535, 20000, 129, 65534, 50000, 1, 40000, 65535, 30000, 7};
    return {128, 0, 255, 77, 1, 254, 200, 3, 100, 255, 60, 17};
}

std::vector<Bits> bottomAlphaValues(int code)
{
    const Bits f = full(code), z = code == -3 ? bitsOf(0.0f) : 0u;
    const Bits m = code == -3 ? bitsOf(0.4f) : code == -2 ? 26000u : 100u;
    return {f, f, f, f, z, kVarying, m, m, m, kVarying, z, f};
}

// Whether the tile gets one of the copy answers (a transparent bottom or top, an
// opaque top at full opacity): the driver's conversion copy, which evaluation
// may miss in the last place of a float, or by one where a 16-bit top colour
// becomes an 8-bit result.
bool copyAnswer(const Codes4& c, Bits a1, Bits a2, bool fullOpacity)
{
    const bool zero1 = a1 != kVarying && normalised(c.x1, a1) == 0.0f;
    const bool zero2 = normalised(c.a2, a2) == 0.0f;
    const bool full2 = a2 == full(c.a2);
    return zero1 || zero2 || (fullOpacity && full2);
}

using NormalBlendDriver = Codes4Test;
// The layer combiner blends into the bottom colour: the result has its type.
std::vector<Codes4> layerInstances()
{
    std::vector<Codes4> v;
    for (const Codes4& c : everyInstance())
        if (c.r == c.x1)
            v.push_back(c);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Combos, NormalBlendDriver, ::testing::ValuesIn(layerInstances()), instanceName);

// Runs the blend in place over a copy of x1 on the region `rects`, with the top
// operands at `offset`, and returns the result channel's samples.
std::vector<Bits> blendInPlace(const BaseDataProcessing& op, const Codes4& c, const DataChannel& x1,
                               const DataChannel& a1, const DataChannel& x2, const DataChannel& a2,
                               const std::vector<RectT<int>>& rects, const PointT<int>& offset)
{
    DataChannel bottom(x1);
    for (const RectT<int>& r : rects) {
        Ombri::Detail::tRegion<int> region;
        region = r;
        DataProcessingResult res(bottom, region);
        DataProcessing(op, res, DataProcessingArgument(bottom), DataProcessingArgument(a1),
                       DataProcessingArgument(x2, offset), DataProcessingArgument(a2, offset));
    }
    return readAll(bottom, c.r);
}

TEST_P(NormalBlendDriver, UniformTopAlphaEqualsVaryingTopAlpha)
{
    const Codes4 c = GetParam();
    const std::vector<Bits> none(kTiles, kVarying);
    const DataChannel x1 = makeChannel(c.x1, none, false, 11u);
    const DataChannel x2 = makeChannel(c.x2, none, false, 12u);
    const std::vector<Bits> a1Values = bottomAlphaValues(c.x1);
    const DataChannel a1 = makeChannel(c.x1, a1Values, false, 13u);
    const std::vector<Bits> a2Values = topAlphaValues(c.a2);
    const DataChannel a2Uniform = makeChannel(c.a2, a2Values, false, 14u);
    const DataChannel a2Varying = makeChannel(c.a2, a2Values, true, 14u);
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_blend(c.r, c.x1, c.x1, c.x2, c.a2);
    ASSERT_TRUE(op.get() != nullptr);
    const std::vector<RectT<int>> whole = {RectT<int>(0, 0, kWidth, kHeight)};
    for (float opacity : {0.5f, 1.0f, 0.3f}) {
        op->setParameter(opacity);
        const std::vector<Bits> u = blendInPlace(*op, c, x1, a1, x2, a2Uniform, whole, PointT<int>());
        const std::vector<Bits> v = blendInPlace(*op, c, x1, a1, x2, a2Varying, whole, PointT<int>());
        for (int t = 0; t < kTiles; ++t) {
            if (copyAnswer(c, a1Values[std::size_t(t)], a2Values[std::size_t(t)], opacity == 1.0f))
                continue;
            const int tx = t % kTilesX, ty = t / kTilesX;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    if (x == 63 && y == 63)
                        continue;  // the sample that spoils the varying tile
                    const std::size_t i = std::size_t(ty * 64 + y) * kWidth + std::size_t(tx * 64 + x);
                    ASSERT_TRUE(sameSample(c.r, u[i], v[i]))
                        << "opacity " << opacity << ", tile " << t << " (a1 " << show(c.x1, a1Values[std::size_t(t)])
                        << ", a2 " << show(c.a2, a2Values[std::size_t(t)]) << "), at (" << x << ", " << y
                        << "): uniform " << show(c.r, u[i]) << ", varying " << show(c.r, v[i]);
                }
            }
        }
    }
}

TEST_P(NormalBlendDriver, ResultsDoNotDependOnTheParts)
{
    const Codes4 c = GetParam();
    const std::vector<Bits> none(kTiles, kVarying);
    const DataChannel x1 = makeChannel(c.x1, none, false, 21u);
    const DataChannel x2 = makeChannel(c.x2, none, false, 22u);
    const DataChannel a1 = makeChannel(c.x1, bottomAlphaValues(c.x1), false, 23u);
    const DataChannel a2 = makeChannel(c.a2, topAlphaValues(c.a2), false, 24u);
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_blend(c.r, c.x1, c.x1, c.x2, c.a2);
    // Strips whose widths take the kernels (16, 32, 64) or the scalar loops.
    std::vector<RectT<int>> strips;
    const int widths[] = {16, 5, 32, 17, 1, 64, 48, 3, 70};
    int left = 0;
    for (int i = 0; left < kWidth; ++i) {
        const int w = std::min(widths[i % 9], kWidth - left);
        strips.push_back(RectT<int>(left, 0, left + w, kHeight));
        left += w;
    }
    const std::vector<RectT<int>> whole = {RectT<int>(0, 0, kWidth, kHeight)};
    for (float opacity : {0.5f, 1.0f}) {
        op->setParameter(opacity);
        for (const PointT<int>& off : {PointT<int>(0, 0), PointT<int>(5, 3)}) {
            const std::vector<Bits> one = blendInPlace(*op, c, x1, a1, x2, a2, whole, off);
            const std::vector<Bits> cut = blendInPlace(*op, c, x1, a1, x2, a2, strips, off);
            for (std::size_t i = 0; i < one.size(); ++i)
                ASSERT_TRUE(sameSample(c.r, one[i], cut[i]))
                    << "opacity " << opacity << ", top at (" << off.x << ", " << off.y << "): first difference at ("
                    << i % kWidth << ", " << i / kWidth << "): whole " << show(c.r, one[i]) << ", in strips "
                    << show(c.r, cut[i]);
        }
    }
}

} // namespace

} // namespace BlendDriverTestFile
