// Alpha union kernels (alpha_blend, alpha_blend_ma): the vector tier against
// the scalar tier bit for bit for every type combination, block shape,
// alignment and aliasing; the all-8-bit members over every operand pair (and
// every opacity an 8-bit sample can stand for); float edge values; and,
// through the operation and its tile driver, results that do not depend on the
// width of the part (vector or scalar path). The worked values are in
// AlphaUnionKernelValuesTest.cpp. The kernels are run
// through the library's entry point by tier and sample-type codes, so that every
// instance is the one the library builds.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/simd/AlphaUnionEntry.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/AlphaUnionTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace AlphaUnionKernelTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::PointT;
using Ombri::RectT;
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
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;
// A buffer holds one tile plus room for a one-element shift and a guard zone.
constexpr int kBufferSamples = kTileSamples + 64;

// The values that float operands must survive: signed zeros, NaN, infinities,
// subnormals, values just outside 0..1, values far beyond the 8-bit and 16-bit
// ranges, and rounding ties of the stores.
const std::vector<float>& floatEdgeValues()
{
    static const std::vector<float> v = {
        0.0f,        -0.0f,        1.0f,         kNaN,          -kNaN,       kInf,         -kInf,
        1e-40f,      -1e-40f,      1.0019608f,   -0.0019607847f, 128.4f,     128.6f,       1e10f,
        -1e10f,      0.5f,         0.99999994f,  127.5f / 255,  2.0f,        -0.1f,        200.0f,
        128.5f,      3.4e38f,      -3.4e38f,     1.0f / 255,    0.5f / 65535, 1.5f / 255,  32767.5f / 65535};
    return v;
}

// A 64-byte aligned buffer of one tile and a guard zone in the type of `code`.
struct Plane : Buffer {
    explicit Plane(int code) : Buffer(code, kBufferSamples) {}

    // Random samples (floats: mostly within -0.25..1.25, one in four an edge
    // value; integers: the low bits of the generator's word).
    void randomise(std::mt19937& rng)
    {
        const std::vector<float>& sp = floatEdgeValues();
        for (int i = 0; i < kBufferSamples; ++i) {
            if (code() == -3)
                set(i, bitsOf(rng() % 4 == 0 ? sp[rng() % sp.size()]
                                             : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng)));
            else if (code() == -2)
                set(i, u16(rng()));
            else
                set(i, u8(rng()));
        }
    }
};

// ---- Vector tier against scalar tier --------------------------------------------------

using AlphaUnionKernel = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, AlphaUnionKernel, ::testing::ValuesIn(everyCombination()),
                         paramName);

// The opacities of the kernels with opacity: 1 (the plain union), ordinary
// fractions, 0, out-of-range values used unchanged, and NaN.
const float kOpacities[] = {1.0f, 0.5f, 0.3f, 0.999f, 1e-3f, 0.0f, 2.0f, -0.5f, kNaN, 128.0f / 255};

// Where the destination is: its own buffer, or one of the operands (same type).
enum class Target { Own, A, B };

// Random inputs of one type combination, made once: every comparison starts
// from copies of them.
struct Inputs {
    Plane d, a, b;
    Inputs(const Codes& c, std::mt19937& rng) : d(c.r), a(c.a), b(c.b)
    {
        d.randomise(rng);
        a.randomise(rng);
        b.randomise(rng);
    }
};

// Runs one kernel of both tiers on copies of the same inputs and compares
// every sample of the buffer (the block and the guard zone around it).
// `opacity` < 0 index: the plain union; otherwise kOpacities[opacity].
void compareTiers(const Codes& c, const Inputs& in, const SizeT<int>& size, int opacity, int shiftD, int shiftA,
                  int shiftB, Target target)
{
    Plane outS(c.r), outV(c.r), aS(c.a), aV(c.a), bS(c.b), bV(c.b);
    outS.copyFrom(in.d);
    aS.copyFrom(in.a);
    bS.copyFrom(in.b);
    outV.copyFrom(in.d);
    aV.copyFrom(in.a);
    bV.copyFrom(in.b);

    auto run = [&](Simd::eInstructionSet tier, Plane& out, Plane& a, Plane& b) {
        void* pOut = out.at(shiftD);
        if (target == Target::A)
            pOut = a.at(shiftA);
        else if (target == Target::B)
            pOut = b.at(shiftB);
        runKernel(tier, c, opacity >= 0, opacity < 0 ? 1.0f : kOpacities[opacity], size, pOut, a.at(shiftA),
                  b.at(shiftB));
    };
    run(Simd::isScalar, outS, aS, bS);
    run(Simd::isSSE2, outV, aV, bV);
    if (::testing::Test::HasFatalFailure())
        return;

    const std::string what = "size " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                             (opacity < 0 ? std::string(", plain")
                                          : ", opacity " + show(-3, bitsOf(kOpacities[opacity]))) +
                             ", shifts " + std::to_string(shiftD) + "/" + std::to_string(shiftA) + "/" +
                             std::to_string(shiftB) + ", into " +
                             (target == Target::Own ? "own" : target == Target::A ? "A" : "B");
    auto check = [&](const Plane& s, const Plane& v, const char* plane) {
        for (int i = 0; i < kBufferSamples; ++i)
            ASSERT_TRUE(sameSample(s.code(), s.get(i), v.get(i)))
                << what << ": plane " << plane << " differs first at element " << i << " (block position "
                << (i - shiftD) % kPitch << ", " << (i - shiftD) / kPitch << "): scalar " << show(s.code(), s.get(i))
                << ", vector " << show(v.code(), v.get(i));
    };
    check(outS, outV, "destination");
    check(aS, aV, "A");
    check(bS, bV, "B");
}

// Every instance of both families against its scalar tier: widths of whole
// groups (16 to 64) and the driver's run of whole rows, tails that are not a
// whole group, heights 0 to 64 (a sample of them), aligned and one element off
// the grid in each plane, and in place where the types allow it.
TEST_P(AlphaUnionKernel, VectorEqualsScalar)
{
    const Codes c = GetParam();
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run";
    std::mt19937 rng(1234u);
    const Inputs in(c, rng);
    const SizeT<int> sizes[] = {{16, 64}, {32, 33}, {48, 7},  {64, 64},  {64, 1},   {4096, 1}, {1024, 1},
                                {16, 0},  {0, 5},   {-16, 3}, {32, -1},  {17, 5},   {63, 2},   {5, 9},
                                {48, 1},  {16, 2},  {64, 17}, {4095, 1}, {2, 3},    {40, 64}};
    const int nOpacities = int(sizeof(kOpacities) / sizeof(kOpacities[0]));
    const struct {
        int d, a, b;
    } shifts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const SizeT<int>& size : sizes) {
        for (int op = -1; op < nOpacities; ++op) {
            // All shifts for the plain union and the first opacities, a sampled
            // one for the rest, to keep the run short under the sanitizers.
            for (const auto& s : shifts) {
                if (op > 1 && rng() % 3 != 0)
                    continue;
                compareTiers(c, in, size, op, s.d, s.a, s.b, Target::Own);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
            const int shift = int(rng() % 2);
            if (c.r == c.a)
                compareTiers(c, in, size, op, shift, shift, int(rng() % 2), Target::A);
            if (c.r == c.b)
                compareTiers(c, in, size, op, shift, int(rng() % 2), shift, Target::B);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// ---- All-8-bit members over every operand pair ------------------------------------------

// The 65536 pairs (a, b) laid out as 16 tiles of 4096 samples: pair i is
// a = i / 256, b = i % 256.
struct PairGrid {
    std::vector<u8> a, b;
    PairGrid() : a(65536), b(65536)
    {
        for (int i = 0; i < 65536; ++i) {
            a[std::size_t(i)] = u8(i >> 8);
            b[std::size_t(i)] = u8(i & 255);
        }
    }
};

// Runs a kernel of 8-bit operands into type `d` over the grid, tile by tile as
// the driver does (4096 x 1).
std::vector<Bits> overGrid(const PairGrid& g, Simd::eInstructionSet tier, int d, bool withOpacity, float opacity)
{
    Buffer out(d, 65536);
    for (int t = 0; t < 16; ++t)
        runKernel(tier, Codes{d, -1, -1}, withOpacity, opacity, SizeT<int>(kTileSamples, 1),
                  out.at(t * kTileSamples), g.a.data() + t * kTileSamples, g.b.data() + t * kTileSamples);
    std::vector<Bits> v(65536);
    for (int i = 0; i < 65536; ++i)
        v[std::size_t(i)] = out.get(i);
    return v;
}

// The plain union of two 8-bit samples is a + b - (a * b + 127) / 255, the exact
// rounding of the union: the float steps never miss it.
TEST(AlphaUnionKernel8, PlainUnionIsTheRoundedIntegerUnion)
{
    const PairGrid g;
    const std::vector<Bits> scalar = overGrid(g, Simd::isScalar, -1, false, 1.0f);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 65536; ++i) {
        const unsigned a = g.a[std::size_t(i)], b = g.b[std::size_t(i)];
        ASSERT_EQ(int(scalar[std::size_t(i)]), int(a + b - (a * b + 127) / 255)) << "a " << a << ", b " << b;
    }
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
    const std::vector<Bits> vector = overGrid(g, Simd::isSSE2, -1, false, 1.0f);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ(int(vector[std::size_t(i)]), int(scalar[std::size_t(i)])) << "a " << i / 256 << ", b " << i % 256;
}

// The union of 8-bit operands into every destination type, plain and at the
// opacities that an 8-bit sample stands for (k / 255 as sampleCast makes it;
// every `step`-th of them), the vector tier against the scalar tier and against
// the steps written out here.
void everyPairEveryOpacity(int d, int step)
{
    const PairGrid g;
    const bool vectorToo = processorRunsKernels();
    for (int k = -1; k < 256; k += (k < 0 ? 1 : step)) {
        const float opacity = k < 0 ? 1.0f : float(k) * (1.0f / 255.0f);
        std::vector<Bits> scalar, vector;
        scalar = overGrid(g, Simd::isScalar, d, k >= 0, opacity);
        if (vectorToo)
            vector = overGrid(g, Simd::isSSE2, d, k >= 0, opacity);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (int i = 0; i < 65536; ++i) {
            const u8 a = g.a[std::size_t(i)], b = g.b[std::size_t(i)];
            const float an = OmbriTest::Samples::normalised(a);
            const float v = OmbriTest::Samples::normalised(b) * opacity;
            const float s = an + v;
            const float p = v * an;
            const Bits want = store(d, s - p);
            ASSERT_EQ(scalar[std::size_t(i)], want)
                << "opacity " << k << "/255, a " << +a << ", b " << +b << ": scalar "
                << show(d, scalar[std::size_t(i)]) << ", want " << show(d, want);
            if (vectorToo) {
                ASSERT_EQ(vector[std::size_t(i)], want)
                    << "opacity " << k << "/255, a " << +a << ", b " << +b << ": vector "
                    << show(d, vector[std::size_t(i)]) << ", want " << show(d, want);
            }
        }
    }
}

TEST(AlphaUnionKernel8, EveryPairEveryOpacityInto8Bit) { everyPairEveryOpacity(-1, 1); }
TEST(AlphaUnionKernel8, EveryPairEveryFifthOpacityInto16Bit) { everyPairEveryOpacity(-2, 5); }
TEST(AlphaUnionKernel8, EveryPairEveryFifthOpacityIntoFloat) { everyPairEveryOpacity(-3, 5); }

// ---- Float edge values ------------------------------------------------------------------

// Every pair of edge values (and the edge values against ordinary values) in
// the all-float members and at every opacity: both tiers agree, and agree with
// the steps written out here.
void edgePairs(int d)
{
    std::vector<float> values = floatEdgeValues();
    for (int i = 0; i <= 20; ++i)
        values.push_back(float(i) / 20.0f);
    const std::size_t n = values.size();
    // Pairs laid out along rows of 64, padded to whole tiles.
    const std::size_t count = n * n;
    const std::size_t tiles = (count + kTileSamples - 1) / kTileSamples;
    std::vector<float> a(tiles * kTileSamples, 0.0f), b(tiles * kTileSamples, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        a[i] = values[i / n];
        b[i] = values[i % n];
    }
    const bool vectorToo = processorRunsKernels();
    const int nOpacities = int(sizeof(kOpacities) / sizeof(kOpacities[0]));
    const Codes c{d, -3, -3};
    for (int k = -1; k < nOpacities; ++k) {
        const float opacity = k < 0 ? 1.0f : kOpacities[k];
        Buffer scalar(d, a.size()), vector(d, a.size());
        for (std::size_t t = 0; t < tiles; ++t) {
            const std::ptrdiff_t o = std::ptrdiff_t(t) * kTileSamples;
            // Height 64 rows of 64: the block form, not the run form.
            const SizeT<int> size(64, 64);
            runKernel(Simd::isScalar, c, k >= 0, opacity, size, scalar.at(o), &a[std::size_t(o)], &b[std::size_t(o)]);
            if (vectorToo)
                runKernel(Simd::isSSE2, c, k >= 0, opacity, size, vector.at(o), &a[std::size_t(o)],
                          &b[std::size_t(o)]);
        }
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (std::size_t i = 0; i < count; ++i) {
            const float v = b[i] * opacity;
            const Bits want = store(d, (a[i] + v) - v * a[i]);
            const Bits gotS = scalar.get(std::ptrdiff_t(i));
            ASSERT_TRUE(sameSample(d, gotS, want))
                << "opacity " << show(-3, bitsOf(opacity)) << ", a " << show(-3, bitsOf(a[i])) << ", b "
                << show(-3, bitsOf(b[i])) << ": scalar " << show(d, gotS) << ", want " << show(d, want);
            if (vectorToo) {
                const Bits gotV = vector.get(std::ptrdiff_t(i));
                ASSERT_TRUE(sameSample(d, gotV, want))
                    << "opacity " << show(-3, bitsOf(opacity)) << ", a " << show(-3, bitsOf(a[i])) << ", b "
                    << show(-3, bitsOf(b[i])) << ": vector " << show(d, gotV) << ", want " << show(d, want);
            }
        }
    }
}

TEST(AlphaUnionKernelFloat, EdgePairsInto8Bit) { edgePairs(-1); }
TEST(AlphaUnionKernelFloat, EdgePairsInto16Bit) { edgePairs(-2); }
TEST(AlphaUnionKernelFloat, EdgePairsIntoFloat) { edgePairs(-3); }

// ---- Through the operation --------------------------------------------------------------

// A channel of `side` x `side` random samples (floats with edge values mixed in),
// with the tiles named in `uniform` filled with one value each.
DataChannel randomChannel(int code, int side, unsigned seed, std::initializer_list<std::pair<int, Bits>> uniform = {})
{
    DataChannel c(SizeT<int>(side, side), code);
    std::vector<Bits> samples(std::size_t(side) * std::size_t(side));
    std::mt19937 rng(seed);
    const std::vector<float>& sp = floatEdgeValues();
    for (Bits& s : samples) {
        if (code == -3)
            s = bitsOf(rng() % 8 == 0 ? sp[rng() % sp.size()]
                                      : std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng));
        else if (code == -2)
            s = u16(rng());
        else
            s = u8(rng());
    }
    writeRect(c, code, c.rect(), samples);
    for (const auto& u : uniform)
        fillTile(c, code, u.first, u.second);
    return c;
}

Bits plainUnion(int r, int a, Bits av, int b, Bits bv, float opacity)
{
    if (opacity == 0.0f)
        return convert(r, a, av);
    const float an = normalised(a, av);
    const float v = normalised(b, bv) * opacity;
    return store(r, (an + v) - v * an);
}

using AlphaUnionPartWidth = CodesTest;
INSTANTIATE_TEST_SUITE_P(Combos, AlphaUnionPartWidth,
                         ::testing::Values(Codes{-1, -1, -1}, Codes{-1, -2, -3}, Codes{-2, -1, -2},
                                           Codes{-3, -3, -1}, Codes{-3, -3, -3}, Codes{-2, -3, -3}),
                         paramName);

// Argument 2 moved right by 0 to 64 samples cuts every result tile into parts
// of every width, some taking the vector kernels (multiples of 16) and some the
// scalar loop; regions that start and end inside tiles add more. Every result
// equals the per-sample union, so no result depends on the path of its part.
// Uniform tiles (a zero argument 1, a uniform argument 2) take part too. The
// whole run is made twice: on the tier the operation chooses, and capped to the
// scalar tier, where the scalar loops of every evaluation case get the wide
// parts as well.
Bits midOf(int code)
{
    return code == -1 ? Bits(100) : code == -2 ? Bits(25700) : bitsOf(0.4f);
}

// One run of the part-width check: every shift and region at one opacity, on
// the tier the operation chooses or capped to the scalar tier.
void checkEveryPartWidth(const Codes& c, BaseDataProcessing& op, const DataChannel& a, const DataChannel& b,
                         const std::vector<Bits>& av, const std::vector<Bits>& bv, Simd::eInstructionSet tier,
                         float opacity)
{
    constexpr int side = 192;
    const int shifts[] = {0, 1, 7, 16, 17, 32, 48, 63};
    const RectT<int> regions[] = {RectT<int>(0, 0, side, side), RectT<int>(11, 5, 171, 190),
                                  RectT<int>(32, 64, 96, 128)};
    const Simd::ScopedTierLimit limit(tier);
    op.setParameter(opacity);
    for (int shift : shifts) {
        for (const RectT<int>& rect : regions) {
            SCOPED_TRACE(std::string(tier == Simd::isScalar ? "scalar tier" : "chosen tier") + ", opacity " +
                         show(-3, bitsOf(opacity)) + ", argument 2 moved by " + std::to_string(shift) +
                         ", region from (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")");
            DataChannel result = randomChannel(c.r, side, 17u);
            const std::vector<Bits> before = readAll(result, c.r);
            Ombri::Detail::tRegion<int> region;
            region = rect;
            DataProcessingResult res(result, region);
            DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(b, PointT<int>(shift, 0)));
            const std::vector<Bits> got = readAll(result, c.r);
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const std::size_t i = std::size_t(y) * side + std::size_t(x);
                    const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                    const int bx = x - shift;
                    Bits want = before[i];
                    if (inside && bx >= 0)
                        want = plainUnion(c.r, c.a, av[i], c.b, bv[std::size_t(y) * side + std::size_t(bx)], opacity);
                    ASSERT_TRUE(sameSample(c.r, got[i], want))
                        << "first difference at (" << x << ", " << y << "): got " << show(c.r, got[i]) << ", want "
                        << show(c.r, want);
                }
            }
        }
    }
}

TEST_P(AlphaUnionPartWidth, ResultsDoNotDependOnThePartWidth)
{
    const Codes c = GetParam();
    constexpr int side = 192;  // 3 x 3 tiles
    // Argument 1: tile 4 uniform 0, tile 2 uniform mid-scale; argument 2: tiles 4
    // and 7 uniform mid-scale, tile 5 uniform 0.
    const DataChannel a = randomChannel(c.a, side, 11u, {{4, Bits(0)}, {2, midOf(c.a)}});
    const DataChannel b = randomChannel(c.b, side, 13u, {{4, midOf(c.b)}, {7, midOf(c.b)}, {5, Bits(0)}});
    const std::vector<Bits> av = readAll(a, c.a);
    const std::vector<Bits> bv = readAll(b, c.b);
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
    ASSERT_TRUE(op.get() != nullptr);
    for (const Simd::eInstructionSet tier : {Simd::isSSE2, Simd::isScalar}) {
        for (float opacity : {1.0f, 0.5f, 0.3f}) {
            checkEveryPartWidth(c, *op, a, b, av, bv, tier, opacity);
            if (HasFatalFailure())
                return;
        }
    }
}

} // namespace

} // namespace AlphaUnionKernelTestFile
