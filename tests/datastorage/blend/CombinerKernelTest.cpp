// The combiner's vector tier against its scalar tier, bit for bit: every mode,
// every type combination, both inversion states, three opacities, operands in
// range and the float values that break naive kernels, groups of 16 that are
// all zero lanes, none or some; every width from 1 to 33, 48 and the driver's
// whole-tile run, heights 0 to 3, one element off alignment, in place, and
// nothing written beyond the block. Then all 8-bit colour pairs under a grid of
// alphas. Both tiers run in one process through the library's entry point.

#include "datastorage/blend/simd/CombinerEntry.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/datastorage/processing/CodedSampleSupport.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace CombinerKernelTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Simd::CombinerMode;
using Simd::CombinerTypes;
using namespace OmbriTest::Coded;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kTileSamples = 64 * 64;
// One tile, a one-element shift and a guard zone beyond it.
constexpr int kBufferSamples = kTileSamples + 64;

bool processorRunsVectorTier()
{
    return Simd::InstructionTraits::Current() >= Simd::isSSE2;
}

struct ModeName {
    CombinerMode mode;
    const char* name;
};

const ModeName kModes[] = {
    {CombinerMode::Subtract, "subtract"},    {CombinerMode::Divide, "divide"},
    {CombinerMode::Difference, "difference"}, {CombinerMode::Exclusion, "exclusion"},
    {CombinerMode::Overlay, "overlay"},       {CombinerMode::SoftLight, "soft_light"},
    {CombinerMode::HardLight, "hard_light"},  {CombinerMode::Darken, "darken"},
    {CombinerMode::Multiply, "multiply"},     {CombinerMode::ColorBurn, "color_burn"},
    {CombinerMode::Lighten, "lighten"},       {CombinerMode::Screen, "screen"},
    {CombinerMode::ColorDodge, "color_dodge"}, {CombinerMode::Plus, "plus"},
};

void PrintTo(const ModeName& m, std::ostream* os)
{
    *os << m.name;
}

// Float colours and alphas that in-range tests never meet: signed zeros, NaN,
// infinities, subnormals, values just outside 0..1, far out of range, and the
// smallest step above 1 (0x3F800040 as a sample stored into 16 bits).
const std::vector<float>& floatSpecials()
{
    static const std::vector<float> v = {0.0f,   -0.0f, kNaN,   -kNaN,  kInf,  -kInf, 1e-40f, -1e-40f, 1.002f,
                                         -0.002f, 1.5f,  -0.25f, 2.0f,   1e10f, 1.0f,  1.0000076f};
    return v;
}

Bits fullOf(int code)
{
    return code == -1 ? 255u : code == -2 ? 65535u : bitsOf(1.0f);
}

// How the alphas of a group of 16 look: all zero (both alphas, so every lane
// passes the bottom colour through), none zero, or some zero.
enum GroupKind { AllZero, NoneZero, SomeZero };

struct Operands {
    Operands(int x1Code, int x2Code, int a2Code, std::mt19937& rng)
        : x1(x1Code, kBufferSamples), a1(x1Code, kBufferSamples), x2(x2Code, kBufferSamples),
          a2(a2Code, kBufferSamples)
    {
        std::vector<GroupKind> kinds(kBufferSamples / 16 + 1);
        for (GroupKind& k : kinds)
            k = GroupKind(rng() % 3);
        for (int i = 0; i < kBufferSamples; ++i) {
            x1.set(i, colour(x1Code, rng));
            x2.set(i, colour(x2Code, rng));
            const GroupKind kind = kinds[std::size_t(i / 16)];
            a1.set(i, alpha(x1Code, kind, rng));
            a2.set(i, alpha(a2Code, kind, rng));
        }
    }

    static Bits colour(int code, std::mt19937& rng)
    {
        if (code != -3)
            return rng() & (code == -1 ? 0xFFu : 0xFFFFu);
        if (rng() % 4 == 0)
            return bitsOf(floatSpecials()[rng() % floatSpecials().size()]);
        return bitsOf(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }

    static Bits alpha(int code, GroupKind kind, std::mt19937& rng)
    {
        const bool zero = kind == AllZero || (kind == SomeZero && rng() % 5 < 3);
        if (zero)
            return code == -3 && rng() % 2 ? bitsOf(-0.0f) : 0u;
        if (rng() % 4 == 0)
            return fullOf(code);
        if (code != -3)
            return 1u + rng() % (code == -1 ? 255u : 65535u);
        if (rng() % 4 == 0)
            return bitsOf(floatSpecials()[rng() % floatSpecials().size()]);
        return bitsOf(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    }

    Buffer x1, a1, x2, a2;
};

struct Case {
    const char* mode;
    CombinerTypes types;
    float opacity;
    bool inverted;
    SizeT<int> size;
    int shift;
    bool inPlace;
};

std::string describe(const Case& c)
{
    return std::string(c.mode) + " " + typeName(c.types.r) + "<-" + typeName(c.types.x1) + "," +
           typeName(c.types.x2) + "," + typeName(c.types.a2) + " opacity " + std::to_string(c.opacity) +
           (c.inverted ? " inverted" : "") + " size " + std::to_string(c.size.width) + "x" +
           std::to_string(c.size.height) + " shift " + std::to_string(c.shift) + (c.inPlace ? " in place" : "");
}

// The samples of a result buffer (from the block's first sample on) that lie
// outside the block, as ranges [first, last).
std::vector<std::pair<int, int>> outsideRanges(const SizeT<int>& size, int count)
{
    std::vector<std::pair<int, int>> v;
    if (size.width <= 0 || size.height <= 0) {
        v.push_back({0, count});
    } else if (size.width > 64) {
        v.push_back({size.width * size.height, count});
    } else {
        for (int y = 0; y < size.height; ++y)
            v.push_back({y * 64 + size.width, (y + 1) * 64});
        v.push_back({size.height * 64, count});
    }
    return v;
}

// Runs one case on both tiers into results that start as `canary` and
// compares them; the vector tier's result must keep every canary sample
// outside the block. `got` are two result buffers of the result's type. True
// when both agree.
bool compareTiers(CombinerMode mode, const Case& c, const Operands& in, const Buffer& canary, Buffer (&got)[2])
{
    const int r = c.types.r;
    const std::size_t size = sizeOf(r);
    const Buffer& before = c.inPlace ? in.x1 : canary;
    // The samples looked at: the block's rows and a guard row beyond them.
    const int rows = c.size.height > 0 ? c.size.height : 1;
    const int extent = std::min(kBufferSamples, c.shift + (c.size.width > 64 ? c.size.width * rows : 64 * rows) + 64);
    const Simd::eInstructionSet tiers[2] = {Simd::isScalar, Simd::isSSE2};
    for (int t = 0; t < 2; ++t) {
        std::memcpy(got[t].at(0), before.at(0), std::size_t(extent) * size);
        const void* x1 = c.inPlace ? got[t].at(c.shift) : in.x1.at(c.shift);
        EXPECT_TRUE(Simd::runCombinerKernel(mode, tiers[t], c.types, c.size, c.opacity, c.inverted,
                                            got[t].at(c.shift), x1, in.a1.at(c.shift), in.x2.at(c.shift),
                                            in.a2.at(c.shift)));
    }
    bool same = std::memcmp(got[0].at(0), got[1].at(0), std::size_t(extent) * size) == 0;
    if (!same) {
        for (int i = 0; i < extent; ++i) {
            if (got[0].get(i) != got[1].get(i)) {
                const int j = i - c.shift;
                ADD_FAILURE() << describe(c) << ": first difference at sample " << j << " (x1 "
                              << show(c.types.x1, in.x1.get(i)) << ", a1 " << show(c.types.x1, in.a1.get(i))
                              << ", x2 " << show(c.types.x2, in.x2.get(i)) << ", a2 "
                              << show(c.types.a2, in.a2.get(i)) << "): vector " << show(r, got[1].get(i))
                              << ", scalar " << show(r, got[0].get(i));
                break;
            }
        }
    }
    // Outside the block the result is what it was before.
    std::vector<std::pair<int, int>> outside = outsideRanges(c.size, extent - c.shift);
    outside.push_back({-c.shift, 0});
    for (const auto& range : outside) {
        const int first = range.first + c.shift, last = range.second + c.shift;
        if (first >= last ||
            std::memcmp(got[1].at(first), before.at(first), std::size_t(last - first) * size) == 0)
            continue;
        for (int i = first; i < last; ++i) {
            if (got[1].get(i) != before.get(i)) {
                ADD_FAILURE() << describe(c) << ": sample " << i - c.shift << " outside the block was written: "
                              << show(r, got[1].get(i)) << ", was " << show(r, before.get(i));
                break;
            }
        }
        same = false;
        break;
    }
    return same;
}

std::vector<SizeT<int>> shapes()
{
    std::vector<SizeT<int>> v;
    for (int h = 0; h <= 3; ++h) {
        for (int w = 1; w <= 33; ++w)
            v.push_back(SizeT<int>(w, h));
        v.push_back(SizeT<int>(48, h));
    }
    v.push_back(SizeT<int>(kTileSamples, 1));
    return v;
}

class CombinerKernelTiers : public ::testing::TestWithParam<ModeName> {};

TEST_P(CombinerKernelTiers, VectorEqualsScalar)
{
    if (!processorRunsVectorTier())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run";
    const ModeName m = GetParam();
    const std::vector<SizeT<int>> sizes = shapes();
    std::mt19937 rng(1234u + unsigned(m.mode));
    int failures = 0;
    for (int r : {-1, -2, -3}) {
        for (int x1 : {-1, -2, -3}) {
            for (int x2 : {-1, -2, -3}) {
                for (int a2 : {-1, -2, -3}) {
                    const Operands in(x1, x2, a2, rng);
                    Buffer canary(r, kBufferSamples);
                    Buffer got[2] = {Buffer(r, kBufferSamples), Buffer(r, kBufferSamples)};
                    for (int i = 0; i < kBufferSamples; ++i)
                        canary.set(i, r == -3 ? bitsOf(-7.0f - float(i % 5)) : 77u + unsigned(i % 3));
                    for (float opacity : {1.0f, 0.5f, 1e-3f}) {
                        for (bool inverted : {false, true}) {
                            for (std::size_t s = 0; s < sizes.size(); ++s) {
                                Case c{m.name, {r, x1, x1, x2, a2}, opacity, inverted, sizes[s], int(s % 2), false};
                                failures += !compareTiers(m.mode, c, in, canary, got);
                                if (r == x1) {
                                    c.inPlace = true;
                                    c.shift = 1 - c.shift;
                                    failures += !compareTiers(m.mode, c, in, canary, got);
                                }
                                ASSERT_LT(failures, 5) << "stopping after five failing cases";
                            }
                        }
                    }
                }
            }
        }
    }
}

// All 8-bit operands: every pair of colours under every pair of alphas 0, 1,
// 128 and 255, in both inversion states.
TEST_P(CombinerKernelTiers, EveryEightBitPair)
{
    if (!processorRunsVectorTier())
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run";
    const ModeName m = GetParam();
    const CombinerTypes types{-1, -1, -1, -1, -1};
    std::vector<std::uint8_t> x1(65536), x2(65536), a1(65536), a2(65536), got[2];
    for (int i = 0; i < 65536; ++i) {
        x1[std::size_t(i)] = std::uint8_t(i >> 8);
        x2[std::size_t(i)] = std::uint8_t(i);
    }
    got[0].resize(65536);
    got[1].resize(65536);
    const std::uint8_t alphas[] = {0, 1, 128, 255};
    for (std::uint8_t ab : alphas) {
        for (std::uint8_t as : alphas) {
            std::fill(a1.begin(), a1.end(), ab);
            std::fill(a2.begin(), a2.end(), as);
            for (bool inverted : {false, true}) {
                const Simd::eInstructionSet tiers[2] = {Simd::isScalar, Simd::isSSE2};
                for (int t = 0; t < 2; ++t) {
                    // Sixteen whole-tile runs of 4096 samples.
                    for (int at = 0; at < 65536; at += kTileSamples)
                        ASSERT_TRUE(Simd::runCombinerKernel(m.mode, tiers[t], types, SizeT<int>(kTileSamples, 1),
                                                            1.0f, inverted, &got[t][std::size_t(at)],
                                                            &x1[std::size_t(at)], &a1[std::size_t(at)],
                                                            &x2[std::size_t(at)], &a2[std::size_t(at)]));
                }
                for (std::size_t i = 0; i < 65536; ++i) {
                    ASSERT_EQ(got[1][i], got[0][i])
                        << m.name << (inverted ? " inverted" : "") << ": x1 " << int(x1[i]) << " a1 " << int(ab)
                        << " x2 " << int(x2[i]) << " a2 " << int(as) << " (vector, then scalar)";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, CombinerKernelTiers, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeName>& info) { return std::string(info.param.name); });

TEST(CombinerKernelEntry, RefusesWhatTheLibraryDoesNotBuild)
{
    std::uint8_t b[16] = {};
    const SizeT<int> size(16, 1);
    EXPECT_FALSE(Simd::runCombinerKernel(CombinerMode(14), Simd::isScalar, {-1, -1, -1, -1, -1}, size, 1.0f, false,
                                         b, b, b, b, b));
    EXPECT_FALSE(Simd::runCombinerKernel(CombinerMode::Plus, Simd::eInstructionSet(2), {-1, -1, -1, -1, -1}, size,
                                         1.0f, false, b, b, b, b, b));
    EXPECT_FALSE(Simd::runCombinerKernel(CombinerMode::Plus, Simd::isScalar, {-1, -1, -2, -1, -1}, size, 1.0f,
                                         false, b, b, b, b, b));
    EXPECT_FALSE(Simd::runCombinerKernel(CombinerMode::Plus, Simd::isScalar, {-4, -1, -1, -1, -1}, size, 1.0f,
                                         false, b, b, b, b, b));
    EXPECT_TRUE(Simd::runCombinerKernel(CombinerMode::Plus, Simd::isScalar, {-1, -1, -1, -1, -1}, size, 1.0f, false,
                                        b, b, b, b, b));
}

} // namespace

} // namespace CombinerKernelTestFile
