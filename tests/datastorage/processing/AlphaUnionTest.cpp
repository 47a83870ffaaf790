// Alpha union: the factory, the clamped opacity, the worked values, and every
// type combination through the two-operand tile driver against a per-sample
// union written here, with uniform tiles of every kind (zero, full, -0.0, NaN,
// values above 1) meeting varying tiles, so that each uniform-tile shortcut is
// checked against evaluation.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_alpha_blend.h"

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
using Ombri::DataStorage::DataProcessing_alpha_blend;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_alpha_blend;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kSide = 256;  // 4 x 4 tiles

using namespace OmbriTest::Samples;

template <class R, class A, class B>
R unionOf(A a, B b, float opacity)
{
    if (opacity == 0.0f)
        return convert<R>(a);
    const float an = normalised(a);
    const float c = normalised(b) * opacity;
    return store<R>((an + c) - c * an);
}

// ---- Channels -----------------------------------------------------------------------

// Values of the uniform tiles, by tile index: zeros (also -0.0), the full value,
// mid-scale, and for float values above 1, below 0, NaN and infinity.
template <class T>
std::vector<T> uniformValues(int set)
{
    if constexpr (std::is_same_v<T, float>) {
        if (set == 0)
            return {0.0f, 1.0f, -0.0f, 0.5f, 0.0f, 1.0f, 0.3f, kNaN, 1.5f, -0.25f, kInf, 0.75f, 0, 0, 0, 0};
        return {0.784f, 0.0f, 1.0f, 1.0f, 0.2f, 0.0f, 1.0f, 0.5f, -0.0f, 1.0f, kNaN, 300.0f, 0, 0, 0, 0};
    } else if constexpr (std::is_same_v<T, u8>) {
        if (set == 0)
            return {0, 255, 0, 128, 0, 255, 43, 1, 100, 254, 77, 200, 0, 0, 0, 0};
        return {200, 0, 255, 255, 2, 0, 255, 128, 0, 255, 1, 100, 0, 0, 0, 0};
    } else {
        if (set == 0)
            return {0, 65535, 0, 32768, 0, 65535, 11051, 129, 25700, 65534, 19789, 51400, 0, 0, 0, 0};
        return {40000, 0, 65535, 65535, 514, 0, 65535, 32896, 0, 65535, 257, 25700, 0, 0, 0, 0};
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

// ---- Factory and parameter ----------------------------------------------------------

QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        g_messages << text;
}

TEST(AlphaUnionFactory, EveryCombinationHasItsClass)
{
    const int codes[] = {-1, -2, -3};
    for (int r : codes)
        for (int a : codes)
            for (int b : codes) {
                SCOPED_TRACE(std::to_string(r) + ", " + std::to_string(a) + ", " + std::to_string(b));
                SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(r, a, b);
                ASSERT_TRUE(op.get() != nullptr);
                EXPECT_EQ(op->argumentType(0), r);
                EXPECT_EQ(op->argumentType(1), a);
                EXPECT_EQ(op->argumentType(2), b);
                EXPECT_EQ(op->argumentType(3), 0);
                EXPECT_EQ(op->parameter, 1.0f);
                EXPECT_TRUE(op->isTrivial());
                EXPECT_FALSE(op->invertColors);
            }
}

TEST(AlphaUnionFactory, UnsupportedCodeLogsAndGivesNothing)
{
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
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(row.r, row.a, row.b);
        qInstallMessageHandler(previous);
        EXPECT_TRUE(op.get() == nullptr);
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_EQ(g_messages[0].toStdString(), std::string(row.message));
    }
}

TEST(AlphaUnionParameter, OpacityIsTheClampedParameter)
{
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
        DataProcessing_alpha_blend<-1, -1, -1> op;
        op.setParameter(row.parameter);
        EXPECT_TRUE(sameBits(op.parameter, row.parameter));
        EXPECT_TRUE(sameBits(op.opacity, row.opacity)) << show(op.opacity);
        EXPECT_EQ(op.isTrivial(), row.trivial);
    }
}

// ---- Worked values ------------------------------------------------------------------

template <class R, class A, class B>
R evalOne(float parameter, A a, B b)
{
    DataProcessing_alpha_blend<codeOf<R>(), codeOf<A>(), codeOf<B>()> op;
    op.setParameter(parameter);
    R out{};
    op.eval2(&out, &a, &b, SizeT<int>(1, 1), 0);
    EXPECT_EQ(op.evalCase, 0);
    return out;
}

TEST(AlphaUnionValues, WorkedExamples)
{
    EXPECT_EQ(+evalOne<u8>(1.0f, u8(128), u8(128)), 192);
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(100), u8(200)), 161);
    EXPECT_EQ(+evalOne<u8>(1.0f, u8(100), u8(200)), 222);
    EXPECT_EQ(+evalOne<u16>(0.5f, u8(100), u8(200)), 41322);
    EXPECT_NEAR(evalOne<float>(0.5f, u8(100), u8(200)), 0.63052678f, 1e-7f);
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(0), u8(200)), 100);
    EXPECT_EQ(+evalOne<u8>(0.5f, u8(0), u16(40000)), 78);
    // The weakened coverage is not rounded to a sample before the union.
    EXPECT_EQ(+evalOne<u8>(0.3f, u8(43), u8(2)), 43);
    // Opacity 0 copies argument 1 whatever argument 2 holds, even NaN.
    EXPECT_EQ(+evalOne<u8>(0.0f, u8(77), kNaN), 77);
    EXPECT_EQ(+evalOne<u8>(-0.5f, u16(40000), u8(255)), (40000 + 127) / 257);
    // A plain union at opacity above 1.
    EXPECT_EQ(+evalOne<u8>(2.0f, u8(100), u8(200)), 222);
}

TEST(AlphaUnionValues, FloatSpecialsSaturate)
{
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
        EXPECT_EQ(+evalOne<u8>(row.opacity, row.a, row.b), row.want8);
        EXPECT_EQ(+evalOne<u16>(row.opacity, row.a, row.b), row.want16);
        const float f = evalOne<float>(row.opacity, row.a, row.b);
        EXPECT_TRUE(sameBits(f, unionOf<float>(row.a, row.b, row.opacity))) << show(f);
    }
}

// eval2 writes nothing for an empty size and leaves the case at 0.
TEST(AlphaUnionValues, EmptySizeWritesNothing)
{
    DataProcessing_alpha_blend<-1, -1, -1> op;
    const u8 a = 10, b = 20;
    u8 out = 99;
    op.evalCase = 1;
    op.eval2(&out, &a, &b, SizeT<int>(0, 5), 0);
    op.eval2(&out, &a, &b, SizeT<int>(5, -1), 0);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(op.evalCase, 0);
}

// ---- Decisions ----------------------------------------------------------------------

TEST(AlphaUnionDecision, RulesOnUniformTiles)
{
    DataProcessing_alpha_blend<-1, -1, -1> op;
    const u8 zero = 0, full = 255, v100 = 100, v200 = 200, v43 = 43, v2 = 2;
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
        op.setParameter(row.parameter);
        EXPECT_EQ(op.monotoneAction2(row.a, row.b), row.code);
        u8 out = 0;
        const u8 a = 7, b = 9;
        op.eval2(&out, &a, &b, SizeT<int>(1, 1), 0);  // consume the case
        EXPECT_EQ(op.evalCase, 0);
    }
}

// ---- Through the driver -------------------------------------------------------------

template <class R_, class A_, class B_>
struct Combo {
    using R = R_;
    using A = A_;
    using B = B_;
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
        return typeName<typename C::R>() + "_" + typeName<typename C::A>() + "_" + typeName<typename C::B>();
    }
};

#define OMBRI_COMBOS_R(R)                                                                                              \
    Combo<R, u8, u8>, Combo<R, u8, u16>, Combo<R, u8, float>, Combo<R, u16, u8>, Combo<R, u16, u16>,                   \
        Combo<R, u16, float>, Combo<R, float, u8>, Combo<R, float, u16>, Combo<R, float, float>
using Combos = ::testing::Types<OMBRI_COMBOS_R(u8), OMBRI_COMBOS_R(u16), OMBRI_COMBOS_R(float)>;
#undef OMBRI_COMBOS_R

template <class C>
class AlphaUnionDriver : public ::testing::Test {};
TYPED_TEST_SUITE(AlphaUnionDriver, Combos, ComboNames);

// Whatever the driver does with a part (copy an argument, fill one sample,
// evaluate), every result sample equals the union of its two argument samples:
// uniform tiles of zero, full, -0.0, NaN and out-of-range values meet uniform
// and varying tiles (every integer value) at aligned and unaligned offsets, at
// the opacities that change the decisions.
TYPED_TEST(AlphaUnionDriver, EveryPartEqualsTheUnion)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    // Tiles 0-3 both uniform, 4-7 only argument 1, 8-11 only argument 2.
    const DataChannel a = makeChannel<A>(0x00ffu, 0, 3u);
    const DataChannel b = makeChannel<B>(0x0f0fu, 1, 5u);
    const std::vector<A> av = readAll<A>(a);
    const std::vector<B> bv = readAll<B>(b);
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {-64, 64}, {5, 3}, {16, -128}};
    const float parameters[] = {0.0f, 0.3f, 0.5f, 1.0f, 0.999f};
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(codeOf<R>(), codeOf<A>(), codeOf<B>());
    ASSERT_TRUE(op.get() != nullptr);
    for (float parameter : parameters) {
        op->setParameter(parameter);
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE("opacity " + show(parameter) + ", argument 2 at (" + std::to_string(off.x) + ", " +
                         std::to_string(off.y) + ")");
            DataChannel result = makeChannel<R>(0x0001u, 0, 9u);
            const std::vector<R> before = readAll<R>(result);
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(*op, res, DataProcessingArgument(a), DataProcessingArgument(b, off));
            const std::vector<R> got = readAll<R>(result);
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                    const int bx = x - off.x, by = y - off.y;
                    R want = before[i];
                    std::string bText = "outside";
                    if (bx >= 0 && bx < kSide && by >= 0 && by < kSide) {
                        const B bs = bv[std::size_t(by) * kSide + std::size_t(bx)];
                        want = unionOf<R>(av[i], bs, parameter);
                        bText = show(bs);
                    }
                    ASSERT_TRUE(sameBits(got[i], want))
                        << "first difference at (" << x << ", " << y << "): a " << show(av[i]) << ", b " << bText
                        << ": got " << show(got[i]) << ", want " << show(want);
                }
            }
        }
    }
    using Op = DataProcessing_alpha_blend<codeOf<R>(), codeOf<A>(), codeOf<B>()>;
    EXPECT_EQ(static_cast<const Op&>(*op).evalCase, 0);
}

// Every copy a decision answers for a part whose other argument varies equals
// evaluation for every value that argument can hold (all integer values; for
// float the special values too).
template <class T>
std::vector<T> everyValue()
{
    std::vector<T> v;
    if constexpr (std::is_same_v<T, float>) {
        v = {0.0f, -0.0f, 1.0f, kNaN, kInf, -kInf, 1.5f, -0.5f, 1e-40f, 0.5f, 300.0f, -1e30f};
        for (int i = 0; i <= 1000; ++i)
            v.push_back(float(i) / 1000.0f);
    } else {
        for (unsigned i = 0; i <= unsigned(T(~T(0))); ++i)
            v.push_back(T(i));
    }
    return v;
}

template <class T>
T fullOf()
{
    return std::is_same_v<T, u8> ? T(255) : std::is_same_v<T, u16> ? T(65535) : T(1);
}

TYPED_TEST(AlphaUnionDriver, CopyDecisionsHoldForEveryValue)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    DataProcessing_alpha_blend<codeOf<R>(), codeOf<A>(), codeOf<B>()> op;
    const A aZero = 0, aFull = fullOf<A>();
    const B bZero = 0, bFull = fullOf<B>();
    const std::vector<A> as = everyValue<A>();
    const std::vector<B> bs = everyValue<B>();
    for (float parameter : {0.0f, 0.3f, 0.5f, 0.999f, 1.0f}) {
        op.setParameter(parameter);
        SCOPED_TRACE("opacity " + show(parameter));
        for (const B* ub : {&bZero, &bFull}) {
            const int code = op.monotoneAction2(nullptr, ub);
            op.evalCase = 0;
            if (code != 1 && code != 2)
                continue;
            for (A a : as) {
                const R want = code == 1 ? convert<R>(a) : convert<R>(*ub);
                const R got = unionOf<R>(a, *ub, parameter);
                ASSERT_TRUE(sameBits(got, want)) << "code " << code << ", a " << show(a) << ", b " << show(*ub)
                                                 << ": union " << show(got) << ", copy " << show(want);
            }
        }
        for (const A* ua : {&aZero, &aFull}) {
            const int code = op.monotoneAction2(ua, nullptr);
            op.evalCase = 0;
            if (code != 1 && code != 2)
                continue;
            for (B b : bs) {
                const R want = code == 1 ? convert<R>(*ua) : convert<R>(b);
                const R got = unionOf<R>(*ua, b, parameter);
                ASSERT_TRUE(sameBits(got, want)) << "code " << code << ", a " << show(*ua) << ", b " << show(b)
                                                 << ": union " << show(got) << ", copy " << show(want);
            }
        }
    }
}

using InPlaceCombos = ::testing::Types<Combo<u8, u8, u8>, Combo<u8, u8, float>, Combo<u16, u16, u8>,
                                       Combo<float, float, float>, Combo<float, float, u16>>;

template <class C>
class AlphaUnionInPlace : public ::testing::Test {};
TYPED_TEST_SUITE(AlphaUnionInPlace, InPlaceCombos, ComboNames);

// The result channel is argument 1 itself, the way the layer combiner uses it.
TYPED_TEST(AlphaUnionInPlace, ResultChannelAsArgumentOne)
{
    using R = typename TypeParam::R;
    using B = typename TypeParam::B;
    const DataChannel b = makeChannel<B>(0x0f0fu, 1, 5u);
    const std::vector<B> bv = readAll<B>(b);
    for (float parameter : {0.5f, 1.0f}) {
        SCOPED_TRACE("opacity " + show(parameter));
        DataChannel result = makeChannel<R>(0x00ffu, 0, 3u);
        const std::vector<R> av = readAll<R>(result);
        SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_blend(codeOf<R>(), codeOf<R>(), codeOf<B>());
        op->setParameter(parameter);
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        DataProcessing(*op, res, DataProcessingArgument(result), DataProcessingArgument(b));
        const std::vector<R> got = readAll<R>(result);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const R want = unionOf<R>(av[i], bv[i], parameter);
            ASSERT_TRUE(sameBits(got[i], want)) << "first difference at (" << i % kSide << ", " << i / kSide
                                                << "): a " << show(av[i]) << ", b " << show(bv[i]) << ": got "
                                                << show(got[i]) << ", want " << show(want);
        }
    }
}

} // namespace
