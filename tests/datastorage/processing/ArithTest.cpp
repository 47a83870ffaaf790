// Multiply, add and subtract as operations, made by the library's factories for
// every type combination and driven through their virtual interface: the
// argument types, eval2 on the parts the driver passes (on the tier the
// operation picks and capped to the scalar tier), the uniform-tile decisions,
// and whole channels through the two-operand tile driver, each checked against
// the per-sample reference of ArithTestSupport.h.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"

#include "tests/datastorage/processing/ArithTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace ArithTestFile {

namespace {

using namespace OmbriTest::Arith;
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::PointT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;

// ---- Operation classes ----------------------------------------------------------------

using ArithOperation = ComboTest;

// Index 0 names the result type and 1 and 2 the operands, in the order makeOperation takes them.
// For the combination -2, -1, -3 the calls must return -2, -1 and -3. An index outside 0 to 2 must
// give 0, which is none of the three sample type codes.
TEST_P(ArithOperation, ArgumentTypesAreTheThreeCodes)
{
    const Combo c = GetParam();
    for (Family f : kFamilies) {
        SCOPED_TRACE(familyName(f));
        const SmartPtr<BaseDataProcessing> op = makeOperation(f, c.r, c.a, c.b);
        ASSERT_TRUE(op.get());
        EXPECT_EQ(op->argumentType(0), c.r);
        EXPECT_EQ(op->argumentType(1), c.a);
        EXPECT_EQ(op->argumentType(2), c.b);
        EXPECT_EQ(op->argumentType(3), 0);
        // Here -1 is an index before the first argument, not the 8-bit type code.
        EXPECT_EQ(op->argumentType(-1), 0);
    }
}

// eval2 over parts of the shapes the driver passes, whichever path the tier and
// width choose, and once more with the operation capped to the scalar tier,
// against the reference.
TEST_P(ArithOperation, Eval2MatchesReference)
{
    const Combo c = GetParam();
    std::vector<Sample> srcA, srcB;
    // The operands depend on the seed and the two types alone, so the three families and both
    // tiers work on identical inputs. The pairs of edge values come first, which puts them in the
    // rows of the small shapes too.
    makeOperands(kTileSamples, 23u, c.a, c.b, srcA, srcB);
    SampleBuffer a(c.a, kTileSamples);
    SampleBuffer b(c.b, kTileSamples);
    a.assign(srcA);
    b.assign(srcB);
    // A whole tile as one run, widths that are multiples of 16 (16, 48), one that leaves a single
    // sample after 16 (17), and a lone sample. The shapes with several rows also check the step
    // from row to row.
    const Shape shapes[] = {{"tile run", 4096, 1}, {"16x4", 16, 4}, {"17x3", 17, 3}, {"1x1", 1, 1}, {"48x2", 48, 2}};
    for (Family f : kFamilies) {
        const SmartPtr<BaseDataProcessing> op = makeOperation(f, c.r, c.a, c.b);
        ASSERT_TRUE(op.get());
        // One reference run over all sample pairs serves every shape, because each block starts at
        // sample 0 in the operands and in the result.
        const SampleBuffer ref = referenceRun(f, c.r, srcA, 0, srcB, 0, kTileSamples);
        for (const Shape& shape : shapes) {
            for (const bool scalarCap : {false, true}) {
                SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name + (scalarCap ? ", scalar tier" : ""));
                SampleBuffer r(c.r, kTileSamples);
                // Both buffers start from the same sentinel, and only the block is then
                // overwritten in the expected one. A write past the width, between rows or below
                // the last row therefore shows up as a difference.
                r.fill(sentinel(c.r));
                SampleBuffer want(c.r, kTileSamples);
                want.fill(sentinel(c.r));
                copyBlock(shape, want, 0, ref);
                {
                    // The inner scope limits the cap to this one eval2 call, so the comparison and
                    // the next round don't run under it.
                    Simd::ScopedTierLimit cap(scalarCap ? Simd::isScalar : Simd::isSSE2);
                    op->eval2(r.data(), a.data(), b.data(), SizeT<int>(shape.width, shape.height), 0);
                }
                const std::ptrdiff_t i = firstWrongElement(r, want, shape, 0);
                // The streamed operands are evaluated only when the assertion fails, so indexing
                // with i is never reached with the value -1 that means no difference. The operands
                // can be looked up by the same index as the result because the block starts at 0.
                ASSERT_LT(i, 0) << where(shape, i) << ": a " << show(srcA[std::size_t(i)]) << ", b "
                                << show(srcB[std::size_t(i)]) << ", got " << show(r.get(std::size_t(i)))
                                << ", expected " << show(want.get(std::size_t(i)));
            }
        }
    }
}

// The suite runs once for each of the 27 type triples, with the types in the test name.
INSTANTIATE_TEST_SUITE_P(Combos, ArithOperation, ::testing::ValuesIn(allCombos()), comboTestName);

// ---- Uniform-tile decisions -----------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One question to monotoneAction2 and its answer. The value av or bv counts only if the matching
// uniform flag is set; otherwise the operand is passed as null. The expected codes are 0 to
// evaluate, 1 to copy a, 2 to copy b and -1 to evaluate one sample and fill the part with it.
struct DecisionRow {
    const char* name;
    Family family;
    int r, a, b;
    bool aUniform;
    double av;
    bool bUniform;
    double bv;
    int expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const DecisionRow& row, std::ostream* os)
{
    *os << row.name;
}

// A copy is expected only where it cannot change a sample. A float zero times a NaN is NaN, so a
// float product must be evaluated unless the partner is an integer type. Adding 0 to -0.0 gives
// +0.0, so copying the -0.0 operand would keep the wrong sign in a float result, while 8 bits
// cannot hold that difference. Subtraction has no shortcut for a zero a, since 0 - b is not b. Two
// zero 16-bit factors answer 1, not -1, so the zero copy goes before the fill there.
const DecisionRow kDecisionRows[] = {
    {"mul zero a copies a", Family::Mul, -1, -1, -1, true, 0, false, 0, 1},
    {"mul zero b copies b", Family::Mul, -1, -1, -1, false, 0, true, 0, 2},
    {"mul zero a before zero b", Family::Mul, -2, -2, -2, true, 0, true, 0, 1},
    {"mul two uniform values fill one sample", Family::Mul, -1, -1, -1, true, 3, true, 200, -1},
    {"mul one non-zero uniform evaluates", Family::Mul, -1, -1, -1, true, 3, false, 0, 0},
    {"mul float zero into 8 bits copies", Family::Mul, -1, -3, -3, true, 0, false, 0, 1},
    {"mul float -0.0 into 8 bits copies", Family::Mul, -1, -3, -3, true, -0.0, false, 0, 1},
    {"mul float zero with float partner into float evaluates (0*NaN)", Family::Mul, -3, -3, -3, true, 0, false, 0,
     0},
    {"mul float zeros both uniform fill one sample", Family::Mul, -3, -3, -3, true, 0, true, 0, -1},
    {"mul float +0.0 with 8-bit partner into float copies", Family::Mul, -3, -3, -1, true, 0, false, 0, 1},
    {"mul float -0.0 with 8-bit partner into float evaluates", Family::Mul, -3, -3, -1, true, -0.0, false, 0, 0},
    {"mul 8-bit zero into float copies", Family::Mul, -3, -1, -3, true, 0, false, 0, 1},
    {"mul uniform NaN is not zero", Family::Mul, -1, -3, -1, true, kNaN, false, 0, 0},
    {"add zero a copies b", Family::Add, -1, -1, -1, true, 0, false, 0, 2},
    {"add zero b copies a", Family::Add, -1, -1, -1, false, 0, true, 0, 1},
    {"add zero 8-bit a, 16-bit b into 8 bits copies b", Family::Add, -1, -1, -2, true, 0, false, 0, 2},
    {"add zero 16-bit b, 8-bit a into 8 bits copies a", Family::Add, -1, -1, -2, false, 0, true, 0, 1},
    {"add zero 16-bit b, 8-bit a into 16 bits copies a", Family::Add, -2, -1, -2, false, 0, true, 0, 1},
    {"add zero 16-bit b, 8-bit a into float evaluates", Family::Add, -3, -1, -2, false, 0, true, 0, 0},
    {"add zero 8-bit a, float b into 16 bits evaluates", Family::Add, -2, -1, -3, true, 0, false, 0, 0},
    {"add zero 8-bit a, uniform float b fills one sample", Family::Add, -2, -1, -3, true, 0, true, 0.5, -1},
    {"add zero 8-bit a, float b into 8 bits copies b", Family::Add, -1, -1, -3, true, 0, false, 0, 2},
    {"add zero 16-bit a, float b into 8 bits evaluates", Family::Add, -1, -2, -3, true, 0, false, 0, 0},
    {"add zero float a, float b into float evaluates (-0.0 + 0)", Family::Add, -3, -3, -3, true, 0, false, 0, 0},
    {"add zero float a, float b into 8 bits copies b", Family::Add, -1, -3, -3, true, 0, false, 0, 2},
    {"add two uniform values fill one sample", Family::Add, -2, -2, -2, true, 5, true, 7, -1},
    {"sub zero a gives no shortcut", Family::Sub, -1, -1, -1, true, 0, false, 0, 0},
    {"sub zero b copies a", Family::Sub, -1, -1, -1, false, 0, true, 0, 1},
    {"sub zero float b, 16-bit a into 16 bits copies a", Family::Sub, -2, -2, -3, false, 0, true, 0, 1},
    {"sub zero float b, float a into float evaluates", Family::Sub, -3, -3, -3, false, 0, true, 0, 0},
    {"sub zero a and b both uniform fill one sample", Family::Sub, -1, -1, -1, true, 0, true, 9, -1},
};

class ArithUniformDecision : public ::testing::TestWithParam<DecisionRow> {};

// Builds the operation for the row's types and asks it directly, without the tile driver or any
// channel, so a failure here points at the decision itself.
TEST_P(ArithUniformDecision, Code)
{
    const DecisionRow& row = GetParam();
    // Both values are converted even if an operand is not uniform. Rows with integer types must
    // therefore keep them within the type's range, and NaN belongs to float operands only.
    const Sample va = fromDouble(row.a, row.av);
    const Sample vb = fromDouble(row.b, row.bv);
    // Four aligned bytes are enough for one sample of the widest type, the 32-bit float.
    alignas(4) unsigned char ua[4], ub[4];
    storeSample(ua, 0, va);
    storeSample(ub, 0, vb);
    const SmartPtr<BaseDataProcessing> op = makeOperation(row.family, row.r, row.a, row.b);
    ASSERT_TRUE(op.get());
    // A null pointer tells the operation that this operand varies over the part; a non-null one
    // points to its single value.
    EXPECT_EQ(op->monotoneAction2(row.aUniform ? ua : nullptr, row.bUniform ? ub : nullptr), row.expected);
}

// Row names become test names with each character other than a letter or digit turned into an
// underscore, so two rows must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(ArithRows, ArithUniformDecision, ::testing::ValuesIn(kDecisionRows),
                         [](const ::testing::TestParamInfo<DecisionRow>& info) { return testName(info.param.name); });

// ---- Through the tile driver ----------------------------------------------------------

// Uniform tile values: zeros of both signs, the full value, mid-scale, values a
// float operand takes beyond 0..1, NaN. Two sets, so that the operands meet in
// different pairs.
std::vector<Sample> uniformValues(int code, int set)
{
    // Six values, one for each tile of the 3x2 channel and indexed by tile number. In both sets
    // tile 1 is a zero: for floats it is -0.0 in set 0 and 0.0 in set 1, so at offset 0 zeros of
    // opposite sign meet there.
    std::vector<Sample> out;
    if (code == -3) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (float v : set == 0 ? std::vector<float>{0.0f, -0.0f, nan, 0.5f, 0.25f, 1.0f}
                                : std::vector<float>{0.75f, 0.0f, -0.0f, 1.5f, nan, 0.5f})
            out.push_back(floatSample(v));
    } else if (code == -1) {
        for (unsigned v : set == 0 ? std::vector<unsigned>{0, 0, 255, 128, 77, 1}
                                   : std::vector<unsigned>{90, 0, 0, 200, 255, 128})
            out.push_back(intSample(-1, v));
    } else {
        for (unsigned v : set == 0 ? std::vector<unsigned>{0, 0, 65535, 32768, 129, 1}
                                   : std::vector<unsigned>{1000, 0, 0, 60000, 65535, 32896})
            out.push_back(intSample(-2, v));
    }
    return out;
}

// The samples of a 192x128 channel (3x2 tiles) of type `code`: tile k uniform
// with the k-th value of the set where `uniformMask` has bit k, else random.
struct ChannelPattern {
    // Random tiles are drawn in tile order from one generator, so the same arguments give the same
    // samples again. A uniform tile draws nothing, which means that changing the mask also changes
    // the samples of the random tiles after it.
    ChannelPattern(int code, unsigned uniformMask, int set, unsigned seed)
        : code(code), uniformMask(uniformMask), values(uniformValues(code, set))
    {
        std::mt19937 rng(seed);
        for (int t = 0; t < 6; ++t) {
            if (uniformMask & (1u << t))
                continue;
            tiles[t].resize(kTileSamples);
            // With 6 tenths, about 60 percent of float samples lie in 0..1; the rest go beyond it
            // or are arbitrary bit patterns.
            for (Sample& s : tiles[t])
                s = randomSample(code, rng, 6);
        }
    }

    // A new channel with these samples.
    DataChannel make() const
    {
        // Each call builds a separate channel from the stored samples, so a test can start every
        // run from the same content after the previous run has overwritten its result.
        DataChannel c(SizeT<int>(192, 128), code);
        for (int t = 0; t < 6; ++t) {
            // Uniform tiles go through the channel's own tile fill rather than being written as
            // equal samples, so that the driver can meet them as uniform tiles.
            if (uniformMask & (1u << t))
                fillTile(c, t, values[std::size_t(t)]);
            else
                writeTile(c, t, tiles[t]);
        }
        return c;
    }

    int code;
    unsigned uniformMask;
    // Holds a value for all six tiles, but only those whose mask bit is set are used.
    std::vector<Sample> values;
    // Row by row samples of the random tiles; the entry of a uniform tile stays empty.
    std::vector<Sample> tiles[6];
};

// For operands that are built once; a result channel that must be rebuilt for each run keeps its
// ChannelPattern instead.
DataChannel makeChannel(int code, unsigned uniformMask, int set, unsigned seed)
{
    return ChannelPattern(code, uniformMask, set, seed).make();
}

using ArithDriver = ComboTest;

// Whatever the driver does with a part (evaluate, copy an operand, fill one
// value), the result equals evaluation sample by sample, with uniform operand
// tiles of every kind meeting uniform and random tiles at aligned and unaligned
// offsets.
TEST_P(ArithDriver, EveryPartEqualsEvaluation)
{
    const Combo c = GetParam();
    // At offset 0 these masks give every mix of operands: tile 0 has a uniform and b random, tile
    // 3 the reverse, tile 4 has both random, and tiles 1, 2 and 5 have both uniform. The other
    // offsets bring further tiles together.
    const DataChannel a = makeChannel(c.a, 0b100111u, 0, 3u);
    const DataChannel b = makeChannel(c.b, 0b101110u, 1, 5u);
    const std::vector<Sample> av = readAll(a);
    const std::vector<Sample> bv = readAll(b);
    // Offsets of whole tiles keep the tile borders of a and b together. With 5, 3 or 16, 0 or -32,
    // -16 a result tile is split between several tiles of b, so the driver gets parts smaller than
    // a tile.
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {-64, 64}, {5, 3}, {16, 0}, {-32, -16}};
    // The result starts with one uniform tile and five random ones, so the driver has to write
    // into both kinds, and samples it should leave alone can be recognised.
    const ChannelPattern resultPattern(c.r, 0b000001u, 0, 9u);
    for (Family f : kFamilies) {
        const SmartPtr<BaseDataProcessing> op = makeOperation(f, c.r, c.a, c.b);
        ASSERT_TRUE(op.get());
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE(std::string(familyName(f)) + ", b at (" + std::to_string(off.x) + ", " +
                         std::to_string(off.y) + ")");
            DataChannel result = resultPattern.make();
            // Where b reaches, the reference; elsewhere what was there.
            SampleBuffer want = readBuffer(result);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 192; ++x) {
                    const std::size_t i = std::size_t(y) * 192 + std::size_t(x);
                    // Sample x of the result meets sample x - off.x of b. For the offset 5, 3 the
                    // result sample 5, 3 takes b's sample 0, 0, while columns 0 to 4 and rows 0 to
                    // 2 lie outside b and keep their old content.
                    const int bx = x - off.x, by = y - off.y;
                    if (bx >= 0 && bx < 192 && by >= 0 && by < 128)
                        want.set(i, reference(f, c.r, av[i], bv[std::size_t(by) * 192 + std::size_t(bx)]));
                }
            }
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, off));
            const SampleBuffer got = readBuffer(result);
            // The whole channel is compared, not just the part b covers, so a write outside that
            // part fails as well.
            const std::ptrdiff_t i = firstWrongValue(got, want);
            ASSERT_LT(i, 0) << "(" << i % 192 << ", " << i / 192 << "): a " << show(av[std::size_t(i)]) << ", got "
                            << show(got.get(std::size_t(i))) << ", expected " << show(want.get(std::size_t(i)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Combos, ArithDriver, ::testing::ValuesIn(allCombos()), comboTestName);

// The combinations whose result type is the first argument's.
std::vector<Combo> firstArgumentCombos()
{
    // Nine of the 27 triples remain: three types for the result and first argument, times three
    // for the second.
    std::vector<Combo> out;
    for (const Combo& c : allCombos())
        if (c.r == c.a)
            out.push_back(c);
    return out;
}

using ArithDriverInPlace = ComboTest;

// The result channel is also the first argument (at offset 0): every part still
// equals evaluation of the original samples.
TEST_P(ArithDriverInPlace, ResultChannelAsFirstArgument)
{
    const Combo c = GetParam();
    // One channel serves as result and first argument, so their types have to agree; the expected
    // buffer relies on that too.
    ASSERT_EQ(c.r, c.a);
    const DataChannel b = makeChannel(c.b, 0b110110u, 1, 5u);
    const std::vector<Sample> bv = readAll(b);
    // Against b's mask, the result is uniform and b random in tiles 0 and 3, the reverse holds in
    // tiles 2 and 4, and both are uniform in tiles 1 and 5. In tile 2 b is zero, so adding or
    // subtracting it may turn into copying a onto itself.
    const ChannelPattern resultPattern(c.a, 0b101011u, 0, 3u);
    for (Family f : kFamilies) {
        SCOPED_TRACE(familyName(f));
        const SmartPtr<BaseDataProcessing> op = makeOperation(f, c.r, c.a, c.b);
        ASSERT_TRUE(op.get());
        DataChannel result = resultPattern.make();
        // The operand samples have to be read before the driver runs, because it overwrites them
        // in this same channel.
        const std::vector<Sample> av = readAll(result);
        SampleBuffer want(c.r, av.size());
        for (std::size_t i = 0; i < av.size(); ++i)
            want.set(i, reference(f, c.r, av[i], bv[i]));
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        // Passing result on both sides makes reads and writes meet in the same tiles.
        DataProcessing(*op, res, DataProcessingArgument(result), DataProcessingArgument(b));
        const SampleBuffer got = readBuffer(result);
        const std::ptrdiff_t i = firstWrongValue(got, want);
        ASSERT_LT(i, 0) << "(" << i % 192 << ", " << i / 192 << "): a " << show(av[std::size_t(i)]) << ", b "
                        << show(bv[std::size_t(i)]) << ", got " << show(got.get(std::size_t(i))) << ", expected "
                        << show(want.get(std::size_t(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Combos, ArithDriverInPlace, ::testing::ValuesIn(firstArgumentCombos()), comboTestName);

// A uniform result part of a whole tile becomes a shared constant tile; a zero
// product is the zero operand's own tile where types agree.
TEST(ArithDriverShortcut, UniformPartsBecomeConstantTiles)
{
    // All channels but the random one are a single tile, so each driver call handles exactly one
    // whole-tile part.
    DataChannel a(SizeT<int>(64, 64), -1);
    DataChannel b(SizeT<int>(64, 64), -1);
    fillTile(a, 0, intSample(-1, 3));
    fillTile(b, 0, intSample(-1, 200));
    DataChannel result(SizeT<int>(64, 64), -1);
    Ombri::Detail::tRegion<int> region;
    region = result.rect();
    DataProcessingResult res(result, region);
    const SmartPtr<BaseDataProcessing> add = makeOperation(Family::Add, -1, -1, -1);
    ASSERT_TRUE(add.get());
    DataProcessing(*add, res, DataProcessingArgument(a), DataProcessingArgument(b));
    EXPECT_TRUE(result.isTileMonotone(0));
    unsigned char v = 0;
    result.getTileMonotoneValue(0, &v);
    // 3 + 200 = 203 stays below 255, so the expected value involves no clamping.
    EXPECT_EQ(v, 203);

    const SmartPtr<BaseDataProcessing> mul = makeOperation(Family::Mul, -1, -1, -1);
    ASSERT_TRUE(mul.get());
    // This channel is left as constructed, and the shortcut depends on its tile being uniform
    // zero.
    DataChannel zero(SizeT<int>(64, 64), -1);
    // It is larger than the product, 3x2 tiles against one, so only its tile 0 takes part. Mask 0
    // keeps that tile random, which rules out the fill for two uniform operands.
    const DataChannel random = makeChannel(-1, 0u, 0, 1u);
    DataChannel product(SizeT<int>(64, 64), -1);
    // The product starts with 9 rather than as a new channel like zero, so the pointer comparison
    // below cannot hold merely because two new channels start alike.
    fillTile(product, 0, intSample(-1, 9));
    DataProcessingResult res2(product, region);
    DataProcessing(*mul, res2, DataProcessingArgument(zero), DataProcessingArgument(random));
    // Comparing tile pointers, not samples, shows that the driver took over the tile itself
    // instead of writing zeros into its own.
    EXPECT_EQ(product.tileAt(0).get(), zero.tileAt(0).get()) << "the zero operand's tile is shared";
}

} // namespace

} // namespace ArithTestFile
