// Opacity scaling kernels (mul_ma): both tiers against a per-sample reference
// written here and against each other bit for bit.

#include "datastorage/processing/simd/ArithKernels.h"

#include <gtest/gtest.h>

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

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::SizeT;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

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

bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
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

// The source scaled by m in its own arithmetic, then converted into D.
template <class D, class S>
D reference(S s, float m)
{
    if constexpr (std::is_same_v<S, float>) {
        return refCast<D>(s * m);
    } else {
        const double top = std::numeric_limits<S>::max();
        const S k = refCast<S>(m);
        return refCast<D>(static_cast<S>(std::llround(double(s) * double(k) / top)));
    }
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

template <class T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool sameValue(T a, T b)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return sameBits(a, b);
}

template <class T>
std::vector<T> edgeValues()
{
    if constexpr (std::is_same_v<T, u8>) {
        return {0, 1, 2, 127, 128, 129, 200, 254, 255};
    } else if constexpr (std::is_same_v<T, u16>) {
        return {0, 1, 127, 128, 129, 130, 255, 257, 32767, 32768, 40000, 65408, 65534, 65535};
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f, -0.0f, 1.0f, 0.5f, 0.8f, 1.5f, -0.1f, 300.0f, 128.5f, 1e10f, -1e10f, inf, -inf,
                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(), 1e-40f,
                std::numeric_limits<float>::max(), 1.0019608f, -0.0019607847f, 0.5f / 255.0f, 0.5f / 65535.0f};
    }
}

template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>) {
        const unsigned kind = rng() % 10;
        if (kind < 7)
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        if (kind < 9)
            return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
    } else {
        return static_cast<T>(rng() & std::numeric_limits<T>::max());
    }
}

template <class T>
std::vector<T> makeSource(std::size_t count, unsigned seed)
{
    const std::vector<T> edges = edgeValues<T>();
    std::mt19937 rng(seed);
    std::vector<T> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = i < edges.size() * 4 ? edges[i % edges.size()] : randomSample<T>(rng);
    return v;
}

template <class T>
T sentinel()
{
    if constexpr (std::is_same_v<T, float>)
        return -12345.678f;
    else
        return static_cast<T>(0xA5A5u);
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
    {"16x1", 16, 1},   {"16x4", 16, 4},   {"32x3", 32, 3},   {"64x5", 64, 5},         {"tile run", 4096, 1},
    {"1x1", 1, 1},     {"7x2", 7, 2},     {"17x3", 17, 3},   {"63x4", 63, 4},         {"100 run", 100, 1},
    {"width 0", 0, 2}, {"height 0", 16, 0}, {"negative height", 16, -1},
};

struct Alignment {
    const char* name;
    int dst;
    int src;
};

const Alignment kAlignments[] = {{"aligned", 0, 0}, {"dst+1", 1, 0}, {"src+1", 0, 1}, {"both+1", 1, 1}};

const float kFactors[] = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f / 255.0f, 0.999f, 0.7f, 0.5f / 255.0f, 1e-8f, 0.33333334f};

bool inBlock(const Shape& s, std::ptrdiff_t i)
{
    if (s.width <= 0 || s.height <= 0 || i < 0)
        return false;
    if (s.height == 1)
        return i < s.width;
    return i / kPitch < s.height && i % kPitch < s.width;
}

enum class Tier { Scalar, Vector };

template <class D, class S>
void runKernel(Tier tier, const SizeT<int>& size, float m, D* dst, const S* src)
{
    if (tier == Tier::Vector)
        Simd::mul_ma<Simd::isSSE2, void, float, D, S>::Eval(size, m, dst, src);
    else
        Simd::mul_ma<Simd::isScalar, void, float, D, S>::Eval(size, m, dst, src);
}

// One block: inside it the reference, outside it the sentinel. `out` receives the
// destination buffer for comparison between the tiers.
template <class D, class S>
::testing::AssertionResult checkBlock(Tier tier, const Shape& shape, const Alignment& al, float m,
                                      const std::vector<S>& src, std::vector<D>& out)
{
    TileBuffer<S> s;
    TileBuffer<D> d;
    for (std::size_t i = 0; i < TileBuffer<S>::kCount; ++i) {
        s[i] = src[i];
        d[i] = sentinel<D>();
    }
    runKernel<D, S>(tier, SizeT<int>(shape.width, shape.height), m, d.data() + al.dst, s.data() + al.src);
    for (std::ptrdiff_t j = 0; j < std::ptrdiff_t(TileBuffer<D>::kCount); ++j) {
        const std::ptrdiff_t i = j - al.dst;
        const D got = d[std::size_t(j)];
        if (inBlock(shape, i)) {
            const S v = src[std::size_t(al.src + i)];
            const D want = reference<D, S>(v, m);
            if (!sameValue(got, want))
                return ::testing::AssertionFailure() << "(x " << i % kPitch << ", y " << i / kPitch << "): source "
                                                     << show(v) << ", got " << show(got) << ", expected "
                                                     << show(want);
        } else if (!sameBits(got, sentinel<D>())) {
            return ::testing::AssertionFailure() << "wrote outside the block at element " << i << ": " << show(got);
        }
    }
    out.assign(d.data(), d.data() + TileBuffer<D>::kCount);
    return ::testing::AssertionSuccess();
}

template <class D_, class S_>
struct Pair {
    using D = D_;
    using S = S_;
};

using Pairs = ::testing::Types<Pair<u8, u8>, Pair<u8, u16>, Pair<u8, float>, Pair<u16, u8>, Pair<u16, u16>,
                               Pair<u16, float>, Pair<float, u8>, Pair<float, u16>, Pair<float, float>>;

struct PairNames {
    template <class P>
    static std::string GetName(int)
    {
        return typeName<typename P::D>() + "_from_" + typeName<typename P::S>();
    }
};

template <class P>
class OpacityScaleKernel : public ::testing::Test {};
TYPED_TEST_SUITE(OpacityScaleKernel, Pairs, PairNames);

TYPED_TEST(OpacityScaleKernel, BothTiersMatchReferenceOnEveryShapeAlignmentAndFactor)
{
    using D = typename TypeParam::D;
    using S = typename TypeParam::S;
    const std::vector<S> src = makeSource<S>(TileBuffer<S>::kCount, 17u);
    const bool vector = processorRunsKernels();
    for (float m : kFactors) {
        for (const Shape& shape : kShapes) {
            for (const Alignment& al : kAlignments) {
                SCOPED_TRACE("m " + show(m) + ", " + shape.name + ", " + al.name);
                std::vector<D> scalar, vec;
                ASSERT_TRUE((checkBlock<D, S>(Tier::Scalar, shape, al, m, src, scalar)));
                if (!vector)
                    continue;
                ASSERT_TRUE((checkBlock<D, S>(Tier::Vector, shape, al, m, src, vec)));
                for (std::size_t i = 0; i < scalar.size(); ++i)
                    ASSERT_TRUE(sameBits(scalar[i], vec[i]))
                        << "element " << i << ": scalar " << show(scalar[i]) << ", vector " << show(vec[i]);
            }
        }
    }
    if (!vector)
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
}

// Every 8-bit factor level meets every 8-bit source value.
TEST(OpacityScaleExhaustive, EightBitSourceEveryFactorLevel)
{
    std::vector<u8> src(TileBuffer<u8>::kCount);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<u8>(i);
    const Shape run{"tile run", 4096, 1};
    const Alignment aligned{"aligned", 0, 0};
    for (int level = 0; level <= 255; ++level) {
        const float m = float(level) / 255.0f;
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<u8> scalar, vec;
        std::vector<u16> wide, wideVec;
        ASSERT_TRUE((checkBlock<u8, u8>(Tier::Scalar, run, aligned, m, src, scalar)));
        ASSERT_TRUE((checkBlock<u16, u8>(Tier::Scalar, run, aligned, m, src, wide)));
        if (!processorRunsKernels())
            continue;
        ASSERT_TRUE((checkBlock<u8, u8>(Tier::Vector, run, aligned, m, src, vec)));
        ASSERT_TRUE((checkBlock<u16, u8>(Tier::Vector, run, aligned, m, src, wideVec)));
        for (std::size_t i = 0; i < scalar.size(); ++i) {
            ASSERT_EQ(scalar[i], vec[i]) << "to 8 bits, element " << i;
            ASSERT_EQ(wide[i], wideVec[i]) << "to 16 bits, element " << i;
        }
    }
}

// ---- Named cases ----------------------------------------------------------------------

struct ScaleRow {
    const char* name;
    int d, s;
    float m;
    double source;
    double expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const ScaleRow& row, std::ostream* os)
{
    *os << row.name;
}

const ScaleRow kScaleRows[] = {
    {"m 0.5 8 to 8 of 200", -1, -1, 0.5f, 200, 100},
    {"m 0.5 8 to 8 of 1", -1, -1, 0.5f, 1, 1},
    {"m 0.5 16 to 16 of 40000", -2, -2, 0.5f, 40000, 20000},
    {"m 0.5 16 to 8 of 40000", -1, -2, 0.5f, 40000, 78},
    {"m 0.5 16 to float of 40000", -3, -2, 0.5f, 40000, double(20000.0f * (1.0f / 65535.0f))},
    {"m 1 16 to 8 of 65535", -1, -2, 1.0f, 65535, 255},
    {"m 1 8 to 16 of 255", -2, -1, 1.0f, 255, 65535},
    {"m 1 float to 8 of 1.0", -1, -3, 1.0f, 1.0, 255},
    {"m 0.5 float to 8 of 0.8", -1, -3, 0.5f, 0.8, 102},
    {"m 0 8 to 8 writes 0", -1, -1, 0.0f, 255, 0},
    {"m 0 16 to float writes 0", -3, -2, 0.0f, 65535, 0.0},
    {"m 0 float to 16 writes 0", -2, -3, 0.0f, 0.7, 0},
    {"m 1 float 1.5 to 8 saturates", -1, -3, 1.0f, 1.5, 255},
    {"m 1 float 300 to 8 saturates", -1, -3, 1.0f, 300.0, 255},
    {"m 1 float -0.1 to 16 saturates", -2, -3, 1.0f, -0.1, 0},
    {"m 1 float 1e10 to 16 saturates", -2, -3, 1.0f, 1e10, 65535},
    {"m 1 float NaN to 8 gives 0", -1, -3, 1.0f, std::numeric_limits<double>::quiet_NaN(), 0},
    {"m 1 8 to float of 255 is exactly 1", -3, -1, 1.0f, 255, 1.0},
    {"m 0.5 float -0.0 stays -0.0", -3, -3, 0.5f, -0.0, -0.0},
};

template <class F>
void withType(int code, F&& f)
{
    switch (code) {
    case -1: f(u8{}); break;
    case -2: f(u16{}); break;
    default: f(float{}); break;
    }
}

class OpacityScaleEdge : public ::testing::TestWithParam<ScaleRow> {};

TEST_P(OpacityScaleEdge, BothTiersGiveTheExpectedSample)
{
    const ScaleRow& row = GetParam();
    withType(row.d, [&](auto dt) {
        withType(row.s, [&](auto st) {
            using D = decltype(dt);
            using S = decltype(st);
            const S v = static_cast<S>(row.source);
            const D want = static_cast<D>(row.expected);
            std::vector<S> src(kTileSamples, v);
            for (Tier tier : {Tier::Scalar, Tier::Vector}) {
                if (tier == Tier::Vector && !processorRunsKernels())
                    continue;
                std::vector<D> dst(kTileSamples, sentinel<D>());
                runKernel<D, S>(tier, SizeT<int>(32, 2), row.m, dst.data(), src.data());
                for (int i : {0, 31, 64, 95})
                    ASSERT_TRUE(sameBits(dst[std::size_t(i)], want))
                        << (tier == Tier::Vector ? "vector" : "scalar") << " sample " << i << ": got "
                        << show(dst[std::size_t(i)]) << ", expected " << show(want);
                ASSERT_TRUE(sameBits(dst[32], sentinel<D>()));
            }
            ASSERT_TRUE(sameBits((reference<D, S>(v, row.m)), want));
        });
    });
}

INSTANTIATE_TEST_SUITE_P(OpacityScaleRows, OpacityScaleEdge, ::testing::ValuesIn(kScaleRows),
                         [](const ::testing::TestParamInfo<ScaleRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

} // namespace
