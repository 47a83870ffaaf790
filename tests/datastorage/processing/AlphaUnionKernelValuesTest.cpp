// Alpha union kernels (alpha_blend, alpha_blend_ma), worked values: single
// samples through both tiers (placed in a whole group of 16 so that the vector
// tier computes them in its vector steps), against values worked out by hand:
// the plain union, saturation of out-of-range values, and the union weakened by
// an opacity; and the kernel entry point's refusal of what the library does not
// build.

#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/processing/simd/AlphaUnionEntry.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/AlphaUnionTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace AlphaUnionKernelValuesTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using namespace OmbriTest::Coded;
using namespace OmbriTest::AlphaUnion;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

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

} // namespace

} // namespace AlphaUnionKernelValuesTestFile
