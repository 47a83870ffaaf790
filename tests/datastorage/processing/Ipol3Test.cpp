// Three-operand interpolation: the factory, the opacity in the working type,
// the worked values and the uniform-tile decisions. The operations are the
// factory's; the few checks of the opacity and of the evaluation case, which
// the interface does not show, reach them through the factory's object. Every
// type combination through the tile driver is checked in Ipol3DriverTest.cpp.

#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_ipol3.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "tests/datastorage/processing/Ipol3Reference.h"

#include <string>

namespace Ipol3TestFile {

namespace {

using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataProcessing_ipol3;
using Ombri::DataStorage::GetDataProcessing_ipol3;
using OmbriTest::Samples::codeOf;
using OmbriTest::Samples::sameBits;
using OmbriTest::Samples::show;
using namespace OmbriTest::Ipol;

// ---- Factory and parameter ----------------------------------------------------------

QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << text;
}

TEST(Ipol3Factory, EveryCombinationHasItsClass)
{
    for (int r : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int t : kCodes) {
                    SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(a) + ", " + std::to_string(b) + ", " +
                                 std::to_string(t));
                    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(r, a, b, t);
                    ASSERT_TRUE(op.get() != nullptr);
                    EXPECT_EQ(op->argumentType(0), r);
                    EXPECT_EQ(op->argumentType(1), a);
                    EXPECT_EQ(op->argumentType(2), b);
                    EXPECT_EQ(op->argumentType(3), t);
                    EXPECT_EQ(op->argumentType(4), 0);
                    EXPECT_EQ(op->parameter, 1.0f);
                    EXPECT_TRUE(op->isTrivial());
                }
}

TEST(Ipol3Factory, UnsupportedCodeLogsTheFirstThree)
{
    struct Row {
        const char* name;
        int r, a, b, t;
        const char* message;
    } rows[] = {
        {"double weight", -1, -1, -1, -4, "( -1, -1, -1 ) unsupported parameters type\n"},
        {"code 0 argument", -2, 0, -3, -1, "( -2, 0, -3 ) unsupported parameters type\n"},
        {"raw size result", 4, -1, -1, -1, "( 4, -1, -1 ) unsupported parameters type\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(row.r, row.a, row.b, row.t);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(op.get() == nullptr);
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_EQ(g_messages[0].toStdString(), std::string(row.message));
    }
}

// The factory's object for the codes, with the members that the interface does
// not show (the opacity in the working type, the evaluation case) in reach. The
// class is instantiated by the library only.
template <int R, int A, int B, int T>
struct Made {
    SmartPtr<BaseDataProcessing> base = GetDataProcessing_ipol3(R, A, B, T);
    DataProcessing_ipol3<R, A, B, T>* op = dynamic_cast<DataProcessing_ipol3<R, A, B, T>*>(base.get());
};

TEST(Ipol3Parameter, OpacityInTheWorkingType)
{
    struct Row {
        const char* name;
        float parameter;
        int opacity8, opacity16;
        float opacityF;
        bool trivial8, trivial16;
    } rows[] = {
        {"half", 0.5f, 128, 32768, 0.5f, false, false},
        {"above one", 1.5f, 255, 65535, 1.0f, true, true},
        {"negative", -0.2f, 0, 0, 0.0f, true, true},
        {"just below one", 0.999f, 255, 65469, 0.999f, true, false},
        {"NaN", kNaN, 0, 0, 0.0f, true, true},
        {"negative zero", -0.0f, 0, 0, 0.0f, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Made<-1, -1, -1, -1> op8;
        Made<-1, -1, -1, -2> op16;
        Made<-1, -3, -3, -3> opF;
        ASSERT_TRUE(op8.op && op16.op && opF.op);
        op8.base->setParameter(row.parameter);
        op16.base->setParameter(row.parameter);
        opF.base->setParameter(row.parameter);
        EXPECT_TRUE(sameBits(op8.base->parameter, row.parameter));
        EXPECT_EQ(+op8.op->opacity, row.opacity8);
        EXPECT_EQ(+op16.op->opacity, row.opacity16);
        EXPECT_TRUE(sameBits(opF.op->opacity, row.opacityF)) << show(opF.op->opacity);
        EXPECT_EQ(op8.base->isTrivial(), row.trivial8);
        EXPECT_EQ(op16.base->isTrivial(), row.trivial16);
    }
}

// ---- Worked values ------------------------------------------------------------------

// One sample evaluated in the given case (0 when no decision preceded it).
template <class R, class A, class B, class T>
R evalOne(float parameter, A a, B b, T t, int evalCase = 0)
{
    Made<codeOf<R>(), codeOf<A>(), codeOf<B>(), codeOf<T>()> made;
    R out{};
    EXPECT_TRUE(made.op != nullptr);
    if (!made.op)
        return out;
    made.base->setParameter(parameter);
    made.op->evalCase = evalCase;
    made.base->eval3(&out, &a, &b, &t, SizeT<int>(1, 1), 0);
    EXPECT_EQ(made.op->evalCase, 0);
    return out;
}

TEST(Ipol3Values, WorkedExamples)
{
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(0), u8(255), u8(128)), 64);
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(0), u8(255), u8(255)), 128);
    EXPECT_EQ(+evalOne<u8>(1.0f, u8(0), u8(255), u8(128)), 128);
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(0), u8(255), u16(65535)), 127);
    EXPECT_EQ(+evalOne<u8>(1.0f, u8(0), u8(255), u16(32896)), 128);
    EXPECT_EQ(+evalOne<u16>(0.5f, u8(0), u8(255), u8(128)), 16448);
    // Float A and B with an 8-bit factor below full opacity interpolate in 8 bits.
    const float f = evalOne<float>(0.5f, 0.3f, 0.6f, u8(255));
    EXPECT_TRUE(sameBits(f, 115.0f * (1.0f / 255.0f))) << show(f);
    EXPECT_TRUE(sameBits(evalOne<float>(1.0f, 0.3f, 0.6f, u8(255)), 0.6f));
    // Opacity 0 gives A, converted as the driver converts, whatever B and T hold.
    EXPECT_EQ(+evalOne<u8>(0.0f, u16(40000), kNaN, kNaN), (40000 + 127) / 257);
}

TEST(Ipol3Values, FloatSpecialsSaturate)
{
    struct Row {
        const char* name;
        float a, b, t, parameter;
        int want8;
    } rows[] = {
        {"above one", 0.0f, 1.002f, 1.0f, 1.0f, 255},
        {"below zero", -0.002f, 0.5f, 0.0f, 1.0f, 0},
        {"NaN factor", 0.2f, 0.4f, kNaN, 1.0f, 0},
        {"NaN factor at half opacity", 0.2f, 0.4f, kNaN, 0.5f, 0},
        {"infinite B at factor 0", 0.5f, kInf, 0.0f, 1.0f, 0},  // 0 * inf is NaN
        {"negative zeros", -0.0f, -0.0f, -0.0f, 0.5f, 0},
        {"far above one", 300.0f, 300.0f, 0.5f, 0.5f, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(+evalOne<u8>(row.parameter, row.a, row.b, row.t), row.want8);
        const float f = evalOne<float>(row.parameter, row.a, row.b, row.t);
        EXPECT_TRUE(sameBits(f, interpolationF(row.a, row.b, row.t, row.parameter))) << show(f);
    }
    // Negative zero results come out as +0.
    EXPECT_TRUE(sameBits(evalOne<float>(1.0f, -0.0f, -0.0f, 0.5f), 0.0f));
}

// The case a decision chose computes the same values as evaluation without one,
// also where the factor and the interpolation have different types.
TEST(Ipol3Values, UniformFactorCaseEqualsGeneralCase)
{
    for (float parameter : {0.3f, 0.5f, 0.77f, 1.0f}) {
        for (int t = 0; t <= 65535; t += 257 * 3 + 1) {
            for (int a = 0; a <= 255; a += 51) {
                const u8 b = u8(255 - a / 3);
                SCOPED_TRACE("opacity " + show(parameter) + ", a " + std::to_string(a) + ", t " + std::to_string(t));
                ASSERT_EQ(+evalOne<u8>(parameter, u8(a), b, u16(t), 2), +evalOne<u8>(parameter, u8(a), b, u16(t), 0));
                ASSERT_TRUE(sameBits(evalOne<float>(parameter, a / 255.0f, 0.6f, u8(t >> 8), 2),
                                     evalOne<float>(parameter, a / 255.0f, 0.6f, u8(t >> 8), 0)));
            }
        }
    }
}

TEST(Ipol3Values, EmptySizeWritesNothing)
{
    Made<-1, -1, -1, -1> made;
    ASSERT_TRUE(made.op != nullptr);
    const u8 a = 10, b = 20, t = 30;
    u8 out = 99;
    made.op->evalCase = 2;
    made.base->eval3(&out, &a, &b, &t, SizeT<int>(0, 5), 0);
    made.base->eval3(&out, &a, &b, &t, SizeT<int>(5, -1), 0);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(made.op->evalCase, 0);
}

// ---- Decisions ----------------------------------------------------------------------

TEST(Ipol3Decision, RulesOnUniformTiles)
{
    const u8 zero = 0, full = 255, mid = 128, v200 = 200;
    const float fHalf = 0.5f, fZero = 0.0f;
    struct Row {
        const char* name;
        float parameter;
        bool floatOperands;  // all float, else all 8-bit
        const void* a;
        const void* b;
        const void* t;
        int code;
        int evalCase;  // after the decision; -1 unchanged (0)
    } rows[] = {
        {"opacity 0", 0.0f, false, nullptr, nullptr, nullptr, 1, 0},
        {"T varies below full", 0.5f, false, &zero, &full, nullptr, 0, 0},
        {"T varies at full", 1.0f, false, nullptr, nullptr, nullptr, 0, 1},
        {"T uniform 0", 0.5f, false, nullptr, nullptr, &zero, 1, 0},
        {"T full at full opacity", 1.0f, false, nullptr, nullptr, &full, 2, 0},
        {"T full below full opacity", 0.5f, false, nullptr, nullptr, &full, 0, 2},
        {"all uniform fill", 0.5f, false, &zero, &v200, &mid, -1, 2},
        {"T uniform, only A uniform", 0.5f, false, &zero, nullptr, &mid, 0, 2},
        {"float, all uniform", 0.5f, true, &fZero, &fHalf, &fHalf, -1, 2},
        {"float, only A uniform", 0.5f, true, &fZero, nullptr, &fHalf, 0, 2},
        // In float a copy of A is not exact for every B (0 * inf is NaN).
        {"float T uniform 0, B varies", 0.5f, true, nullptr, nullptr, &fZero, 0, 2},
        {"float T uniform 0, A and B uniform", 0.5f, true, &fHalf, &fHalf, &fZero, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.floatOperands) {
            Made<-3, -3, -3, -3> made;
            ASSERT_TRUE(made.op != nullptr);
            made.base->setParameter(row.parameter);
            EXPECT_EQ(made.base->monotoneAction3(row.a, row.b, row.t), row.code);
            EXPECT_EQ(made.op->evalCase, row.evalCase);
        } else {
            Made<-1, -1, -1, -1> made;
            ASSERT_TRUE(made.op != nullptr);
            made.base->setParameter(row.parameter);
            EXPECT_EQ(made.base->monotoneAction3(row.a, row.b, row.t), row.code);
            EXPECT_EQ(made.op->evalCase, row.evalCase);
        }
    }
}

} // namespace

} // namespace Ipol3TestFile
