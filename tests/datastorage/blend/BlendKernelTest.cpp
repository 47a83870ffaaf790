// Normal blend kernels (blend_0, blend_ma, blend_0_ma): the vector tier against
// the scalar tier bit for bit for every type combination, block shape,
// alignment and aliasing, with the scalar tier against the plain per-sample
// blend; the all-8-bit members over every pair of alphas; a top alpha that the
// constant-alpha kernel never reads. The kernels are run through the library's
// entry point by tier and sample-type codes, so that every instance is the one
// the library builds.

#include "datastorage/blend/simd/BlendEntry.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/datastorage/blend/BlendTestSupport.h"

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace BlendKernelTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Simd::NormalBlendKernel;
using namespace OmbriTest::Coded;
using namespace OmbriTest::NormalBlend;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;
// A buffer holds one tile plus room for a one-element shift and a guard zone.
constexpr int kBufferSamples = kTileSamples + 64;

// The values that float operands must survive: signed zeros, NaN, infinities,
// subnormals, values just outside 0..1, values far out of range, and rounding
// ties of the stores.
const std::vector<float>& floatEdgeValues()
{
    static const std::vector<float> v = {0.0f,       -0.0f,       1.0f,          kNaN,        -kNaN,
                                         kInf,       -kInf,       1e-40f,        -1e-40f,     1.002f,
                                         -0.002f,    1.5f,        1e10f,         -1e10f,      0.5f,
                                         0.99999994f, 127.5f / 255, 2.0f,        -0.1f,       32767.5f / 65535};
    return v;
}

struct Plane : Buffer {
    explicit Plane(int code) : Buffer(code, kBufferSamples) {}

    // Random samples (floats: mostly within -0.25..1.25, one in four an edge
    // value; integers: the low bits of the generator's word, one in four 0 or
    // full so that zero result alphas and opaque lanes occur).
    void randomise(std::mt19937& rng)
    {
        const std::vector<float>& sp = floatEdgeValues();
        for (int i = 0; i < kBufferSamples; ++i) {
            const unsigned pick = rng() % 8;
            if (code() == -3)
                set(i, bitsOf(pick < 2   ? sp[rng() % sp.size()]
                              : pick < 3 ? 0.0f
                                         : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng)));
            else if (code() == -2)
                set(i, pick < 2 ? 0u : pick < 3 ? 65535u : u16(rng()));
            else
                set(i, pick < 2 ? 0u : pick < 3 ? 255u : u8(rng()));
        }
    }
    // Whole groups of 16 lanes with a zero alpha, so that the all-transparent
    // shortcut runs.
    void zeroGroups(std::mt19937& rng)
    {
        for (int g = 0; g + 16 <= kBufferSamples; g += 16)
            if (rng() % 4 == 0)
                for (int i = 0; i < 16; ++i)
                    set(g + i, 0u);
    }
};

struct Inputs {
    Plane d, x1, a1, x2, a2;
    Inputs(const Codes4& c, std::mt19937& rng) : d(c.r), x1(c.x1), a1(c.x1), x2(c.x2), a2(c.a2)
    {
        d.randomise(rng);
        x1.randomise(rng);
        a1.randomise(rng);
        x2.randomise(rng);
        a2.randomise(rng);
        a1.zeroGroups(rng);
        a2.zeroGroups(rng);
    }
};

const char* kernelName(NormalBlendKernel k)
{
    return k == NormalBlendKernel::Full ? "blend_0" : k == NormalBlendKernel::Opacity ? "blend_ma" : "blend_0_ma";
}

// The scalars of the kernels: ordinary fractions, 0 and 1, out-of-range values
// used unchanged, NaN and infinities.
std::vector<float> scalarsOf(NormalBlendKernel k)
{
    if (k == NormalBlendKernel::Full)
        return {0.0f};
    if (k == NormalBlendKernel::Opacity)
        return {0.5f, 0.3f, 0.0f, 1.0f, 2.0f, -0.5f, kNaN, kInf};
    return {0.5f, 128.0f / 255, 0.0f, 1.0f, 1.5f, -0.25f, kNaN, -kInf};
}

// Runs one kernel of both tiers on copies of the same inputs (into its own
// buffer or in place over x1) and compares every sample of the buffer, the
// guard zone included; the scalar tier's block is also compared with the plain
// per-sample blend.
void compareTiers(NormalBlendKernel k, const Codes4& c, const Inputs& in, const SizeT<int>& size, float scalar,
                  int shiftD, int shiftX, int shiftT, bool inPlace)
{
    Plane outS(c.r), outV(c.r), x1S(c.x1), x1V(c.x1);
    outS.copyFrom(in.d);
    outV.copyFrom(in.d);
    x1S.copyFrom(in.x1);
    x1V.copyFrom(in.x1);
    auto run = [&](Simd::eInstructionSet tier, Plane& out, Plane& x1) {
        void* pOut = inPlace ? x1.at(shiftX) : out.at(shiftD);
        runKernel(k, tier, c, scalar, size, pOut, x1.at(shiftX), in.a1.at(shiftX), in.x2.at(shiftT),
                  in.a2.at(shiftT));
    };
    run(Simd::isScalar, outS, x1S);
    run(Simd::isSSE2, outV, x1V);
    if (::testing::Test::HasFatalFailure())
        return;

    const std::string what = std::string(kernelName(k)) + " " + nameOf(c) + ", size " + std::to_string(size.width) +
                             "x" + std::to_string(size.height) + ", scalar " + show(-3, bitsOf(scalar)) +
                             ", shifts " + std::to_string(shiftD) + "/" + std::to_string(shiftX) + "/" +
                             std::to_string(shiftT) + (inPlace ? ", in place" : "");
    auto check = [&](const Plane& s, const Plane& v, const char* plane) {
        for (int i = 0; i < kBufferSamples; ++i)
            ASSERT_TRUE(sameSample(s.code(), s.get(i), v.get(i)))
                << what << ": " << plane << " differs first at element " << i << ": scalar " << show(s.code(), s.get(i))
                << ", vector " << show(v.code(), v.get(i));
    };
    check(outS, outV, "destination");
    check(x1S, x1V, "x1");

    // The scalar tier against the plain rule, inside the block.
    if (size.width <= 0 || size.height <= 0)
        return;
    const Plane& got = inPlace ? x1S : outS;
    const int base = inPlace ? shiftX : shiftD;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int row = y * kPitch + x;
            const int ix = shiftX + row, it = shiftT + row;
            const Bits want = blendOf(c, in.x1.get(ix), in.a1.get(ix), in.x2.get(it),
                                      weightOf(k, c.a2, in.a2.get(it), scalar));
            ASSERT_TRUE(sameSample(c.r, got.get(base + row), want))
                << what << ": at (" << x << ", " << y << "): x1 " << show(c.x1, in.x1.get(ix)) << ", a1 "
                << show(c.x1, in.a1.get(ix)) << ", x2 " << show(c.x2, in.x2.get(it)) << ", a2 "
                << show(c.a2, in.a2.get(it)) << ": got " << show(c.r, got.get(base + row)) << ", want "
                << show(c.r, want);
        }
    }
}

using NormalBlendKernelTiers = Codes4Test;
INSTANTIATE_TEST_SUITE_P(Combos, NormalBlendKernelTiers, ::testing::ValuesIn(everyInstance()), instanceName);

// Every instance of the three kernels against its scalar tier: widths of whole
// groups (16 to 64) and the driver's run of whole rows, tails that are not a
// whole group, heights 0 to 64 (a sample of them), aligned and one element off
// the grid, and in place where the result has the type of x1.
TEST_P(NormalBlendKernelTiers, VectorEqualsScalar)
{
    const Codes4 c = GetParam();
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run";
    std::mt19937 rng(4321u + unsigned(27 * (-1 - c.r) + 9 * (-1 - c.x1) + 3 * (-1 - c.x2) + (-1 - c.a2)));
    const Inputs in(c, rng);
    const SizeT<int> sizes[] = {{16, 64}, {32, 33}, {48, 7}, {64, 64}, {4096, 1}, {16, 0}, {0, 5},
                                {-16, 3}, {32, -1}, {17, 5}, {63, 2},  {5, 9},    {64, 1}, {2, 3}};
    const struct {
        int d, x, t;
    } shifts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (NormalBlendKernel k : {NormalBlendKernel::Full, NormalBlendKernel::Opacity, NormalBlendKernel::Constant}) {
        const std::vector<float> scalars = scalarsOf(k);
        for (const SizeT<int>& size : sizes) {
            for (std::size_t si = 0; si < scalars.size(); ++si) {
                for (const auto& s : shifts) {
                    // Every shift for the first two scalars, a sampled one for
                    // the rest, to keep the run short under the sanitizers.
                    if (si > 1 && rng() % 4 != 0)
                        continue;
                    compareTiers(k, c, in, size, scalars[si], s.d, s.x, s.t, false);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
                if (c.r == c.x1) {
                    const int shift = int(rng() % 2);
                    compareTiers(k, c, in, size, scalars[si], shift, shift, int(rng() % 2), true);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    }
}

// The constant-alpha kernel never reads the top alpha: a plane of NaN (or of
// any other samples) gives the same results as random ones, on both tiers.
TEST_P(NormalBlendKernelTiers, ConstantAlphaIgnoresTheTopAlphaPlane)
{
    const Codes4 c = GetParam();
    std::mt19937 rng(99u);
    const Inputs in(c, rng);
    Plane filled(c.a2);
    for (int i = 0; i < kBufferSamples; ++i)
        filled.set(i, c.a2 == -3 ? bitsOf(kNaN) : c.a2 == -2 ? 65535u : 255u);
    const SizeT<int> size{64, 64};
    for (Simd::eInstructionSet tier : {Simd::isScalar, Simd::isSSE2}) {
        if (tier == Simd::isSSE2 && !processorRunsKernels())
            continue;
        for (float a : {0.5f, 0.0f, 1.0f}) {
            Plane first(c.r), second(c.r);
            first.copyFrom(in.d);
            second.copyFrom(in.d);
            runKernel(NormalBlendKernel::Constant, tier, c, a, size, first.at(0), in.x1.at(0), in.a1.at(0),
                      in.x2.at(0), in.a2.at(0));
            runKernel(NormalBlendKernel::Constant, tier, c, a, size, second.at(0), in.x1.at(0), in.a1.at(0),
                      in.x2.at(0), filled.at(0));
            for (int i = 0; i < kBufferSamples; ++i)
                ASSERT_TRUE(sameSample(c.r, first.get(i), second.get(i)))
                    << "tier " << int(tier) << ", a' " << a << ": element " << i << " differs";
        }
    }
}

// ---- All-8-bit members over every pair of alphas ------------------------------------------

// With 8-bit operands, every (a1, a2) pair (16 tiles of 4096 samples) with
// colours that walk through every byte, for each result type and each kernel
// (the opacity and the constant at telling values, the constant of every 8-bit
// top alpha at opacity 0.5 among them): vector equals scalar equals the plain
// rule.
TEST(NormalBlendKernelEightBit, EveryAlphaPair)
{
    const bool vector = processorRunsKernels();
    for (int r : {-1, -2, -3}) {
        const Codes4 c{r, -1, -1, -1};
        for (NormalBlendKernel k : {NormalBlendKernel::Full, NormalBlendKernel::Opacity, NormalBlendKernel::Constant}) {
            const std::vector<float> scalars =
                k == NormalBlendKernel::Full ? std::vector<float>{0.0f}
                : k == NormalBlendKernel::Opacity ? std::vector<float>{0.5f, 0.75f, 1.0f, 128.0f / 255}
                                                  : std::vector<float>{0.5f, 64 * (1.0f / 255), 1.0f, 0.0f};
            for (float scalar : scalars) {
                for (int tile = 0; tile < 16; ++tile) {
                    Buffer x1(-1, kTileSamples), a1(-1, kTileSamples), x2(-1, kTileSamples), a2(-1, kTileSamples);
                    Buffer outS(r, kTileSamples), outV(r, kTileSamples);
                    for (int i = 0; i < kTileSamples; ++i) {
                        const int pair = tile * kTileSamples + i;
                        a1.set(i, Bits(pair >> 8));
                        a2.set(i, Bits(pair & 255));
                        x1.set(i, Bits((pair * 7 + 3) & 255));
                        x2.set(i, Bits((pair * 13 + 200) & 255));
                    }
                    const SizeT<int> size{kTileSamples, 1};
                    runKernel(k, Simd::isScalar, c, scalar, size, outS.at(0), x1.at(0), a1.at(0), x2.at(0),
                              a2.at(0));
                    if (vector)
                        runKernel(k, Simd::isSSE2, c, scalar, size, outV.at(0), x1.at(0), a1.at(0), x2.at(0),
                                  a2.at(0));
                    for (int i = 0; i < kTileSamples; ++i) {
                        const Bits want = blendOf(c, x1.get(i), a1.get(i), x2.get(i), weightOf(k, -1, a2.get(i), scalar));
                        ASSERT_EQ(outS.get(i), want)
                            << kernelName(k) << " into " << typeName(r) << ", scalar " << scalar << ": x1 "
                            << x1.get(i) << ", a1 " << a1.get(i) << ", x2 " << x2.get(i) << ", a2 " << a2.get(i);
                        if (vector)
                            ASSERT_EQ(outV.get(i), want)
                                << kernelName(k) << " vector into " << typeName(r) << ", scalar " << scalar << ": x1 "
                                << x1.get(i) << ", a1 " << a1.get(i) << ", x2 " << x2.get(i) << ", a2 "
                                << a2.get(i);
                    }
                }
            }
        }
    }
}

} // namespace

} // namespace BlendKernelTestFile
