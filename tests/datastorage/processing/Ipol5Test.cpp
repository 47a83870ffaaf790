// Five-operand interpolation: the worked examples, the order of the special
// cases, the uniform-tile decisions, and whole driver calls checked against
// evaluation of the same samples and against a plain 8-bit formula. Every
// operation is the factory's, run through the operation interface.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/SampleCast.h"
#include "tests/datastorage/TileDriverTestSupport.h"
#include "tests/datastorage/processing/IpolTestSupport.h"

namespace Ipol5TestFile {

using namespace Ombri::DataStorage;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using OmbriTest::regionOf;
using OmbriTest::Ipol::Plane;
using OmbriTest::Ipol::Sample;

namespace {

// One step of the 16-bit scale as a float. The float example below expects 39321 steps, which is
// 0.6, and compares the bits rather than allowing a tolerance.
constexpr float k16 = 1.0f / 65535.0f;

// The sample-type codes of one operation: result, x1 and a1, x2 and a2, weight.
struct Types {
    // Code -1 is an 8-bit sample, -2 a 16-bit one and -3 a float. A colour and its alpha share one
    // code, so a case cannot give them different types.
    int r, a, b, w;
};

std::string typesText(const Types& c)
{
    return "types (" + std::to_string(c.r) + ", " + std::to_string(c.a) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.w) + ")";
}

// Builds the operation and replaces the factory's opacity of 1 with the given one. The result may
// be null, so callers test it before use.
SmartPtr<BaseDataProcessing> made(const Types& c, float opacity)
{
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol5(c.r, c.a, c.b, c.w);
    // A non-fatal check, because the fatal gtest macros cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(op.get() != nullptr) << typesText(c);
    if (op.get())
        op->setParameter(opacity);
    return op;
}

// One sample through eval5 of `op`; the values are those of the operands' types.
Sample mixWith(const BaseDataProcessing& op, const Types& c, float x1, float a1, float x2, float a2, float t)
{
    // Each value is stored in the type its operand's code names, since eval5 gets untyped data and
    // relies on the codes chosen at creation. Integers of 8 and 16 bits pass through float
    // exactly.
    const Sample sx1(c.a, x1), sa1(c.a, a1), sx2(c.b, x2), sa2(c.b, a2), st(c.w, t);
    Sample out(c.r, 0.0f);
    op.eval5(out.data(), sx1.data(), sa1.data(), sx2.data(), sa2.data(), st.data(), SizeT<int>(1, 1), 0);
    return out;
}

// One sample through eval5 of the factory's object, made for it.
Sample mixOne(const Types& c, float x1, float a1, float x2, float a2, float t, float opacity)
{
    SmartPtr<BaseDataProcessing> op = made(c, opacity);
    // The failure is already recorded by then; a zero sample lets the calling test finish instead
    // of dereferencing null.
    if (!op.get())
        return Sample(c.r, 0.0f);
    return mixWith(*op, c, x1, a1, x2, a2, t);
}

// The result as an integer (8-bit and 16-bit results).
int mixInt(const Types& c, float x1, float a1, float x2, float a2, float t, float opacity)
{
    return int(mixOne(c, x1, a1, x2, a2, t, opacity).value());
}

const Types k8{-1, -1, -1, -1};

TEST(Ipol5Eval, WorkedExamples)
{
    // Here w = 32768, p1 = 51400 and p2 = 50 * 257 = 12850, so m = 32125. The mixed alpha is 192 *
    // 257 = 49344, q = 42666, and (42666 + 127) / 257 = 166.
    EXPECT_EQ(mixInt(k8, 200, 255, 100, 128, 255, 0.5f), 166);
    EXPECT_EQ(mixInt(k8, 200, 255, 100, 255, 255, 0.5f), 150);
    EXPECT_EQ(mixInt({-2, -2, -2, -2}, 50000, 65535, 10000, 32768, 65535, 0.5f), 36666);
    // Premultiplied, the mix is 0.5 * 0.8 + 0.5 * 0.1 = 0.45 over an alpha of 0.75, which is 0.6.
    const float f = mixOne({-3, -3, -3, -3}, 0.8f, 1.0f, 0.2f, 0.5f, 1.0f, 0.5f).value();
    EXPECT_TRUE(OmbriTest::sameBits(f, 39321.0f * k16)) << f;
}

TEST(Ipol5Eval, SpecialCasesInOrder)
{
    // The first matching case wins: zero t, then full weight, then zero a2, then zero a1. Several
    // rows meet more than one condition so that swapping two tests changes the result; with both
    // alphas 0 and t 100, testing a1 first would give 100 instead of 200.
    struct Case {
        const char* name;
        uint8_t x1, a1, x2, a2, t;
        float opacity;
        uint8_t want;
    };
    // The rows wanting 199 show that the formula really ran. With opacity 0, w is 0 and only x1
    // counts, yet 200 * 100 / 255 rounds to 78 when premultiplied; dividing 78 * 257 by the alpha
    // 100 * 257 gives q = 51117, which narrows to 199. A shortcut would return 200.
    const std::vector<Case> cases = {
        {"t 0 gives x1 whatever the alphas", 200, 0, 100, 0, 0, 1.0f, 200},
        {"full t at opacity 1 gives x2", 200, 0, 100, 0, 255, 1.0f, 100},
        {"opacity 0.99999 runs the formula", 200, 255, 100, 255, 255, 0.99999f, 100},
        {"a2 0 gives x1", 200, 80, 100, 0, 100, 1.0f, 200},
        {"a1 0 gives x2", 200, 0, 100, 80, 100, 1.0f, 100},
        {"both alphas 0 give x1", 200, 0, 100, 0, 100, 1.0f, 200},
        {"opacity 0 with non-zero t does not shortcut", 200, 100, 100, 128, 255, 0.0f, 199},
        {"equal colours go through the formula", 200, 100, 200, 100, 128, 1.0f, 199},
        {"quotient above 65535 is clamped", 255, 77, 255, 24, 37, 1.0f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mixInt(k8, c.x1, c.a1, c.x2, c.a2, c.t, c.opacity), c.want) << c.name;
}

TEST(Ipol5Eval, MixedTypes)
{
    // 8-bit result, 16-bit x2 copied: (x2 + 127) / 257.
    EXPECT_EQ(mixInt({-1, -1, -2, -1}, 10, 255, 40000, 65535, 255, 1.0f), (40000 + 127) / 257);
    // Float t 1.0 and opacity 1 copy a float x2 into 16 bits, saturated and rounded.
    EXPECT_EQ(mixInt({-2, -1, -3, -3}, 10, 255, 0.5f, 1.0f, 1.0f, 1.0f), 32768);
    EXPECT_EQ(mixInt({-2, -1, -3, -3}, 10, 255, 1.25f, 1.0f, 1.0f, 1.0f), 65535);
    EXPECT_EQ(mixInt({-2, -1, -3, -3}, 10, 255, -0.5f, 1.0f, 1.0f, 1.0f), 0);
    // 8-bit a1, float a2: the alphas mix in 8 bits after a2 is rounded to 8 bits.
    // x1 = 200, a1 = 255, x2 = 0.4, a2 = 0.5 (-> 128), t = 255, opacity 0.5:
    // w = 32768, p1 = 51400, p2 = round(0.2 * 65535) = 13107,
    // m = (13107 * 32768 + 51400 * 32767 + 32767) / 65535 = 32253,
    // w8 = 127, ao = ((127 * 128 + 128 * 255 + 127) / 255) * 257 = 49344,
    // q = 32253 * 65535 / 49344 = 42835, result (q + 127) / 257 = 167.
    EXPECT_EQ(mixInt({-1, -1, -3, -1}, 200, 255, 0.4f, 0.5f, 255, 0.5f), 167);
}

// Float alphas that are not zero yet mix to 0: the result is transparent (0), not
// a division by zero.
TEST(Ipol5Eval, AlphasMixingToZeroGiveZero)
{
    // Not equal to zero, so the zero-alpha cases do not apply, but 1e-7 * 65535 is about 0.007 and
    // rounds to 0 on the 16-bit scale.
    const float tiny = 1e-7f;
    EXPECT_EQ(mixInt({-1, -3, -3, -1}, 0.9f, tiny, 0.3f, tiny, 128, 1.0f), 0);
    EXPECT_EQ(mixOne({-3, -3, -3, -3}, 0.9f, tiny, 0.3f, tiny, 0.5f, 1.0f).value(), 0.0f);
    // 8-bit a1 below 128 with a float a2 rounding to 0 and w8 = 254.
    EXPECT_EQ(mixInt({-2, -1, -3, -2}, 200, 1, 0.7f, 0.001f, 65278, 1.0f), 0);
}

TEST(Ipol5Eval, RowsAre64Apart)
{
    SmartPtr<BaseDataProcessing> op = made(k8, 1.0f);
    ASSERT_TRUE(op.get() != nullptr);
    // Two rows of 64 samples, though the block is only 17 wide. The output starts at 7, a value no
    // operand holds, so a write past column 16 shows up.
    std::vector<uint8_t> x1(128, 200), a1(128, 255), x2(128, 100), a2(128, 255), t(128, 255), out(128, 7);
    op->eval5(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), t.data(), SizeT<int>(17, 2), 0);
    // Full t at opacity 1 copies x2, so columns 0 to 16 of both rows hold 100. The second row has
    // to start at sample 64, not 17.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[static_cast<size_t>(i)], (i % 64) < 17 ? 100 : 7) << "sample " << i;
}

// ---- Uniform-tile decisions -------------------------------------------------------------------

TEST(Ipol5Decision, Table)
{
    struct Case {
        const char* name;
        float opacity;
        // For example 0b11010 gives a1, a2 and t and leaves both colours unknown. The values of
        // operands not given are ignored.
        int given;  // bit k: operand k + 1 given (x1, a1, x2, a2, t)
        uint8_t x1, a1, x2, a2, t;
        // 1 and 3 are operand numbers: the whole tile equals x1 or x2. 0 means the samples must be
        // evaluated, and -1 is the answer when all five operands are uniform and no special case
        // applies.
        int want;
    };
    // A decision is right only if no value of the unknown operands could overturn it. With a2 zero
    // and opacity 0.5, the weight can never be full, so x1 holds for every t; at opacity 1 a t of
    // 255 would select x2 first, so t must be known.
    const std::vector<Case> cases = {
        {"only t, t 0", 1.0f, 0b10000, 0, 0, 0, 0, 0, 1},
        {"only t, full t, opacity 1", 1.0f, 0b10000, 0, 0, 0, 0, 255, 3},
        {"only t, full t, opacity below 1", 0.9f, 0b10000, 0, 0, 0, 0, 255, 0},
        {"all five, no shortcut", 0.5f, 0b11111, 10, 20, 30, 40, 50, -1},
        {"a2 zero, opacity below 1", 0.5f, 0b01000, 0, 0, 0, 0, 0, 1},
        {"a2 zero, opacity 1, t unknown: a full t would give x2", 1.0f, 0b01000, 0, 0, 0, 0, 0, 0},
        {"a2 zero, opacity 1, t below full", 1.0f, 0b11000, 0, 0, 0, 0, 254, 1},
        {"a1 zero, t and a2 known non-zero", 1.0f, 0b11010, 0, 0, 0, 9, 7, 3},
        {"a1 zero, t unknown: a zero t would give x1", 1.0f, 0b01010, 0, 0, 0, 9, 0, 0},
        {"a1 zero, a2 unknown: a zero a2 would give x1", 1.0f, 0b10010, 0, 0, 0, 0, 7, 0},
        {"equal uniform colours alone do not decide", 1.0f, 0b00101, 128, 0, 128, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SmartPtr<BaseDataProcessing> op = made(k8, c.opacity);
        ASSERT_TRUE(op.get() != nullptr);
        // The operation reads each uniform value through an untyped pointer, so the pointed-to
        // type has to match its code; null marks an operand that varies or is unknown.
        const uint8_t* v[5] = {&c.x1, &c.a1, &c.x2, &c.a2, &c.t};
        const void* u[5];
        for (int k = 0; k < 5; ++k)
            u[k] = (c.given >> k) & 1 ? v[k] : nullptr;
        EXPECT_EQ(op->monotoneAction5(u[0], u[1], u[2], u[3], u[4]), c.want) << c.name;
    }
    // The factory's opacity is 1.
    SmartPtr<BaseDataProcessing> floatWeight = GetDataProcessing_ipol5(-1, -1, -1, -3);
    ASSERT_TRUE(floatWeight.get() != nullptr);
    const float one = 1.0f;
    EXPECT_EQ(floatWeight->monotoneAction5(nullptr, nullptr, nullptr, nullptr, &one), 3);
    // x1 = 128 (8-bit) and x2 = 32896 (16-bit) convert to the same 8-bit value, yet
    // varying alphas and weight can give other colours: evaluated.
    SmartPtr<BaseDataProcessing> mixed = GetDataProcessing_ipol5(-1, -1, -2, -1);
    ASSERT_TRUE(mixed.get() != nullptr);
    const uint8_t x1 = 128;
    const uint16_t x2 = 32896;
    EXPECT_EQ(mixed->monotoneAction5(&x1, nullptr, &x2, nullptr, nullptr), 0);
}

// ---- Whole driver calls -----------------------------------------------------------------------

template <int Code>
Sample_t<Code> special(std::mt19937& rng)
{
    // About half the draws are exactly 0 or full scale, the values the special cases test for. The
    // integer range includes full scale, hence the + 1 in the modulus.
    switch (rng() % 4) {
    case 0: return Sample_t<Code>(0);
    case 1: return SampleOf<Code>::full;
    default:
        if constexpr (Code == -3)
            return static_cast<float>(rng() % 1001) / 1000.0f;
        else
            return static_cast<Sample_t<Code>>(rng() % (unsigned(SampleOf<Code>::full) + 1));
    }
}

// One draw in five goes to the special values, so zero and full samples also turn up inside
// varying tiles and reach the per-sample cases.
template <int Code>
Sample_t<Code> randomSample(std::mt19937& rng)
{
    if (rng() % 5 == 0)
        return special<Code>(rng);
    if constexpr (Code == -3)
        return static_cast<float>(rng() % 65536) / 65535.0f;
    else
        return static_cast<Sample_t<Code>>(rng() % (unsigned(SampleOf<Code>::full) + 1));
}

// A 128 x 64 channel's values: tile 0 either one value or random samples, tile 1
// random.
template <int Code>
std::vector<float> operandSamplesOf(std::mt19937& rng, bool uniformFirstTile)
{
    // Taken from the special values so that a uniform tile often triggers a shortcut instead of
    // merely being uniform.
    const Sample_t<Code> v = special<Code>(rng);
    std::vector<float> s(128 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            s[static_cast<size_t>(y * 128 + x)] = float((uniformFirstTile && x < 64) ? v : randomSample<Code>(rng));
    return s;
}

// Turns the run-time code into the template argument; any code other than -1 and -2 is treated as
// float.
std::vector<float> operandSamples(int code, std::mt19937& rng, bool uniformFirstTile)
{
    switch (code) {
    case -1: return operandSamplesOf<-1>(rng, uniformFirstTile);
    case -2: return operandSamplesOf<-2>(rng, uniformFirstTile);
    default: return operandSamplesOf<-3>(rng, uniformFirstTile);
    }
}

DataChannel channelOf(const std::vector<float>& values, int type)
{
    return OmbriTest::Ipol::channelOfValues(128, 64, type, values);
}

// Whatever shortcut the driver takes on uniform tiles, the result equals
// evaluating every sample.
void checkDriverAgainstEvaluation(const Types& c, std::mt19937& rng, int trials)
{
    for (int trial = 0; trial < trials; ++trial) {
        // One bit per operand in the order x1, a1, x2, a2, t, so all 32 combinations of uniform
        // first tiles can occur.
        const int uniformMask = static_cast<int>(rng() % 32);
        // 0.99999 * 65535 rounds to 65534, just short of full weight, so a full t must not select
        // x2 there, while at 1.0 it must.
        const float opacities[] = {1.0f, 0.5f, 0.0f, 0.99999f};
        const float opacity = opacities[rng() % 4];
        SCOPED_TRACE(typesText(c) + ", uniform " + std::to_string(uniformMask) + ", opacity " +
                     std::to_string(opacity));
        const auto x1 = operandSamples(c.a, rng, uniformMask & 1);
        const auto a1 = operandSamples(c.a, rng, uniformMask & 2);
        const auto x2 = operandSamples(c.b, rng, uniformMask & 4);
        const auto a2 = operandSamples(c.b, rng, uniformMask & 8);
        const auto t = operandSamples(c.w, rng, uniformMask & 16);
        DataChannel cx1 = channelOf(x1, c.a), ca1 = channelOf(a1, c.a), cx2 = channelOf(x2, c.b),
                    ca2 = channelOf(a2, c.b), ct = channelOf(t, c.w);
        DataChannel result(SizeT<int>(128, 64), c.r);
        SmartPtr<BaseDataProcessing> op = made(c, opacity);
        // A separate object with the same opacity supplies the expected values, so nothing the
        // driver call does to its own object can reach them.
        SmartPtr<BaseDataProcessing> evaluation = made(c, opacity);
        ASSERT_TRUE(op.get() != nullptr && evaluation.get() != nullptr);
        DataProcessingResult res(result, regionOf({result.rect()}));
        DataProcessing(*op, res, DataProcessingArgument(cx1), DataProcessingArgument(ca1), DataProcessingArgument(cx2),
                       DataProcessingArgument(ca2), DataProcessingArgument(ct));
        // Copied from the result only to get a plane of the right size and type; the loop
        // overwrites every sample before the comparison.
        Plane want = OmbriTest::Ipol::readPlane(result);
        for (size_t i = 0; i < want.count(); ++i) {
            const Sample s = mixWith(*evaluation, c, x1[i], a1[i], x2[i], a2[i], t[i]);
            std::memcpy(want.at(i), s.data(), OmbriTest::Ipol::sampleSize(c.r));
        }
        ASSERT_EQ(OmbriTest::Ipol::firstDifference(OmbriTest::Ipol::readPlane(result), want, false), "");
    }
}

TEST(Ipol5Driver, UniformShortcutsEqualEvaluation)
{
    // All calls draw from one generator with a fixed seed, so runs repeat exactly, but changing a
    // trial count or the order of calls changes the inputs of every later call.
    std::mt19937 rng(1234);
    checkDriverAgainstEvaluation({-1, -1, -1, -1}, rng, 200);
    checkDriverAgainstEvaluation({-2, -2, -2, -2}, rng, 100);
    checkDriverAgainstEvaluation({-3, -3, -3, -3}, rng, 100);
    checkDriverAgainstEvaluation({-1, -2, -3, -1}, rng, 100);
    checkDriverAgainstEvaluation({-2, -1, -2, -3}, rng, 100);
    checkDriverAgainstEvaluation({-3, -2, -1, -3}, rng, 100);
    checkDriverAgainstEvaluation({-1, -3, -3, -2}, rng, 100);
}

// The 8-bit member against the formula written out plainly.
uint8_t referenceMix8(unsigned x1, unsigned a1, unsigned x2, unsigned a2, unsigned t, float opacity)
{
    if (t == 0)
        return static_cast<uint8_t>(x1);
    // 0.5 * 65535 is 32767.5, which rounds to the even 32768 in the default rounding mode.
    const unsigned opacity16 = static_cast<unsigned>(std::nearbyint(opacity * 65535.0f));
    // The largest product, 65535 * 65535 plus 32767, is 4294868992 and still fits 32 unsigned
    // bits.
    const unsigned w = (t * 257 * opacity16 + 32767) / 65535;
    // Reached only with t 255 and opacity16 65535; t 254 gives at most 65278.
    if (w == 65535)
        return static_cast<uint8_t>(x2);
    if (a2 == 0)
        return static_cast<uint8_t>(x1);
    if (a1 == 0)
        return static_cast<uint8_t>(x2);
    // The product is rounded in 8 bits first and then widened by 257, so the 8-bit rounding loss
    // stays in the 16-bit mix.
    const unsigned p1 = ((x1 * a1 + 127) / 255) * 257;
    const unsigned p2 = ((x2 * a2 + 127) / 255) * 257;
    // The two weights add up to 65535, so the sum stays within the same 32-bit bound.
    const unsigned m = (p2 * w + p1 * (65535 - w) + 32767) / 65535;
    const unsigned w8 = (w + 127) / 257;
    // Both alphas are at least 1 here, so the weighted sum is at least 255 and ao at least 257:
    // the division below never meets zero.
    const unsigned ao = ((w8 * a2 + (255 - w8) * a1 + 127) / 255) * 257;
    unsigned q = m * 65535 / ao;
    // Colour and alpha round separately, so m can exceed ao. With x1 = x2 = 255, a1 = 77, a2 = 24,
    // t = 37 and opacity 1, m = 17813 and ao = 17733, giving q = 65830; unclamped, that would
    // narrow to 256 and wrap to 0.
    if (q > 65535)
        q = 65535;
    return static_cast<uint8_t>((q + 127) / 257);
}

TEST(Ipol5Driver, EightBitAgainstPlainFormulaInPlace)
{
    std::mt19937 rng(42);
    for (float opacity : {1.0f, 0.5f, 0.25f}) {
        SCOPED_TRACE("opacity " + std::to_string(opacity));
        const auto x1 = operandSamples(-1, rng, false);
        const auto a1 = operandSamples(-1, rng, true);
        const auto x2 = operandSamples(-1, rng, false);
        const auto a2 = operandSamples(-1, rng, false);
        const auto t = operandSamples(-1, rng, true);
        // The result is the x1 channel itself, as the group compositing runs it.
        DataChannel cx1 = channelOf(x1, -1), ca1 = channelOf(a1, -1), cx2 = channelOf(x2, -1),
                    ca2 = channelOf(a2, -1), ct = channelOf(t, -1);
        SmartPtr<BaseDataProcessing> op = made(k8, opacity);
        ASSERT_TRUE(op.get() != nullptr);
        // The region starts off the tile corner and spans both tiles, covering columns 3 to 127
        // and rows 2 to 60.
        DataProcessingResult res(cx1, regionOf({RectT<int>(3, 2, 128, 61)}));
        DataProcessing(*op, res, DataProcessingArgument(cx1), DataProcessingArgument(ca1), DataProcessingArgument(cx2),
                       DataProcessingArgument(ca2), DataProcessingArgument(ct));
        // Starts as the original x1, so samples outside the region must come back unchanged. The
        // formula reads the saved vectors, not the channel that the call has overwritten.
        std::vector<uint8_t> want(x1.begin(), x1.end());
        for (int y = 2; y < 61; ++y)
            for (int x = 3; x < 128; ++x) {
                const size_t i = static_cast<size_t>(y * 128 + x);
                want[i] = referenceMix8(unsigned(x1[i]), unsigned(a1[i]), unsigned(x2[i]), unsigned(a2[i]),
                                        unsigned(t[i]), opacity);
            }
        ASSERT_EQ(OmbriTest::firstDifference(OmbriTest::readChannel<uint8_t>(cx1), want, 128), "");
    }
}

} // namespace

} // namespace Ipol5TestFile
