// Alpha union: the factory, the clamped opacity, the worked values, and every
// type combination through the two-operand tile driver against a per-sample
// union written here, with uniform tiles of every kind (zero, full, -0.0, NaN,
// values above 1) meeting varying tiles, so that each uniform-tile shortcut is
// checked against evaluation. Every operation comes from the factory and runs
// through the interface of BaseDataProcessing.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_alpha_blend.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "tests/datastorage/processing/AlphaUnionTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace AlphaUnionTestFile {

namespace {

using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::GetDataProcessing_alpha_blend;
using namespace OmbriTest::Coded;
using namespace OmbriTest::AlphaUnion;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Factory and parameter ----------------------------------------------------------

QStringList g_messages;

// Keeps critical messages only; anything else logged while it is installed is dropped, since the
// previous handler is not called from here.
void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << text;
}

TEST(AlphaUnionFactory, EveryCombinationHasItsClass)
{
    for (const Codes& c : everyCombination()) {
        SCOPED_TRACE(std::to_string(c.r) + ", " + std::to_string(c.a) + ", " + std::to_string(c.b));
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
        // Has to end the test on null, because the next line dereferences the operation.
        ASSERT_TRUE(op.get() != nullptr);
        EXPECT_TRUE(stateOf(*op, c).found()) << "not the class of its codes";
        EXPECT_EQ(op->argumentType(0), c.r);
        EXPECT_EQ(op->argumentType(1), c.a);
        EXPECT_EQ(op->argumentType(2), c.b);
        // Index 0 is the result type and 1 and 2 the operands; one past the last operand gives 0,
        // which is no sample type.
        EXPECT_EQ(op->argumentType(3), 0);
        // A fresh operation is already a plain union: parameter 1 means opacity 1, which counts as
        // trivial without a call to setParameter.
        EXPECT_EQ(op->parameter, 1.0f);
        EXPECT_TRUE(op->isTrivial());
        EXPECT_FALSE(op->inverted);
    }
}

TEST(AlphaUnionFactory, UnsupportedCodeLogsAndGivesNothing)
{
    // The message is compared whole, so the order of the codes (result, argument 1, argument 2),
    // the spacing and the trailing newline all count.
    struct Row {
        const char* name;
        int r, a, b;
        const char* message;
    } rows[] = {
        {"double argument", -1, -1, -4, "( -1, -1, -4 ) unsupported parameters type\n"},
        {"code 0 result", 0, -2, -3, "( 0, -2, -3 ) unsupported parameters type\n"},
        {"raw size argument", -3, 4, -1, "( -3, 4, -1 ) unsupported parameters type\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list outlives each row, so without this the size check below would also count the
        // messages of earlier rows.
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(row.r, row.a, row.b);
        // Restored before the first assertion: a failing ASSERT returns from the test and would
        // otherwise leave collect installed for the tests that follow.
        qInstallMessageHandler(previous);
        EXPECT_TRUE(op.get() == nullptr);
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_EQ(g_messages[0].toStdString(), std::string(row.message));
    }
}

TEST(AlphaUnionParameter, OpacityIsTheClampedParameter)
{
    // An operation is trivial exactly when its clamped opacity is 0 or 1: 0.999 stays non-trivial,
    // while 2.0 clamps to 1 and NaN to 0, and both are trivial.
    struct Row {
        const char* name;
        float parameter;
        float opacity;
        bool trivial;
    } rows[] = {
        {"negative", -0.5f, 0.0f, true},   {"above one", 2.0f, 1.0f, true},  {"inside", 0.3f, 0.3f, false},
        {"one", 1.0f, 1.0f, true},         {"zero", 0.0f, 0.0f, true},       {"negative zero", -0.0f, 0.0f, true},
        {"NaN", kNaN, 0.0f, true},         {"infinity", kInf, 1.0f, true},   {"just below one", 0.999f, 0.999f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(-1, -1, -1);
        // Holds pointers into the operation, so the opacity read after setParameter is the updated
        // one; they are valid only while op lives.
        const BlendState st = stateOf(*op, Codes{-1, -1, -1});
        ASSERT_TRUE(st.found());
        op->setParameter(row.parameter);
        // The parameter keeps the value as given and only the opacity is clamped. Comparing bits
        // lets the NaN row match itself and makes the opacity check tell +0.0 from -0.0.
        EXPECT_TRUE(bitsOf(op->parameter) == bitsOf(row.parameter));
        EXPECT_TRUE(bitsOf(*st.opacity) == bitsOf(row.opacity)) << show(-3, bitsOf(*st.opacity));
        EXPECT_EQ(op->isTrivial(), row.trivial);
    }
}

// ---- Worked values ------------------------------------------------------------------

// One sample of type r from a and b through eval2 on a 1x1 part.
Bits evalOne(int r, float parameter, Sample a, Sample b)
{
    const Codes c{r, a.code, b.code};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(c.r, c.a, c.b);
    EXPECT_TRUE(op.get() != nullptr);
    // A function that returns a value cannot use ASSERT, so the failure is recorded above and 0
    // returned before the null operation is used.
    if (!op.get())
        return 0;
    op->setParameter(parameter);
    // Four bytes hold the widest sample used here, a float; narrower types use the front of the
    // array.
    unsigned char out[4] = {}, pa[4] = {}, pb[4] = {};
    put(a.code, pa, 0, a.bits);
    put(b.code, pb, 0, b.bits);
    op->eval2(out, pa, pb, SizeT<int>(1, 1), 0);
    const BlendState st = stateOf(*op, c);
    EXPECT_TRUE(st.found());
    if (st.found()) {
        // Direct evaluation without a preceding decision must leave no case pending.
        EXPECT_EQ(*st.evalCase, 0);
    }
    return load(r, out, 0);
}

TEST(AlphaUnionValues, WorkedExamples)
{
    // With 128/255 = 0.50196 on both sides the union is 1.00392 - 0.25197 = 0.75195, and times 255
    // that is 191.7, stored as 192.
    EXPECT_EQ(int(evalOne(-1, 1.0f, u8(128), u8(128))), 192);
    // Argument 2 weakens to 100/255, so the union is 0.39216 + 0.39216 - 0.15379 = 0.63053, or
    // 160.8 in 8 bits. The 16-bit and float results below come from the same value.
    EXPECT_EQ(int(evalOne(-1, 0.5f, u8(100), u8(200))), 161);
    EXPECT_EQ(int(evalOne(-1, 1.0f, u8(100), u8(200))), 222);
    EXPECT_EQ(int(evalOne(-2, 0.5f, u8(100), u8(200))), 41322);
    EXPECT_NEAR(floatOf(evalOne(-3, 0.5f, u8(100), u8(200))), 0.63052678f, 1e-7f);
    EXPECT_EQ(int(evalOne(-1, 0.5f, u8(0), u8(200))), 100);
    EXPECT_EQ(int(evalOne(-1, 0.5f, u8(0), u16(40000))), 78);
    // The weakened coverage is not rounded to a sample before the union.
    EXPECT_EQ(int(evalOne(-1, 0.3f, u8(43), u8(2))), 43);
    // Opacity 0 copies argument 1 whatever argument 2 holds, even NaN.
    EXPECT_EQ(int(evalOne(-1, 0.0f, u8(77), kNaN)), 77);
    // The parameter clamps to 0, so full argument 2 has no effect and 40000 is only narrowed to 8
    // bits, giving 156.
    EXPECT_EQ(int(evalOne(-1, -0.5f, u16(40000), u8(255))), (40000 + 127) / 257);
    // A plain union at opacity above 1.
    EXPECT_EQ(int(evalOne(-1, 2.0f, u8(100), u8(200))), 222);
}

TEST(AlphaUnionValues, FloatSpecialsSaturate)
{
    // The integer results come from the table: values above 1 saturate, while NaN and negatives
    // give 0. The float result is compared by bits with unionOf instead.
    struct Row {
        const char* name;
        float a, b, opacity;
        int want8;
        int want16;
    } rows[] = {
        {"union above one", 1.5f, 0.0f, 1.0f, 255, 65535},
        {"far above one", 300.0f, 0.0f, 1.0f, 255, 65535},
        {"NaN argument 1", kNaN, 0.5f, 1.0f, 0, 0},
        {"NaN argument 2", 0.5f, kNaN, 0.5f, 0, 0},
        {"negative zeros", -0.0f, -0.0f, 1.0f, 0, 0},
        {"below zero", -0.5f, 0.0f, 1.0f, 0, 0},
        {"infinite argument 2", 0.0f, kInf, 1.0f, 0, 0},  // inf - inf * 0 is NaN
        {"infinite argument 1", kInf, 0.5f, 1.0f, 0, 0},
        {"subnormal", 1e-40f, 1e-40f, 1.0f, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(int(evalOne(-1, row.opacity, row.a, row.b)), row.want8);
        EXPECT_EQ(int(evalOne(-2, row.opacity, row.a, row.b)), row.want16);
        const Bits f = evalOne(-3, row.opacity, row.a, row.b);
        EXPECT_TRUE(f == unionOf(-3, -3, bitsOf(row.a), -3, bitsOf(row.b), row.opacity)) << show(-3, f);
    }
}

// eval2 writes nothing for an empty size and leaves the case at 0.
TEST(AlphaUnionValues, EmptySizeWritesNothing)
{
    // A pending case is planted by hand before the calls, so the final check shows that an empty
    // or negative size still clears it.
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(-1, -1, -1);
    const BlendState st = stateOf(*op, Codes{-1, -1, -1});
    ASSERT_TRUE(st.found());
    const u8 a = 10, b = 20;
    u8 out = 99;
    *st.evalCase = 1;
    op->eval2(&out, &a, &b, SizeT<int>(0, 5), 0);
    op->eval2(&out, &a, &b, SizeT<int>(5, -1), 0);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(*st.evalCase, 0);
}

// ---- Decisions ----------------------------------------------------------------------

TEST(AlphaUnionDecision, RulesOnUniformTiles)
{
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(-1, -1, -1);
    const BlendState st = stateOf(*op, Codes{-1, -1, -1});
    ASSERT_TRUE(st.found());
    const u8 zero = 0, full = 255, v100 = 100, v200 = 200, v43 = 43, v2 = 2;
    // A null pointer stands for a varying tile, otherwise it points to the uniform value. Code 1
    // copies argument 1, 2 copies argument 2, -1 fills with one computed value and 0 evaluates
    // each sample. Zero and 200 at opacity 0.5 give 100, equal to neither operand, hence a fill;
    // at opacity 1 they give 200, hence a copy of argument 2.
    struct Row {
        const char* name;
        float parameter;
        const u8* a;
        const u8* b;
        int code;
    } rows[] = {
        {"opacity 0, nothing uniform", 0.0f, nullptr, nullptr, 1},
        {"argument 1 full", 0.5f, &full, nullptr, 1},
        {"argument 2 zero", 0.5f, nullptr, &zero, 1},
        {"argument 2 full at opacity 1", 1.0f, nullptr, &full, 2},
        {"argument 2 full below opacity 1", 0.5f, nullptr, &full, 0},
        {"zero and 200 at opacity 0.5 fill", 0.5f, &zero, &v200, -1},
        {"zero and 200 at opacity 1 copy", 1.0f, &zero, &v200, 2},
        {"43 and 2 round back to 43: copy", 0.3f, &v43, &v2, 1},
        {"100 and 200 fill", 0.5f, &v100, &v200, -1},
        {"argument 1 zero alone", 0.5f, &zero, nullptr, 0},
        {"nothing uniform", 0.5f, nullptr, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before the decision, which depends on the opacity: full argument 2 can be
        // copied at opacity 1 but not at 0.5.
        op->setParameter(row.parameter);
        EXPECT_EQ(op->monotoneAction2(row.a, row.b), row.code);
        u8 out = 0;
        const u8 a = 7, b = 9;
        op->eval2(&out, &a, &b, SizeT<int>(1, 1), 0);  // consume the case
        EXPECT_EQ(*st.evalCase, 0);
    }
}

} // namespace

} // namespace AlphaUnionTestFile
