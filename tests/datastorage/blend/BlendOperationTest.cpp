// The Normal blend operation through its factory: the factory's messages, the
// clamped opacity, the decisions on uniform tiles with the case each one picks,
// the reset of the pending case, and the worked values of every case through
// eval4 on both tiers.

#include "datastorage/blend/DataProcessingBlendFactory.h"
#include "datastorage/core/simd/InstructionTraits.h"

#include <gtest/gtest.h>

#include "tests/common/LogCapture.h"
#include "tests/datastorage/blend/BlendTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace BlendOperationTestFile {

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::GetDataProcessing_blend;
using namespace OmbriTest::Coded;
using namespace OmbriTest::NormalBlend;

// Fed in as an opacity, a sample and a kernel weight. NaN never compares equal to itself, so
// checks that involve it compare bit patterns instead of floats.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Turns a float into its bit pattern so that float samples share the Bits columns of the tables
// with 8-bit and 16-bit integers. Comparing patterns makes the checks exact: a result one step
// away from the expected float fails, and so does +0.0 where -0.0 is wanted.
Bits f(float v)
{
    return bitsOf(v);
}

// Codes4 holds four codes for five operands: x1 is passed twice because the bottom alpha a1 must
// have the type of the bottom colour x1, which the factory asserts. Buffers for a1 are therefore
// built with c.x1 throughout these tests.
SmartPtr<BaseDataProcessing> make(const Codes4& c)
{
    return GetDataProcessing_blend(c.r, c.x1, c.x1, c.x2, c.a2);
}

// Reads the clamped copy of the opacity from inside the operation, as raw bits in the type that
// opacityType gives for these codes. That type can differ from the result type, so the expected
// value has to be chosen by opacityType(c) and not by c.r.
Bits typedOpacityOf(const BaseDataProcessing& op, const Codes4& c)
{
    const BlendState s = stateOf(op, c);
    return load(opacityType(c), s.typedOpacity, 0);
}

// ---- Factory ------------------------------------------------------------------------------

TEST(NormalBlendFactory, MakesEveryCombinationWithItsDefaults)
{
    for (const Codes4& c : everyInstance()) {
        SmartPtr<BaseDataProcessing> op = make(c);
        ASSERT_TRUE(op.get() != nullptr) << nameOf(c);
        // The state is looked up by the codes asked for, so found() also proves that the factory
        // built the instance for exactly this combination. It is asserted before evalCase is
        // dereferenced below.
        const BlendState s = stateOf(*op, c);
        ASSERT_TRUE(s.found()) << nameOf(c) << " is not the class of its codes";
        EXPECT_EQ(op->parameter, 1.0f);
        EXPECT_FALSE(op->inverted);
        EXPECT_EQ(*s.evalCase, 0);
        const int t = opacityType(c);
        // The default opacity 1.0 must already be present in typed form before setParameter is
        // ever called: 255 for 8-bit, 65535 for 16-bit, the bits of 1.0f for float.
        EXPECT_EQ(typedOpacityOf(*op, c), t == -1 ? 255u : t == -2 ? 65535u : bitsOf(1.0f)) << nameOf(c);
        const int want[] = {c.r, c.x1, c.x1, c.x2, c.a2, 0, 0};
        // Operand 0 is the result and 1 to 4 are x1, a1, x2 and a2. The indices 5 and -1 lie just
        // outside that range and must give 0, which is not the code of a type.
        const int index[] = {0, 1, 2, 3, 4, 5, -1};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(op->argumentType(index[i]), want[i]) << nameOf(c) << ", operand " << index[i];
    }
}

TEST(NormalBlendFactory, UnsupportedCodeLogsAndGivesNothing)
{
    // Each row puts one unsupported code in a different place: r, x1, x2, then a2. The message
    // prints only r, x1 and x2, so the last row, where a2 is -4, expects a text that lists three
    // supported codes.
    const struct {
        int r, x1, x2, a2;
        const char* message;
    } rows[] = {
        {-4, -1, -1, -1, "( -4, -1, -1 ) unsupported parameters type\n"},
        {-1, -4, -2, -1, "( -1, -4, -2 ) unsupported parameters type\n"},
        {-2, -1, 0, -1, "( -2, -1, 0 ) unsupported parameters type\n"},
        {-3, -3, -1, -4, "( -3, -3, -1 ) unsupported parameters type\n"},
    };
    for (const auto& row : rows) {
        // A new capture per row, made before the factory runs, so that a message logged for an
        // earlier row cannot satisfy this one.
        OmbriTest::LogCapture log;
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_blend(row.r, row.x1, row.x1, row.x2, row.a2);
        EXPECT_TRUE(op.get() == nullptr);
        EXPECT_TRUE(log.containsCritical(QString::fromLatin1(row.message)))
            << row.message << " not among " << log.criticals().join(QLatin1String(" | ")).toStdString();
    }
}

// EXPECT_DEATH runs the statement in a child process, so the abort does not end the test program.
// In the second call a1 is also an unsupported code (-4), and the expected text shows that the
// mismatch with x1 is what gets reported.
TEST(NormalBlendFactoryDeathTest, BottomColourAndAlphaOfDifferentTypesIsFatal)
{
    EXPECT_DEATH(GetDataProcessing_blend(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
    EXPECT_DEATH(GetDataProcessing_blend(-3, -3, -4, -3, -3), "Assert x1 channelType same as a1 channelType");
}

// ---- Opacity ------------------------------------------------------------------------------

// setParameter keeps the value and clamps a copy into the opacity type T;
// isTrivial holds at 0 and at full.
TEST(NormalBlendOpacity, ClampedIntoTheOpacityType)
{
    // One expected column per opacity type. Rounding goes to the nearest level: 0.25 * 255 = 63.75
    // gives 64, and 0.25 * 65535 = 16383.75 gives 16384. An opacity near an end can therefore land
    // on it in 8 bits only: 0.001 * 255 = 0.255 becomes 0 and 0.999 * 255 = 254.7 becomes 255,
    // while 16-bit keeps 66 and 65469.
    const struct {
        float value;
        Bits t8, t16, tf;
        bool trivial8, trivial16, trivialF;
    } rows[] = {
        {0.5f, 128, 32768, bitsOf(0.5f), false, false, false},
        {1.0f, 255, 65535, bitsOf(1.0f), true, true, true},
        {1.5f, 255, 65535, bitsOf(1.0f), true, true, true},
        {0.0f, 0, 0, bitsOf(0.0f), true, true, true},
        {-0.0f, 0, 0, bitsOf(0.0f), true, true, true},  // +0.0, not -0.0
        {-1.0f, 0, 0, bitsOf(0.0f), true, true, true},
        {kNaN, 0, 0, bitsOf(0.0f), true, true, true},   // NaN counts as 0 in every instance
        {0.25f, 64, 16384, bitsOf(0.25f), false, false, false},
        {0.001f, 0, 66, bitsOf(0.001f), true, false, false},
        {0.999f, 255, 65469, bitsOf(0.999f), true, false, false},
    };
    const Codes4 instances[] = {{-1, -1, -1, -1}, {-3, -1, -3, -3}, {-1, -2, -1, -1}, {-2, -1, -3, -2},
                                {-3, -3, -3, -3}, {-1, -3, -3, -3}};
    for (const Codes4& c : instances) {
        // One operation serves all the rows, so each setParameter must fully replace what the
        // previous row left, including the typed copy.
        SmartPtr<BaseDataProcessing> op = make(c);
        const int t = opacityType(c);
        for (const auto& row : rows) {
            op->setParameter(row.value);
            // The parameter keeps the value as given, even 1.5, -1.0, -0.0 or NaN; only the typed
            // copy is clamped. Comparing bits lets the NaN row match and keeps -0.0 apart from
            // 0.0.
            EXPECT_EQ(bitsOf(op->parameter), bitsOf(row.value)) << nameOf(c);
            const Bits want = t == -1 ? row.t8 : t == -2 ? row.t16 : row.tf;
            EXPECT_EQ(typedOpacityOf(*op, c), want) << nameOf(c) << ", opacity " << row.value;
            // isTrivial follows the typed copy and not the parameter: 0.001 is trivial with an
            // 8-bit opacity, where it has become 0, but not with a 16-bit or float one.
            const bool trivial = t == -1 ? row.trivial8 : t == -2 ? row.trivial16 : row.trivialF;
            EXPECT_EQ(op->isTrivial(), trivial) << nameOf(c) << ", opacity " << row.value;
        }
    }
}

// ---- Decisions on uniform tiles -------------------------------------------------------------

// A uniform argument's level, made into a sample of its type.
enum Level { Varying, Zero, Full, Mid, NegZero };

// Integers have no negative zero, so NegZero repeats Zero for 8-bit and 16-bit samples and only
// adds a different bit pattern for float. Varying falls into the default branch with Mid; its
// sample is never looked at, because the caller passes a null pointer for a varying argument.
Bits levelSample(int code, Level l)
{
    switch (l) {
    case Zero: return code == -3 ? bitsOf(0.0f) : 0u;
    case NegZero: return code == -3 ? bitsOf(-0.0f) : 0u;
    case Full: return code == -1 ? 255u : code == -2 ? 65535u : bitsOf(1.0f);
    default: return code == -1 ? 100u : code == -2 ? 30000u : bitsOf(0.4f);
    }
}

// monotoneAction4 over opacities (0, NaN, between, full, above 1), bottom and top
// alphas (0, full, other, varying) and uniform or varying colours: the answer
// and, where the part is evaluated, the case.
TEST(NormalBlendDecisions, AnswerAndCase)
{
    // Answer 1 keeps the bottom, 3 takes the top, and 0 or -1 ask for evaluation, with -1 where
    // all four arguments are uniform. Answers 1 and 3 leave the case at 0. An opaque bottom
    // selects among cases 3, 4 and 5, another bottom among 2, 1 and 0: varying top at full
    // opacity, uniform top, varying top below full opacity. A uniform top picks case 4 or 1 even
    // at full opacity. The order of the checks matters: with both alphas 0 the answer is 3, so the
    // transparent bottom is decided before the transparent top.
    const struct {
        const char* name;
        float opacity;
        Level a1, a2;
        bool x1, x2;  // uniform colours
        int answer, evalCase;
    } rows[] = {
        {"opacity 0 keeps the bottom", 0.0f, Mid, Mid, true, true, 1, 0},
        {"opacity 0, nothing uniform", 0.0f, Varying, Varying, false, false, 1, 0},
        {"NaN opacity keeps the bottom", kNaN, Mid, Varying, false, false, 1, 0},
        {"transparent bottom gives the top", 0.5f, Zero, Varying, false, false, 3, 0},
        {"-0.0 bottom alpha is transparent", 0.5f, NegZero, Mid, true, true, 3, 0},
        {"transparent bottom at full opacity", 1.0f, Zero, Zero, true, true, 3, 0},
        {"opaque bottom, varying top, full opacity", 1.0f, Full, Varying, false, false, 0, 3},
        {"opaque bottom, varying top, opacity above 1", 2.0f, Full, Varying, true, true, 0, 3},
        {"opaque bottom, varying top", 0.5f, Full, Varying, true, true, 0, 5},
        {"opaque bottom, transparent top", 0.5f, Full, Zero, false, false, 1, 0},
        {"opaque bottom, -0.0 top alpha", 0.5f, Full, NegZero, false, false, 1, 0},
        {"opaque bottom, opaque top, full opacity", 1.0f, Full, Full, false, false, 3, 0},
        {"opaque bottom, opaque top, half opacity", 0.5f, Full, Full, false, false, 0, 4},
        {"opaque bottom, uniform top, uniform colours", 0.5f, Full, Mid, true, true, -1, 4},
        {"opaque bottom, uniform top, one colour varying", 1.0f, Full, Mid, true, false, 0, 4},
        {"other bottom, varying top", 0.5f, Mid, Varying, true, true, 0, 0},
        {"other bottom, varying top, full opacity", 1.0f, Mid, Varying, true, true, 0, 2},
        {"varying bottom, varying top", 0.5f, Varying, Varying, false, false, 0, 0},
        {"varying bottom, varying top, full opacity", 1.0f, Varying, Varying, false, false, 0, 2},
        {"transparent top", 0.5f, Varying, Zero, false, false, 1, 0},
        {"opaque top at full opacity", 1.0f, Varying, Full, false, false, 3, 0},
        {"opaque top at half opacity", 0.5f, Varying, Full, false, false, 0, 1},
        {"uniform top, all uniform", 0.5f, Mid, Mid, true, true, -1, 1},
        {"uniform top, bottom alpha varying", 0.5f, Varying, Mid, true, true, 0, 1},
        {"uniform top, a colour varying", 1.0f, Mid, Mid, false, true, 0, 1},
    };
    // Three instances with one type throughout and three mixed ones. The same table must hold for
    // all of them, so a decision may depend on the level of an alpha but not on its type.
    const Codes4 instances[] = {{-1, -1, -1, -1}, {-2, -2, -2, -2}, {-3, -3, -3, -3}, {-1, -3, -1, -2},
                                {-2, -1, -3, -3}, {-3, -2, -3, -1}};
    for (const Codes4& c : instances) {
        SmartPtr<BaseDataProcessing> op = make(c);
        const BlendState s = stateOf(*op, c);
        for (const auto& row : rows) {
            // The operation is shared by the rows, so both opacity and case are set again before
            // each decision. Clearing the case makes a leftover from the previous row unable to
            // pass for the expected one.
            op->setParameter(row.opacity);
            *s.evalCase = 0;
            // Four bytes hold the widest sample, a 32-bit float; narrower types use only the first
            // bytes.
            unsigned char x1[4], a1[4], x2[4], a2[4];
            // Both colours have the same middle level in every row. Only whether a colour is
            // uniform takes part in the table, not its value.
            put(c.x1, x1, 0, levelSample(c.x1, Mid));
            put(c.x2, x2, 0, levelSample(c.x2, Mid));
            put(c.x1, a1, 0, levelSample(c.x1, row.a1));
            put(c.a2, a2, 0, levelSample(c.a2, row.a2));
            // A null pointer marks an argument as varying over the tile; otherwise the pointer
            // leads to the one sample that stands for the whole tile.
            const int answer = op->monotoneAction4(row.x1 ? x1 : nullptr, row.a1 == Varying ? nullptr : a1,
                                                   row.x2 ? x2 : nullptr, row.a2 == Varying ? nullptr : a2);
            EXPECT_EQ(answer, row.answer) << nameOf(c) << ": " << row.name;
            // Checked for answers 1 and 3 as well: a decision that needs no evaluation must not
            // leave a case pending for a later eval4.
            EXPECT_EQ(*s.evalCase, row.evalCase) << nameOf(c) << ": " << row.name;
        }
    }
}

// Every eval4 leaves case 0 behind, an area that writes nothing included.
TEST(NormalBlendDecisions, EvalResetsTheCase)
{
    // The case is state inside the operation: monotoneAction4 sets it and the next eval4 uses it.
    // If it survived, a later tile could be computed with a case chosen for another one, for
    // example treated as having an opaque bottom.
    const Codes4 instances[] = {{-1, -1, -1, -1}, {-2, -1, -2, -3}, {-3, -3, -3, -3}};
    // The first four areas have a zero or negative side and write nothing, so an early return that
    // skips the reset would show here. The others go from a single sample up to 64x64.
    const SizeT<int> sizes[] = {{0, 0}, {0, 3}, {16, 0}, {-1, 4}, {1, 1}, {16, 1}, {5, 2}, {64, 64}};
    for (const Codes4& c : instances) {
        SmartPtr<BaseDataProcessing> op = make(c);
        op->setParameter(0.5f);
        const BlendState s = stateOf(*op, c);
        // Sized for the largest area, 64 * 64 samples of up to 4 bytes. All-zero bytes are a valid
        // 0 in each of the three types, so one set of buffers serves every instance.
        std::vector<unsigned char> out(64 * 64 * 4), x1(64 * 64 * 4, 0), a1(64 * 64 * 4, 0), x2(64 * 64 * 4, 0),
            a2(64 * 64 * 4, 0);
        for (const SizeT<int>& size : sizes) {
            // Runs through all six cases, including those that monotoneAction4 would not choose
            // for these inputs; the reset must not depend on which case ran.
            for (int kase = 0; kase <= 5; ++kase) {
                *s.evalCase = kase;
                op->eval4(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), size, 0);
                EXPECT_EQ(*s.evalCase, 0) << nameOf(c) << ", case " << kase << ", size " << size.width << "x"
                                          << size.height;
            }
        }
    }
}

// A uniform top alpha gives what a varying one of the same value gives: case 1
// equals case 0 (case 2 at full opacity), case 4 equals case 5 (case 3 at full
// opacity), sample for sample, on both paths, in every instance. An integer
// product for case 1's weight, or case 4 mixing in another type than the
// varying case, would break it.
TEST(NormalBlendDecisions, UniformTopAlphaCasesEqualTheVaryingOnes)
{
    // A fixed seed repeats the same samples on each run, so a failure can be reproduced. No
    // expected values are stored: two cases are compared on the same input.
    std::mt19937 rng(5u);
    for (const Codes4& c : everyInstance()) {
        SmartPtr<BaseDataProcessing> op = make(c);
        const BlendState s = stateOf(*op, c);
        // Top alphas as samples of the type of a2. Values next to the ends (1 and 254, 129 and
        // 65534) and a float above 1 are where a different rounding or clamping between two cases
        // would show. For example, 129 in 16 bits becomes 0 when brought to 8 bits: (129 + 127) /
        // 257 = 0.
        const std::vector<Bits> tops = c.a2 == -3 ? std::vector<Bits>{f(0.6f), f(0.3961f), f(1.5f), f(0.01f)}
                                       : c.a2 == -2 ? std::vector<Bits>{40000, 25957, 129, 65534}
                                                    : std::vector<Bits>{101, 200, 1, 254};
        for (float opacity : {0.5f, 0.3f, 0.77f, 1.0f}) {
            op->setParameter(opacity);
            // At full opacity the varying counterparts are cases 2 and 3, which leave the opacity
            // out; below it they are 0 and 5. The uniform cases 1 and 4 have no separate form for
            // full opacity and must match either way.
            const bool fullOpacity = opacity == 1.0f;
            for (Bits top : tops) {
                Buffer x1(c.x1, 64), a1(c.x1, 64), x2(c.x2, 64), a2(c.a2, 64);
                for (int i = 0; i < 64; ++i) {
                    x1.set(i, c.x1 == -3 ? f(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng))
                                         : Bits(rng() % (c.x1 == -1 ? 256u : 65536u)));
                    // The bottom alpha stays random for cases 3, 4 and 5 too, although the
                    // decisions choose them only for an opaque bottom. The comparison still holds
                    // because both runs read the same buffers.
                    a1.set(i, c.x1 == -3 ? f(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng))
                                         : Bits(rng() % (c.x1 == -1 ? 256u : 65536u)));
                    x2.set(i, c.x2 == -3 ? f(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng))
                                         : Bits(rng() % (c.x2 == -1 ? 256u : 65536u)));
                    // The varying case reads a2 sample by sample while the uniform one may take a
                    // single value, so the whole row is filled with the same top alpha.
                    a2.set(i, top);
                }
                // A wide row and a short one, to reach both the kernels and the scalar loops.
                for (int width : {64, 7}) {
                    // Runs one given case directly, without asking monotoneAction4. The case is
                    // written just before each eval4 because the previous call has reset it to 0,
                    // and a new output buffer keeps one run's results out of the next.
                    const auto run = [&](int kase) {
                        Buffer out(c.r, 64);
                        *s.evalCase = kase;
                        op->eval4(out.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0), SizeT<int>(width, 1), 0);
                        std::vector<Bits> v(static_cast<std::size_t>(width));
                        for (int i = 0; i < width; ++i)
                            v[std::size_t(i)] = out.get(i);
                        return v;
                    };
                    const std::string what = nameOf(c) + ", opacity " + std::to_string(opacity) + ", a2 " +
                                             show(c.a2, top) + ", width " + std::to_string(width);
                    // The vectors hold raw bits, so equality here means identical samples, not
                    // merely close ones.
                    EXPECT_EQ(run(1), run(fullOpacity ? 2 : 0)) << what << ": case 1";
                    EXPECT_EQ(run(4), run(fullOpacity ? 3 : 5)) << what << ": case 4";
                }
            }
        }
    }
}

// ---- Worked values ------------------------------------------------------------------------

// One sample of every operand and the case to run: eval4 computes it on a 1x1
// area (scalar loops) and on a 16x1 area of equal samples (the kernels, where
// the processor runs them); both give `want`.
struct Worked {
    const char* name;
    // Type codes in the order result, bottom colour (shared with the bottom alpha), top colour,
    // top alpha.
    Codes4 c;
    float opacity;
    // Written straight into the operation, so a row can run a case that the decisions would not
    // pick for its inputs, such as case 3, which ignores the opacity, with an opacity below 1.
    int evalCase;
    // Raw bits, each in the type of its own operand: x1 and a1 by c.x1, x2 by c.x2, a2 by c.a2,
    // and want by c.r.
    Bits x1, a1, x2, a2, want;
};

TEST(NormalBlendWorkedValues, EveryCaseOnBothPaths)
{
    // Steps of the 8-bit and 16-bit scales in float. Expected floats are formed by multiplying
    // with them, as in 195 * K8, because dividing by 255 may round to a different last bit.
    const float K8 = 1.0f / 255, K16 = 1.0f / 65535;
    // With a' as top alpha times opacity, the blend is (x2 * a' + x1 * a1 * (1 - a')) / (a' + a1 *
    // (1 - a')). In "u16 case 0", a' = 0.2289 and a1 = 0.6104, giving 16151 / 0.6995 = 23088. Over
    // an opaque bottom the divisor is 1 and a mix remains: "u16 case 5" is 1000 + 59000 * 0.2794 =
    // 17485. The type used for mixing shows in the result: under a 16-bit top alpha of 50000, case
    // 3 with 8-bit colours first reduces it to 195 and yields 195 * 257 = 50115, while case 5
    // stays in 16 bits.
    const Worked rows[] = {
        // All 8-bit into 8-bit at full opacity (case 2).
        {"u8 top over a transparent bottom", {-1, -1, -1, -1}, 1.0f, 2, 10, 0, 200, 255, 200},
        {"u8 transparent top over an opaque bottom", {-1, -1, -1, -1}, 1.0f, 2, 10, 255, 200, 0, 10},
        {"u8 both alphas 0 pass x1", {-1, -1, -1, -1}, 1.0f, 2, 77, 0, 99, 0, 77},
        {"u8 half over half", {-1, -1, -1, -1}, 1.0f, 2, 0, 128, 255, 128, 170},
        {"u8 half over opaque", {-1, -1, -1, -1}, 1.0f, 2, 200, 255, 10, 128, 105},
        {"u8 mixed", {-1, -1, -1, -1}, 1.0f, 2, 100, 200, 50, 100, 77},
        {"u8 faint bottom", {-1, -1, -1, -1}, 1.0f, 2, 255, 1, 0, 254, 0},
        // A 16-bit bottom passed through into 8-bit: (x + 127) / 257.
        {"u16 129 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 129, 0, 5, 0, 0},
        {"u16 130 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 130, 0, 5, 0, 1},
        {"u16 386 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 386, 0, 5, 0, 1},
        {"u16 387 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 387, 0, 5, 0, 2},
        {"u16 65407 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 65407, 0, 5, 0, 254},
        {"u16 65408 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 65408, 0, 5, 0, 255},
        {"u16 65535 passed into u8", {-1, -2, -1, -1}, 1.0f, 2, 65535, 0, 5, 0, 255},
        // A float bottom passed through into 8-bit: nearest even, saturated.
        {"f32 0.5 passed into u8", {-1, -3, -1, -1}, 1.0f, 2, f(0.5f), f(0.0f), 5, 0, 128},
        {"f32 2.5/255 passed into u8", {-1, -3, -1, -1}, 1.0f, 2, f(2.5f / 255), f(0.0f), 5, 0, 2},
        {"f32 1.5/255 passed into u8", {-1, -3, -1, -1}, 1.0f, 2, f(1.5f / 255), f(0.0f), 5, 0, 2},
        {"f32 1.0 passed into u8", {-1, -3, -1, -1}, 1.0f, 2, f(1.0f), f(0.0f), 5, 0, 255},
        {"f32 1.5 passed into u8 saturates", {-1, -3, -1, -1}, 1.0f, 2, f(1.5f), f(0.0f), 5, 0, 255},
        {"f32 1.002 passed into u8 saturates", {-1, -3, -1, -1}, 1.0f, 2, f(1.002f), f(0.0f), 5, 0, 255},
        {"f32 -0.002 passed into u8 saturates", {-1, -3, -1, -1}, 1.0f, 2, f(-0.002f), f(0.0f), 5, 0, 0},
        {"f32 1e10 passed into u8 saturates", {-1, -3, -1, -1}, 1.0f, 2, f(1e10f), f(0.0f), 5, 0, 255},
        {"f32 NaN passed into u8", {-1, -3, -1, -1}, 1.0f, 2, f(kNaN), f(0.0f), 5, 0, 0},
        {"f32 1.5 passed into u16 saturates", {-2, -3, -1, -1}, 1.0f, 2, f(1.5f), f(0.0f), 5, 0, 65535},
        {"f32 -0.002 passed into u16 saturates", {-2, -3, -1, -1}, 1.0f, 2, f(-0.002f), f(0.0f), 5, 0, 0},
        {"f32 1.002 passed into u16 saturates", {-2, -3, -1, -1}, 1.0f, 2, f(1.002f), f(0.0f), 5, 0, 65535},
        {"f32 0.5 passed into u16", {-2, -3, -1, -1}, 1.0f, 2, f(0.5f), f(0.0f), 5, 0, 32768},
        {"f32 -0.0 passed into f32 keeps its sign", {-3, -3, -1, -1}, 1.0f, 2, f(-0.0f), f(0.0f), 5, 0, f(-0.0f)},
        {"u8 255 passed into u16", {-2, -1, -1, -1}, 1.0f, 2, 255, 0, 5, 0, 65535},
        {"u8 255 passed into f32", {-3, -1, -1, -1}, 1.0f, 2, 255, 0, 5, 0, f(1.0f)},
        {"u8 128 passed into u16", {-2, -1, -1, -1}, 1.0f, 2, 128, 0, 5, 0, 32896},
        {"u8 1 passed into u16", {-2, -1, -1, -1}, 1.0f, 2, 1, 0, 5, 0, 257},
        // All 16-bit into 16-bit at full opacity.
        {"u16 top over a transparent bottom", {-2, -2, -2, -2}, 1.0f, 2, 1000, 0, 50000, 65535, 50000},
        {"u16 transparent top", {-2, -2, -2, -2}, 1.0f, 2, 1000, 65535, 50000, 0, 1000},
        {"u16 both alphas 0", {-2, -2, -2, -2}, 1.0f, 2, 777, 0, 999, 0, 777},
        {"u16 half over half", {-2, -2, -2, -2}, 1.0f, 2, 0, 32768, 65535, 32768, 43690},
        {"u16 black opaque over white", {-2, -2, -2, -2}, 1.0f, 2, 65535, 65535, 0, 65535, 0},
        {"u16 mixed", {-2, -2, -2, -2}, 1.0f, 2, 40000, 50000, 20000, 30000, 29494},
        {"u16 half over opaque", {-2, -2, -2, -2}, 1.0f, 2, 30000, 65535, 60000, 32768, 45000},
        {"u16 small values", {-2, -2, -2, -2}, 1.0f, 2, 2, 65535, 3, 32768, 3},
        {"u16 full colours, faint alphas", {-2, -2, -2, -2}, 1.0f, 2, 65535, 2, 65535, 3, 65535},
        {"u16 ones", {-2, -2, -2, -2}, 1.0f, 2, 1, 1, 1, 1, 1},
        {"u16 case 2", {-2, -2, -2, -2}, 1.0f, 2, 10000, 40000, 50000, 30000, 33216},
        {"u16 case 0", {-2, -2, -2, -2}, 0.5f, 0, 10000, 40000, 50000, 30000, 23088},
        {"u16 case 1 equals case 0", {-2, -2, -2, -2}, 0.5f, 1, 10000, 40000, 50000, 30000, 23088},
        {"u16 case 5", {-2, -2, -2, -2}, 40000.0f / 65535, 5, 1000, 65535, 60000, 30000, 17485},
        // All 8-bit into 16-bit.
        {"u8 into u16 top over transparent", {-2, -1, -1, -1}, 1.0f, 2, 10, 0, 200, 255, 51400},
        {"u8 into u16 transparent top", {-2, -1, -1, -1}, 1.0f, 2, 10, 255, 200, 0, 2570},
        {"u8 into u16 half over half", {-2, -1, -1, -1}, 1.0f, 2, 0, 128, 255, 128, 43747},
        {"u8 into u16 half over opaque", {-2, -1, -1, -1}, 1.0f, 2, 200, 255, 10, 128, 26889},
        {"u8 into u16 case 3", {-2, -1, -1, -1}, 1.0f, 3, 10, 255, 200, 128, 26985},
        {"u8 into u16 case 2", {-2, -1, -1, -1}, 1.0f, 2, 10, 100, 200, 128, 37722},
        {"u8 into u16 both alphas 0", {-2, -1, -1, -1}, 1.0f, 2, 200, 0, 9, 0, 51400},
        {"f32 into u16 top over transparent", {-2, -3, -3, -3}, 1.0f, 2, f(0.25f), f(0.0f), f(0.75f), f(1.0f), 49151},
        {"f32 into u16 both alphas 0", {-2, -3, -3, -3}, 1.0f, 2, f(0.5f), f(0.0f), f(0.1f), f(0.0f), 32768},
        // 8-bit colours under a 16-bit top alpha: T 16-bit, W 8-bit; case 4 mixes in T as case 5 does.
        {"u8 u8 u16 case 5", {-2, -1, -1, -2}, 40000.0f / 65535, 5, 0, 255, 255, 50000, 30518},
        {"u8 u8 u16 case 4 equals case 5", {-2, -1, -1, -2}, 40000.0f / 65535, 4, 0, 255, 255, 50000, 30518},
        {"u8 u8 u16 case 3", {-2, -1, -1, -2}, 40000.0f / 65535, 3, 0, 255, 255, 50000, 50115},
        {"u8 u8 u16 case 3, a2 129 is 8-bit 0", {-2, -1, -1, -2}, 1.0f, 3, 77, 255, 200, 129, 77 * 257},
        {"u8 u8 u16 case 3, a2 386 is 8-bit 1", {-2, -1, -1, -2}, 1.0f, 3, 0, 255, 255, 386, 257},
        {"u8 u8 u16 case 5 into f32", {-3, -1, -1, -2}, 40000.0f / 65535, 5, 0, 255, 255, 50000, f(30518 * K16)},
        {"u8 u8 u16 case 4 into f32", {-3, -1, -1, -2}, 40000.0f / 65535, 4, 0, 255, 255, 50000, f(30518 * K16)},
        {"u8 u8 u16 case 3 into f32", {-3, -1, -1, -2}, 40000.0f / 65535, 3, 0, 255, 255, 50000, f(195 * K8)},
        // All float.
        {"f32 case 2", {-3, -3, -3, -3}, 1.0f, 2, f(0.25f), f(0.5f), f(0.75f), f(0.5f), f(0.583333313f)},
        {"f32 case 0", {-3, -3, -3, -3}, 0.5f, 0, f(0.25f), f(0.5f), f(0.75f), f(0.5f), f(0.449999988f)},
        {"f32 case 1", {-3, -3, -3, -3}, 0.5f, 1, f(0.25f), f(0.5f), f(0.75f), f(0.5f), f(0.449999988f)},
        {"f32 case 5", {-3, -3, -3, -3}, 0.5f, 5, f(0.2f), f(1.0f), f(0.8f), f(0.6f), f(0.379999995f)},
        {"f32 case 4", {-3, -3, -3, -3}, 0.5f, 4, f(0.2f), f(1.0f), f(0.8f), f(0.6f), f(0.379999995f)},
        {"f32 both alphas 0 keep -0.0", {-3, -3, -3, -3}, 1.0f, 2, f(-0.0f), f(0.0f), f(0.3f), f(0.0f), f(-0.0f)},
        {"f32 -0.0 colours blend to +0.0", {-3, -3, -3, -3}, 1.0f, 2, f(-0.0f), f(0.5f), f(-0.0f), f(0.5f), f(0.0f)},
        // All 8-bit into float.
        {"u8 into f32 case 3", {-3, -1, -1, -1}, 1.0f, 3, 10, 255, 200, 128, f(105 * K8)},
        {"u8 into f32 case 2", {-3, -1, -1, -1}, 1.0f, 2, 10, 100, 200, 128, f(0.575607419f)},
        {"u8 into f32 quotient limited to 1", {-3, -1, -1, -1}, 1.0f, 2, 255, 1, 255, 4, f(1.0f)},
        {"u8 into f32 just below 1", {-3, -1, -1, -1}, 1.0f, 2, 255, 2, 255, 3, f(0.999999881f)},
        {"u8 into f32 both alphas 0", {-3, -1, -1, -1}, 1.0f, 2, 200, 0, 9, 0, f(200 * K8)},
        // Float colours under an 8-bit top alpha: T 8-bit, W float.
        {"f f u8 case 3", {-3, -3, -3, -1}, 0.5f, 3, f(0.2f), f(1.0f), f(0.8f), 153, f(0.560000002f)},
        {"f f u8 case 5", {-3, -3, -3, -1}, 0.5f, 5, f(0.2f), f(1.0f), f(0.8f), 255, f(0.501960814f)},
        {"f f u8 case 4 equals case 5", {-3, -3, -3, -1}, 0.5f, 4, f(0.2f), f(1.0f), f(0.8f), 255, f(0.501960814f)},
    };
    for (const Worked& w : rows) {
        // A new operation per row, since the codes differ and neither opacity nor case may carry
        // over.
        SmartPtr<BaseDataProcessing> op = make(w.c);
        op->setParameter(w.opacity);
        const BlendState s = stateOf(*op, w.c);
        // Sixteen equal samples in each operand, so the 1x1 and the 16x1 area must give the same
        // value at each position.
        Buffer x1(w.c.x1, 16), a1(w.c.x1, 16), x2(w.c.x2, 16), a2(w.c.a2, 16), out(w.c.r, 16);
        for (int i = 0; i < 16; ++i) {
            x1.set(i, w.x1);
            a1.set(i, w.a1);
            x2.set(i, w.x2);
            a2.set(i, w.a2);
            // A filling that no row expects as its result, so a sample that eval4 fails to write
            // is noticed. When width 16 runs, samples 1 to 15 still hold it.
            out.set(i, 0x5a5au);
        }
        // The case is set inside the loop because the eval4 for width 1 has already reset it to 0;
        // otherwise width 16 would run case 0.
        for (int width : {1, 16}) {
            *s.evalCase = w.evalCase;
            op->eval4(out.at(0), x1.at(0), a1.at(0), x2.at(0), a2.at(0), SizeT<int>(width, 1), 0);
            for (int i = 0; i < width; ++i)
                ASSERT_EQ(out.get(i), w.want)
                    << w.name << ", width " << width << ": got " << show(w.c.r, out.get(i)) << ", want "
                    << show(w.c.r, w.want);
        }
    }
}

// Worked values of the kernels with a weight no operation forms: weights
// outside 0..1, and the order of evaluation.
TEST(NormalBlendWorkedValues, KernelWeights)
{
    // Opacity scales the top alpha by the scalar, Constant uses the scalar itself as the weight
    // and leaves a2 aside. Opacity 2 over an opaque bottom gives 200 * 2 - 100 = 300, stored as
    // 255; opacity -1 gives -200 + 200 = 0. In "evaluation order" both colours are 0.1, yet
    // rounding leads to the next float above it, so regrouping the arithmetic can change the
    // result.
    const struct {
        const char* name;
        Simd::NormalBlendKernel k;
        Codes4 c;
        float scalar;
        Bits x1, a1, x2, a2, want;
    } rows[] = {
        // a' = 1.5 over an opaque white: r = -0.5, stored saturated.
        {"constant 1.5 gives a negative colour", Simd::NormalBlendKernel::Constant, {-1, -1, -1, -1}, 1.5f, 255, 255, 0, 7, 0},
        {"opacity 2, transparent bottom", Simd::NormalBlendKernel::Opacity, {-1, -1, -1, -1}, 2.0f, 100, 0, 200, 255, 200},
        {"opacity 2, opaque bottom", Simd::NormalBlendKernel::Opacity, {-1, -1, -1, -1}, 2.0f, 100, 255, 200, 255, 255},
        {"opacity -1, opaque bottom", Simd::NormalBlendKernel::Opacity, {-1, -1, -1, -1}, -1.0f, 100, 255, 200, 255, 0},
        {"NaN opacity gives full scale", Simd::NormalBlendKernel::Opacity, {-2, -2, -2, -2}, kNaN, 5, 0, 9, 0, 65535},
        {"NaN constant gives full scale", Simd::NormalBlendKernel::Constant, {-1, -2, -1, -1}, kNaN, 5, 0, 9, 0, 255},
        {"co equal to ao gives exactly 1", Simd::NormalBlendKernel::Constant, {-3, -1, -1, -1}, 0.0f, 255, 255, 9, 0, f(1.0f)},
        {"float top above 1 is limited", Simd::NormalBlendKernel::Constant, {-3, -3, -3, -3}, 1.0f, f(0.1f), f(1.0f), f(2.0f), 0, f(1.0f)},
        {"negative bottom alpha", Simd::NormalBlendKernel::Opacity, {-3, -3, -3, -3}, 0.5f, f(2.0f), f(-1.0f), f(0.3f), f(0.0f), f(2.0f)},
        {"evaluation order", Simd::NormalBlendKernel::Constant, {-3, -3, -3, -3}, 0.1f, f(0.1f), f(0.4f), f(0.1f), 0,
         f(std::nextafter(0.1f, 1.0f))},
    };
    for (const auto& row : rows) {
        // The same rows run on both tiers against one expected value, which ties the scalar loops
        // and the SSE2 kernels to identical bits. The SSE2 round is skipped where the processor
        // does not run the kernels.
        for (Simd::eInstructionSet tier : {Simd::isScalar, Simd::isSSE2}) {
            if (tier == Simd::isSSE2 && !processorRunsKernels())
                continue;
            // Built anew for each tier, so the second tier cannot pass on the first one's output.
            Buffer x1(row.c.x1, 16), a1(row.c.x1, 16), x2(row.c.x2, 16), a2(row.c.a2, 16), out(row.c.r, 16);
            for (int i = 0; i < 16; ++i) {
                x1.set(i, row.x1);
                a1.set(i, row.a1);
                x2.set(i, row.x2);
                a2.set(i, row.a2);
            }
            // Calls the kernel without an operation in between. setParameter would clamp the
            // opacity to 0..1 and turn NaN into 0, so weights such as 1.5, -1 or NaN reach the
            // arithmetic only this way.
            runKernel(row.k, tier, row.c, row.scalar, SizeT<int>(16, 1), out.at(0), x1.at(0), a1.at(0), x2.at(0),
                      a2.at(0));
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(out.get(i), row.want) << row.name << ", tier " << int(tier) << ": got "
                                                << show(row.c.r, out.get(i)) << ", want " << show(row.c.r, row.want);
        }
    }
}

} // namespace

} // namespace BlendOperationTestFile
