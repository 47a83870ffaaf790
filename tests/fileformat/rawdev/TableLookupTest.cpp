// The table interpolation of the tone curve and the output encoding: the
// scalar loop, the vector loop and the two steps that use them against the
// plain per-sample formula, bit for bit, on edge inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "datastorage/core/simd/InstructionTraits.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/rawdev/RawFunctions.h"
#include "fileformat/rawdev/simd/TableLookup_p.h"
#include "tests/fileformat/rawdev/RawPlanes.h"

namespace TableLookupTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace RawTest;

namespace {

// One sample the plainest way: NaN as 0, clamped to [0, 1], the entry pair
// at the truncated position, blended by the fraction.
float plainTone(const std::vector<float>& t, float n, float v)
{
    const float x = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    const float p = x * n;
    const int i = int(p);
    const float f = p - float(i);
    return t[size_t(i)] * (1.0f - f) + t[size_t(i) + 1] * f;
}

uint16_t plainLevel(const std::vector<float>& t, float n, float v)
{
    return uint16_t(std::nearbyint(plainTone(t, n, v)));  // default mode: ties to even
}

uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// Edge inputs, then the interval ends of a 4,096-interval table with their
// neighbours, then random values a little beyond [0, 1].
std::vector<float> edgeInputs()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float den = std::numeric_limits<float>::denorm_min();
    std::vector<float> v = {0.0f, -0.0f, 1.0f, 0.5f, std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f),
                            1.0002f, -0.0002f, den, -den, std::numeric_limits<float>::min(), nan, -nan,
                            std::copysign(nan, -1.0f), inf, -inf, std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(), 0.0031308f, 2.0f, -1.0f, 1e30f, -1e30f};
    for (int k = 0; k <= 4096; k += 7) {
        const float e = float(k) / 4096.0f;
        v.push_back(e);
        v.push_back(std::nextafter(e, 0.0f));
        v.push_back(std::nextafter(e, 2.0f));
        v.push_back(e + 0.5f / 4096.0f);  // mid-interval: level ties are likeliest here
    }
    std::mt19937 rng(63);
    std::uniform_real_distribution<float> d(-0.05f, 1.05f);
    for (int i = 0; i < 3000; ++i)
        v.push_back(d(rng));
    return v;
}

struct NamedTable {
    const char* name;
    std::vector<float> entries;  // n + 2
};

// The tables the two steps use, and one that reaches every level from 0 to
// 65535 including the pack's sign boundary at 32767 / 32768.
std::vector<NamedTable> tables()
{
    std::vector<NamedTable> out;
    raw_1d_table tone(4096);
    tone.Initialize(raw_tone_curve_default::Get());
    out.push_back({"default tone curve", std::vector<float>(tone.Table(), tone.Table() + 4098)});
    raw_1d_table srgb(4096);
    srgb.Initialize(raw_function_GammaEncode_sRGB::Get());
    std::vector<float> levels(srgb.Table(), srgb.Table() + 4098);
    for (float& e : levels)
        e = unitOrZero(e) * 65535.0f;
    out.push_back({"sRGB levels", levels});
    std::vector<float> ramp(4098);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::min(1.0f, float(i) / 4096.0f) * 65535.0f;
    out.push_back({"level ramp", ramp});
    return out;
}

} // namespace

TEST(TableLookup, ScalarLoopIsThePlainFormula)
{
    const std::vector<float> in = edgeInputs();
    for (const NamedTable& t : tables()) {
        std::vector<float> tone(in.size());
        std::vector<uint16_t> level(in.size());
        toneLookupScalar(t.entries.data(), 4096.0f, in.data(), tone.data(), int(in.size()));
        levelLookupScalar(t.entries.data(), 4096.0f, in.data(), level.data(), int(in.size()));
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(bitsOf(tone[i]), bitsOf(plainTone(t.entries, 4096.0f, in[i])))
                << t.name << ": input " << in[i] << " (#" << i << ")";
            ASSERT_EQ(level[i], plainLevel(t.entries, 4096.0f, in[i])) << t.name << ": input " << in[i];
        }
    }
}

TEST(TableLookup, VectorLoopMatchesScalarBitForBit)
{
    if (Simd::InstructionTraits::Current() < Simd::isSSE2)
        GTEST_SKIP() << "the processor tier grants no vector kernels (or OMBRI_SIMD=0)";
    const std::vector<float> in = edgeInputs();
    for (const NamedTable& t : tables()) {
        // Every start offset within a vector and lengths around the vector
        // widths, so the tails and unaligned starts run too.
        for (int start = 0; start < 8; ++start) {
            for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, int(in.size()) - start}) {
                std::vector<float> toneV(size_t(count) + 1, -7.0f), toneS(size_t(count) + 1, -7.0f);
                std::vector<uint16_t> levelV(size_t(count) + 1, 7), levelS(size_t(count) + 1, 7);
                const float* src = in.data() + start;
                const int doneTone = toneLookupVector(t.entries.data(), 4096.0f, src, toneV.data(), count);
                const int doneLevel = levelLookupVector(t.entries.data(), 4096.0f, src, levelV.data(), count);
                ASSERT_LE(doneTone, count);
                ASSERT_LE(doneLevel, count);
                ASSERT_GE(doneTone, count & ~3) << "the vector loop leaves at most three samples";
                ASSERT_GE(doneLevel, count & ~7) << "the vector loop leaves at most seven samples";
                toneLookupScalar(t.entries.data(), 4096.0f, src, toneS.data(), doneTone);
                levelLookupScalar(t.entries.data(), 4096.0f, src, levelS.data(), doneLevel);
                for (int i = 0; i < doneTone; ++i)
                    ASSERT_EQ(bitsOf(toneV[size_t(i)]), bitsOf(toneS[size_t(i)]))
                        << t.name << ": input " << src[i] << " at " << i;
                for (int i = 0; i < doneLevel; ++i)
                    ASSERT_EQ(levelV[size_t(i)], levelS[size_t(i)]) << t.name << ": input " << src[i] << " at " << i;
                EXPECT_EQ(bitsOf(toneV[size_t(doneTone)]), bitsOf(-7.0f)) << "wrote past the samples it handled";
                EXPECT_EQ(levelV[size_t(doneLevel)], 7) << "wrote past the samples it handled";

                // The dispatching form, in place for the tone curve as the step runs it.
                std::vector<float> inPlace(src, src + count);
                toneLookup(true, t.entries.data(), 4096.0f, inPlace.data(), inPlace.data(), count);
                std::vector<uint16_t> whole(static_cast<size_t>(count));
                levelLookup(true, t.entries.data(), 4096.0f, src, whole.data(), count);
                for (int i = 0; i < count; ++i) {
                    ASSERT_EQ(bitsOf(inPlace[size_t(i)]), bitsOf(plainTone(t.entries, 4096.0f, src[i])))
                        << t.name << ": input " << src[i];
                    ASSERT_EQ(whole[size_t(i)], plainLevel(t.entries, 4096.0f, src[i])) << t.name << ": input " << src[i];
                }
            }
        }
    }
}

// The two steps on a plane of the edge inputs (edge tiles, a partial last
// row), on the scalar tier and on the vector tier, against the formula.
TEST(TableLookup, StepsGiveTheFormulaOnEitherTier)
{
    const std::vector<float> in = edgeInputs();
    const int w = 131;
    const int h = int((in.size() + size_t(w) - 1) / size_t(w));
    auto value = [&](int x, int y, int c) {
        const size_t i = (size_t(y) * size_t(w) + size_t(x) + size_t(c) * 17) % in.size();
        return double(in[i]);
    };
    const std::vector<Channel> rgb = {Channel::Red, Channel::Green, Channel::Blue};
    const std::vector<NamedTable> all = tables();
    const NamedTable& tone = all[0];
    const NamedTable& levels = all[1];
    raw_1d_table toneTable(4096);
    toneTable.Initialize(raw_tone_curve_default::Get());
    for (int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
        Simd::ScopedTierLimit limit(tier);
        PixelPlane t = makePlane(rgb, ctFloat, w, h, value);
        CameraSensor::SetToneCurve(t, toneTable, nullptr);
        PixelPlane g = makePlane(rgb, ctFloat, w, h, value);
        CameraSensor::SetGamma(g, raw_function_GammaEncode_sRGB::Get(), nullptr);
        ASSERT_EQ(g.channelType(Channel::Red), ctUInt16);
        for (size_t c = 0; c < rgb.size(); ++c) {
            const std::vector<float> got = channelSamples(t, rgb[c]);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float v = float(value(x, y, int(c)));
                    const float expect = plainTone(tone.entries, 4096.0f, v);
                    ASSERT_EQ(bitsOf(got[size_t(y) * size_t(w) + size_t(x)]), bitsOf(expect))
                        << "tone curve, tier " << tier << ", input " << v << " at (" << x << ", " << y << ")";
                }
            for (int y = 0; y < h; y += 3)
                for (int x = 0; x < w; ++x) {
                    const float v = float(value(x, y, int(c)));
                    ASSERT_EQ(sampleAt(g, rgb[c], x, y), double(plainLevel(levels.entries, 4096.0f, v)))
                        << "encoding, tier " << tier << ", input " << v << " at (" << x << ", " << y << ")";
                }
        }
    }
}

} // namespace TableLookupTestFile
