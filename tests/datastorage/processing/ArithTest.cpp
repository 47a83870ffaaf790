// Multiply, add and subtract: the row kernels of both tiers, the operation
// classes and their uniform-tile decisions through the two-operand tile driver,
// each checked against a per-sample reference written here and the two kernel
// tiers against each other bit for bit.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessing_arith.h"
#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/core/simd/InstructionTraits.h"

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
namespace Simd = Ombri::DataStorage::Simd;
using Ombri::PointT;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessing_add;
using Ombri::DataStorage::DataProcessing_mul;
using Ombri::DataStorage::DataProcessing_sub;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using u8 = std::uint8_t;
using u16 = std::uint16_t;

constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

enum class Family { Mul, Add, Sub };

const char* familyName(Family f)
{
    switch (f) {
    case Family::Mul: return "mul";
    case Family::Add: return "add";
    default: return "sub";
    }
}

constexpr Family kFamilies[] = {Family::Mul, Family::Add, Family::Sub};

// ---- Types ----------------------------------------------------------------------------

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

// Calls f(R{}, A{}, B{}) for the sample types of three codes.
template <class F>
void withTypes(int r, int a, int b, F&& f)
{
    withType(r, [&](auto rt) { withType(a, [&](auto at) { withType(b, [&](auto bt) { f(rt, at, bt); }); }); });
}

// Whether this processor can run the vector tier, asked independently of the
// tier query (and of OMBRI_SIMD), so that the kernels are compared in every run.
bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

// ---- Reference ------------------------------------------------------------------------

// Nearest integer (ties to even), saturated to [0, top]; NaN gives 0.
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

template <class W>
W refOp(Family f, W a, W b)
{
    if constexpr (std::is_same_v<W, float>) {
        switch (f) {
        case Family::Mul: {
            // The double product of two floats is exact; one rounding to float.
            const float p = static_cast<float>(double(a) * double(b));
            return p == 0.0f ? 0.0f : p;  // a zero product is +0
        }
        case Family::Add: return a + b;
        default: return a - b;
        }
    } else {
        const double top = std::numeric_limits<W>::max();
        switch (f) {
        case Family::Mul: return static_cast<W>(std::llround(double(a) * double(b) / top));
        case Family::Add: return static_cast<W>(std::min(double(a) + double(b), top));
        default: return static_cast<W>(std::max(double(a) - double(b), 0.0));
        }
    }
}

// Working type: 16-bit when an operand is 16-bit, else 8-bit when one is 8-bit.
template <class A, class B>
using RefWork = std::conditional_t<std::is_same_v<A, u16> || std::is_same_v<B, u16>, u16,
                                   std::conditional_t<std::is_same_v<A, u8> || std::is_same_v<B, u8>, u8, float>>;

template <class R, class A, class B>
R reference(Family f, A a, B b)
{
    using W = RefWork<A, B>;
    return refCast<R>(refOp<W>(f, refCast<W>(a), refCast<W>(b)));
}

// ---- Reporting ------------------------------------------------------------------------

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

// Equal bit for bit, or both NaN (the reference does not model NaN payloads).
template <class T>
bool sameValue(T a, T b)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(a) && std::isnan(b))
            return true;
    }
    return sameBits(a, b);
}

// ---- Inputs ---------------------------------------------------------------------------

template <class T>
std::vector<T> edgeValues()
{
    if constexpr (std::is_same_v<T, u8>) {
        return {0, 1, 2, 126, 127, 128, 129, 200, 254, 255};
    } else if constexpr (std::is_same_v<T, u16>) {
        return {0, 1, 2, 127, 128, 129, 130, 255, 256, 257, 386, 32767, 32768, 32896, 60000, 65408, 65534, 65535};
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        return {0.0f,
                -0.0f,
                1.0f,
                0.5f,
                0.25f,
                0.75f,
                1.5f,
                -0.1f,
                -0.5f,
                200.0f,
                128.49f,
                128.5f,
                1e10f,
                -1e10f,
                inf,
                -inf,
                std::numeric_limits<float>::quiet_NaN(),
                std::numeric_limits<float>::denorm_min(),
                1e-40f,
                -1e-40f,
                std::numeric_limits<float>::min(),
                std::numeric_limits<float>::max(),
                1.0019608f,
                -0.0019607847f,
                0.5f / 255.0f,
                1.5f / 255.0f,
                0.5f / 65535.0f,
                254.5f / 255.0f,
                65534.5f / 65535.0f,
                0.99999994f};
    }
}

template <class T>
T randomSample(std::mt19937& rng)
{
    if constexpr (std::is_same_v<T, float>) {
        const unsigned kind = rng() % 10;
        if (kind < 6)
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        if (kind < 9)
            return std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        // Any bit pattern; NaNs all take the one quiet NaN, whose propagation
        // does not depend on the operand order.
        const std::uint32_t bits = static_cast<std::uint32_t>(rng());
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
    } else {
        return static_cast<T>(rng() & std::numeric_limits<T>::max());
    }
}

// Two operand streams of `count` samples: their first part pairs every edge value
// of A with every edge value of B, the rest is random.
template <class A, class B>
void makeOperands(std::size_t count, unsigned seed, std::vector<A>& a, std::vector<B>& b)
{
    const std::vector<A> ea = edgeValues<A>();
    const std::vector<B> eb = edgeValues<B>();
    std::mt19937 rng(seed);
    a.resize(count);
    b.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i < ea.size() * eb.size()) {
            a[i] = ea[i % ea.size()];
            b[i] = eb[i / ea.size()];
        } else {
            a[i] = randomSample<A>(rng);
            b[i] = randomSample<B>(rng);
        }
    }
}

// ---- Buffers --------------------------------------------------------------------------

// A tile buffer with room for one extra sample, 64-byte aligned.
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

template <class T>
T sentinel()
{
    if constexpr (std::is_same_v<T, float>)
        return -12345.678f;
    else
        return static_cast<T>(0xA5A5u);
}

struct Shape {
    const char* name;
    int width;
    int height;
};

// Blocks as the driver hands them over: rows of up to 64 at the tile pitch, or
// whole rows folded into one run.
const Shape kShapes[] = {
    {"16x1", 16, 1},   {"16x4", 16, 4},     {"32x3", 32, 3},    {"48x2", 48, 2},          {"64x5", 64, 5},
    {"tile run", 4096, 1}, {"five rows run", 320, 1}, {"1x1", 1, 1}, {"2x3", 2, 3}, {"15x2", 15, 2},
    {"17x3", 17, 3},   {"31x1", 31, 1},     {"33x2", 33, 2},    {"63x4", 63, 4},          {"100 run", 100, 1},
    {"width 0", 0, 3}, {"height 0", 16, 0}, {"negative width", -16, 2},
};

// Element offsets of the result, A and B pointers from a 64-byte boundary.
struct Alignment {
    const char* name;
    int r;
    int a;
    int b;
};

const Alignment kAlignments[] = {
    {"aligned", 0, 0, 0}, {"result+1", 1, 0, 0}, {"a+1", 0, 1, 0}, {"b+1", 0, 0, 1}, {"all+1", 1, 1, 1},
};

bool inBlock(const Shape& s, std::ptrdiff_t i)
{
    if (s.width <= 0 || s.height <= 0 || i < 0)
        return false;
    const std::ptrdiff_t y = i / kPitch;
    const std::ptrdiff_t x = i % kPitch;
    if (s.height == 1)
        return i < s.width;
    return y < s.height && x < s.width;
}

std::string where(const Shape& s, std::ptrdiff_t i)
{
    char text[64];
    std::snprintf(text, sizeof text, "(x %td, y %td)", i % kPitch, i / kPitch);
    return s.height == 1 ? "sample " + std::to_string(i) : std::string(text);
}

enum class Tier { Scalar, Vector };

template <class R, class A, class B>
void runKernel(Family f, Tier tier, const SizeT<int>& size, R* r, const A* a, const B* b)
{
    const bool vec = tier == Tier::Vector;
    switch (f) {
    case Family::Mul:
        vec ? Simd::mul<Simd::isSSE2, void, R, A, B>::Eval(size, r, a, b)
            : Simd::mul<Simd::isScalar, void, R, A, B>::Eval(size, r, a, b);
        break;
    case Family::Add:
        vec ? Simd::add<Simd::isSSE2, void, R, A, B>::Eval(size, r, a, b)
            : Simd::add<Simd::isScalar, void, R, A, B>::Eval(size, r, a, b);
        break;
    case Family::Sub:
        vec ? Simd::sub<Simd::isSSE2, void, R, A, B>::Eval(size, r, a, b)
            : Simd::sub<Simd::isScalar, void, R, A, B>::Eval(size, r, a, b);
        break;
    }
}

enum class InPlace { No, ResultIsA, ResultIsB };

// Runs one kernel on one block and checks every sample of the result buffer:
// inside the block the reference of the operands, outside it what was there.
// Returns the result buffer's samples (from the block's first sample on) for
// comparison between the tiers.
template <class R, class A, class B>
::testing::AssertionResult checkBlock(Family f, Tier tier, const Shape& shape, const Alignment& al, InPlace ip,
                                      const std::vector<A>& srcA, const std::vector<B>& srcB, std::vector<R>& out)
{
    TileBuffer<A> a;
    TileBuffer<B> b;
    TileBuffer<R> r;
    for (std::size_t i = 0; i < TileBuffer<A>::kCount; ++i) {
        a[i] = srcA[i];
        b[i] = srcB[i];
        r[i] = sentinel<R>();
    }
    const A* pa = a.data() + al.a;
    const B* pb = b.data() + al.b;
    R* pr = r.data() + al.r;
    // Before: what the result buffer holds where the kernel must not write.
    std::vector<R> before(r.data(), r.data() + TileBuffer<R>::kCount);
    std::ptrdiff_t start = al.r;
    if constexpr (std::is_same_v<R, A>) {
        if (ip == InPlace::ResultIsA) {
            pr = a.data() + al.a;
            before.assign(a.data(), a.data() + TileBuffer<A>::kCount);
            start = al.a;
        }
    }
    if constexpr (std::is_same_v<R, B>) {
        if (ip == InPlace::ResultIsB) {
            pr = b.data() + al.b;
            before.assign(b.data(), b.data() + TileBuffer<B>::kCount);
            start = al.b;
        }
    }
    runKernel<R, A, B>(f, tier, SizeT<int>(shape.width, shape.height), pr, pa, pb);

    R* base = pr - start;
    for (std::ptrdiff_t j = 0; j < std::ptrdiff_t(TileBuffer<R>::kCount); ++j) {
        const std::ptrdiff_t i = j - start;
        const R got = base[j];
        if (inBlock(shape, i)) {
            const A va = srcA[std::size_t(al.a + i)];
            const B vb = srcB[std::size_t(al.b + i)];
            const R want = reference<R>(f, va, vb);
            if (!sameValue(got, want))
                return ::testing::AssertionFailure()
                       << familyName(f) << " " << where(shape, i) << ": a " << show(va) << ", b " << show(vb)
                       << ", got " << show(got) << ", expected " << show(want);
        } else if (!sameBits(got, before[std::size_t(j)])) {
            return ::testing::AssertionFailure() << familyName(f) << " wrote outside the block at buffer element "
                                                 << i << ": " << show(got) << ", was " << show(before[std::size_t(j)]);
        }
    }
    out.assign(pr, pr + (TileBuffer<R>::kCount - std::size_t(start)));
    return ::testing::AssertionSuccess();
}

template <class R>
::testing::AssertionResult sameRuns(const std::vector<R>& scalar, const std::vector<R>& vector)
{
    for (std::size_t i = 0; i < scalar.size(); ++i) {
        if (!sameBits(scalar[i], vector[i]))
            return ::testing::AssertionFailure() << "element " << i << ": scalar " << show(scalar[i]) << ", vector "
                                                 << show(vector[i]);
    }
    return ::testing::AssertionSuccess();
}

// ---- Typed suites over the 27 type combinations ---------------------------------------

template <class R_, class A_, class B_>
struct Combo {
    using R = R_;
    using A = A_;
    using B = B_;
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
        return typeName<typename C::R>() + "_" + typeName<typename C::A>() + "_" + typeName<typename C::B>();
    }
};

template <class C>
class SimdArithKernel : public ::testing::Test {};
TYPED_TEST_SUITE(SimdArithKernel, Combos, ComboNames);

// Every shape and alignment, both tiers against the reference and against each
// other, bit for bit.
TYPED_TEST(SimdArithKernel, BothTiersMatchReferenceOnEveryShapeAndAlignment)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    std::vector<A> srcA;
    std::vector<B> srcB;
    makeOperands(TileBuffer<A>::kCount, 7u, srcA, srcB);
    const bool vector = processorRunsKernels();
    for (Family f : kFamilies) {
        for (const Shape& shape : kShapes) {
            for (const Alignment& al : kAlignments) {
                SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name + ", " + al.name);
                std::vector<R> scalar, vec;
                ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Scalar, shape, al, InPlace::No, srcA, srcB, scalar)));
                if (!vector)
                    continue;
                ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Vector, shape, al, InPlace::No, srcA, srcB, vec)));
                ASSERT_TRUE(sameRuns(scalar, vec));
            }
        }
    }
    if (!vector)
        GTEST_SKIP() << "the processor lacks SSE2/SSSE3: only the scalar tier was checked";
}

// Other data: shifted so that different edge pairs meet the vector groups.
TYPED_TEST(SimdArithKernel, BothTiersMatchOnRandomTiles)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    const Shape tile{"tile run", 4096, 1};
    const Alignment aligned{"aligned", 0, 0, 0};
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::vector<A> srcA;
        std::vector<B> srcB;
        makeOperands(TileBuffer<A>::kCount, seed * 101u, srcA, srcB);
        std::rotate(srcA.begin(), srcA.begin() + seed * 5, srcA.end());
        std::rotate(srcB.begin(), srcB.begin() + seed * 3, srcB.end());
        for (Family f : kFamilies) {
            SCOPED_TRACE(std::string(familyName(f)) + ", seed " + std::to_string(seed));
            std::vector<R> scalar, vec;
            ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Scalar, tile, aligned, InPlace::No, srcA, srcB, scalar)));
            if (processorRunsKernels()) {
                ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Vector, tile, aligned, InPlace::No, srcA, srcB, vec)));
                ASSERT_TRUE(sameRuns(scalar, vec));
            }
        }
    }
}

// Combinations whose result type is one of the operand types: the destination
// may then be that operand (the result channel passed as an argument).
using InPlaceCombos = ::testing::Types<
    Combo<u8, u8, u8>, Combo<u8, u8, u16>, Combo<u8, u8, float>, Combo<u8, u16, u8>, Combo<u8, float, u8>,
    Combo<u16, u8, u16>, Combo<u16, u16, u8>, Combo<u16, u16, u16>, Combo<u16, u16, float>, Combo<u16, float, u16>,
    Combo<float, u8, float>, Combo<float, u16, float>, Combo<float, float, u8>, Combo<float, float, u16>,
    Combo<float, float, float>>;

template <class C>
class SimdArithInPlace : public ::testing::Test {};
TYPED_TEST_SUITE(SimdArithInPlace, InPlaceCombos, ComboNames);

// Every sample is read before it is written.
TYPED_TEST(SimdArithInPlace, DestinationIsAnOperand)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    static_assert(std::is_same_v<R, A> || std::is_same_v<R, B>);
    std::vector<A> srcA;
    std::vector<B> srcB;
    makeOperands(TileBuffer<A>::kCount, 11u, srcA, srcB);
    const Shape shapes[] = {{"tile run", 4096, 1}, {"32x3", 32, 3}, {"17x3", 17, 3}};
    const Alignment alignments[] = {{"aligned", 0, 0, 0}, {"all+1", 1, 1, 1}, {"a+1", 0, 1, 0}};
    std::vector<InPlace> modes;
    if (std::is_same_v<R, A>)
        modes.push_back(InPlace::ResultIsA);
    if (std::is_same_v<R, B>)
        modes.push_back(InPlace::ResultIsB);
    for (InPlace ip : modes) {
        for (Family f : kFamilies) {
            for (const Shape& shape : shapes) {
                for (const Alignment& al : alignments) {
                    SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name + ", " + al.name +
                                 (ip == InPlace::ResultIsA ? ", result is a" : ", result is b"));
                    std::vector<R> scalar, vec;
                    ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Scalar, shape, al, ip, srcA, srcB, scalar)));
                    if (!processorRunsKernels())
                        continue;
                    ASSERT_TRUE((checkBlock<R, A, B>(f, Tier::Vector, shape, al, ip, srcA, srcB, vec)));
                    ASSERT_TRUE(sameRuns(scalar, vec));
                }
            }
        }
    }
}

// ---- Named cases ----------------------------------------------------------------------

struct EdgeRow {
    const char* name;
    Family family;
    int r, a, b;
    double av, bv;
    double expected;  // converted to the result type; NaN stands for any NaN
};

// Test names and failure messages show the row by its name.
void PrintTo(const EdgeRow& row, std::ostream* os)
{
    *os << row.name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const EdgeRow kEdgeRows[] = {
    {"mul 8-bit 255*255", Family::Mul, -1, -1, -1, 255, 255, 255},
    {"mul 8-bit 255*1", Family::Mul, -1, -1, -1, 255, 1, 1},
    {"mul 8-bit 1*127 rounds down", Family::Mul, -1, -1, -1, 1, 127, 0},
    {"mul 8-bit 1*128 rounds up", Family::Mul, -1, -1, -1, 1, 128, 1},
    {"mul 8-bit 128*128", Family::Mul, -1, -1, -1, 128, 128, 64},
    {"mul 8-bit 0*200", Family::Mul, -1, -1, -1, 0, 200, 0},
    {"mul 16-bit 65535*65535", Family::Mul, -2, -2, -2, 65535, 65535, 65535},
    {"mul 16-bit 32768*32768", Family::Mul, -2, -2, -2, 32768, 32768, 16384},
    {"mul 8 of 8x16 1*257", Family::Mul, -1, -1, -2, 1, 257, 0},
    {"mul 8 of 8x16 255*65535", Family::Mul, -1, -1, -2, 255, 65535, 255},
    {"mul float of 8-bit 255*255 is exactly 1", Family::Mul, -3, -1, -1, 255, 255, 1.0},
    {"mul float of 8-bit 128*255", Family::Mul, -3, -1, -1, 128, 255, double(128.0f * (1.0f / 255.0f))},
    {"mul float of 16-bit 65535*65535 is exactly 1", Family::Mul, -3, -2, -2, 65535, 65535, 1.0},
    {"mul float -0.0*0.5 gives +0.0", Family::Mul, -3, -3, -3, -0.0, 0.5, 0.0},
    {"mul float 0*inf is NaN", Family::Mul, -3, -3, -3, 0.0, kInf, kNaN},
    {"mul 8 of floats 2*100 saturates", Family::Mul, -1, -3, -3, 2.0, 100.0, 255},
    {"mul 8 of floats -2*0.5 saturates to 0", Family::Mul, -1, -3, -3, -2.0, 0.5, 0},
    {"mul 8 of floats NaN gives 0", Family::Mul, -1, -3, -3, kNaN, 0.5, 0},
    {"add 8-bit 200+100 saturates", Family::Add, -1, -1, -1, 200, 100, 255},
    {"add 16-bit 60000+10000 saturates", Family::Add, -2, -2, -2, 60000, 10000, 65535},
    {"add 16 of 8+16 255+1 saturates", Family::Add, -2, -1, -2, 255, 1, 65535},
    {"add float 0.75+0.5", Family::Add, -3, -3, -3, 0.75, 0.5, 1.25},
    {"add float 0.75+0.75 is not clamped", Family::Add, -3, -3, -3, 0.75, 0.75, 1.5},
    {"add 16 of 8+float 0+0.5 passes through 8 bits", Family::Add, -2, -1, -3, 0, 0.5, 32896},
    {"sub 8-bit 10-20 saturates", Family::Sub, -1, -1, -1, 10, 20, 0},
    {"sub 16-bit 0-1 saturates", Family::Sub, -2, -2, -2, 0, 1, 0},
    {"sub 8 of 8-16 0-1 saturates", Family::Sub, -1, -1, -2, 0, 1, 0},
    {"sub float of 8-bit 10-20 saturates", Family::Sub, -3, -1, -1, 10, 20, 0.0},
    {"sub float of 16-8 300-1", Family::Sub, -3, -2, -1, 300, 1, double(float(43) * (1.0f / 65535.0f))},
    {"sub float 0.25-0.75 is negative", Family::Sub, -3, -3, -3, 0.25, 0.75, -0.5},
    {"16-bit work 129 into 8 bits", Family::Add, -1, -2, -2, 129, 0, 0},
    {"16-bit work 130 into 8 bits", Family::Add, -1, -2, -2, 130, 0, 1},
    {"16-bit work 65535 into 8 bits", Family::Add, -1, -2, -2, 65535, 0, 255},
    {"float 0.5 into 8-bit work ties to even", Family::Add, -1, -1, -3, 0, 0.5, 128},
    {"float 1.5 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 1.5, 255},
    {"float -0.1 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, -0.1, 0},
    {"float 200 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 200.0, 255},
    {"float 128.49 into 8-bit work saturates", Family::Add, -1, -1, -3, 0, 128.49, 255},
    {"float 1.0019608 into 8-bit work", Family::Add, -1, -1, -3, 0, double(1.0019608f), 255},
    {"float -0.0019607847 into 8-bit work", Family::Add, -1, -1, -3, 0, double(-0.0019607847f), 0},
    {"float 1e10 into 8-bit work", Family::Add, -1, -1, -3, 0, 1e10, 255},
    {"float inf into 8-bit work", Family::Add, -1, -1, -3, 0, kInf, 255},
    {"float -inf into 8-bit work", Family::Add, -1, -1, -3, 0, -kInf, 0},
    {"float NaN into 8-bit work", Family::Add, -1, -1, -3, 0, kNaN, 0},
    {"float subnormal into 8-bit work", Family::Add, -1, -1, -3, 0, 1e-40, 0},
    {"float -0.0 into 8-bit work", Family::Add, -1, -1, -3, 0, -0.0, 0},
    {"float 0.5 into 16-bit work ties to even", Family::Add, -2, -2, -3, 0, 0.5, 32768},
    {"float 1.5 into 16-bit work saturates", Family::Add, -2, -2, -3, 0, 1.5, 65535},
    {"float NaN into 16-bit work", Family::Add, -2, -2, -3, 0, kNaN, 0},
    {"float -1e10 into 16-bit work", Family::Add, -2, -2, -3, 0, -1e10, 0},
    {"float result 1.5 into 16 bits saturates", Family::Add, -2, -3, -3, 0.75, 0.75, 65535},
    {"float result -0.5 into 8 bits saturates", Family::Sub, -1, -3, -3, 0.25, 0.75, 0},
};

template <class T>
T fromDouble(double v)
{
    return static_cast<T>(v);
}

template <int R, int A, int B>
const BaseDataProcessing& operation(Family f)
{
    static const DataProcessing_mul<R, A, B> mul;
    static const DataProcessing_add<R, A, B> add;
    static const DataProcessing_sub<R, A, B> sub;
    switch (f) {
    case Family::Mul: return mul;
    case Family::Add: return add;
    default: return sub;
    }
}

class SimdArithEdge : public ::testing::TestWithParam<EdgeRow> {};

// The value through the operation's eval2 on a 1x1 part and on a run of 32 (the
// vector path where the processor has it), and through both kernel tiers.
TEST_P(SimdArithEdge, EveryPathGivesTheExpectedSample)
{
    const EdgeRow& row = GetParam();
    withTypes(row.r, row.a, row.b, [&](auto rt, auto at, auto bt) {
        using R = decltype(rt);
        using A = decltype(at);
        using B = decltype(bt);
        constexpr int RC = codeOf<R>(), AC = codeOf<A>(), BC = codeOf<B>();
        const A va = fromDouble<A>(row.av);
        const B vb = fromDouble<B>(row.bv);
        const R want = std::isnan(row.expected) ? R(std::numeric_limits<R>::quiet_NaN()) : fromDouble<R>(row.expected);
        std::vector<A> a(kTileSamples, va);
        std::vector<B> b(kTileSamples, vb);
        std::vector<R> r(kTileSamples, sentinel<R>());
        const BaseDataProcessing& op = operation<RC, AC, BC>(row.family);
        struct Path {
            const char* name;
            int width;
        };
        for (const Path& p : {Path{"eval2 1x1", 1}, Path{"eval2 run of 32", 32}}) {
            std::fill(r.begin(), r.end(), sentinel<R>());
            op.eval2(r.data(), a.data(), b.data(), SizeT<int>(p.width, 1), 0);
            for (int i = 0; i < p.width; ++i)
                ASSERT_TRUE(sameValue(r[std::size_t(i)], want))
                    << p.name << " sample " << i << ": got " << show(r[std::size_t(i)]) << ", expected " << show(want);
            ASSERT_TRUE(sameBits(r[std::size_t(p.width)], sentinel<R>())) << p.name << " wrote past the part";
        }
        for (Tier tier : {Tier::Scalar, Tier::Vector}) {
            if (tier == Tier::Vector && !processorRunsKernels())
                continue;
            std::fill(r.begin(), r.end(), sentinel<R>());
            runKernel<R, A, B>(row.family, tier, SizeT<int>(16, 2), r.data(), a.data(), b.data());
            const char* name = tier == Tier::Vector ? "vector kernel" : "scalar kernel";
            for (int i : {0, 15, 64, 79})
                ASSERT_TRUE(sameValue(r[std::size_t(i)], want))
                    << name << " sample " << i << ": got " << show(r[std::size_t(i)]) << ", expected " << show(want);
        }
        // The reference of this file agrees (so that the bulk tests rest on it).
        ASSERT_TRUE(sameValue((reference<R, A, B>(row.family, va, vb)), want));
    });
}

INSTANTIATE_TEST_SUITE_P(SimdArithRows, SimdArithEdge, ::testing::ValuesIn(kEdgeRows),
                         [](const ::testing::TestParamInfo<EdgeRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// ---- Operation classes ----------------------------------------------------------------

template <class C>
class ArithOperation : public ::testing::Test {};
TYPED_TEST_SUITE(ArithOperation, Combos, ComboNames);

TYPED_TEST(ArithOperation, ArgumentTypesAreTheThreeCodes)
{
    constexpr int R = codeOf<typename TypeParam::R>();
    constexpr int A = codeOf<typename TypeParam::A>();
    constexpr int B = codeOf<typename TypeParam::B>();
    for (Family f : kFamilies) {
        const BaseDataProcessing& op = operation<R, A, B>(f);
        SCOPED_TRACE(familyName(f));
        EXPECT_EQ(op.argumentType(0), R);
        EXPECT_EQ(op.argumentType(1), A);
        EXPECT_EQ(op.argumentType(2), B);
        EXPECT_EQ(op.argumentType(3), 0);
        EXPECT_EQ(op.argumentType(-1), 0);
    }
}

// eval2 over parts of the shapes the driver passes, whichever path the tier and
// width choose, against the reference.
TYPED_TEST(ArithOperation, Eval2MatchesReference)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    constexpr int RC = codeOf<R>(), AC = codeOf<A>(), BC = codeOf<B>();
    std::vector<A> a;
    std::vector<B> b;
    makeOperands(kTileSamples, 23u, a, b);
    const Shape shapes[] = {{"tile run", 4096, 1}, {"16x4", 16, 4}, {"17x3", 17, 3}, {"1x1", 1, 1}, {"48x2", 48, 2}};
    for (Family f : kFamilies) {
        const BaseDataProcessing& op = operation<RC, AC, BC>(f);
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(familyName(f)) + ", " + shape.name);
            std::vector<R> r(kTileSamples, sentinel<R>());
            op.eval2(r.data(), a.data(), b.data(), SizeT<int>(shape.width, shape.height), 0);
            for (std::ptrdiff_t i = 0; i < kTileSamples; ++i) {
                const R got = r[std::size_t(i)];
                const R want =
                    inBlock(shape, i) ? reference<R>(f, a[std::size_t(i)], b[std::size_t(i)]) : sentinel<R>();
                ASSERT_TRUE(sameValue(got, want)) << where(shape, i) << ": a " << show(a[std::size_t(i)]) << ", b "
                                                  << show(b[std::size_t(i)]) << ", got " << show(got)
                                                  << ", expected " << show(want);
            }
        }
    }
}

// ---- Uniform-tile decisions -----------------------------------------------------------

struct DecisionRow {
    const char* name;
    Family family;
    int r, a, b;
    bool aUniform;
    double av;
    bool bUniform;
    double bv;
    int expected;
};

// Test names and failure messages show the row by its name.
void PrintTo(const DecisionRow& row, std::ostream* os)
{
    *os << row.name;
}

const DecisionRow kDecisionRows[] = {
    {"mul zero a copies a", Family::Mul, -1, -1, -1, true, 0, false, 0, 1},
    {"mul zero b copies b", Family::Mul, -1, -1, -1, false, 0, true, 0, 2},
    {"mul zero a before zero b", Family::Mul, -2, -2, -2, true, 0, true, 0, 1},
    {"mul two uniform values fill one sample", Family::Mul, -1, -1, -1, true, 3, true, 200, -1},
    {"mul one non-zero uniform evaluates", Family::Mul, -1, -1, -1, true, 3, false, 0, 0},
    {"mul float zero into 8 bits copies", Family::Mul, -1, -3, -3, true, 0, false, 0, 1},
    {"mul float -0.0 into 8 bits copies", Family::Mul, -1, -3, -3, true, -0.0, false, 0, 1},
    {"mul float zero with float partner into float evaluates (0*NaN)", Family::Mul, -3, -3, -3, true, 0, false, 0,
     0},
    {"mul float zeros both uniform fill one sample", Family::Mul, -3, -3, -3, true, 0, true, 0, -1},
    {"mul float +0.0 with 8-bit partner into float copies", Family::Mul, -3, -3, -1, true, 0, false, 0, 1},
    {"mul float -0.0 with 8-bit partner into float evaluates", Family::Mul, -3, -3, -1, true, -0.0, false, 0, 0},
    {"mul 8-bit zero into float copies", Family::Mul, -3, -1, -3, true, 0, false, 0, 1},
    {"mul uniform NaN is not zero", Family::Mul, -1, -3, -1, true, kNaN, false, 0, 0},
    {"add zero a copies b", Family::Add, -1, -1, -1, true, 0, false, 0, 2},
    {"add zero b copies a", Family::Add, -1, -1, -1, false, 0, true, 0, 1},
    {"add zero 8-bit a, 16-bit b into 8 bits copies b", Family::Add, -1, -1, -2, true, 0, false, 0, 2},
    {"add zero 16-bit b, 8-bit a into 8 bits copies a", Family::Add, -1, -1, -2, false, 0, true, 0, 1},
    {"add zero 16-bit b, 8-bit a into 16 bits copies a", Family::Add, -2, -1, -2, false, 0, true, 0, 1},
    {"add zero 16-bit b, 8-bit a into float evaluates", Family::Add, -3, -1, -2, false, 0, true, 0, 0},
    {"add zero 8-bit a, float b into 16 bits evaluates", Family::Add, -2, -1, -3, true, 0, false, 0, 0},
    {"add zero 8-bit a, uniform float b fills one sample", Family::Add, -2, -1, -3, true, 0, true, 0.5, -1},
    {"add zero 8-bit a, float b into 8 bits copies b", Family::Add, -1, -1, -3, true, 0, false, 0, 2},
    {"add zero 16-bit a, float b into 8 bits evaluates", Family::Add, -1, -2, -3, true, 0, false, 0, 0},
    {"add zero float a, float b into float evaluates (-0.0 + 0)", Family::Add, -3, -3, -3, true, 0, false, 0, 0},
    {"add zero float a, float b into 8 bits copies b", Family::Add, -1, -3, -3, true, 0, false, 0, 2},
    {"add two uniform values fill one sample", Family::Add, -2, -2, -2, true, 5, true, 7, -1},
    {"sub zero a gives no shortcut", Family::Sub, -1, -1, -1, true, 0, false, 0, 0},
    {"sub zero b copies a", Family::Sub, -1, -1, -1, false, 0, true, 0, 1},
    {"sub zero float b, 16-bit a into 16 bits copies a", Family::Sub, -2, -2, -3, false, 0, true, 0, 1},
    {"sub zero float b, float a into float evaluates", Family::Sub, -3, -3, -3, false, 0, true, 0, 0},
    {"sub zero a and b both uniform fill one sample", Family::Sub, -1, -1, -1, true, 0, true, 9, -1},
};

class ArithUniformDecision : public ::testing::TestWithParam<DecisionRow> {};

TEST_P(ArithUniformDecision, Code)
{
    const DecisionRow& row = GetParam();
    withTypes(row.r, row.a, row.b, [&](auto rt, auto at, auto bt) {
        using A = decltype(at);
        using B = decltype(bt);
        constexpr int RC = codeOf<decltype(rt)>(), AC = codeOf<A>(), BC = codeOf<B>();
        const A va = fromDouble<A>(row.av);
        const B vb = fromDouble<B>(row.bv);
        const BaseDataProcessing& op = operation<RC, AC, BC>(row.family);
        EXPECT_EQ(op.monotoneAction2(row.aUniform ? &va : nullptr, row.bUniform ? &vb : nullptr), row.expected);
    });
}

INSTANTIATE_TEST_SUITE_P(ArithRows, ArithUniformDecision, ::testing::ValuesIn(kDecisionRows),
                         [](const ::testing::TestParamInfo<DecisionRow>& info) {
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// ---- Through the tile driver ----------------------------------------------------------

// Uniform tile values: zeros of both signs, the full value, mid-scale, values a
// float operand takes beyond 0..1, NaN. Two sets, so that the operands meet in
// different pairs.
template <class T>
std::vector<T> uniformValues(int set)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if constexpr (std::is_same_v<T, float>)
        return set == 0 ? std::vector<T>{0.0f, -0.0f, nan, 0.5f, 0.25f, 1.0f}
                        : std::vector<T>{0.75f, 0.0f, -0.0f, 1.5f, nan, 0.5f};
    else if constexpr (std::is_same_v<T, u8>)
        return set == 0 ? std::vector<T>{0, 0, 255, 128, 77, 1} : std::vector<T>{90, 0, 0, 200, 255, 128};
    else
        return set == 0 ? std::vector<T>{0, 0, 65535, 32768, 129, 1}
                        : std::vector<T>{1000, 0, 0, 60000, 65535, 32896};
}

// A 192x128 channel (3x2 tiles): tile k uniform with the k-th value of the set
// where `uniformMask` has bit k, else random.
template <class T>
DataChannel makeChannel(unsigned uniformMask, int set, unsigned seed)
{
    DataChannel c(SizeT<int>(192, 128), codeOf<T>());
    const std::vector<T> values = uniformValues<T>(set);
    std::mt19937 rng(seed);
    for (int t = 0; t < 6; ++t) {
        if (uniformMask & (1u << t)) {
            const T v = values[std::size_t(t)];
            c.tileFill(t, &v);
        } else {
            std::vector<T> samples(kTileSamples);
            for (T& s : samples)
                s = randomSample<T>(rng);
            writeTile(c, t, samples);
        }
    }
    return c;
}

template <class C>
class ArithDriver : public ::testing::Test {};
TYPED_TEST_SUITE(ArithDriver, Combos, ComboNames);

// Whatever the driver does with a part (evaluate, copy an operand, fill one
// value), the result equals evaluation sample by sample, with uniform operand
// tiles of every kind meeting uniform and random tiles at aligned and unaligned
// offsets.
TYPED_TEST(ArithDriver, EveryPartEqualsEvaluation)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    constexpr int RC = codeOf<R>(), AC = codeOf<A>(), BC = codeOf<B>();
    const DataChannel a = makeChannel<A>(0b100111u, 0, 3u);
    const DataChannel b = makeChannel<B>(0b101110u, 1, 5u);
    const std::vector<A> av = readAll<A>(a);
    const std::vector<B> bv = readAll<B>(b);
    const PointT<int> offsets[] = {{0, 0}, {64, 0}, {-64, 64}, {5, 3}, {16, 0}, {-32, -16}};
    for (Family f : kFamilies) {
        const BaseDataProcessing& op = operation<RC, AC, BC>(f);
        for (const PointT<int>& off : offsets) {
            SCOPED_TRACE(std::string(familyName(f)) + ", b at (" + std::to_string(off.x) + ", " +
                         std::to_string(off.y) + ")");
            DataChannel result = makeChannel<R>(0b000001u, 0, 9u);
            const std::vector<R> before = readAll<R>(result);
            Ombri::Detail::tRegion<int> region;
            region = result.rect();
            DataProcessingResult res(result, region);
            DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(b, off));
            const std::vector<R> got = readAll<R>(result);
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 192; ++x) {
                    const std::size_t i = std::size_t(y) * 192 + std::size_t(x);
                    const int bx = x - off.x, by = y - off.y;
                    R want = before[i];
                    if (bx >= 0 && bx < 192 && by >= 0 && by < 128)
                        want = reference<R>(f, av[i], bv[std::size_t(by) * 192 + std::size_t(bx)]);
                    ASSERT_TRUE(sameValue(got[i], want))
                        << "(" << x << ", " << y << "): a " << show(av[i]) << ", got " << show(got[i])
                        << ", expected " << show(want);
                }
            }
        }
    }
}

using FirstArgumentCombos = ::testing::Types<
    Combo<u8, u8, u8>, Combo<u8, u8, u16>, Combo<u8, u8, float>, Combo<u16, u16, u8>, Combo<u16, u16, u16>,
    Combo<u16, u16, float>, Combo<float, float, u8>, Combo<float, float, u16>, Combo<float, float, float>>;

template <class C>
class ArithDriverInPlace : public ::testing::Test {};
TYPED_TEST_SUITE(ArithDriverInPlace, FirstArgumentCombos, ComboNames);

// The result channel is also the first argument (at offset 0): every part still
// equals evaluation of the original samples.
TYPED_TEST(ArithDriverInPlace, ResultChannelAsFirstArgument)
{
    using R = typename TypeParam::R;
    using A = typename TypeParam::A;
    using B = typename TypeParam::B;
    static_assert(std::is_same_v<R, A>);
    constexpr int RC = codeOf<R>(), AC = codeOf<A>(), BC = codeOf<B>();
    const DataChannel b = makeChannel<B>(0b110110u, 1, 5u);
    const std::vector<B> bv = readAll<B>(b);
    for (Family f : kFamilies) {
        SCOPED_TRACE(familyName(f));
        const BaseDataProcessing& op = operation<RC, AC, BC>(f);
        DataChannel result = makeChannel<A>(0b101011u, 0, 3u);
        const std::vector<A> av = readAll<A>(result);
        Ombri::Detail::tRegion<int> region;
        region = result.rect();
        DataProcessingResult res(result, region);
        DataProcessing(op, res, DataProcessingArgument(result), DataProcessingArgument(b));
        const std::vector<R> got = readAll<R>(result);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const R want = reference<R>(f, av[i], bv[i]);
            ASSERT_TRUE(sameValue(got[i], want)) << "(" << i % 192 << ", " << i / 192 << "): a " << show(av[i])
                                                 << ", b " << show(bv[i]) << ", got " << show(got[i])
                                                 << ", expected " << show(want);
        }
    }
}

// A uniform result part of a whole tile becomes a shared constant tile; a zero
// product is the zero operand's own tile where types agree.
TEST(ArithDriverShortcut, UniformPartsBecomeConstantTiles)
{
    DataChannel a(SizeT<int>(64, 64), -1);
    DataChannel b(SizeT<int>(64, 64), -1);
    const u8 three = 3, two_hundred = 200;
    a.tileFill(0, &three);
    b.tileFill(0, &two_hundred);
    DataChannel result(SizeT<int>(64, 64), -1);
    Ombri::Detail::tRegion<int> region;
    region = result.rect();
    DataProcessingResult res(result, region);
    const DataProcessing_add<-1, -1, -1> add;
    DataProcessing(add, res, DataProcessingArgument(a), DataProcessingArgument(b));
    EXPECT_TRUE(result.isTileMonotone(0));
    u8 v = 0;
    result.getTileMonotoneValue(0, &v);
    EXPECT_EQ(v, 203);

    const DataProcessing_mul<-1, -1, -1> mul;
    DataChannel zero(SizeT<int>(64, 64), -1);
    const DataChannel random = makeChannel<u8>(0u, 0, 1u);
    DataChannel product(SizeT<int>(64, 64), -1);
    const u8 nine = 9;
    product.tileFill(0, &nine);
    DataProcessingResult res2(product, region);
    DataProcessing(mul, res2, DataProcessingArgument(zero), DataProcessingArgument(random));
    EXPECT_EQ(product.tileAt(0).get(), zero.tileAt(0).get()) << "the zero operand's tile is shared";
}

} // namespace
