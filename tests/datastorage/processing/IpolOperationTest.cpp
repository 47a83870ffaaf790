// The three-operand interpolation through its factory and tile driver: for every
// one of the 81 type combinations, results that depend neither on the width of
// the parts (which picks the vector or the scalar tier of the kernels, and the
// uniform-factor case on a uniform mask tile) nor on a cap of the tier.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/IpolTestSupport.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace IpolOperationTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_ipol3;
using namespace OmbriTest::Ipol;

constexpr int kWide = 192;  // 3 x 2 tiles
constexpr int kHigh = 128;

DataChannel channelFor(int code, unsigned seed, bool uniformLast)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> all(std::size_t(kWide) * kHigh * sampleSize(code));
    fillRandom(code, all.data(), std::size_t(kWide) * kHigh, rng);
    DataChannel c = channelOf(kWide, kHigh, code, all.data());
    if (uniformLast) {
        const std::vector<float>& edges = edgeValues(code);
        const Sample value(code, edges[std::size_t(seed) % edges.size()]);
        c.tileFill(5, value.data());  // the last tile: a uniform mask there
    }
    return c;
}

// The result over the channel, computed strip by strip: one driver call per
// vertical strip `width` wide (the last one narrower), so that every part is at
// most that wide. (One region of all the strips would not do: adjacent
// rectangles of a region merge into one.)
Plane runInStrips(BaseDataProcessing& op, const DataChannel& a, const DataChannel& b, const DataChannel& t,
                  int width)
{
    DataChannel result(SizeT<int>(kWide, kHigh), op.argumentType(0));
    for (int x = 0; x < kWide; x += width) {
        Ombri::Detail::tRegion<int> region;
        region.add(RectT<int>(x, 0, std::min(x + width, kWide), kHigh));
        DataProcessingResult res(result, region);
        DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(b), DataProcessingArgument(t));
    }
    return readPlane(result);
}

class IpolOperation : public ::testing::TestWithParam<Codes4> {};

// Whole tiles go to the vector tier, parts 1, 15 or 17 wide to the scalar tier,
// 16, 32, 48 wide parts to the vector tier in their own shapes; the uniform
// mask tile takes the uniform-factor case. Every result is the same, and the
// same again with the operation held to its scalar loops.
TEST_P(IpolOperation, ResultDoesNotDependOnThePartWidth)
{
    const auto [r, ca, cb, ct] = GetParam();
    // Seeds 903, 906, ... in the order u8, u16, f32 of R, then A, B, T.
    const auto index = [](int code) { return unsigned(-1 - code); };
    const unsigned seed = 900 + 3 * (index(r) * 27 + index(ca) * 9 + index(cb) * 3 + index(ct) + 1);
    const DataChannel a = channelFor(ca, seed, false);
    const DataChannel b = channelFor(cb, seed + 1, false);
    const DataChannel t = channelFor(ct, seed + 2, true);
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(r, ca, cb, ct);
    ASSERT_TRUE(op.get() != nullptr);
    for (float parameter : {0.4f, 1.0f}) {
        SCOPED_TRACE("opacity " + std::to_string(parameter));
        op->setParameter(parameter);
        const Plane whole = runInStrips(*op, a, b, t, kWide);
        for (int width : {1, 15, 16, 17, 32, 48}) {
            const Plane strips = runInStrips(*op, a, b, t, width);
            ASSERT_EQ(firstDifference(strips, whole), "") << "parts " << width << " wide against whole tiles";
        }
        Simd::ScopedTierLimit scalar(Simd::isScalar);
        const Plane scalarWhole = runInStrips(*op, a, b, t, kWide);
        ASSERT_EQ(firstDifference(scalarWhole, whole), "") << "scalar tier against the tier granted";
    }
}

std::string comboName(const ::testing::TestParamInfo<Codes4>& info)
{
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(, IpolOperation, ::testing::ValuesIn(everyCombination()), comboName);

} // namespace

} // namespace IpolOperationTestFile
