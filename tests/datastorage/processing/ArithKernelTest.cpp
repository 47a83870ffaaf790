// Multiply, add and subtract row kernels: both tiers, reached by their sample-type
// codes through ArithEntry.h, against the per-sample reference of
// ArithTestSupport.h and against each other bit for bit, on every block shape
// and alignment the driver can hand over and with the result in place of an
// operand; and the named edge cases through every path.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/simd/ArithEntry.h"

#include "tests/datastorage/processing/ArithTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace ArithKernelTestFile {

namespace {

using namespace OmbriTest::Arith;
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;

// Element offsets of the result, A and B pointers from a 64-byte boundary.
struct Alignment {
    const char* name;
    int r;
    int a;
    int b;
};

// Blocks as the driver hands them over: rows of up to 64 at the tile pitch, or
// whole rows folded into one run.
const Shape kShapes[] = {
    {"16x1", 16, 1},   {"16x4", 16, 4},     {"32x3", 32, 3},    {"48x2", 48, 2},          {"64x5", 64, 5},
    {"tile run", 4096, 1}, {"five rows run", 320, 1}, {"1x1", 1, 1}, {"2x3", 2, 3}, {"15x2", 15, 2},
    {"17x3", 17, 3},   {"31x1", 31, 1},     {"33x2", 33, 2},    {"63x4", 63, 4},          {"100 run", 100, 1},
    {"width 0", 0, 3}, {"height 0", 16, 0}, {"negative width", -16, 2},
};

const Alignment kAlignments[] = {
    {"aligned", 0, 0, 0}, {"result+1", 1, 0, 0}, {"a+1", 0, 1, 0}, {"b+1", 0, 0, 1}, {"all+1", 1, 1, 1},
};

enum class Tier { Scalar, Vector };

int tierCode(Tier tier)
{
    return tier == Tier::Vector ? Simd::isSSE2 : Simd::isScalar;
}

enum class InPlace { No, ResultIsA, ResultIsB };

// The reference of every element of a block at alignment al: element i is
// srcA[al.a + i] op srcB[al.b + i] in the result type.
SampleBuffer referenceRun(Family f, const Combo& c, const Alignment& al, const std::vector<Sample>& srcA,
                          const std::vector<Sample>& srcB)
{
    return referenceRun(f, c.r, srcA, std::size_t(al.a), srcB, std::size_t(al.b), kTileSamples);
}

// The operands of one test: their samples, and the same in buffers of their types.
struct Operands {
    Operands(const Combo& c, unsigned seed) : a(c.a), b(c.b)
    {
        makeOperands(kBufferSamples, seed, c.a, c.b, srcA, srcB);
        a.assign(srcA);
        b.assign(srcB);
    }

    std::vector<Sample> srcA, srcB;
    SampleBuffer a, b;
};

// Runs one kernel on one block and checks every sample of the result buffer:
// inside the block the reference of the operands (`ref`, from referenceRun for
// this alignment), outside it what was there. Returns the result buffer's bytes
// (from the block's first sample on) for comparison between the tiers.
::testing::AssertionResult checkBlock(Family f, Tier tier, const Combo& c, const Shape& shape, const Alignment& al,
                                      InPlace ip, const Operands& ops, const SampleBuffer& ref,
                                      std::vector<unsigned char>& out)
{
    SampleBuffer a(c.a);
    SampleBuffer b(c.b);
    SampleBuffer r(c.r);
    a.copyFrom(ops.a);
    b.copyFrom(ops.b);
    r.fill(sentinel(c.r));
    SampleBuffer* target = &r;
    std::ptrdiff_t start = al.r;
    if (ip == InPlace::ResultIsA && c.r == c.a) {
        target = &a;
        start = al.a;
    }
    if (ip == InPlace::ResultIsB && c.r == c.b) {
        target = &b;
        start = al.b;
    }
    // What the result buffer must hold afterwards: what it held, with the
    // reference in the block.
    SampleBuffer want(c.r);
    want.copyFrom(*target);
    copyBlock(shape, want, start, ref);
    if (!Simd::RunArithKernel(f, tierCode(tier), c.r, c.a, c.b, SizeT<int>(shape.width, shape.height),
                              target->at(start), a.at(al.a), b.at(al.b)))
        return ::testing::AssertionFailure() << "no kernel instance for " << comboName(c);

    const std::ptrdiff_t j = firstWrongElement(*target, want, shape, start);
    if (j >= 0) {
        const std::ptrdiff_t i = j - start;
        const Sample got = target->get(std::size_t(j));
        if (!inBlock(shape, i))
            return ::testing::AssertionFailure() << familyName(f) << " wrote outside the block at buffer element "
                                                 << i << ": " << show(got) << ", was "
                                                 << show(want.get(std::size_t(j)));
        return ::testing::AssertionFailure() << familyName(f) << " " << where(shape, i) << ": a "
                                             << show(ops.srcA[std::size_t(al.a + i)]) << ", b "
                                             << show(ops.srcB[std::size_t(al.b + i)]) << ", got " << show(got)
                                             << ", expected " << show(want.get(std::size_t(j)));
    }
    out = target->bytes(std::size_t(start));
    return ::testing::AssertionSuccess();
}

// ---- Every type combination -----------------------------------------------------------

using SimdArithKernel = ComboTest;

// Every shape and alignment, both tiers against the reference and against each
// other, bit for bit.
TEST_P(SimdArithKernel, BothTiersMatchReferenceOnEveryShapeAndAlignment)
{
    const Combo c = GetParam();
    const Operands ops(c, 7u);
    const bool vector = processorRunsKernels();
    for (Family f : kFamilies) {
        std::vector<SampleBuffer> refs;
        for (const Alignment& al : kAlignments)
            refs.push_back(referenceRun(f, c, al, ops.srcA, ops.srcB));
        for (const Shape& shape : kShapes) {
            for (std::size_t k = 0; k < std::size(kAlignments); ++k) {
                const Alignment& al = kAlignments[k];
                SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name + ", " + al.name);
                std::vector<unsigned char> scalar, vec;
                ASSERT_TRUE(checkBlock(f, Tier::Scalar, c, shape, al, InPlace::No, ops, refs[k], scalar));
                if (!vector)
                    continue;
                ASSERT_TRUE(checkBlock(f, Tier::Vector, c, shape, al, InPlace::No, ops, refs[k], vec));
                ASSERT_TRUE(sameRuns(c.r, scalar, vec));
            }
        }
    }
    if (!vector)
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
}

// Other data: shifted so that different edge pairs meet the vector groups.
TEST_P(SimdArithKernel, BothTiersMatchOnRandomTiles)
{
    const Combo c = GetParam();
    const Shape tile{"tile run", 4096, 1};
    const Alignment aligned{"aligned", 0, 0, 0};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        Operands ops(c, seed * 101u);
        std::rotate(ops.srcA.begin(), ops.srcA.begin() + seed * 5, ops.srcA.end());
        std::rotate(ops.srcB.begin(), ops.srcB.begin() + seed * 3, ops.srcB.end());
        ops.a.assign(ops.srcA);
        ops.b.assign(ops.srcB);
        for (Family f : kFamilies) {
            SCOPED_TRACE(std::string(familyName(f)) + ", seed " + std::to_string(seed));
            const SampleBuffer ref = referenceRun(f, c, aligned, ops.srcA, ops.srcB);
            std::vector<unsigned char> scalar, vec;
            ASSERT_TRUE(checkBlock(f, Tier::Scalar, c, tile, aligned, InPlace::No, ops, ref, scalar));
            if (processorRunsKernels()) {
                ASSERT_TRUE(checkBlock(f, Tier::Vector, c, tile, aligned, InPlace::No, ops, ref, vec));
                ASSERT_TRUE(sameRuns(c.r, scalar, vec));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Combos, SimdArithKernel, ::testing::ValuesIn(allCombos()), comboTestName);

// Combinations whose result type is one of the operand types: the destination
// may then be that operand (the result channel passed as an argument).
std::vector<Combo> inPlaceCombos()
{
    std::vector<Combo> out;
    for (const Combo& c : allCombos())
        if (c.r == c.a || c.r == c.b)
            out.push_back(c);
    return out;
}

using SimdArithInPlace = ComboTest;

// Every sample is read before it is written.
TEST_P(SimdArithInPlace, DestinationIsAnOperand)
{
    const Combo c = GetParam();
    ASSERT_TRUE(c.r == c.a || c.r == c.b);
    const Operands ops(c, 11u);
    const Shape shapes[] = {{"tile run", 4096, 1}, {"32x3", 32, 3}, {"17x3", 17, 3}};
    const Alignment alignments[] = {{"aligned", 0, 0, 0}, {"all+1", 1, 1, 1}, {"a+1", 0, 1, 0}};
    std::vector<InPlace> modes;
    if (c.r == c.a)
        modes.push_back(InPlace::ResultIsA);
    if (c.r == c.b)
        modes.push_back(InPlace::ResultIsB);
    for (InPlace ip : modes) {
        for (Family f : kFamilies) {
            std::vector<SampleBuffer> refs;
            for (const Alignment& al : alignments)
                refs.push_back(referenceRun(f, c, al, ops.srcA, ops.srcB));
            for (const Shape& shape : shapes) {
                for (std::size_t k = 0; k < std::size(alignments); ++k) {
                    const Alignment& al = alignments[k];
                    SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name + ", " + al.name +
                                 (ip == InPlace::ResultIsA ? ", result is a" : ", result is b"));
                    std::vector<unsigned char> scalar, vec;
                    ASSERT_TRUE(checkBlock(f, Tier::Scalar, c, shape, al, ip, ops, refs[k], scalar));
                    if (!processorRunsKernels())
                        continue;
                    ASSERT_TRUE(checkBlock(f, Tier::Vector, c, shape, al, ip, ops, refs[k], vec));
                    ASSERT_TRUE(sameRuns(c.r, scalar, vec));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Combos, SimdArithInPlace, ::testing::ValuesIn(inPlaceCombos()), comboTestName);

// Every kernel instance exists, and the entry refuses what has none.
TEST(SimdArithEntry, RunsEveryInstanceAndRefusesUnknownCodes)
{
    SampleBuffer r(-3), a(-3), b(-3);
    r.fill(sentinel(-3));
    a.fill(floatSample(0.5f));
    b.fill(floatSample(0.25f));
    const SizeT<int> size(16, 1);
    for (const Combo& c : allCombos())
        for (Family f : kFamilies)
            for (int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
                if (tier == Simd::isSSE2 && !processorRunsKernels())
                    continue;
                // Zero-sized blocks: nothing is read, so the buffers' type does not matter.
                EXPECT_TRUE(Simd::RunArithKernel(f, tier, c.r, c.a, c.b, SizeT<int>(0, 1), r.data(), a.data(),
                                                 b.data()))
                    << familyName(f) << " " << comboName(c) << " tier " << tier;
            }
    for (const int code : {0, -4, 1})
        for (Family f : kFamilies) {
            EXPECT_FALSE(Simd::RunArithKernel(f, Simd::isScalar, code, -3, -3, size, r.data(), a.data(), b.data()));
            EXPECT_FALSE(Simd::RunArithKernel(f, Simd::isScalar, -3, code, -3, size, r.data(), a.data(), b.data()));
            EXPECT_FALSE(Simd::RunArithKernel(f, Simd::isScalar, -3, -3, code, size, r.data(), a.data(), b.data()));
        }
    EXPECT_FALSE(Simd::RunArithKernel(Family::Mul, 2, -3, -3, -3, size, r.data(), a.data(), b.data()));
    EXPECT_FALSE(Simd::RunArithKernel(Family::Mul, -1, -3, -3, -3, size, r.data(), a.data(), b.data()));
    // Neither the empty blocks nor the refused calls wrote.
    for (std::size_t i = 0; i < r.size(); ++i)
        ASSERT_TRUE(sameBits(r.get(i), sentinel(-3))) << "element " << i << ": " << show(r.get(i));
}

// ---- Named cases ----------------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct EdgeRow {
    const char* name;
    Family family;
    int r, a, b;
    double av, bv;
    double expected;  // converted to the result type; NaN stands for any NaN
};

// Test names and failure messages show the row by its name.
void PrintTo(const EdgeRow& row, std::ostream* os)
{
    *os << row.name;
}

const EdgeRow kEdgeRows[] = {
    {"mul 8-bit 255*255", Family::Mul, -1, -1, -1, 255, 255, 255},
    {"mul 8-bit 255*1", Family::Mul, -1, -1, -1, 255, 1, 1},
    {"mul 8-bit 1*127 rounds down", Family::Mul, -1, -1, -1, 1, 127, 0},
    {"mul 8-bit 1*128 rounds up", Family::Mul, -1, -1, -1, 1, 128, 1},
    {"mul 8-bit 128*128", Family::Mul, -1, -1, -1, 128, 128, 64},
    {"mul 8-bit 0*200", Family::Mul, -1, -1, -1, 0, 200, 0},
    {"mul 16-bit 65535*65535", Family::Mul, -2, -2, -2, 65535, 65535, 65535},
    {"mul 16-bit 32768*32768", Family::Mul, -2, -2, -2, 32768, 32768, 16384},
    {"mul 8 of 8x16 1*257", Family::Mul, -1, -1, -2, 1, 257, 0},
    {"mul 8 of 8x16 255*65535", Family::Mul, -1, -1, -2, 255, 65535, 255},
    {"mul float of 8-bit 255*255 is exactly 1", Family::Mul, -3, -1, -1, 255, 255, 1.0},
    {"mul float of 8-bit 128*255", Family::Mul, -3, -1, -1, 128, 255, double(128.0f * (1.0f / 255.0f))},
    {"mul float of 16-bit 65535*65535 is exactly 1", Family::Mul, -3, -2, -2, 65535, 65535, 1.0},
    {"mul float -0.0*0.5 gives +0.0", Family::Mul, -3, -3, -3, -0.0, 0.5, 0.0},
    {"mul float 0*inf is NaN", Family::Mul, -3, -3, -3, 0.0, kInf, kNaN},
    {"mul 8 of floats 2*100 saturates", Family::Mul, -1, -3, -3, 2.0, 100.0, 255},
    {"mul 8 of floats -2*0.5 saturates to 0", Family::Mul, -1, -3, -3, -2.0, 0.5, 0},
    {"mul 8 of floats NaN gives 0", Family::Mul, -1, -3, -3, kNaN, 0.5, 0},
    {"add 8-bit 200+100 saturates", Family::Add, -1, -1, -1, 200, 100, 255},
    {"add 16-bit 60000+10000 saturates", Family::Add, -2, -2, -2, 60000, 10000, 65535},
    {"add 16 of 8+16 255+1 saturates", Family::Add, -2, -1, -2, 255, 1, 65535},
    {"add float 0.75+0.5", Family::Add, -3, -3, -3, 0.75, 0.5, 1.25},
    {"add float 0.75+0.75 is not clamped", Family::Add, -3, -3, -3, 0.75, 0.75, 1.5},
    {"add 16 of 8+float 0+0.5 passes through 8 bits", Family::Add, -2, -1, -3, 0, 0.5, 32896},
    {"sub 8-bit 10-20 saturates", Family::Sub, -1, -1, -1, 10, 20, 0},
    {"sub 16-bit 0-1 saturates", Family::Sub, -2, -2, -2, 0, 1, 0},
    {"sub 8 of 8-16 0-1 saturates", Family::Sub, -1, -1, -2, 0, 1, 0},
    {"sub float of 8-bit 10-20 saturates", Family::Sub, -3, -1, -1, 10, 20, 0.0},
    {"sub float of 16-8 300-1", Family::Sub, -3, -2, -1, 300, 1, double(float(43) * (1.0f / 65535.0f))},
    {"sub float 0.25-0.75 is negative", Family::Sub, -3, -3, -3, 0.25, 0.75, -0.5},
    {"16-bit work 129 into 8 bits", Family::Add, -1, -2, -2, 129, 0, 0},
    {"16-bit work 130 into 8 bits", Family::Add, -1, -2, -2, 130, 0, 1},
    {"16-bit work 65535 into 8 bits", Family::Add, -1, -2, -2, 65535, 0, 255},
    {"float 0.5 into 8-bit work ties to even", Family::Add, -1, -1, -3, 0, 0.5, 128},
    {"float 1.5 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 1.5, 255},
    {"float -0.1 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, -0.1, 0},
    {"float 200 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 200.0, 255},
    {"float 128.49 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 128.49, 255},
    {"float 1.0019608 into 8-bit work", Family::Add, -1, -1, -3, 0, double(1.0019608f), 255},
    {"float -0.0019607847 into 8-bit work", Family::Add, -1, -1, -3, 0, double(-0.0019607847f), 0},
    {"float 1e10 into 8-bit work", Family::Add, -1, -1, -3, 0, 1e10, 255},
    {"float inf into 8-bit work", Family::Add, -1, -1, -3, 0, kInf, 255},
    {"float -inf into 8-bit work", Family::Add, -1, -1, -3, 0, -kInf, 0},
    {"float NaN into 8-bit work", Family::Add, -1, -1, -3, 0, kNaN, 0},
    {"float subnormal into 8-bit work", Family::Add, -1, -1, -3, 0, 1e-40, 0},
    {"float -0.0 into 8-bit work", Family::Add, -1, -1, -3, 0, -0.0, 0},
    {"float 0.5 into 16-bit work ties to even", Family::Add, -2, -2, -3, 0, 0.5, 32768},
    {"float 1.5 into 16-bit work saturates", Family::Add, -2, -2, -3, 0, 1.5, 65535},
    {"float NaN into 16-bit work", Family::Add, -2, -2, -3, 0, kNaN, 0},
    {"float -1e10 into 16-bit work", Family::Add, -2, -2, -3, 0, -1e10, 0},
    {"float result 1.5 into 16 bits saturates", Family::Add, -2, -3, -3, 0.75, 0.75, 65535},
    {"float result -0.5 into 8 bits saturates", Family::Sub, -1, -3, -3, 0.25, 0.75, 0},
};

class SimdArithEdge : public ::testing::TestWithParam<EdgeRow> {};

// The value through the operation's eval2 on a 1x1 part and on a run of 32 (the
// vector path where the processor has it, and once more capped to the scalar
// tier), and through both kernel tiers.
TEST_P(SimdArithEdge, EveryPathGivesTheExpectedSample)
{
    const EdgeRow& row = GetParam();
    const Sample va = fromDouble(row.a, row.av);
    const Sample vb = fromDouble(row.b, row.bv);
    const Sample want = std::isnan(row.expected) ? floatSample(std::numeric_limits<float>::quiet_NaN())
                                                 : fromDouble(row.r, row.expected);
    SampleBuffer a(row.a, kTileSamples);
    SampleBuffer b(row.b, kTileSamples);
    SampleBuffer r(row.r, kTileSamples);
    a.fill(va);
    b.fill(vb);
    const SmartPtr<BaseDataProcessing> op = makeOperation(row.family, row.r, row.a, row.b);
    ASSERT_TRUE(op.get());
    struct Path {
        const char* name;
        int width;
        bool scalarCap;
    };
    for (const Path& p : {Path{"eval2 1x1", 1, false}, Path{"eval2 run of 32", 32, false},
                          Path{"eval2 run of 32 on the scalar tier", 32, true}}) {
        r.fill(sentinel(row.r));
        {
            Simd::ScopedTierLimit cap(p.scalarCap ? Simd::isScalar : Simd::isSSE2);
            op->eval2(r.data(), a.data(), b.data(), SizeT<int>(p.width, 1), 0);
        }
        for (int i = 0; i < p.width; ++i)
            ASSERT_TRUE(sameValue(r.get(std::size_t(i)), want))
                << p.name << " sample " << i << ": got " << show(r.get(std::size_t(i))) << ", expected " << show(want);
        ASSERT_TRUE(sameBits(r.get(std::size_t(p.width)), sentinel(row.r))) << p.name << " wrote past the part";
    }
    for (Tier tier : {Tier::Scalar, Tier::Vector}) {
        if (tier == Tier::Vector && !processorRunsKernels())
            continue;
        r.fill(sentinel(row.r));
        ASSERT_TRUE(Simd::RunArithKernel(row.family, tierCode(tier), row.r, row.a, row.b, SizeT<int>(16, 2), r.data(),
                                         a.data(), b.data()));
        const char* name = tier == Tier::Vector ? "vector kernel" : "scalar kernel";
        for (int i : {0, 15, 64, 79})
            ASSERT_TRUE(sameValue(r.get(std::size_t(i)), want))
                << name << " sample " << i << ": got " << show(r.get(std::size_t(i))) << ", expected " << show(want);
    }
    // The reference of these tests agrees (so that the bulk tests rest on it).
    ASSERT_TRUE(sameValue(reference(row.family, row.r, va, vb), want));
}

INSTANTIATE_TEST_SUITE_P(SimdArithRows, SimdArithEdge, ::testing::ValuesIn(kEdgeRows),
                         [](const ::testing::TestParamInfo<EdgeRow>& info) { return testName(info.param.name); });

} // namespace

} // namespace ArithKernelTestFile
