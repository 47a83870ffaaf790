// Three-operand interpolation: the factory, the opacity in the working type,
// the worked values, the uniform-tile decisions, and every one of the 81 type
// combinations through the three-operand tile driver against a per-sample
// interpolation written here, with uniform tiles of every kind (zero, full,
// -0.0, NaN, values above 1) meeting varying tiles.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_ipol3.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "tests/datastorage/SampleTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessing_ipol3;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_ipol3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSide = 256;  // 4 x 4 tiles

using namespace OmbriTest::Samples;

// ---- Channels -----------------------------------------------------------------------

// Values of the uniform tiles, by tile index: zeros (also -0.0), the full value,
// mid-scale, and for float values above 1, below 0, NaN and infinity.
template <class T>
std::vector<T> uniformValues(int set)
{
    if constexpr (std::is_same_v<T, float>) {
        if (set == 0)
            return {0.0f, 1.0f, -0.0f, 0.5f, 0.0f, 1.0f, 0.3f, kNaN, 1.5f, -0.25f, kInf, 0.75f, 0, 0, 0, 0};
        if (set == 1)
            return {0.784f, 0.0f, 1.0f, 1.0f, 0.2f, 0.0f, 1.0f, 0.5f, -0.0f, 1.0f, kNaN, 300.0f, 0, 0, 0, 0};
        return {0.0f, 1.0f, 0.5f, 0, -0.0f, 0.0f, 1.0f, 0, kNaN, 0.25f, 1.5f, 0, 1.0f, 0.0f, 0.501f, 0};
    } else if constexpr (std::is_same_v<T, u8>) {
        if (set == 0)
            return {0, 255, 0, 128, 0, 255, 43, 1, 100, 254, 77, 200, 0, 0, 0, 0};
        if (set == 1)
            return {200, 0, 255, 255, 2, 0, 255, 128, 0, 255, 1, 100, 0, 0, 0, 0};
        return {0, 255, 128, 0, 0, 1, 255, 0, 64, 0, 255, 0, 255, 0, 128, 0};
    } else {
        if (set == 0)
            return {0, 65535, 0, 32768, 0, 65535, 11051, 129, 25700, 65534, 19789, 51400, 0, 0, 0, 0};
        if (set == 1)
            return {40000, 0, 65535, 65535, 514, 0, 65535, 32896, 0, 65535, 257, 25700, 0, 0, 0, 0};
        return {0, 65535, 32896, 0, 0, 65535, 65535, 0, 129, 0, 65534, 0, 65535, 0, 32768, 0};
    }
}

// The samples of a varying tile: every integer value (the 16-bit ones spread
// over the 16 tiles), or for float random values in [-0.25, 1.25] with the
// special values mixed in.
template <class T>
std::vector<T> varyingTile(int tile, std::mt19937& rng)
{
    std::vector<T> s(64 * 64);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) {
            static const float specials[] = {0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, 1.5f, -0.5f, 1e-40f, 0.5f};
            s[i] = (i % 7 == 0) ? specials[(i / 7) % 10]
                                : std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        } else {
            s[i] = T(std::size_t(tile) * 4096u + i);
        }
    }
    return s;
}

template <class T>
DataChannel makeChannel(unsigned uniformMask, int set, unsigned seed)
{
    DataChannel c(SizeT<int>(kSide, kSide), codeOf<T>());
    const std::vector<T> values = uniformValues<T>(set);
    std::mt19937 rng(seed);
    for (int t = 0; t < 16; ++t) {
        if (uniformMask & (1u << t))
            c.tileFill(t, &values[std::size_t(t)]);
        else
            writeTile(c, t, varyingTile<T>(t, rng));
    }
    return c;
}

// ---- The plain answer ---------------------------------------------------------------

// 16-bit when one operand is 16-bit, else 8-bit when one is 8-bit, else float.
template <class X, class Y>
using Wider = std::conditional_t<std::is_same_v<X, u16> || std::is_same_v<Y, u16>, u16,
                                 std::conditional_t<std::is_same_v<X, u8> || std::is_same_v<Y, u8>, u8, float>>;

template <class X>
X scaleBy(X x, X y)
{
    if constexpr (std::is_same_v<X, float>)
        return x * y + 0.0f;
    else {
        const std::uint64_t full = std::is_same_v<X, u8> ? 255 : 65535;
        return X((std::uint64_t(x) * y + full / 2) / full);
    }
}

template <class X>
X mixBy(X a, X b, X t)
{
    if constexpr (std::is_same_v<X, float>)
        return (t * b + (1.0f - t) * a) + 0.0f;
    else {
        const std::uint64_t full = std::is_same_v<X, u8> ? 255 : 65535;
        return X((std::uint64_t(b) * t + (full - t) * std::uint64_t(a) + full / 2) / full);
    }
}

template <class W>
W opacityIn(float parameter)
{
    const float clamped = parameter > 1.0f ? 1.0f : parameter > 0.0f ? parameter : 0.0f;
    if constexpr (std::is_same_v<W, float>)
        return clamped;
    else
        return W(std::nearbyint(clamped * (std::is_same_v<W, u8> ? 255.0f : 65535.0f)));
}

template <class R, class A, class B, class T>
R interpolation(A a, B b, T t, float parameter)
{
    using V = Wider<A, B>;
    using W = Wider<V, T>;
    const W op = opacityIn<W>(parameter);
    const W full = std::is_same_v<W, float> ? W(1) : W(std::is_same_v<W, u8> ? 255 : 65535);
    if (op == W(0))
        return convert<R>(a);
    if (op == full)
        return convert<R>(mixBy<V>(convert<V>(a), convert<V>(b), convert<V>(t)));
    return convert<R>(mixBy<W>(convert<W>(a), convert<W>(b), scaleBy<W>(op, convert<W>(t))));
}

// ---- Factory and parameter ----------------------------------------------------------

QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << text;
}

TEST(Ipol3Factory, EveryCombinationHasItsClass)
{
    const int codes[] = {-1, -2, -3};
    for (int r : codes)
        for (int a : codes)
            for (int b : codes)
                for (int t : codes) {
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
        DataProcessing_ipol3<-1, -1, -1, -1> op8;
        DataProcessing_ipol3<-1, -1, -1, -2> op16;
        DataProcessing_ipol3<-1, -3, -3, -3> opF;
        op8.setParameter(row.parameter);
        op16.setParameter(row.parameter);
        opF.setParameter(row.parameter);
        EXPECT_TRUE(sameBits(op8.parameter, row.parameter));
        EXPECT_EQ(+op8.opacity, row.opacity8);
        EXPECT_EQ(+op16.opacity, row.opacity16);
        EXPECT_TRUE(sameBits(opF.opacity, row.opacityF)) << show(opF.opacity);
        EXPECT_EQ(op8.isTrivial(), row.trivial8);
        EXPECT_EQ(op16.isTrivial(), row.trivial16);
    }
}

// ---- Worked values ------------------------------------------------------------------

// One sample evaluated in the given case (0 when no decision preceded it).
template <class R, class A, class B, class T>
R evalOne(float parameter, A a, B b, T t, int evalCase = 0)
{
    DataProcessing_ipol3<codeOf<R>(), codeOf<A>(), codeOf<B>(), codeOf<T>()> op;
    op.setParameter(parameter);
    op.evalCase = evalCase;
    R out{};
    op.eval3(&out, &a, &b, &t, SizeT<int>(1, 1), 0);
    EXPECT_EQ(op.evalCase, 0);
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
        EXPECT_TRUE(sameBits(f, interpolation<float>(row.a, row.b, row.t, row.parameter))) << show(f);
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
    DataProcessing_ipol3<-1, -1, -1, -1> op;
    const u8 a = 10, b = 20, t = 30;
    u8 out = 99;
    op.evalCase = 2;
    op.eval3(&out, &a, &b, &t, SizeT<int>(0, 5), 0);
    op.eval3(&out, &a, &b, &t, SizeT<int>(5, -1), 0);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(op.evalCase, 0);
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
            DataProcessing_ipol3<-3, -3, -3, -3> op;
            op.setParameter(row.parameter);
            EXPECT_EQ(op.monotoneAction3(row.a, row.b, row.t), row.code);
            EXPECT_EQ(op.evalCase, row.evalCase);
        } else {
            DataProcessing_ipol3<-1, -1, -1, -1> op;
            op.setParameter(row.parameter);
            EXPECT_EQ(op.monotoneAction3(row.a, row.b, row.t), row.code);
            EXPECT_EQ(op.evalCase, row.evalCase);
        }
    }
}

// ---- Through the driver -------------------------------------------------------------

template <class R_, class A_, class B_, class T_>
struct Combo {
    using R = R_;
    using A = A_;
    using B = B_;
    using T = T_;
};

template <class T>
std::string typeName()
{
    return std::is_same_v<T, u8> ? "u8" : std::is_same_v<T, u16> ? "u16" : "f32";
}

struct ComboNames {
    template <class C>
    static std::string GetName(int)
    {
        return typeName<typename C::R>() + "_" + typeName<typename C::A>() + "_" + typeName<typename C::B>() + "_" +
               typeName<typename C::T>();
    }
};

#define OMBRI_COMBOS_T(R, A, B) Combo<R, A, B, u8>, Combo<R, A, B, u16>, Combo<R, A, B, float>
#define OMBRI_COMBOS_B(R, A) OMBRI_COMBOS_T(R, A, u8), OMBRI_COMBOS_T(R, A, u16), OMBRI_COMBOS_T(R, A, float)
#define OMBRI_COMBOS_A(R) OMBRI_COMBOS_B(R, u8), OMBRI_COMBOS_B(R, u16), OMBRI_COMBOS_B(R, float)
using Combos = ::testing::Types<OMBRI_COMBOS_A(u8), OMBRI_COMBOS_A(u16), OMBRI_COMBOS_A(float)>;
#undef OMBRI_COMBOS_A
#undef OMBRI_COMBOS_B
#undef OMBRI_COMBOS_T

template <class C>
class Ipol3Driver : public ::testing::Test {};
TYPED_TEST_SUITE(Ipol3Driver, Combos, ComboNames);

// Whatever the driver does with a part (copy A or B, fill one sample,
// evaluate), every result sample equals the interpolation of its three samples:
// uniform tiles of zero, full, -0.0, NaN and out-of-range values meet uniform and
// varying tiles (every integer value) at aligned and unaligned offsets.
TYPED_TEST(Ipol3Driver, EveryPartEqualsTheInterpolation)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    using T = typename TypeParam::T;
    const DataChannel a = makeChannel<A>(0x00ffu, 0, 3u);
    const DataChannel b = makeChannel<B>(0x0f0fu, 1, 5u);
    const DataChannel t = makeChannel<T>(0x7777u, 2, 7u);
    const std::vector<A> av = readAll<A>(a);
    const std::vector<B> bv = readAll<B>(b);
    const std::vector<T> tv = readAll<T>(t);
    const PointT<int> offsets[] = {{0, 0}, {5, 3}, {-64, 64}};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(codeOf<R>(), codeOf<A>(), codeOf<B>(), codeOf<T>());
    ASSERT_TRUE(op.get() != nullptr);
    for (float parameter : {0.0f, 0.3f, 0.5f, 1.0f}) {
        op->setParameter(parameter);
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE("opacity " + show(parameter) + ", B at (" + std::to_string(off.x) + ", " +
                         std::to_string(off.y) + ")");
            DataChannel result = makeChannel<R>(0x0001u, 0, 9u);
            const std::vector<R> before = readAll<R>(result);
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, off),
                           DataProcessingArgument(t));
            const std::vector<R> got = readAll<R>(result);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                    const int bx = x - off.x, by = y - off.y;
                    R want = before[i];
                    std::string bText = "outside";
                    if (bx >= 0 && bx < kSide && by >= 0 && by < kSide) {
                        const B bs = bv[std::size_t(by) * kSide + std::size_t(bx)];
                        want = interpolation<R>(av[i], bs, tv[i], parameter);
                        bText = show(bs);
                    }
                    ASSERT_TRUE(sameSample(got[i], want))
                        << "first difference at (" << x << ", " << y << "): a " << show(av[i]) << ", b " << bText
                        << ", t " << show(tv[i]) << ": got " << show(got[i]) << ", want " << show(want);
                }
            }
        }
    }
}

} // namespace
