// Alpha union kernels (alpha_blend, alpha_blend_ma): the vector tier against
// the scalar tier bit for bit for every type combination, block shape,
// alignment and aliasing; the all-8-bit members over every operand pair (and
// every opacity an 8-bit sample can stand for); float edge values; the worked
// values; and, through the operation and its tile driver, results that do not
// depend on the width of the part (vector or scalar path). The kernels are run
// through the library's entry point by tier and sample-type codes, so that every
// instance is the one the library builds.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/simd/AlphaUnionEntry.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/CodedSampleSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;
// A buffer holds one tile plus room for a one-element shift and a guard zone.
constexpr int kBufferSamples = kTileSamples + 64;

bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

// Runs one kernel instance of `tier`: the plain union when `withOpacity` is
// false. Fails the test when the library has no such instance.
void runKernel(Simd::eInstructionSet tier, const Codes& c, bool withOpacity, float opacity, const SizeT<int>& size,
               void* dst, const void* a, const void* b)
{
    ASSERT_TRUE(Simd::runAlphaUnionKernel(tier, c.r, c.a, c.b, withOpacity, opacity, size, dst, a, b))
        << "no kernel instance for tier " << int(tier) << ", " << nameOf(c);
}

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

// ---- Worked values -----------------------------------------------------------------------

// One sample through both tiers: the value is placed in a whole group of 16
// (the rest zeros), so the vector tier computes it in its vector steps.
Bits unionOfOne(int d, Sample a, Sample b, bool plain, float opacity, bool vectorTier)
{
    alignas(16) unsigned char as[64] = {};
    alignas(16) unsigned char bs[64] = {};
    alignas(16) unsigned char ds[64] = {};
    put(a.code, as, 5, a.bits);
    put(b.code, bs, 5, b.bits);
    runKernel(vectorTier ? Simd::isSSE2 : Simd::isScalar, Codes{d, a.code, b.code}, !plain, opacity,
              SizeT<int>(16, 1), ds, as, bs);
    return load(d, ds, 5);
}

void expectUnionOf(const char* name, Sample a, Sample b, float opacity, Sample want, bool plainToo)
{
    SCOPED_TRACE(std::string(name) + ": a " + show(a.code, a.bits) + ", b " + show(b.code, b.bits) + ", opacity " +
                 show(-3, bitsOf(opacity)));
    const int d = want.code;
    for (bool vectorTier : {false, true}) {
        if (vectorTier && !processorRunsKernels())
            continue;
        const char* tier = vectorTier ? "vector" : "scalar";
        const Bits got = unionOfOne(d, a, b, false, opacity, vectorTier);
        EXPECT_TRUE(sameSample(d, got, want.bits))
            << tier << " with opacity: got " << show(d, got) << ", want " << show(d, want.bits);
        if (plainToo) {
            const Bits plain = unionOfOne(d, a, b, true, 1.0f, vectorTier);
            EXPECT_TRUE(sameSample(d, plain, want.bits))
                << tier << " plain: got " << show(d, plain) << ", want " << show(d, want.bits);
        }
    }
}

// The destination type D is the type of the expected sample.
template <class D>
void expectUnion(const char* name, Sample a, Sample b, float opacity, D want, bool plainToo)
{
    expectUnionOf(name, a, b, opacity, Sample(want), plainToo);
}

TEST(AlphaUnionKernelValues, PlainUnion)
{
    // All 8-bit.
    expectUnion<u8>("half and half", u8(128), u8(128), 1.0f, u8(192), true);
    expectUnion<u8>("100 and 50", u8(100), u8(50), 1.0f, u8(130), true);
    expectUnion<u8>("200 and 200", u8(200), u8(200), 1.0f, u8(243), true);
    expectUnion<u8>("1 and 1", u8(1), u8(1), 1.0f, u8(2), true);
    expectUnion<u8>("254 and 1", u8(254), u8(1), 1.0f, u8(254), true);
    // All 16-bit.
    expectUnion<u16>("half and half", u16(32768), u16(32768), 1.0f, u16(49152), true);
    expectUnion<u16>("30000 and 20000", u16(30000), u16(20000), 1.0f, u16(40845), true);
    expectUnion<u16>("1 and 1", u16(1), u16(1), 1.0f, u16(2), true);
    // 8-bit operands into wider destinations.
    expectUnion<u16>("8-bit halves into 16 bits", u8(128), u8(128), 1.0f, u16(49279), true);
    expectUnion<float>("8-bit halves into float", u8(128), u8(128), 1.0f, 0.75195694f, true);
    // A zero partner passes the other operand through its conversions.
    expectUnion<u16>("8-bit 1 into 16 bits", u8(0), u8(1), 1.0f, u16(257), true);
    expectUnion<u16>("8-bit 255 into 16 bits", u8(255), u8(0), 1.0f, u16(65535), true);
    expectUnion<u8>("16-bit 128 into 8 bits", u8(0), u16(128), 1.0f, u8(0), true);
    expectUnion<u8>("16-bit 129 into 8 bits", u8(0), u16(129), 1.0f, u8(1), true);
    expectUnion<u8>("16-bit 385 into 8 bits", u16(385), u8(0), 1.0f, u8(1), true);
    expectUnion<u8>("16-bit 386 into 8 bits", u16(386), u8(0), 1.0f, u8(2), true);
    expectUnion<u8>("16-bit 32768 into 8 bits", u8(0), u16(32768), 1.0f, u8(128), true);
    // A full operand: exactly 1.0 or the float just below it.
    expectUnion<float>("255 with 0", u8(255), u8(0), 1.0f, 1.0f, true);
    expectUnion<float>("255 with 96", u8(255), u8(96), 1.0f, 0.99999994f, true);
    // Ties to even in the stores.
    expectUnion<u8>("float half into 8 bits", 0.5f, u8(0), 1.0f, u8(128), true);
    expectUnion<u16>("float half into 16 bits", 0.5f, u8(0), 1.0f, u16(32768), true);
    // Signed zeros follow the steps.
    expectUnion<float>("-0 with +0", -0.0f, 0.0f, 1.0f, 0.0f, true);
    expectUnion<float>("-0 with -0", -0.0f, -0.0f, 1.0f, -0.0f, true);
}

// Values outside 0..1 saturate in integer destinations (never wrap), NaN gives
// 0 there; a float destination keeps what the steps give.
TEST(AlphaUnionKernelValues, OutOfRangeSaturates)
{
    expectUnion<u8>("2.0", 2.0f, u8(0), 1.0f, u8(255), true);
    expectUnion<u16>("2.0", 2.0f, u8(0), 1.0f, u16(65535), true);
    expectUnion<float>("2.0", 2.0f, u8(0), 1.0f, 2.0f, true);
    expectUnion<u8>("-0.1", -0.1f, u8(0), 1.0f, u8(0), true);
    expectUnion<u16>("-0.1", -0.1f, u8(0), 1.0f, u16(0), true);
    expectUnion<u8>("128.5", 128.5f, u8(0), 1.0f, u8(255), true);
    expectUnion<u8>("200", 200.0f, u8(0), 1.0f, u8(255), true);
    expectUnion<u8>("300 (beyond 16 bits once scaled)", 300.0f, 0.0f, 1.0f, u8(255), true);
    expectUnion<u8>("NaN", kNaN, u8(100), 1.0f, u8(0), true);
    expectUnion<u16>("infinity", kInf, u16(100), 1.0f, u16(0), true);  // inf - inf
    expectUnion<u16>("infinity with 0", u16(0), kInf, 1.0f, u16(0), true);  // inf - inf * 0
    EXPECT_TRUE(std::isnan(floatOf(unionOfOne(-3, kInf, 0.0f, true, 1.0f, false))));
}

TEST(AlphaUnionKernelValues, WithOpacity)
{
    // Opacity 0 gives A as it comes through the store.
    expectUnion<u8>("opacity 0", u8(77), u8(200), 0.0f, u8(77), false);
    // All 8-bit.
    expectUnion<u8>("0 and 200 at 0.5", u8(0), u8(200), 0.5f, u8(100), false);
    expectUnion<u8>("100 and 200 at 0.5", u8(100), u8(200), 0.5f, u8(161), false);
    expectUnion<u8>("128 and 128 at 0.5", u8(128), u8(128), 0.5f, u8(160), false);
    expectUnion<u8>("255 and 77 at 0.5", u8(255), u8(77), 0.5f, u8(255), false);
    expectUnion<u8>("100 and 200 at 0.3", u8(100), u8(200), 0.3f, u8(136), false);
    expectUnion<u8>("128 and 128 at 0.3", u8(128), u8(128), 0.3f, u8(147), false);
    // The weakened coverage is not rounded to a sample first: 2 at 0.3 adds
    // 0.6 / 255 and stays 43 (a scaled sample of 1 would give 44).
    expectUnion<u8>("43 and 2 at 0.3", u8(43), u8(2), 0.3f, u8(43), false);
    // 16-bit argument 2 weakened: 40000 at 0.5 over zero.
    expectUnion<u8>("16-bit 40000 at 0.5 into 8 bits", u8(0), u16(40000), 0.5f, u8(78), false);
    // Ties to even.
    expectUnion<u8>("0 and 1 at 0.5", u8(0), u8(1), 0.5f, u8(0), false);
    expectUnion<u8>("0 and 3 at 0.5", u8(0), u8(3), 0.5f, u8(2), false);
    expectUnion<u8>("0 and 5 at 0.5", u8(0), u8(5), 0.5f, u8(2), false);
    // All 16-bit.
    expectUnion<u16>("0 and full at 0.5", u16(0), u16(65535), 0.5f, u16(32768), false);
    expectUnion<u16>("halves at 0.5", u16(32768), u16(32768), 0.5f, u16(40960), false);
    expectUnion<u16>("0 and 1 at 0.5", u16(0), u16(1), 0.5f, u16(0), false);
    expectUnion<u16>("0 and 3 at 0.5", u16(0), u16(3), 0.5f, u16(2), false);
    // 8-bit operands into 16 bits and float.
    expectUnion<u16>("8-bit 0 and 255 at 0.5", u8(0), u8(255), 0.5f, u16(32768), false);
    expectUnion<u16>("8-bit halves at 0.5", u8(128), u8(128), 0.5f, u16(41088), false);
    expectUnion<u16>("8-bit 100 and 200 at 0.5", u8(100), u8(200), 0.5f, u16(41322), false);
    expectUnion<float>("8-bit 100 and 200 at 0.5", u8(100), u8(200), 0.5f, 0.63052678f, false);
    // All float.
    expectUnion<float>("halves at 0.5", 0.5f, 0.5f, 0.5f, 0.625f, false);
    expectUnion<float>("0 and 1 at 0.5", 0.0f, 1.0f, 0.5f, 0.5f, false);
    expectUnion<float>("1 and 0.3 at 0.5", 1.0f, 0.3f, 0.5f, 1.0f, false);
    expectUnion<float>("0.25 and 0.5 at 0.5", 0.25f, 0.5f, 0.5f, 0.4375f, false);
    // Opacities outside 0..1 are used unchanged; integer results saturate.
    expectUnion<u8>("0 and 200 at 2", u8(0), u8(200), 2.0f, u8(255), false);
    expectUnion<u8>("128 and 128 at 2", u8(128), u8(128), 2.0f, u8(255), false);
    expectUnion<u8>("0 and 200 at -0.5", u8(0), u8(200), -0.5f, u8(0), false);
    expectUnion<float>("0 and 200 at 2", u8(0), u8(200), 2.0f, 400.0f * (1.0f / 255.0f), false);
    // A NaN opacity: every result NaN, 0 in an integer destination even where A is full.
    expectUnion<u8>("NaN opacity, full A", u8(255), u8(10), kNaN, u8(0), false);
    expectUnion<u16>("NaN opacity", u16(1000), u16(10), kNaN, u16(0), false);
    EXPECT_TRUE(std::isnan(floatOf(unionOfOne(-3, u8(255), u8(10), false, kNaN, false))));
}

// The entry point refuses what the library does not build and then writes
// nothing.
TEST(AlphaUnionKernelEntry, UnknownTierOrCodeRunsNothing)
{
    alignas(16) unsigned char as[64] = {}, bs[64] = {}, ds[64];
    std::memset(ds, 0x5a, sizeof ds);
    const SizeT<int> size(16, 1);
    EXPECT_FALSE(Simd::runAlphaUnionKernel(Simd::eInstructionSet(2), -1, -1, -1, false, 1.0f, size, ds, as, bs));
    EXPECT_FALSE(Simd::runAlphaUnionKernel(Simd::eInstructionSet(-1), -1, -1, -1, true, 0.5f, size, ds, as, bs));
    EXPECT_FALSE(Simd::runAlphaUnionKernel(Simd::isScalar, -4, -1, -1, false, 1.0f, size, ds, as, bs));
    EXPECT_FALSE(Simd::runAlphaUnionKernel(Simd::isScalar, -1, 0, -1, true, 0.5f, size, ds, as, bs));
    EXPECT_FALSE(Simd::runAlphaUnionKernel(Simd::isScalar, -1, -1, 1, false, 1.0f, size, ds, as, bs));
    for (unsigned char v : ds)
        ASSERT_EQ(v, 0x5a);
    EXPECT_TRUE(Simd::runAlphaUnionKernel(Simd::isScalar, -1, -1, -1, false, 1.0f, size, ds, as, bs));
    EXPECT_EQ(ds[0], 0);
    EXPECT_EQ(ds[16], 0x5a);
}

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
