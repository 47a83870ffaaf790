// Masked copy (DataProcessing_copy_not_zero): evaluation, the uniform-mask
// decisions and the two-operand tile driver, against a per-sample reference
// written here.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessing_masked_copy.h"

#include "tests/datastorage/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using OmbriTest::Samples::readAll;
using OmbriTest::Samples::writeTile;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessing_copy_not_zero;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

template <class T>
constexpr int codeOf()
{
    if constexpr (std::is_same_v<T, u8>)
        return -1;
    else if constexpr (std::is_same_v<T, u16>)
        return -2;
    else
        return -3;
}

template <class T>
std::string typeName()
{
    if constexpr (std::is_same_v<T, u8>)
        return "u8";
    else if constexpr (std::is_same_v<T, u16>)
        return "u16";
    else
        return "f32";
}

template <class F>
void withType(int code, F&& f)
{
    switch (code) {
    case -1: f(u8{}); break;
    case -2: f(u16{}); break;
    default: f(float{}); break;
    }
}

// ---- Reference ------------------------------------------------------------------------

double saturateRound(double p, double top)
{
    if (std::isnan(p) || p <= 0.0)
        return 0.0;
    if (p >= top)
        return top;
    return std::nearbyint(p);
}

template <class D, class S>
D refCast(S v)
{
    if constexpr (std::is_same_v<D, S>) {
        return v;
    } else if constexpr (std::is_same_v<D, u8>) {
        if constexpr (std::is_same_v<S, u16>)
            return static_cast<u8>((unsigned(v) + 127u) / 257u);
        else
            return static_cast<u8>(saturateRound(double(v * 255.0f), 255.0));
    } else if constexpr (std::is_same_v<D, u16>) {
        if constexpr (std::is_same_v<S, u8>)
            return static_cast<u16>(unsigned(v) * 257u);
        else
            return static_cast<u16>(saturateRound(double(v * 65535.0f), 65535.0));
    } else {
        if constexpr (std::is_same_v<S, u8>)
            return float(v) * (1.0f / 255.0f);
        else
            return float(v) * (1.0f / 65535.0f);
    }
}

// A mask sample counts unless it is zero; a float one unless it equals 0.0.
template <class M>
bool counts(M m)
{
    if constexpr (std::is_same_v<M, float>)
        return std::isnan(m) || std::fabs(m) > 0.0f;
    else
        return m != 0;
}

template <class R, class A, class M>
R reference(R before, A a, M m)
{
    return counts(m) ? refCast<R>(a) : before;
}

// ---- Reporting and inputs -------------------------------------------------------------

template <class T>
std::string show(T v)
{
    char text[64];
    if constexpr (std::is_same_v<T, float>) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::snprintf(text, sizeof text, "%.9g (0x%08x)", double(v), unsigned(bits));
    } else {
        std::snprintf(text, sizeof text, "%u", unsigned(v));
    }
    return text;
}

// The copy is exact: compared bit for bit, NaN payloads and signed zeros included.
template <class T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
std::vector<T> sourceEdges()
{
    if constexpr (std::is_same_v<T, u8>) {
        return {0, 1, 127, 128, 254, 255};
    } else if constexpr (std::is_same_v<T, u16>) {
        return {0, 1, 128, 129, 130, 256, 386, 32768, 65534, 65535};
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        float payloadNaN;
        const std::uint32_t bits = 0xffc01234u;
        std::memcpy(&payloadNaN, &bits, sizeof payloadNaN);
        return {0.0f, -0.0f, 0.5f, 1.0f, 1.5f, -0.1f, 200.0f, 1e10f, -1e10f, inf, -inf,
                std::numeric_limits<float>::quiet_NaN(), payloadNaN, std::numeric_limits<float>::denorm_min(),
                1.0019608f, -0.0019607847f, 0.5f / 255.0f, 0.5f / 65535.0f};
    }
}

template <class T>
std::vector<T> maskEdges()
{
    if constexpr (std::is_same_v<T, u8>)
        return {0, 1, 0, 255, 128};
    else if constexpr (std::is_same_v<T, u16>)
        return {0, 1, 256, 0, 65535, 255};
    else
        return {0.0f, -0.0f, 1e-30f, std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f,
                std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(), 0.0f};
}

template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>) {
        if (rng() % 4 != 0)
            return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        // Any bit pattern, NaNs with their payloads: a copy keeps them.
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    } else {
        return static_cast<T>(rng() & std::numeric_limits<T>::max());
    }
}

// Masks: zero about half of the time.
template <class T>
T randomMask(std::mt19937& rng)
{
    if (rng() % 2 == 0)
        return (rng() % 4 == 0 && std::is_same_v<T, float>) ? T(-0.0f) : T(0);
    return randomSample<T>(rng);
}

template <class A, class M>
void makeOperands(std::size_t count, unsigned seed, std::vector<A>& a, std::vector<M>& m)
{
    const std::vector<A> ea = sourceEdges<A>();
    const std::vector<M> em = maskEdges<M>();
    std::mt19937 rng(seed);
    a.resize(count);
    m.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i < ea.size() * em.size()) {
            a[i] = ea[i % ea.size()];
            m[i] = em[i / ea.size()];
        } else {
            a[i] = randomSample<A>(rng);
            m[i] = randomMask<M>(rng);
        }
    }
}

template <class T>
class TileBuffer {
public:
    static constexpr std::size_t kCount = kTileSamples + 16;

    TileBuffer() : m_data(static_cast<T*>(::operator new(kCount * sizeof(T), std::align_val_t(64)))) {}
    ~TileBuffer() { ::operator delete(m_data, std::align_val_t(64)); }
    TileBuffer(const TileBuffer&) = delete;
    TileBuffer& operator=(const TileBuffer&) = delete;

    T* data() { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }

private:
    T* m_data;
};

struct Shape {
    const char* name;
    int width;
    int height;
};

const Shape kShapes[] = {
    {"16x4", 16, 4}, {"tile run", 4096, 1}, {"64x5", 64, 5},  {"1x1", 1, 1},          {"17x3", 17, 3},
    {"63x4", 63, 4}, {"33x2", 33, 2},       {"width 0", 0, 3}, {"height 0", 16, 0}, {"negative width", -3, 2},
};

struct Alignment {
    const char* name;
    int r;
    int a;
    int m;
};

const Alignment kAlignments[] = {{"aligned", 0, 0, 0}, {"result+1", 1, 0, 0}, {"all+1", 1, 1, 1}};

bool inBlock(const Shape& s, std::ptrdiff_t i)
{
    if (s.width <= 0 || s.height <= 0 || i < 0)
        return false;
    if (s.height == 1)
        return i < s.width;
    return i / kPitch < s.height && i % kPitch < s.width;
}

template <class R_, class A_, class M_>
struct Combo {
    using R = R_;
    using A = A_;
    using M = M_;
};

using Combos = ::testing::Types<
    Combo<u8, u8, u8>, Combo<u8, u8, u16>, Combo<u8, u8, float>, Combo<u8, u16, u8>, Combo<u8, u16, u16>,
    Combo<u8, u16, float>, Combo<u8, float, u8>, Combo<u8, float, u16>, Combo<u8, float, float>, Combo<u16, u8, u8>,
    Combo<u16, u8, u16>, Combo<u16, u8, float>, Combo<u16, u16, u8>, Combo<u16, u16, u16>, Combo<u16, u16, float>,
    Combo<u16, float, u8>, Combo<u16, float, u16>, Combo<u16, float, float>, Combo<float, u8, u8>,
    Combo<float, u8, u16>, Combo<float, u8, float>, Combo<float, u16, u8>, Combo<float, u16, u16>,
    Combo<float, u16, float>, Combo<float, float, u8>, Combo<float, float, u16>, Combo<float, float, float>>;

struct ComboNames {
    template <class C>
    static std::string GetName(int)
    {
        return typeName<typename C::R>() + "_" + typeName<typename C::A>() + "_" + typeName<typename C::M>();
    }
};

template <class C>
class MaskedCopyEval : public ::testing::Test {};
TYPED_TEST_SUITE(MaskedCopyEval, Combos, ComboNames);

TYPED_TEST(MaskedCopyEval, ArgumentTypes)
{
    using C = TypeParam;
    const DataProcessing_copy_not_zero<codeOf<typename C::R>(), codeOf<typename C::A>(), codeOf<typename C::M>()> op;
    EXPECT_EQ(op.argumentType(0), codeOf<typename C::R>());
    EXPECT_EQ(op.argumentType(1), codeOf<typename C::A>());
    EXPECT_EQ(op.argumentType(2), codeOf<typename C::M>());
    EXPECT_EQ(op.argumentType(3), 0);
    EXPECT_EQ(op.argumentType(-1), 0);
}

// Every shape and alignment, and in place where the result type is the
// source's: copied where the mask counts, unchanged elsewhere and outside the
// part.
TYPED_TEST(MaskedCopyEval, MatchesReferenceOnEveryShape)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using M = typename TypeParam::M;
    const DataProcessing_copy_not_zero<codeOf<R>(), codeOf<A>(), codeOf<M>()> op;
    std::vector<A> srcA;
    std::vector<M> srcM;
    makeOperands(TileBuffer<A>::kCount, 31u, srcA, srcM);
    std::mt19937 rng(5u);
    std::vector<R> initial(TileBuffer<R>::kCount);
    for (R& v : initial)
        v = randomSample<R>(rng);
    const bool canRunInPlace = std::is_same_v<R, A>;
    for (int inPlace = 0; inPlace <= (canRunInPlace ? 1 : 0); ++inPlace) {
        for (const Shape& shape : kShapes) {
            for (const Alignment& al : kAlignments) {
                SCOPED_TRACE(std::string(shape.name) + ", " + al.name + (inPlace ? ", in place" : ""));
                TileBuffer<A> a;
                TileBuffer<M> m;
                TileBuffer<R> r;
                for (std::size_t i = 0; i < TileBuffer<R>::kCount; ++i) {
                    a[i] = srcA[i];
                    m[i] = srcM[i];
                    r[i] = initial[i];
                }
                R* pr = r.data() + al.r;
                const void* pa = a.data() + al.a;
                std::vector<R> before(initial.begin() + al.r, initial.end());
                if constexpr (std::is_same_v<R, A>) {
                    if (inPlace) {
                        pr = a.data() + al.a;
                        pa = pr;
                        before.assign(srcA.begin() + al.a, srcA.end());
                    }
                }
                op.eval2(pr, pa, m.data() + al.m, SizeT<int>(shape.width, shape.height), 0);
                const std::size_t checked = TileBuffer<R>::kCount - std::size_t(std::max({al.r, al.a, al.m}));
                for (std::size_t i = 0; i < checked; ++i) {
                    const A va = srcA[std::size_t(al.a) + i];
                    const M vm = srcM[std::size_t(al.m) + i];
                    const R want = inBlock(shape, std::ptrdiff_t(i)) ? reference(before[i], va, vm) : before[i];
                    ASSERT_TRUE(sameBits(pr[i], want))
                        << "(x " << i % kPitch << ", y " << i / kPitch << "): source " << show(va) << ", mask "
                        << show(vm) << ", was " << show(before[i]) << ", got " << show(pr[i]) << ", expected "
                        << show(want);
                }
            }
        }
    }
}

// ---- Named cases ----------------------------------------------------------------------

struct CopyRow {
    const char* name;
    int r, a, m;
    double source;
    double mask;
    double before;
    double expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const CopyRow& row, std::ostream* os)
{
    *os << row.name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const CopyRow kCopyRows[] = {
    {"8-bit mask 1 copies", -1, -1, -1, 77, 1, 5, 77},
    {"8-bit mask 0 keeps", -1, -1, -1, 77, 0, 5, 5},
    {"16-bit mask 256 copies (whole value, not its low byte)", -1, -1, -2, 77, 256, 5, 77},
    {"float mask -0.0 keeps", -1, -1, -3, 77, -0.0, 5, 5},
    {"float mask 1e-30 copies", -1, -1, -3, 77, 1e-30, 5, 77},
    {"float mask NaN copies", -1, -1, -3, 77, kNaN, 5, 77},
    {"float mask -1 copies", -1, -1, -3, 77, -1.0, 5, 77},
    {"16-bit 129 into 8 bits", -1, -2, -1, 129, 1, 5, 0},
    {"16-bit 130 into 8 bits", -1, -2, -1, 130, 1, 5, 1},
    {"16-bit 65535 into 8 bits", -1, -2, -1, 65535, 1, 5, 255},
    {"float 1.5 into 8 bits saturates", -1, -3, -1, 1.5, 1, 5, 255},
    {"float 1.5 into 16 bits saturates", -2, -3, -1, 1.5, 1, 5, 65535},
    {"float 1.5 into float stays", -3, -3, -1, 1.5, 1, 5, 1.5},
    {"float -0.1 into 8 bits saturates", -1, -3, -1, -0.1, 1, 5, 0},
    {"float NaN into 16 bits gives 0", -2, -3, -1, kNaN, 1, 5, 0},
    {"float 0.5 into 8 bits ties to even", -1, -3, -1, 0.5, 1, 5, 128},
    {"8-bit 255 into float is exactly 1", -3, -1, -1, 255, 1, 5, 1.0},
    {"float -0.0 into float stays -0.0", -3, -3, -1, -0.0, 1, 5, -0.0},
};

class MaskedCopyEdge : public ::testing::TestWithParam<CopyRow> {};

TEST_P(MaskedCopyEdge, Sample)
{
    const CopyRow& row = GetParam();
    withType(row.r, [&](auto rt) {
        withType(row.a, [&](auto at) {
            withType(row.m, [&](auto mt) {
                using R = decltype(rt);
                using A = decltype(at);
                using M = decltype(mt);
                const DataProcessing_copy_not_zero<codeOf<R>(), codeOf<A>(), codeOf<M>()> op;
                const A a[2] = {static_cast<A>(row.source), static_cast<A>(row.source)};
                const M m[2] = {static_cast<M>(row.mask), static_cast<M>(row.mask)};
                R r[2] = {static_cast<R>(row.before), static_cast<R>(row.before)};
                op.eval2(r, a, m, SizeT<int>(1, 1), 0);
                const R want = static_cast<R>(row.expected);
                EXPECT_TRUE(sameBits(r[0], want)) << "got " << show(r[0]) << ", expected " << show(want);
                EXPECT_TRUE(sameBits(r[1], static_cast<R>(row.before))) << "the sample after the part was written";
            });
        });
    });
}

INSTANTIATE_TEST_SUITE_P(MaskedCopyRows, MaskedCopyEdge, ::testing::ValuesIn(kCopyRows),
                         [](const ::testing::TestParamInfo<CopyRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

struct DecisionRow {
    const char* name;
    int m;
    bool maskUniform;
    double mask;
    bool sourceUniform;
    int expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const DecisionRow& row, std::ostream* os)
{
    *os << row.name;
}

const DecisionRow kDecisionRows[] = {
    {"no uniform mask evaluates", -1, false, 0, true, 0},
    {"no uniform mask and no uniform source evaluates", -3, false, 0, false, 0},
    {"uniform 8-bit 0 keeps", -1, true, 0, false, -2},
    {"uniform 8-bit 0 keeps a uniform source's part too", -1, true, 0, true, -2},
    {"uniform 8-bit 3 copies", -1, true, 3, false, 1},
    {"uniform 16-bit 256 copies", -2, true, 256, true, 1},
    {"uniform float -0.0 keeps", -3, true, -0.0, false, -2},
    {"uniform float 1e-30 copies", -3, true, 1e-30, false, 1},
    {"uniform float NaN copies", -3, true, kNaN, false, 1},
};

class MaskedCopyDecision : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(MaskedCopyDecision, Code)
{
    const DecisionRow& row = GetParam();
    withType(row.m, [&](auto mt) {
        using M = decltype(mt);
        const DataProcessing_copy_not_zero<-1, -2, codeOf<M>()> op;
        const M mask = static_cast<M>(row.mask);
        const u16 source = 1234;
        EXPECT_EQ(op.monotoneAction2(row.sourceUniform ? &source : nullptr, row.maskUniform ? &mask : nullptr),
                  row.expected);
    });
}

INSTANTIATE_TEST_SUITE_P(MaskedCopyRows, MaskedCopyDecision, ::testing::ValuesIn(kDecisionRows),
                         [](const ::testing::TestParamInfo<DecisionRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// ---- Through the tile driver ----------------------------------------------------------

// A 192x128 channel (3x2 tiles): tile k uniform with values[k] where the mask
// has bit k, else random (`mask` samples: zero about half of the time).
template <class T>
DataChannel makeChannel(unsigned uniformMask, const std::vector<T>& values, bool mask, unsigned seed)
{
    DataChannel c(SizeT<int>(192, 128), codeOf<T>());
    std::mt19937 rng(seed);
    for (int t = 0; t < 6; ++t) {
        if (uniformMask & (1u << t)) {
            c.tileFill(t, &values[std::size_t(t)]);
        } else {
            std::vector<T> samples(kTileSamples);
            for (T& s : samples)
                s = mask ? randomMask<T>(rng) : randomSample<T>(rng);
            Ombri::DataStorage::setData(c, c.tileRect(t), samples.data(), unsigned(64 * sizeof(T)));
        }
    }
    return c;
}

template <class T>
std::vector<T> uniformSources()
{
    if constexpr (std::is_same_v<T, float>)
        return {0.5f, 1.5f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.25f, 1.0f};
    else if constexpr (std::is_same_v<T, u8>)
        return {128, 255, 0, 1, 77, 200};
    else
        return {129, 65535, 0, 386, 32768, 130};
}

template <class T>
std::vector<T> uniformMasks()
{
    if constexpr (std::is_same_v<T, float>)
        return {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f, 1.0f, 0.0f};
    else
        return {0, 0, 1, 255, 0, 1};
}

template <class C>
class MaskedCopyDriver : public ::testing::Test {};
TYPED_TEST_SUITE(MaskedCopyDriver, Combos, ComboNames);

// Uniform and random mask tiles meet uniform and random source tiles at aligned
// and unaligned offsets; every result sample is what evaluation gives.
TYPED_TEST(MaskedCopyDriver, EveryPartEqualsEvaluation)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using M = typename TypeParam::M;
    const DataProcessing_copy_not_zero<codeOf<R>(), codeOf<A>(), codeOf<M>()> op;
    const DataChannel a = makeChannel<A>(0b010111u, uniformSources<A>(), false, 3u);
    const DataChannel m = makeChannel<M>(0b101110u, uniformMasks<M>(), true, 5u);
    const std::vector<A> av = readAll<A>(a);
    const std::vector<M> mv = readAll<M>(m);
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {0, 64}, {-64, 0}, {5, 3}, {16, -8}};
    for (const PointT<int>& off : offsets) {
        SCOPED_TRACE("mask at (" + std::to_string(off.x) + ", " + std::to_string(off.y) + ")");
        DataChannel result = makeChannel<R>(0b000011u, uniformSources<R>(), false, 9u);
        const std::vector<R> before = readAll<R>(result);
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(m, off));
        const std::vector<R> got = readAll<R>(result);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 192; ++x) {
                const std::size_t i = std::size_t(y) * 192 + std::size_t(x);
                const int mx = x - off.x, my = y - off.y;
                R want = before[i];
                if (mx >= 0 && mx < 192 && my >= 0 && my < 128)
                    want = reference(before[i], av[i], mv[std::size_t(my) * 192 + std::size_t(mx)]);
                ASSERT_TRUE(sameBits(got[i], want)) << "(" << x << ", " << y << "): source " << show(av[i])
                                                    << ", was " << show(before[i]) << ", got " << show(got[i])
                                                    << ", expected " << show(want);
            }
        }
    }
}

// A uniform non-zero mask over a whole tile shares the source tile when the types
// agree; a uniform zero mask leaves the result tile itself in place.
TEST(MaskedCopyDriverShortcut, UniformMaskSharesOrKeepsTiles)
{
    const DataProcessing_copy_not_zero<-2, -2, -1> op;
    const DataChannel source = makeChannel<u16>(0u, uniformSources<u16>(), false, 1u);
    DataChannel mask(SizeT<int>(128, 64), -1);
    const u8 on = 1;
    mask.tileFill(0, &on);  // tile 1 stays zero
    DataChannel result = makeChannel<u16>(0u, uniformSources<u16>(), false, 2u);
    const auto keptTile = result.tileAt(1);
    Ombri::Detail::tRegion<int> region;
    region = RectT<int>(0, 0, 128, 64);
    DataProcessingResult res(result, region);
    DataProcessing(op, res, DataProcessingArgument(source), DataProcessingArgument(mask));
    EXPECT_EQ(result.tileAt(0).get(), source.tileAt(0).get()) << "the source tile is shared";
    EXPECT_EQ(result.tileAt(1).get(), keptTile.get()) << "the result tile under a zero mask is untouched";
}

} // namespace
