// Opacity scaling kernels (mul_ma), both tiers reached by their sample-type codes
// through ArithEntry.h: against a per-sample reference written here and against
// each other bit for bit.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/simd/ArithEntry.h"

#include "tests/datastorage/processing/ArithTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace OpacityScaleTestFile {

namespace {

using namespace OmbriTest::Arith;
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;

// ---- Reference ------------------------------------------------------------------------

// The source scaled by m in its own arithmetic, then converted into type d: a
// float source times m; an integer source times m converted like a float sample,
// rounded to nearest.
Sample reference(int d, const Sample& s, float m)
{
    // The float product is not clamped before the conversion, so values outside 0..1, NaN and -0.0
    // reach refCast as they are.
    if (s.code == -3)
        return refCast(floatSample(s.f * m), d);
    const double top = s.code == -1 ? 255.0 : 65535.0;
    // The factor is first rounded to a level of the source type, so its precision depends on that
    // type: 0.5 becomes 128 in 8 bits and 32768 in 16 bits.
    const Sample k = refCast(floatSample(m), s.code);
    // Rounding happens once in the source type and again in the conversion, in that order. For 200
    // in 8 bits at 0.5, 200 * 128 / 255 is 100.39 and gives 100. An exact half cannot occur
    // because top is odd, so the tie rule of llround does not matter.
    return refCast(intSample(s.code, unsigned(std::llround(double(s.u) * double(k.u) / top))), d);
}

// ---- Inputs ---------------------------------------------------------------------------

std::vector<Sample> scaleEdgeValues(int code)
{
    // The integer lists hold both ends of the range and the values around its middle. The float
    // list adds what a conversion has to clamp or treat apart: infinities, NaN, denormals and
    // values about half a step from an integer level.
    std::vector<Sample> out;
    if (code == -1) {
        for (unsigned v : {0, 1, 2, 127, 128, 129, 200, 254, 255})
            out.push_back(intSample(-1, v));
    } else if (code == -2) {
        for (unsigned v : {0, 1, 127, 128, 129, 130, 255, 257, 32767, 32768, 40000, 65408, 65534, 65535})
            out.push_back(intSample(-2, v));
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        for (float v : {0.0f, -0.0f, 1.0f, 0.5f, 0.8f, 1.5f, -0.1f, 300.0f, 128.5f, 1e10f, -1e10f, inf, -inf,
                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(), 1e-40f,
                        std::numeric_limits<float>::max(), 1.0019608f, -0.0019607847f, 0.5f / 255.0f,
                        0.5f / 65535.0f})
            out.push_back(floatSample(v));
    }
    return out;
}

// `count` samples of type `code`: the edge values four times over, then random
// ones (seven float samples in ten in 0..1).
std::vector<Sample> makeSource(int code, std::size_t count, unsigned seed)
{
    const std::vector<Sample> edges = scaleEdgeValues(code);
    std::mt19937 rng(seed);
    std::vector<Sample> v(count);
    // No list length is a multiple of 16, so the repeats move each edge value to other places
    // within a group of 16. With the 21 float values, the first one lands at 0, 21, 42 and 63,
    // which are places 0, 5, 10 and 15.
    for (std::size_t i = 0; i < count; ++i)
        v[i] = i < edges.size() * 4 ? edges[i % edges.size()] : randomSample(code, rng, 7);
    return v;
}

// ---- Blocks ---------------------------------------------------------------------------

const Shape kShapes[] = {
    {"16x1", 16, 1},   {"16x4", 16, 4},   {"32x3", 32, 3},   {"64x5", 64, 5},         {"tile run", 4096, 1},
    {"1x1", 1, 1},     {"7x2", 7, 2},     {"17x3", 17, 3},   {"63x4", 63, 4},         {"100 run", 100, 1},
    {"width 0", 0, 2}, {"height 0", 16, 0}, {"negative height", 16, -1},
};

// Offsets in samples from the start of each buffer, so dst and src can be misaligned separately or
// together.
struct Alignment {
    const char* name;
    int dst;
    int src;
};

const Alignment kAlignments[] = {{"aligned", 0, 0}, {"dst+1", 1, 0}, {"src+1", 0, 1}, {"both+1", 1, 1}};

// Some factors collapse for integer sources: 1e-8 rounds to level 0 in both integer types, and
// 0.999 * 255 is 254.7, which becomes 255 and acts like 1 in 8 bits. Float sources use the factor
// as given.
const float kFactors[] = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f / 255.0f, 0.999f, 0.7f, 0.5f / 255.0f, 1e-8f, 0.33333334f};

enum class Tier { Scalar, Vector };

int tierCode(Tier tier)
{
    // The vector code may be passed to a kernel only where processorRunsKernels() is true, which
    // the callers check before they ask for this tier.
    return tier == Tier::Vector ? Simd::isSSE2 : Simd::isScalar;
}

// The reference of every element of a block at alignment al: element i is
// src[al.src + i] scaled by m into type d.
SampleBuffer referenceRun(int d, const Alignment& al, float m, const std::vector<Sample>& src)
{
    // The destination offset has no influence here, because copyBlock applies it later. One result
    // therefore serves all the shapes of an alignment and factor. src must hold al.src samples
    // more than the reference does.
    SampleBuffer ref(d, kTileSamples);
    for (std::size_t i = 0; i < ref.size(); ++i)
        ref.set(i, reference(d, src[std::size_t(al.src) + i], m));
    return ref;
}

// One block: inside it the reference (`ref`, from referenceRun for this
// alignment and factor), outside it the sentinel. `out` receives the
// destination buffer's bytes for comparison between the tiers.
::testing::AssertionResult checkBlock(Tier tier, int d, const Shape& shape, const Alignment& al, float m,
                                      const std::vector<Sample>& src, const SampleBuffer& source,
                                      const SampleBuffer& ref, std::vector<unsigned char>& out)
{
    SampleBuffer sb(source.code());
    SampleBuffer db(d);
    sb.copyFrom(source);
    // The whole destination starts as the sentinel, so a write before, after or between the rows
    // of the block shows up as a changed element.
    db.fill(sentinel(d));
    SampleBuffer want(d);
    want.fill(sentinel(d));
    // The expected buffer is the sentinel everywhere except for the block's own elements, so a
    // single comparison checks both the values and the untouched surroundings.
    copyBlock(shape, want, al.dst, ref);
    // The kernel reports by its return value whether an instance exists for these codes. Without
    // this check a missing instance would look like wrong samples.
    if (!Simd::RunOpacityScaleKernel(tierCode(tier), d, source.code(), SizeT<int>(shape.width, shape.height), m,
                                     db.at(al.dst), sb.at(al.src)))
        return ::testing::AssertionFailure() << "no kernel instance for " << typeName(d) << " from "
                                             << typeName(source.code());
    const std::ptrdiff_t j = firstWrongElement(db, want, shape, al.dst);
    if (j >= 0) {
        // j counts from the start of the buffer and i from the start of the block. With dst+1,
        // buffer element 0 becomes i = -1, which lies outside the block.
        const std::ptrdiff_t i = j - al.dst;
        const Sample got = db.get(std::size_t(j));
        if (!inBlock(shape, i))
            return ::testing::AssertionFailure() << "wrote outside the block at element " << i << ": " << show(got);
        return ::testing::AssertionFailure() << "(x " << i % kPitch << ", y " << i / kPitch << "): source "
                                             << show(src[std::size_t(al.src + i)]) << ", got " << show(got)
                                             << ", expected " << show(want.get(std::size_t(j)));
    }
    // Filled only on success. The callers assert the result first, so they never compare the bytes
    // of a failed run.
    out = db.bytes();
    return ::testing::AssertionSuccess();
}

// A source of samples and the same in a buffer of their type.
struct Source {
    // The vector must not be empty, as the buffer takes its type from the first sample. That is
    // read from samples and not from v, which has been moved from by then.
    explicit Source(std::vector<Sample> v) : samples(std::move(v)), buffer(samples.front().code)
    {
        buffer.assign(samples);
    }

    // Must stay declared before buffer: members are initialised in declaration order, and the
    // initialiser of buffer reads samples.front().
    std::vector<Sample> samples;
    SampleBuffer buffer;
};

// ---- Every type pair ------------------------------------------------------------------

// The destination and source types of the opacity scaling.
struct Pair {
    int d;
    int s;
};

// GoogleTest finds this by argument lookup and prints the pair by its type names in failure
// messages, not as raw bytes.
void PrintTo(const Pair& p, std::ostream* os)
{
    *os << typeName(p.d) << "_from_" << typeName(p.s);
}

std::vector<Pair> allPairs()
{
    std::vector<Pair> out;
    for (int d : {-1, -2, -3})
        for (int s : {-1, -2, -3})
            out.push_back({d, s});
    return out;
}

class OpacityScaleKernel : public ::testing::TestWithParam<Pair> {};

TEST_P(OpacityScaleKernel, BothTiersMatchReferenceOnEveryShapeAlignmentAndFactor)
{
    const Pair p = GetParam();
    // Built once and shared by all the cases, since checkBlock copies it into a buffer of its own
    // before each run.
    const Source src(makeSource(p.s, kBufferSamples, 17u));
    const bool vector = processorRunsKernels();
    for (float m : kFactors) {
        // Holds one reference per alignment, in the order of kAlignments, so index k below picks
        // the matching one. It is rebuilt for each factor.
        std::vector<SampleBuffer> refs;
        for (const Alignment& al : kAlignments)
            refs.push_back(referenceRun(p.d, al, m, src.samples));
        for (const Shape& shape : kShapes) {
            for (std::size_t k = 0; k < std::size(kAlignments); ++k) {
                const Alignment& al = kAlignments[k];
                SCOPED_TRACE("m " + show(m) + ", " + shape.name + ", " + al.name);
                std::vector<unsigned char> scalar, vec;
                ASSERT_TRUE(checkBlock(Tier::Scalar, p.d, shape, al, m, src.samples, src.buffer, refs[k], scalar));
                // The scalar tier is still checked in full on a processor that cannot run the
                // vector kernels.
                if (!vector)
                    continue;
                ASSERT_TRUE(checkBlock(Tier::Vector, p.d, shape, al, m, src.samples, src.buffer, refs[k], vec));
                // Both tiers have already matched the reference here. This compares them with each
                // other directly, over the bytes of the whole destination buffer.
                ASSERT_TRUE(sameRuns(p.d, scalar, vec));
            }
        }
    }
    // Reported only after all the scalar checks. A failed assertion returns from the test earlier,
    // so the skip cannot hide it.
    if (!vector)
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
}

INSTANTIATE_TEST_SUITE_P(Pairs, OpacityScaleKernel, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             return std::string(typeName(info.param.d)) + "_from_" + typeName(info.param.s);
                         });

// Every 8-bit factor level meets every 8-bit source value.
TEST(OpacityScaleExhaustive, EightBitSourceEveryFactorLevel)
{
    std::vector<Sample> samples(kBufferSamples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = intSample(-1, static_cast<std::uint8_t>(i));
    const Source src(std::move(samples));
    const Shape run{"tile run", 4096, 1};
    const Alignment aligned{"aligned", 0, 0};
    for (int level = 0; level <= 255; ++level) {
        // Converting this quotient back to 8 bits gives the same level again, so the loop reaches
        // all 256 factor levels.
        const float m = float(level) / 255.0f;
        SCOPED_TRACE("level " + std::to_string(level));
        const SampleBuffer ref = referenceRun(-1, aligned, m, src.samples);
        // The 16-bit destination still scales in the 8-bit source type and widens afterwards, so
        // it needs a reference of its own.
        const SampleBuffer wideRef = referenceRun(-2, aligned, m, src.samples);
        std::vector<unsigned char> scalar, vec, wide, wideVec;
        ASSERT_TRUE(checkBlock(Tier::Scalar, -1, run, aligned, m, src.samples, src.buffer, ref, scalar));
        ASSERT_TRUE(checkBlock(Tier::Scalar, -2, run, aligned, m, src.samples, src.buffer, wideRef, wide));
        if (!processorRunsKernels())
            continue;
        ASSERT_TRUE(checkBlock(Tier::Vector, -1, run, aligned, m, src.samples, src.buffer, ref, vec));
        ASSERT_TRUE(checkBlock(Tier::Vector, -2, run, aligned, m, src.samples, src.buffer, wideRef, wideVec));
        ASSERT_TRUE(sameRuns(-1, scalar, vec)) << "to 8 bits";
        ASSERT_TRUE(sameRuns(-2, wide, wideVec)) << "to 16 bits";
    }
}

// Every kernel instance exists, and the entry refuses what has none.
TEST(OpacityScaleEntry, RunsEveryInstanceAndRefusesUnknownCodes)
{
    // Both buffers are float, the widest of the sample types, and dst keeps the sentinel so that
    // the loop at the end can detect a write.
    SampleBuffer dst(-3), src(-3);
    dst.fill(sentinel(-3));
    src.fill(floatSample(0.5f));
    for (const Pair& p : allPairs())
        for (int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
            // A vector kernel is not even called with an empty block on a processor without the
            // needed instructions.
            if (tier == Simd::isSSE2 && !processorRunsKernels())
                continue;
            // Zero-sized blocks: nothing is read, so the buffers' type does not matter.
            EXPECT_TRUE(Simd::RunOpacityScaleKernel(tier, p.d, p.s, SizeT<int>(0, 1), 0.5f, dst.data(), src.data()))
                << typeName(p.d) << " from " << typeName(p.s) << " tier " << tier;
        }
    // Refused calls get a block that is not empty. Had one of them run, it would have written to
    // dst, which an empty size could not show.
    const SizeT<int> size(16, 1);
    // These codes lie just outside -3..-1 on both sides and well beyond -1. Each is tried as
    // destination and as source next to a valid partner, so the two arguments are tested
    // separately.
    for (const int code : {0, -4, 1}) {
        EXPECT_FALSE(Simd::RunOpacityScaleKernel(Simd::isScalar, code, -3, size, 0.5f, dst.data(), src.data()));
        EXPECT_FALSE(Simd::RunOpacityScaleKernel(Simd::isScalar, -3, code, size, 0.5f, dst.data(), src.data()));
    }
    // Here both sample types are valid, so only the tier code can be the cause of the refusal.
    EXPECT_FALSE(Simd::RunOpacityScaleKernel(2, -3, -3, size, 0.5f, dst.data(), src.data()));
    EXPECT_FALSE(Simd::RunOpacityScaleKernel(-1, -3, -3, size, 0.5f, dst.data(), src.data()));
    // Neither the empty blocks nor the refused calls wrote.
    for (std::size_t i = 0; i < dst.size(); ++i)
        ASSERT_TRUE(sameBits(dst.get(i), sentinel(-3))) << "element " << i << ": " << show(dst.get(i));
}

// ---- Named cases ----------------------------------------------------------------------

struct ScaleRow {
    const char* name;
    int d, s;
    float m;
    double source;
    double expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ScaleRow& row, std::ostream* os)
{
    *os << row.name;
}

// The 78 shows both roundings: 40000 * 32768 / 65535 is 20000.3 and gives 20000, and 20000 / 257
// is 77.8 and gives 78. Likewise 1 at 0.5 in 8 bits is 128 / 255 = 0.502, which rounds up to 1, so
// the smallest value survives being halved.
const ScaleRow kScaleRows[] = {
    {"m 0.5 8 to 8 of 200", -1, -1, 0.5f, 200, 100},
    {"m 0.5 8 to 8 of 1", -1, -1, 0.5f, 1, 1},
    {"m 0.5 16 to 16 of 40000", -2, -2, 0.5f, 40000, 20000},
    {"m 0.5 16 to 8 of 40000", -1, -2, 0.5f, 40000, 78},
    {"m 0.5 16 to float of 40000", -3, -2, 0.5f, 40000, double(20000.0f * (1.0f / 65535.0f))},
    {"m 1 16 to 8 of 65535", -1, -2, 1.0f, 65535, 255},
    {"m 1 8 to 16 of 255", -2, -1, 1.0f, 255, 65535},
    {"m 1 float to 8 of 1.0", -1, -3, 1.0f, 1.0, 255},
    {"m 0.5 float to 8 of 0.8", -1, -3, 0.5f, 0.8, 102},
    {"m 0 8 to 8 writes 0", -1, -1, 0.0f, 255, 0},
    {"m 0 16 to float writes 0", -3, -2, 0.0f, 65535, 0.0},
    {"m 0 float to 16 writes 0", -2, -3, 0.0f, 0.7, 0},
    {"m 1 float 1.5 to 8 saturates", -1, -3, 1.0f, 1.5, 255},
    {"m 1 float 300 to 8 saturates", -1, -3, 1.0f, 300.0, 255},
    {"m 1 float -0.1 to 16 saturates", -2, -3, 1.0f, -0.1, 0},
    {"m 1 float 1e10 to 16 saturates", -2, -3, 1.0f, 1e10, 65535},
    {"m 1 float NaN to 8 gives 0", -1, -3, 1.0f, std::numeric_limits<double>::quiet_NaN(), 0},
    {"m 1 8 to float of 255 is exactly 1", -3, -1, 1.0f, 255, 1.0},
    {"m 0.5 float -0.0 stays -0.0", -3, -3, 0.5f, -0.0, -0.0},
};

class OpacityScaleEdge : public ::testing::TestWithParam<ScaleRow> {};

TEST_P(OpacityScaleEdge, BothTiersGiveTheExpectedSample)
{
    const ScaleRow& row = GetParam();
    const Sample v = fromDouble(row.s, row.source);
    const Sample want = fromDouble(row.d, row.expected);
    SampleBuffer src(row.s, kTileSamples);
    src.fill(v);
    for (Tier tier : {Tier::Scalar, Tier::Vector}) {
        // Without vector support these rows pass on the scalar tier alone, and no skip is
        // reported.
        if (tier == Tier::Vector && !processorRunsKernels())
            continue;
        SampleBuffer dst(row.d, kTileSamples);
        dst.fill(sentinel(row.d));
        // Two rows of 32 at a stride of 64 samples: 0 to 31 and 64 to 95 are written, and the gap
        // between them is not.
        ASSERT_TRUE(Simd::RunOpacityScaleKernel(tierCode(tier), row.d, row.s, SizeT<int>(32, 2), row.m, dst.data(),
                                                src.data()));
        // The first and last sample of each of the two rows.
        for (int i : {0, 31, 64, 95})
            ASSERT_TRUE(sameBits(dst.get(std::size_t(i)), want))
                << (tier == Tier::Vector ? "vector" : "scalar") << " sample " << i << ": got "
                << show(dst.get(std::size_t(i))) << ", expected " << show(want);
        // The first sample after row 0, where a kernel that writes past its width would leave a
        // trace.
        ASSERT_TRUE(sameBits(dst.get(32), sentinel(row.d)));
    }
    // Holds the reference itself to the value written by hand in the table. The larger tests rely
    // on that reference, and an error shared by it and the kernels would otherwise go unnoticed.
    ASSERT_TRUE(sameBits(reference(row.d, v, row.m), want));
}

// GoogleTest does not accept the spaces, dots and minus signs of the row names in a test name, so
// testName has to convert them, and the converted names must stay distinct.
INSTANTIATE_TEST_SUITE_P(OpacityScaleRows, OpacityScaleEdge, ::testing::ValuesIn(kScaleRows),
                         [](const ::testing::TestParamInfo<ScaleRow>& info) { return testName(info.param.name); });

} // namespace

} // namespace OpacityScaleTestFile
