// Alpha union through the two-operand tile driver, every type combination:
// every result sample equals the per-sample union written here, whatever the
// driver does with a part (copy an argument, fill one sample, evaluate); every
// copy a uniform-tile decision answers equals evaluation for every value the
// other argument can hold; and the result channel may be argument 1 itself.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/AlphaUnionTestSupport.h"

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace AlphaUnionDriverTestFile {

namespace {

using Ombri::PointT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_alpha_blend;
using namespace OmbriTest::Coded;
using namespace OmbriTest::AlphaUnion;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSide = 256;  // 4 x 4 tiles

// ---- Channels -----------------------------------------------------------------------

std::vector<Bits> floatBits(std::initializer_list<float> values)
{
    std::vector<Bits> v;
    for (float f : values)
        v.push_back(bitsOf(f));
    return v;
}

// Values of the uniform tiles, by tile index: zeros (also -0.0), the full value,
// mid-scale, and for float values above 1, below 0, NaN and infinity.
std::vector<Bits> uniformValues(int code, int set)
{
    if (code == -3) {
        if (set == 0)
            return floatBits({0.0f, 1.0f, -0.0f, 0.5f, 0.0f, 1.0f, 0.3f, kNaN, 1.5f, -0.25f, kInf, 0.75f, 0, 0, 0, 0});
        return floatBits({0.784f, 0.0f, 1.0f, 1.0f, 0.2f, 0.0f, 1.0f, 0.5f, -0.0f, 1.0f, kNaN, 300.0f, 0, 0, 0, 0});
    } else if (code == -1) {
        if (set == 0)
            return {0, 255, 0, 128, 0, 255, 43, 1, 100, 254, 77, 200, 0, 0, 0, 0};
        return {200, 0, 255, 255, 2, 0, 255, 128, 0, 255, 1, 100, 0, 0, 0, 0};
    } else {
        if (set == 0)
            return {0, 65535, 0, 32768, 0, 65535, 11051, 129, 25700, 65534, 19789, 51400, 0, 0, 0, 0};
        return {40000, 0, 65535, 65535, 514, 0, 65535, 32896, 0, 65535, 257, 25700, 0, 0, 0, 0};
    }
}

// The samples of a varying tile: every integer value (the 16-bit ones spread
// over the 16 tiles), or for float random values in [-0.25, 1.25] with the
// special values mixed in.
std::vector<Bits> varyingTile(int code, int tile, std::mt19937& rng)
{
    std::vector<Bits> s(64 * 64);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (code == -3) {
            static const float specials[] = {0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, 1.5f, -0.5f, 1e-40f, 0.5f};
            s[i] = bitsOf((i % 7 == 0) ? specials[(i / 7) % 10]
                                       : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng));
        } else if (code == -2) {
            s[i] = u16(std::size_t(tile) * 4096u + i);
        } else {
            s[i] = u8(std::size_t(tile) * 4096u + i);
        }
    }
    return s;
}

DataChannel makeChannel(int code, unsigned uniformMask, int set, unsigned seed)
{
    DataChannel c(SizeT<int>(kSide, kSide), code);
    const std::vector<Bits> values = uniformValues(code, set);
    std::mt19937 rng(seed);
    for (int t = 0; t < 16; ++t) {
        if (uniformMask & (1u << t))
            fillTile(c, code, t, values[std::size_t(t)]);
        else
            writeTile(c, code, t, varyingTile(code, t, rng));
    }
    return c;
}

// ---- Through the driver -------------------------------------------------------------

using AlphaUnionDriver = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, AlphaUnionDriver, ::testing::ValuesIn(everyCombination()),
                         paramName);

// Whatever the driver does with a part (copy an argument, fill one sample,
// evaluate), every result sample equals the union of its two argument samples:
// uniform tiles of zero, full, -0.0, NaN and out-of-range values meet uniform
// and varying tiles (every integer value) at aligned and unaligned offsets, at
// the opacities that change the decisions.
TEST_P(AlphaUnionDriver, EveryPartEqualsTheUnion)
{
    const Codes c = GetParam();
    // Tiles 0-3 both uniform, 4-7 only argument 1, 8-11 only argument 2.
    const DataChannel a = makeChannel(c.a, 0x00ffu, 0, 3u);
    const DataChannel b = makeChannel(c.b, 0x0f0fu, 1, 5u);
    const std::vector<Bits> av = readAll(a, c.a);
    const std::vector<Bits> bv = readAll(b, c.b);
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {-64, 64}, {5, 3}, {16, -128}};
    const float parameters[] = {0.0f, 0.3f, 0.5f, 1.0f, 0.999f};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    const BlendState st = stateOf(*op, c);
    ASSERT_TRUE(st.found());
    for (float parameter : parameters) {
        op->setParameter(parameter);
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE("opacity " + show(-3, bitsOf(parameter)) + ", argument 2 at (" + std::to_string(off.x) +
                         ", " + std::to_string(off.y) + ")");
            DataChannel result = makeChannel(c.r, 0x0001u, 0, 9u);
            const std::vector<Bits> before = readAll(result, c.r);
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, off));
            const std::vector<Bits> got = readAll(result, c.r);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                    const int bx = x - off.x, by = y - off.y;
                    Bits want = before[i];
                    std::string bText = "outside";
                    if (bx >= 0 && bx < kSide && by >= 0 && by < kSide) {
                        const Bits bs = bv[std::size_t(by) * kSide + std::size_t(bx)];
                        want = unionOf(c.r, c.a, av[i], c.b, bs, parameter);
                        bText = show(c.b, bs);
                    }
                    ASSERT_TRUE(got[i] == want)
                        << "first difference at (" << x << ", " << y << "): a " << show(c.a, av[i]) << ", b "
                        << bText << ": got " << show(c.r, got[i]) << ", want " << show(c.r, want);
                }
            }
        }
    }
    EXPECT_EQ(*st.evalCase, 0);
}

// Every copy a decision answers for a part whose other argument varies equals
// evaluation for every value that argument can hold (all integer values; for
// float the special values too).
std::vector<Bits> everyValue(int code)
{
    std::vector<Bits> v;
    if (code == -3) {
        v = floatBits({0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, 1.5f, -0.5f, 1e-40f, 0.5f, 300.0f, -1e30f});
        for (int i = 0; i <= 1000; ++i)
            v.push_back(bitsOf(float(i) / 1000.0f));
    } else {
        const unsigned top = code == -1 ? 255u : 65535u;
        for (unsigned i = 0; i <= top; ++i)
            v.push_back(i);
    }
    return v;
}

Bits fullOf(int code)
{
    return code == -1 ? Bits(255) : code == -2 ? Bits(65535) : bitsOf(1.0f);
}

TEST_P(AlphaUnionDriver, CopyDecisionsHoldForEveryValue)
{
    const Codes c = GetParam();
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    const BlendState st = stateOf(*op, c);
    ASSERT_TRUE(st.found());
    // The uniform samples, each in a buffer of its argument's type.
    unsigned char aZero[4], aFull[4], bZero[4], bFull[4];
    put(c.a, aZero, 0, 0);
    put(c.a, aFull, 0, fullOf(c.a));
    put(c.b, bZero, 0, 0);
    put(c.b, bFull, 0, fullOf(c.b));
    const std::vector<Bits> as = everyValue(c.a);
    const std::vector<Bits> bs = everyValue(c.b);
    for (float parameter : {0.0f, 0.3f, 0.5f, 0.999f, 1.0f}) {
        op->setParameter(parameter);
        SCOPED_TRACE("opacity " + show(-3, bitsOf(parameter)));
        for (const unsigned char* ub : {bZero, bFull}) {
            const int code = op->monotoneAction2(nullptr, ub);
            *st.evalCase = 0;
            if (code != 1 && code != 2)
                continue;
            const Bits b = load(c.b, ub, 0);
            for (Bits a : as) {
                const Bits want = code == 1 ? convert(c.r, c.a, a) : convert(c.r, c.b, b);
                const Bits got = unionOf(c.r, c.a, a, c.b, b, parameter);
                ASSERT_TRUE(got == want) << "code " << code << ", a " << show(c.a, a) << ", b " << show(c.b, b)
                                         << ": union " << show(c.r, got) << ", copy " << show(c.r, want);
            }
        }
        for (const unsigned char* ua : {aZero, aFull}) {
            const int code = op->monotoneAction2(ua, nullptr);
            *st.evalCase = 0;
            if (code != 1 && code != 2)
                continue;
            const Bits a = load(c.a, ua, 0);
            for (Bits b : bs) {
                const Bits want = code == 1 ? convert(c.r, c.a, a) : convert(c.r, c.b, b);
                const Bits got = unionOf(c.r, c.a, a, c.b, b, parameter);
                ASSERT_TRUE(got == want) << "code " << code << ", a " << show(c.a, a) << ", b " << show(c.b, b)
                                         << ": union " << show(c.r, got) << ", copy " << show(c.r, want);
            }
        }
    }
}

using AlphaUnionInPlace = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, AlphaUnionInPlace,
                         ::testing::Values(Codes{-1, -1, -1}, Codes{-1, -1, -3}, Codes{-2, -2, -1},
                                           Codes{-3, -3, -3}, Codes{-3, -3, -2}),
                         paramName);

// The result channel is argument 1 itself, the way the layer combiner uses it.
TEST_P(AlphaUnionInPlace, ResultChannelAsArgumentOne)
{
    const Codes c = GetParam();
    const DataChannel b = makeChannel(c.b, 0x0f0fu, 1, 5u);
    const std::vector<Bits> bv = readAll(b, c.b);
    for (float parameter : {0.5f, 1.0f}) {
        SCOPED_TRACE("opacity " + show(-3, bitsOf(parameter)));
        DataChannel result = makeChannel(c.r, 0x00ffu, 0, 3u);
        const std::vector<Bits> av = readAll(result, c.r);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.r, c.b);
        ASSERT_TRUE(op.get() != nullptr);
        op->setParameter(parameter);
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        DataProcessing(*op, res, DataProcessingArgument(result), DataProcessingArgument(b));
        const std::vector<Bits> got = readAll(result, c.r);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Bits want = unionOf(c.r, c.r, av[i], c.b, bv[i], parameter);
            ASSERT_TRUE(got[i] == want) << "first difference at (" << i % kSide << ", " << i / kSide << "): a "
                                        << show(c.r, av[i]) << ", b " << show(c.b, bv[i]) << ": got "
                                        << show(c.r, got[i]) << ", want " << show(c.r, want);
        }
    }
}

} // namespace

} // namespace AlphaUnionDriverTestFile
