// The frame every blend mode shares, tested once: opacity, operand types,
// uniform-tile decisions, the copy of the bottom colour where the result alpha
// is 0, and the walk over a part (every width gives what one-sample evaluation
// gives, nothing outside the part is written).

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/datastorage/blend/BlendModeTestSupport.h"

namespace CombinerFrameTestFile {

namespace {

using namespace OmbriTest::Blend;
using OmbriTest::Samples::u16;
using OmbriTest::Samples::u8;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Limits the width of one eval4 call in the inversion test below, so 65536 colours go through as
// 16 parts.
constexpr int kTileSamples = 64 * 64;

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;

// Looks at the object before any setParameter call, so the defaults themselves are tested: full
// opacity in both the parameter and the working copy, no inversion, and therefore an operation
// that is not trivial.
TEST(CombinerFrame, NewOperationHasFullOpacity)
{
    SmartPtr<BaseDataProcessing> op = Ombri::DataStorage::GetDataProcessing_subtract(-1, -1, -1, -1, -1);
    EXPECT_EQ(op->parameter, 1.0f);
    EXPECT_EQ(combinerOf(op).opacity, 1.0f);
    EXPECT_FALSE(combinerOf(op).inverted);
    EXPECT_FALSE(op->isTrivial());
}

// setParameter keeps two values: the parameter exactly as given and a working opacity limited to
// 0..1. An operation is trivial exactly where the working opacity comes out as 0, which here
// includes negative values and NaN.
TEST(CombinerFrame, SetParameterClampsTheOpacity)
{
    struct Case {
        const char* name;
        float value;
        float opacity;  // +0.0 where 0
        bool trivial;
    } cases[] = {
        {"half", 0.5f, 0.5f, false},         {"above one", 1.7f, 1.0f, false},
        {"negative", -0.3f, 0.0f, true},     {"negative zero", -0.0f, 0.0f, true},
        {"plus infinity", kInf, 1.0f, false}, {"minus infinity", -kInf, 0.0f, true},
        // A NaN opacity counts as 0: nothing of the top shows, the bottom stays.
        {"NaN", kNaN, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<BaseDataProcessing> op = Ombri::DataStorage::GetDataProcessing_multiply(-3, -3, -3, -3, -3);
        // Set before setParameter, so that a call which reset the flag to its default would be
        // noticed.
        combinerOf(op).inverted = true;
        op->setParameter(c.value);
        // Bits are compared instead of floats because NaN is unequal to itself and -0.0 equals
        // +0.0. The same holds for the opacity below, where -0.0 has to come out as +0.0.
        EXPECT_EQ(bitsOf(op->parameter), bitsOf(c.value)) << "the parameter keeps the value given";
        EXPECT_EQ(bitsOf(combinerOf(op).opacity), bitsOf(c.opacity));
        EXPECT_EQ(op->isTrivial(), c.trivial);
        EXPECT_TRUE(combinerOf(op).inverted) << "setParameter leaves the inversion";
    }
}

TEST(CombinerFrame, NaNOpacityKeepsTheBottom)
{
    // Evaluated directly, a NaN opacity gives what opacity 0 gives.
    SmartPtr<BaseDataProcessing> op = makeOp(Ombri::DataStorage::GetDataProcessing_screen, -2, -2, -2, -2, kNaN);
    // An opaque top over an opaque bottom: with the weight at 0 the composite is the bottom
    // colour, divided by a result alpha of 1.
    EXPECT_EQ(evalOne(*op, -2, u16(12345), u16(65535), u16(50000), u16(65535)), 12345u);
    // With both alphas 0 the result alpha is 0 as well, so the same colour now comes from the
    // pass-through branch and not from a quotient.
    EXPECT_EQ(evalOne(*op, -2, u16(12345), u16(0), u16(50000), u16(0)), 12345u);
}

// The inversion is one flag of the operation interface: a caller that holds a
// separable mode as a BaseDataProcessing and sets it there gets the complement
// of the composite over the complemented colours (exact in 8 bits), not the
// plain one. Overlay and hard light are their own complements, so only the
// other twelve modes can show the difference.
TEST(CombinerFrame, InversionSetThroughTheOperationInterface)
{
    // Counts the modes for which inversion changes the sample. Without it the test would also pass
    // on colours where both answers agree and the flag had no effect.
    int shown = 0;
    for (const Mode& mode : allModes()) {
        SCOPED_TRACE(mode.name);
        SmartPtr<BaseDataProcessing> op = mode.make(-1, -1, -1, -1, -1);
        SmartPtr<BaseDataProcessing> plain = mode.make(-1, -1, -1, -1, -1);
        BaseDataProcessing& base = *op;
        base.inverted = true;
        const Bits got = evalOne(*op, -1, u8(200), u8(128), u8(100), u8(128));
        const Bits notInverted = evalOne(*plain, -1, u8(200), u8(128), u8(100), u8(128));
        // The expected value is built from the plain operation: colours 200 and 100 become 55 and
        // 155, the alphas stay at 128 because inversion concerns colours only, and the result is
        // complemented again.
        const Bits want = 255u - evalOne(*plain, -1, u8(55), u8(128), u8(155), u8(128));
        EXPECT_EQ(got, want);
        shown += want != notInverted;
    }
    EXPECT_EQ(shown, 12);
}

TEST(CombinerFrame, ArgumentTypes)
{
    SmartPtr<BaseDataProcessing> op = Ombri::DataStorage::GetDataProcessing_lighten(-3, -2, -2, -1, -3);
    // The order is result, bottom colour, bottom alpha, top colour, top alpha. The codes are mixed
    // so that most mix-ups of two positions show; the two bottom operands share one type.
    const int want[] = {-3, -2, -2, -1, -3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(op->argumentType(i), want[i]) << i;
    // An index outside 0..4 gives 0, which is none of the type codes -1, -2 and -3.
    EXPECT_EQ(op->argumentType(5), 0);
    EXPECT_EQ(op->argumentType(-1), 0);
    EXPECT_EQ(op->argumentType(100), 0);
}

// A pointer stands for an operand that has one value over the whole tile, null for one that
// varies. The answer is 1 where the top weight is known to be 0, whatever the other operands do;
// otherwise -1 where all four operands are uniform, and 0 where one varies. The weight is decided
// first, so a tile that is uniform and has opacity 0 gives 1, not -1.
TEST(CombinerFrame, UniformTileDecisions)
{
    const u8 x8 = 100, a8 = 200, zero8 = 0, one8 = 1;
    // -0.0 compares equal to 0 and so counts as a transparent top. NaN does not, so a NaN alpha
    // falls through to the question whether everything is uniform.
    const float zeroF = 0.0f, minusZeroF = -0.0f, halfF = 0.5f, nanF = kNaN;
    struct Case {
        const char* name;
        int a2;  // type of the top alpha
        float opacity;
        const void *x1, *a1, *x2, *topAlpha;
        int want;
    } cases[] = {
        {"opacity 0, nothing uniform", -1, 0.0f, nullptr, nullptr, nullptr, nullptr, 1},
        {"opacity 0, all uniform", -1, 0.0f, &x8, &a8, &x8, &one8, 1},
        {"8-bit top alpha 0 alone", -1, 0.5f, nullptr, nullptr, nullptr, &zero8, 1},
        {"8-bit top alpha 0, all uniform", -1, 0.5f, &x8, &a8, &x8, &zero8, 1},
        {"8-bit top alpha 1, all uniform", -1, 0.5f, &x8, &a8, &x8, &one8, -1},
        {"8-bit top alpha 1, bottom varies", -1, 0.5f, nullptr, &a8, &x8, &one8, 0},
        {"top alpha varies", -1, 0.5f, &x8, &a8, &x8, nullptr, 0},
        {"float top alpha +0.0", -3, 1.0f, nullptr, nullptr, nullptr, &zeroF, 1},
        {"float top alpha -0.0", -3, 1.0f, nullptr, nullptr, nullptr, &minusZeroF, 1},
        {"float top alpha NaN, all uniform", -3, 1.0f, &x8, &a8, &x8, &nanF, -1},
        {"float top alpha NaN, one varies", -3, 1.0f, &x8, nullptr, &x8, &nanF, 0},
        {"float top alpha 0.5, all uniform", -3, 1.0f, &x8, &a8, &x8, &halfF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<BaseDataProcessing> op = makeOp(Ombri::DataStorage::GetDataProcessing_darken, -1, -1, -1, c.a2, c.opacity);
        EXPECT_EQ(op->monotoneAction4(c.x1, c.a1, c.x2, c.topAlpha), c.want);
    }
}

// Both alphas 0: the bottom colour, converted as the driver converts (saturating).
TEST(CombinerFrame, PassThroughWhereTheResultAlphaIsZero)
{
    // The inverted column is the complement of the converted complement. For 16-bit 128 into 8
    // bits, plain gives (128 + 127) / 257 = 0, while the complement 65407 gives 65534 / 257 = 254
    // rounded down, and 255 - 254 = 1. For float 1e-10 the complement already rounds to 1.0, so
    // the way back ends at 0.
    struct Case {
        const char* name;
        int r;
        Sample x1;
        Bits plain, inverted;
    } cases[] = {
        {"16-bit 127 into 8 bits", -1, u16(127), 0, 0},
        {"16-bit 128 into 8 bits", -1, u16(128), 0, 1},
        {"16-bit 129 into 8 bits", -1, u16(129), 0, 1},
        {"16-bit 130 into 8 bits", -1, u16(130), 1, 1},
        {"16-bit 65535 into 8 bits", -1, u16(65535), 255, 255},
        {"8-bit 200 into 16 bits", -2, u8(200), 51400, 51400},
        {"16-bit 12345 stays", -2, u16(12345), 12345, 12345},
        {"float 0.5 into 8 bits", -1, 0.5f, 128, 127},
        {"float 0.5 into 16 bits", -2, 0.5f, 32768, 32767},
        // Saturated, where a wrapped conversion would give 32766 and 49152 / 192.
        {"float 1.5 into 16 bits", -2, 1.5f, 65535, 65535},
        {"float -0.25 into 16 bits", -2, -0.25f, 0, 0},
        {"float -0.25 into 8 bits", -1, -0.25f, 0, 0},
        {"float NaN into 8 bits", -1, kNaN, 0, 255},
        {"float -0.0 stays", -3, -0.0f, bitsOf(-0.0f), bitsOf(0.0f)},
        {"float 0.3 stays", -3, 0.3f, bitsOf(0.3f), bitsOf(1.0f - (1.0f - 0.3f))},
        {"float 1e-10, inverted 0", -3, 1e-10f, bitsOf(1e-10f), bitsOf(0.0f)},
        {"8-bit 1 into float", -3, u8(1), bitsOf(1.0f / 255.0f), bitsOf(1.0f - 254.0f * (1.0f / 255.0f))},
    };
    // Every mode runs the same table, since with both alphas 0 the mode's own colour formula must
    // have no influence.
    for (const Mode& mode : allModes()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            for (bool inverted : {false, true}) {
                SmartPtr<BaseDataProcessing> op = makeOp(mode.make, c.r, c.x1.code, -1, -1, 1.0f, inverted);
                // The bottom alpha has to be of the bottom colour's type, because the operation
                // takes a single code for both.
                const Sample zero = c.x1.code == -1 ? Sample(u8(0)) : c.x1.code == -2 ? Sample(u16(0)) : Sample(0.0f);
                const Bits want = inverted ? c.inverted : c.plain;
                // The top colour 77 has alpha 0, so any trace of it in the result is an error.
                const Bits got = evalOne(*op, c.r, c.x1, zero, u8(77), u8(0));
                EXPECT_EQ(got, want) << (inverted ? "inverted: " : "plain: ") << show(c.r, got) << " want "
                                     << show(c.r, want);
                // The same operands go through each granted tier as a group, which must agree with
                // the table and thereby with the single-sample result above.
                for (Simd::eInstructionSet t : grantedTiers()) {
                    const Bits lanes = evalGroup(*op, c.r, c.x1, zero, u8(77), u8(0), t);
                    EXPECT_EQ(lanes, want) << tierName(t) << (inverted ? ", inverted: " : ", plain: ")
                                           << show(c.r, lanes) << " want " << show(c.r, want);
                }
            }
        }
    }
}

// A composite that is NaN (a NaN or infinite float operand) stores full scale,
// 0 when inverted: the quotient is taken only where co < ao. So does a NaN
// result alpha. The same on both tiers: a vector lane whose quotient is NaN
// must not reach the integer conversion (which would give 0).
TEST(CombinerFrame, NaNCompositeStoresFullScale)
{
    // A NaN with the sign bit flipped. The sign must make no difference to the stored value.
    const float nanMinus = -kNaN;
    for (const Mode& mode : allModes()) {
        SCOPED_TRACE(mode.name);
        for (bool inverted : {false, true}) {
            SmartPtr<BaseDataProcessing> op8 = makeOp(mode.make, -1, -3, -3, -3, 1.0f, inverted);
            // The top is fully opaque here, yet a NaN in the bottom still counts: 0 times NaN is
            // NaN, co < ao is then false, and full scale is stored.
            EXPECT_EQ(evalOne(*op8, -1, kNaN, 1.0f, 0.5f, 1.0f), inverted ? 0u : 255u);
            EXPECT_EQ(evalOne(*op8, -1, 0.5f, 1.0f, kNaN, 1.0f), inverted ? 0u : 255u);
            SmartPtr<BaseDataProcessing> opF = makeOp(mode.make, -3, -3, -3, -3, 1.0f, inverted);
            EXPECT_EQ(evalOne(*opF, -3, kNaN, 1.0f, 0.5f, 1.0f), bitsOf(inverted ? 0.0f : 1.0f));
            // A NaN bottom alpha makes the result alpha NaN. That is not equal to 0, so the bottom
            // colour is not passed through either.
            EXPECT_EQ(evalOne(*opF, -3, 0.5f, kNaN, 0.5f, 1.0f), bitsOf(inverted ? 0.0f : 1.0f));
            for (int r : {-1, -2, -3}) {
                SmartPtr<BaseDataProcessing> op = makeOp(mode.make, r, -3, -3, -3, 0.5f, inverted);
                // Zero bits serve all three types under inversion, since 0.0f is also all zero
                // bits; only the plain full scale depends on the result type.
                const Bits full = inverted ? 0u : r == -3 ? bitsOf(1.0f) : r == -1 ? 255u : 65535u;
                // Each row is x1, a1, x2, a2. Between them the rows put a NaN into every operand,
                // and the last one pairs a NaN top alpha with a bottom alpha of 0.
                const Sample lanes[][4] = {{kNaN, 1.0f, 0.5f, 1.0f}, {nanMinus, 0.5f, 0.5f, 0.5f},
                                           {0.5f, 1.0f, kNaN, 1.0f}, {0.5f, kNaN, 0.5f, 1.0f},
                                           {0.5f, 1.0f, 0.5f, kNaN}, {0.25f, 0.0f, 0.5f, nanMinus}};
                for (Simd::eInstructionSet t : grantedTiers()) {
                    for (const auto& l : lanes) {
                        const Bits got = evalGroup(*op, r, l[0], l[1], l[2], l[3], t);
                        EXPECT_EQ(got, full) << tierName(t) << " into " << typeName(r) << ": x1 "
                                             << show(-3, l[0].bits) << " a1 " << show(-3, l[1].bits) << " x2 "
                                             << show(-3, l[2].bits) << " a2 " << show(-3, l[3].bits) << " gives "
                                             << show(r, got);
                    }
                }
            }
        }
    }
}

// Under `inverted` the bottom colour is passed through as the complement of the
// converted complement, which differs from the plain conversion wherever that
// rounds: for 510 of the 65536 16-bit colours into 8 bits, and in the last bit
// for 238 of the 256 8-bit colours into float. Both tiers keep that, sample for
// sample, and both convert 16 bits into 8 as (v + 127) / 257 rounded down.
TEST(CombinerFrame, PassThroughAsymmetriesUnderInversion)
{
    // The 510 follows from the rounding. Going up by one step of 257, the plain conversion moves
    // to the next 8-bit value at remainder 130, the inverted one at remainder 128. Remainders 128
    // and 129 therefore differ, and 255 full steps times 2 give 510.
    struct Case {
        const char* name;
        int r, x1, colours, differing;
    } cases[] = {{"16-bit into 8 bits", -1, -2, 65536, 510}, {"8-bit into float", -3, -1, 256, 238}};
    for (const Case& c : cases) {
        // Both colour counts are whole multiples of the width (16 times 4096, once 256), so the
        // loop over the parts ends exactly at the end of the buffers.
        const int width = c.colours < kTileSamples ? c.colours : kTileSamples;
        Buffer x1(c.x1, std::size_t(c.colours)), a1(c.x1, std::size_t(c.colours));
        Buffer x2(-1, std::size_t(c.colours)), a2(-1, std::size_t(c.colours));
        for (int v = 0; v < c.colours; ++v) {
            x1.set(v, Bits(v));
            a1.set(v, 0);
            // The top colour changes from sample to sample although its alpha is 0, so a leak of
            // the top would disturb the counts.
            x2.set(v, Bits(v & 255));
            a2.set(v, 0);
        }
        for (const Mode& mode : allModes()) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            // Holds the plain and inverted results of the first tier, the reference for the tiers
            // after it.
            std::vector<Bits> first[2];
            for (Simd::eInstructionSet t : grantedTiers()) {
                // Declared inside the loop so that the limit covers both the plain and the
                // inverted run of this tier and ends before the next tier starts.
                const Simd::ScopedTierLimit limit(t);
                std::vector<Bits> got[2];
                for (int inverted = 0; inverted < 2; ++inverted) {
                    SmartPtr<BaseDataProcessing> op = makeOp(mode.make, c.r, c.x1, -1, -1, 1.0f, inverted != 0);
                    Buffer out(c.r, std::size_t(c.colours));
                    for (int at = 0; at < c.colours; at += width)
                        op->eval4(out.at(at), x1.at(at), a1.at(at), x2.at(at), a2.at(at), SizeT<int>(width, 1), 0);
                    for (int v = 0; v < c.colours; ++v)
                        got[inverted].push_back(out.get(v));
                }
                // The differences are counted over all colours, while wrong plain conversions are
                // reported for the first three only, to keep a broken conversion from flooding the
                // log.
                int differing = 0, wrongPlain = 0;
                for (int v = 0; v < c.colours; ++v) {
                    differing += got[0][std::size_t(v)] != got[1][std::size_t(v)];
                    // Written as integer arithmetic for 16 into 8 bits, and as a product with
                    // 1/255 for float, because a division by 255 can differ in the last bit.
                    const Bits plain = c.r == -1 ? Bits((v + 127) / 257) : bitsOf(float(v) * (1.0f / 255.0f));
                    if (got[0][std::size_t(v)] != plain && wrongPlain++ < 3)
                        ADD_FAILURE() << tierName(t) << ": colour " << v << " passes as "
                                      << show(c.r, got[0][std::size_t(v)]) << ", want " << show(c.r, plain);
                }
                EXPECT_EQ(differing, c.differing) << tierName(t);
                // The first tier has nothing to be compared with and becomes the reference. Later
                // tiers must match it in every sample, plain and inverted.
                if (first[0].empty()) {
                    first[0] = got[0];
                    first[1] = got[1];
                } else {
                    EXPECT_TRUE(got[0] == first[0] && got[1] == first[1]) << "the tiers differ";
                }
            }
        }
    }
}

// ---- The walk over a part ------------------------------------------------------------

Bits randomSample(int code, std::mt19937& rng, bool alpha)
{
    // An alpha gets an exact end value in 3 of 16 draws. Uniform draws would rarely hit these, and
    // the pass-through branch needs both alphas to be exactly 0.
    std::uniform_int_distribution<int> pick(0, 15);
    const int k = pick(rng);
    if (code == -3) {
        // -0.0 is among the alphas because it must take the same branch as +0.0.
        if (alpha && k < 3)
            return bitsOf(k == 0 ? 0.0f : k == 1 ? 1.0f : -0.0f);
        // The range goes a little beyond 0..1, so operands that need limiting when stored occur
        // too.
        return bitsOf(std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng));
    }
    const Bits top = code == -1 ? 255 : 65535;
    // Draws 1 and 2 both give full alpha here, since integers have no negative zero to fill the
    // third place.
    if (alpha && k < 3)
        return k == 0 ? 0 : top;
    return std::uniform_int_distribution<Bits>(0, top)(rng);
}

// Evaluates each of the 4096 samples on its own first, then as parts of several shapes, and
// requires equal results inside the part and an untouched sentinel outside it. An error in a
// group's tail or in the step between rows shows as a wrong sample index.
TEST(CombinerFrame, EveryWidthGivesOneSampleEvaluation)
{
    // Four combinations stand in for all 81; between them every position takes each of the three
    // codes.
    struct Types {
        int r, x1, x2, a2;
    } types[] = {{-1, -1, -1, -1}, {-2, -3, -1, -2}, {-3, -2, -3, -1}, {-1, -3, -2, -3}};
    // A width of 17 leaves one sample over after 16, and 63 leaves the last column of a 64-wide
    // tile untouched. The part of 4096 by 1 is one long run that passes the row length of 64.
    struct Shape {
        int width, height;
    } shapes[] = {{1, 1}, {16, 3}, {17, 3}, {4096, 1}, {63, 64}};
    // The fixed seed makes the operands the same in every run, so a failing sample can be
    // reproduced.
    std::mt19937 rng(17);
    for (const Mode& mode : allModes()) {
        for (const Types& t : types) {
            Buffer x1(t.x1, 4096), a1(t.x1, 4096), x2(t.x2, 4096), a2(t.a2, 4096);
            for (int i = 0; i < 4096; ++i) {
                x1.set(i, randomSample(t.x1, rng, false));
                a1.set(i, randomSample(t.x1, rng, true));
                x2.set(i, randomSample(t.x2, rng, false));
                a2.set(i, randomSample(t.a2, rng, true));
            }
            for (float opacity : {1.0f, 0.6f}) {
                for (bool inverted : {false, true}) {
                    SmartPtr<BaseDataProcessing> op = makeOp(mode.make, t.r, t.x1, t.x2, t.a2, opacity, inverted);
                    // The reference: every sample evaluated on its own.
                    std::vector<Bits> single(4096);
                    for (int i = 0; i < 4096; ++i) {
                        // One Bits word has room for a sample of any result type; load then reads
                        // it back as the type that was written.
                        Bits one = 0;
                        op->eval4(&one, x1.at(i), a1.at(i), x2.at(i), a2.at(i), Ombri::SizeT<int>(1, 1), 0);
                        single[std::size_t(i)] = load(t.r, &one, 0);
                    }
                    for (const Shape& s : shapes) {
                        SCOPED_TRACE(std::string(mode.name) + " " + typeName(t.r) + "<-" + typeName(t.x1) + "," +
                                     typeName(t.x2) + "," + typeName(t.a2) + " width " + std::to_string(s.width) +
                                     " opacity " + std::to_string(opacity) + (inverted ? " inverted" : ""));
                        Buffer out(t.r, 4096);
                        // The float sentinel lies far outside the colours drawn, which reach from
                        // -0.1 to 1.1.
                        const Bits sentinel = t.r == -3 ? bitsOf(-7.0f) : 77;
                        // The whole buffer is refilled for each shape, or samples from the
                        // previous shape would pass for writes outside this one.
                        for (int i = 0; i < 4096; ++i)
                            out.set(i, sentinel);
                        op->eval4(out.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0),
                                  Ombri::SizeT<int>(s.width, s.height), 0);
                        int wrong = 0;
                        for (int i = 0; i < 4096 && wrong < 3; ++i) {
                            // A part of one row is contiguous; with more rows, each starts 64
                            // samples after the one before. For 17 by 3, sample 80 is column 16 of
                            // row 1 and inside, while sample 81 is column 17 and must keep the
                            // sentinel.
                            const bool inside = s.height == 1 ? i < s.width : (i % 64 < s.width && i / 64 < s.height);
                            const Bits want = inside ? single[std::size_t(i)] : sentinel;
                            if (!sameSample(t.r, out.get(i), want)) {
                                ++wrong;
                                ADD_FAILURE() << "sample " << i << (inside ? "" : " (outside the part)") << ": got "
                                              << show(t.r, out.get(i)) << ", want " << show(t.r, want);
                            }
                        }
                    }
                }
            }
        }
    }
}

// In place (the result is the bottom colour's buffer) stores what separate
// buffers store.
TEST(CombinerFrame, InPlaceEqualsSeparateBuffers)
{
    std::mt19937 rng(5);
    for (const Mode& mode : allModes()) {
        SCOPED_TRACE(mode.name);
        // The result has the bottom colour's 16-bit type, which writing over that buffer requires:
        // with samples of another size the writes would run ahead of or behind the reads.
        Buffer x1(-2, 4096), a1(-2, 4096), x2(-1, 4096), a2(-3, 4096), out(-2, 4096);
        for (int i = 0; i < 4096; ++i) {
            x1.set(i, randomSample(-2, rng, false));
            a1.set(i, randomSample(-2, rng, true));
            x2.set(i, randomSample(-1, rng, false));
            a2.set(i, randomSample(-3, rng, true));
        }
        SmartPtr<BaseDataProcessing> op = makeOp(mode.make, -2, -2, -1, -3, 0.8f, true);
        // The separate run has to come first, because the run in place overwrites the bottom
        // colours that both read.
        op->eval4(out.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0), Ombri::SizeT<int>(4096, 1), 0);
        op->eval4(x1.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0), Ombri::SizeT<int>(4096, 1), 0);
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(x1.get(i), out.get(i)) << i;
    }
}

// A width or height of 0 or below means there is nothing to do. The negative width matters because
// a loop that tests for equality with 0, or an unsigned count, would run on.
TEST(CombinerFrame, EmptyPartWritesNothing)
{
    SmartPtr<BaseDataProcessing> op = makeOp(Ombri::DataStorage::GetDataProcessing_plus, -1, -1, -1, -1);
    // The first output sample is the one any write from the start of the part would hit, so it
    // carries the marker 99.
    u8 x1[64] = {10}, a1[64] = {255}, x2[64] = {20}, a2[64] = {255}, out[64] = {99};
    for (Ombri::SizeT<int> size : {Ombri::SizeT<int>(0, 5), Ombri::SizeT<int>(5, 0), Ombri::SizeT<int>(-1, 3)}) {
        op->eval4(out, x1, a1, x2, a2, size, 0);
        EXPECT_EQ(out[0], 99);
    }
}

} // namespace

} // namespace CombinerFrameTestFile
