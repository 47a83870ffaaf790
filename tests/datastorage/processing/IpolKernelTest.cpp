// The interpolation kernels (ipol, ipol_ma, ipol3_ma): every instance of the
// vector tier against its scalar tier bit for bit on blocks of many shapes,
// aligned and one element off, in place, on random samples and on a grid of
// edge values; the all-8-bit members over their whole operand grids against
// the plain integer formula; worked values; and, through the operation and its
// tile driver, results that do not depend on the width of the parts.

#include "datastorage/core/DataChannel.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "datastorage/processing/DataProcessing_ipol3.h"
#include "datastorage/processing/simd/IpolKernels.h"

#include <gtest/gtest.h>

#include "tests/datastorage/SampleTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace Simd = Ombri::DataStorage::Simd;
using Ombri::RectT;
using Ombri::SizeT;
using Ombri::SmartPtr;
using Ombri::DataStorage::BaseDataProcessing;
using Ombri::DataStorage::DataChannel;
using Ombri::DataStorage::DataProcessing;
using Ombri::DataStorage::DataProcessingArgument;
using Ombri::DataStorage::DataProcessingResult;
using Ombri::DataStorage::GetDataProcessing_ipol3;
using namespace OmbriTest::Samples;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

// Whether this processor can run the vector tier, asked independently of the
// tier query (and of OMBRI_SIMD), so that the kernels are compared in every run.
bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

#define OMBRI_NEEDS_VECTOR_TIER()                                                                                      \
    if (!processorRunsKernels())                                                                                       \
    GTEST_SKIP() << "the processor lacks SSE2/SSSE3: the vector tier cannot run here"

template <class T>
std::string typeName()
{
    return std::is_same_v<T, u8> ? "u8" : std::is_same_v<T, u16> ? "u16" : "f32";
}

float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t bitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Equal bit for bit; two NaNs count as equal (their payloads may differ).
template <class T>
bool sameSample(T x, T y)
{
    if constexpr (std::is_same_v<T, float>) {
        if (std::isnan(x) && std::isnan(y))
            return true;
    }
    return sameBits(x, y);
}

// ---- Buffers ------------------------------------------------------------------------

// One tile of T, 64-byte aligned, with room for a block that starts one
// element late and for a whole tile read as one run; owned here.
template <class T>
class Buffer {
public:
    static constexpr std::size_t kCount = kTileSamples + 16;

    Buffer() : m_data(static_cast<T*>(::operator new(kCount * sizeof(T), std::align_val_t(64)))) { fill(T{}); }
    ~Buffer() { ::operator delete(m_data, std::align_val_t(64)); }
    Buffer(const Buffer& other) : Buffer() { std::memcpy(m_data, other.m_data, kCount * sizeof(T)); }
    Buffer& operator=(const Buffer&) = delete;

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    void fill(T v)
    {
        for (std::size_t i = 0; i < kCount; ++i)
            m_data[i] = v;
    }

private:
    T* m_data;
};

// Float values that conversions and the arithmetic single out: zeros of
// both signs, full scale, ties of the 8-bit and 16-bit rounding, the first
// values that round out of range, out-of-range and huge values, NaN, both
// infinities and subnormals.
const std::vector<float>& floatEdgeValues()
{
    static const std::vector<float> values = {
        0.0f, -0.0f, 1.0f, 0.5f, kNaN, kInf, -kInf, 1e-40f, -1e-40f,
        fromBits(0x3F804040u),  // 1.0019608: the first value that rounds to 256 in 8 bits
        fromBits(0xBB008082u),  // -0.0019607847: the negative value nearest 0 that rounds to -1
        fromBits(0x3F800040u),  // 1.0000076: the first value that rounds to 65536 in 16 bits
        128.4f, 128.6f, 1e10f, -1e10f, 1.5f, -0.5f, 0.5f / 255.0f, 1.5f / 255.0f, 127.5f / 255.0f,
        32767.5f / 65535.0f, 0.1f, 0.9f, fromBits(0x3EFD9D4Bu) /* 0.49543509 */};
    return values;
}

template <class T>
const std::vector<T>& edgeValuesOf()
{
    if constexpr (std::is_same_v<T, float>) {
        return floatEdgeValues();
    } else if constexpr (std::is_same_v<T, u8>) {
        static const std::vector<u8> values = {0, 1, 2, 127, 128, 129, 254, 255};
        return values;
    } else {
        static const std::vector<u16> values = {0, 1, 128, 129, 130, 257, 32767, 32768, 65407, 65408, 65534, 65535};
        return values;
    }
}

// Random samples: integers over their whole range (with 0 and full scale
// frequent), floats mostly in [-0.25, 1.25] with the edge values mixed in.
template <class T>
void fillRandom(T* data, std::size_t count, std::mt19937& rng)
{
    const std::vector<T>& sp = edgeValuesOf<T>();
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = rng();
        if (r % 5 == 0)
            data[i] = sp[(r / 5) % sp.size()];
        else if constexpr (std::is_same_v<T, float>)
            data[i] = std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        else
            data[i] = static_cast<T>(r >> 7);
    }
}

template <class T>
void fillRandom(Buffer<T>& buf, std::mt19937& rng)
{
    fillRandom(buf.data(), Buffer<T>::kCount, rng);
}

// Sample i of a grid that pairs every edge value of A, B and T with every other.
template <class A, class B, class T>
void fillGrid(Buffer<A>& a, Buffer<B>& b, Buffer<T>& t)
{
    const std::vector<A>& sa = edgeValuesOf<A>();
    const std::vector<B>& sb = edgeValuesOf<B>();
    const std::vector<T>& st = edgeValuesOf<T>();
    for (std::size_t i = 0; i < Buffer<A>::kCount; ++i) {
        a[i] = sa[i % sa.size()];
        b[i] = sb[(i / sa.size()) % sb.size()];
        t[i] = st[(i / (sa.size() * sb.size())) % st.size()];
    }
}

// ---- Comparing the tiers ------------------------------------------------------------

struct Shape {
    int width, height;
};

// Multiples of 16 up to the row pitch, widths the vector tier finishes by the
// scalar rule, a whole tile as one run, empty blocks.
const Shape kShapes[] = {{16, 64}, {32, 5}, {48, 17}, {64, 64}, {64, 1}, {1, 3},   {7, 2},  {17, 9},
                         {31, 4},  {63, 2}, {33, 1},  {4096, 1}, {256, 1}, {16, 0}, {0, 7}, {-16, 3}, {16, -1}};

// The shapes of a sweep over many factors: full groups, groups with a rest,
// aligned and not.
const Shape kFewShapes[] = {{64, 64}, {48, 17}, {17, 9}};

bool fitsBuffer(const Shape& s, int shift)
{
    if (s.width <= 0 || s.height <= 0)
        return true;
    const std::size_t last = std::size_t(s.height - 1) * kPitch + std::size_t(s.width) + std::size_t(shift);
    return last <= std::size_t(kTileSamples) + 16;
}

template <class D>
std::string compareBlocks(const Buffer<D>& got, const Buffer<D>& want, const Buffer<D>& before)
{
    for (std::size_t i = 0; i < Buffer<D>::kCount; ++i) {
        if (!sameSample(got[i], want[i])) {
            std::ostringstream s;
            s << "first difference at sample " << i << ": vector " << show(got[i]) << ", scalar " << show(want[i])
              << (sameBits(want[i], before[i]) ? " (scalar left it unchanged)" : "");
            return s.str();
        }
    }
    return std::string();
}

// Runs `call(tier, shape, shift, dst)` for both tiers on copies of `dst` and
// compares every sample of the buffers, those outside the block included.
template <class D, class Call>
void compareTiers(const Buffer<D>& dst, Call call, const std::string& what, bool allShapes = true)
{
    const Shape* first = allShapes ? std::begin(kShapes) : std::begin(kFewShapes);
    const Shape* last = allShapes ? std::end(kShapes) : std::end(kFewShapes);
    for (const Shape* it = first; it != last; ++it) {
        const Shape& shape = *it;
        for (int shift : {0, 1}) {
            if (!fitsBuffer(shape, shift))
                continue;
            Buffer<D> scalar(dst), vector(dst);
            call(std::integral_constant<Simd::eInstructionSet, Simd::isScalar>(), shape, shift, scalar);
            call(std::integral_constant<Simd::eInstructionSet, Simd::isSSE2>(), shape, shift, vector);
            const std::string diff = compareBlocks(vector, scalar, dst);
            ASSERT_TRUE(diff.empty()) << what << ", block " << shape.width << " x " << shape.height
                                      << (shift ? ", one element off" : ", aligned") << ": " << diff;
        }
    }
}

template <class D>
Buffer<D> sentinelDestination()
{
    Buffer<D> d;
    if constexpr (std::is_same_v<D, float>)
        d.fill(-7.25f);
    else
        d.fill(D(0x5A5A));
    return d;
}

template <class D, class A, class B, class T>
void checkIpol(const Buffer<A>& a, const Buffer<B>& b, const Buffer<T>& t, const std::string& inputs)
{
    const std::string what = "ipol<" + typeName<D>() + ", " + typeName<A>() + ", " + typeName<B>() + ", " +
                             typeName<T>() + "> on " + inputs;
    compareTiers<D>(
        sentinelDestination<D>(),
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            Simd::ipol<decltype(tier)::value, void, D, A, B, T>::Eval(SizeT<int>(s.width, s.height),
                                                                      dst.data() + shift, a.data() + shift,
                                                                      b.data() + shift, t.data() + shift);
        },
        what);
}

template <class M, class D, class A, class B>
void checkIpolMa(M q, const Buffer<A>& a, const Buffer<B>& b, const std::string& inputs, bool allShapes)
{
    const std::string what = "ipol_ma<" + typeName<M>() + ", " + typeName<D>() + ", " + typeName<A>() + ", " +
                             typeName<B>() + "> with q " + show(q) + " on " + inputs;
    compareTiers<D>(
        sentinelDestination<D>(),
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            Simd::ipol_ma<decltype(tier)::value, void, M, D, A, B>::Eval(SizeT<int>(s.width, s.height), q,
                                                                         dst.data() + shift, a.data() + shift,
                                                                         b.data() + shift);
        },
        what, allShapes);
}

template <class D, class A, class B, class T>
void checkIpol3Ma(Simd::IpolWeightType<A, B, T> op, const Buffer<A>& a, const Buffer<B>& b, const Buffer<T>& t,
                  const std::string& inputs, bool allShapes)
{
    using M = Simd::IpolWeightType<A, B, T>;
    const std::string what = "ipol3_ma<" + typeName<M>() + ", " + typeName<D>() + ", " + typeName<A>() + ", " +
                             typeName<B>() + ", " + typeName<T>() + "> with op " + show(op) + " on " + inputs;
    compareTiers<D>(
        sentinelDestination<D>(),
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            Simd::ipol3_ma<decltype(tier)::value, void, M, D, A, B, T>::Eval(SizeT<int>(s.width, s.height), op,
                                                                             dst.data() + shift, a.data() + shift,
                                                                             b.data() + shift, t.data() + shift);
        },
        what, allShapes);
}

// Factors and opacities worth trying in a type (the one at kSweepAll with
// every shape, the others with a few): the ends, the middle, values
// next to the ends, and for float values outside [0, 1], NaN and -0.0.
template <class M>
std::vector<M> factorValues()
{
    if constexpr (std::is_same_v<M, u8>)
        return {0, 1, 77, 128, 254, 255};
    else if constexpr (std::is_same_v<M, u16>)
        return {0, 1, 257, 32768, 50000, 65534, 65535};
    else
        return {0.0f, -0.0f, 0.3f, 0.5f, 0.999f, 1.0f, 1.5f, -0.25f, 1e-40f, kNaN};
}

constexpr std::size_t kSweepAll = 2;

template <class D, class A, class B, class T>
void checkIpolFamilies(unsigned seed)
{
    Buffer<A> a;
    Buffer<B> b;
    Buffer<T> t;
    std::mt19937 rng(seed);
    fillRandom(a, rng);
    fillRandom(b, rng);
    fillRandom(t, rng);
    checkIpol<D>(a, b, t, "random samples");
    const auto ops = factorValues<Simd::IpolWeightType<A, B, T>>();
    for (std::size_t i = 0; i < ops.size(); ++i)
        checkIpol3Ma<D>(ops[i], a, b, t, "random samples", i == kSweepAll);
    fillGrid(a, b, t);
    checkIpol<D>(a, b, t, "the grid of edge values");
    for (std::size_t i = 0; i < ops.size(); ++i)
        checkIpol3Ma<D>(ops[i], a, b, t, "the grid of edge values", i == kSweepAll);
}

template <class M, class D, class A, class B>
void checkIpolMaFamily(unsigned seed)
{
    Buffer<A> a;
    Buffer<B> b;
    Buffer<u8> unused;
    std::mt19937 rng(seed);
    fillRandom(a, rng);
    fillRandom(b, rng);
    const std::vector<M> qs = factorValues<M>();
    for (std::size_t i = 0; i < qs.size(); ++i)
        checkIpolMa<M, D>(qs[i], a, b, "random samples", i == kSweepAll);
    fillGrid(a, b, unused);
    for (std::size_t i = 0; i < qs.size(); ++i)
        checkIpolMa<M, D>(qs[i], a, b, "the grid of edge values", i == kSweepAll);
}

TEST(IpolKernel, IpolAndIpol3MaTiersAgreeOnEveryInstance)
{
    OMBRI_NEEDS_VECTOR_TIER();
    unsigned seed = 1;
#define OMBRI_CHECK(D, A, B, T)                                                                                        \
    checkIpolFamilies<D, A, B, T>(seed++);                                                                             \
    if (HasFatalFailure())                                                                                             \
        return;
    OMBRI_IPOL_DESTINATIONS(OMBRI_CHECK, OMBRI_IPOL_OPERANDS_WITH)
#undef OMBRI_CHECK
}

TEST(IpolKernel, IpolMaTiersAgreeOnEveryInstance)
{
    OMBRI_NEEDS_VECTOR_TIER();
    unsigned seed = 100;
#define OMBRI_CHECK(M, D, A, B)                                                                                        \
    checkIpolMaFamily<M, D, A, B>(seed++);                                                                             \
    if (HasFatalFailure())                                                                                             \
        return;
    OMBRI_IPOL_DESTINATIONS(OMBRI_CHECK, OMBRI_IPOL_MA_TYPES_WITH)
#undef OMBRI_CHECK
}

// ---- In place -----------------------------------------------------------------------

// The destination is operand A or operand B (same type, same place): each tier
// on its own copy of the operands, the results compared bit for bit.
template <class D, class Other, class T>
void checkInPlace(unsigned seed)
{
    std::mt19937 rng(seed);
    Buffer<D> shared;
    Buffer<Other> other;
    Buffer<T> t;
    fillRandom(shared, rng);
    fillRandom(other, rng);
    fillRandom(t, rng);
    using MA = Simd::IpolWeightType<D, Other, T>;
    using MB = Simd::IpolWeightType<Other, D, T>;
    const MA opA = factorValues<MA>()[2];
    const MB opB = factorValues<MB>()[2];
    const std::string types = typeName<D>() + " with " + typeName<Other>() + ", " + typeName<T>();
    compareTiers<D>(
        shared,
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            constexpr Simd::eInstructionSet IS = decltype(tier)::value;
            const SizeT<int> size(s.width, s.height);
            Simd::ipol<IS, void, D, D, Other, T>::Eval(size, dst.data() + shift, dst.data() + shift,
                                                       other.data() + shift, t.data() + shift);
        },
        "ipol into A, " + types);
    compareTiers<D>(
        shared,
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            constexpr Simd::eInstructionSet IS = decltype(tier)::value;
            Simd::ipol<IS, void, D, Other, D, T>::Eval(SizeT<int>(s.width, s.height), dst.data() + shift,
                                                       other.data() + shift, dst.data() + shift, t.data() + shift);
        },
        "ipol into B, " + types);
    compareTiers<D>(
        shared,
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            constexpr Simd::eInstructionSet IS = decltype(tier)::value;
            Simd::ipol3_ma<IS, void, MA, D, D, Other, T>::Eval(SizeT<int>(s.width, s.height), opA,
                                                               dst.data() + shift, dst.data() + shift,
                                                               other.data() + shift, t.data() + shift);
        },
        "ipol3_ma into A, " + types);
    compareTiers<D>(
        shared,
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            constexpr Simd::eInstructionSet IS = decltype(tier)::value;
            Simd::ipol3_ma<IS, void, MB, D, Other, D, T>::Eval(SizeT<int>(s.width, s.height), opB,
                                                               dst.data() + shift, other.data() + shift,
                                                               dst.data() + shift, t.data() + shift);
        },
        "ipol3_ma into B, " + types);
    using Q = Simd::IpolWeightType<D, Other, T>;
    const Q q = factorValues<Q>()[3];
    compareTiers<D>(
        shared,
        [&](auto tier, const Shape& s, int shift, Buffer<D>& dst) {
            constexpr Simd::eInstructionSet IS = decltype(tier)::value;
            Simd::ipol_ma<IS, void, Q, D, Other, D>::Eval(SizeT<int>(s.width, s.height), q, dst.data() + shift,
                                                          other.data() + shift, dst.data() + shift);
        },
        "ipol_ma into B, " + types);
}

TEST(IpolKernel, DestinationMayBeAnOperand)
{
    OMBRI_NEEDS_VECTOR_TIER();
    unsigned seed = 500;
#define OMBRI_CHECK(D, Other, T)                                                                                       \
    checkInPlace<D, Other, T>(seed++);                                                                                 \
    if (HasFatalFailure())                                                                                             \
        return;
    OMBRI_SAMPLE_TRIPLES(OMBRI_CHECK)
#undef OMBRI_CHECK
}

// ---- The all-8-bit members over their whole grids -----------------------------------

// The plain integer formulas of the 8-bit working type, written out here.
int mix8(int a, int b, int t)
{
    return (b * t + a * (255 - t) + 127) / 255;
}

int scale8(int op, int t)
{
    return (op * t + 127) / 255;
}

template <class D>
D store8(int r)
{
    if constexpr (std::is_same_v<D, u8>)
        return D(r);
    else if constexpr (std::is_same_v<D, u16>)
        return D(r * 257);
    else
        return float(r) * (1.0f / 255.0f);
}

// Calls check(block, a, b, t) for every (a, b, t) in 0..255^3, one block of 4096
// samples (all a for 16 values of b) at a time.
template <class D, class Check>
void overAllTriples(Check check)
{
    Buffer<u8> a, b, t;
    for (int tv = 0; tv < 256; ++tv) {
        for (int b0 = 0; b0 < 256; b0 += 16) {
            for (int i = 0; i < kTileSamples; ++i) {
                a[i] = u8(i & 255);
                b[i] = u8(b0 + (i >> 8));
                t[i] = u8(tv);
            }
            check(a, b, t);
        }
    }
}

template <class D>
void exhaustiveIpol8()
{
    const SizeT<int> run(kTileSamples, 1);
    int failures = 0;
    Buffer<D> scalar, vector;
    overAllTriples<D>([&](const Buffer<u8>& a, const Buffer<u8>& b, const Buffer<u8>& t) {
        Simd::ipol<Simd::isScalar, void, D, u8, u8, u8>::Eval(run, scalar.data(), a.data(), b.data(), t.data());
        Simd::ipol<Simd::isSSE2, void, D, u8, u8, u8>::Eval(run, vector.data(), a.data(), b.data(), t.data());
        for (int i = 0; i < kTileSamples && failures < 5; ++i) {
            const D want = store8<D>(mix8(a[i], b[i], t[i]));
            if (!sameBits(scalar[i], want) || !sameBits(vector[i], want)) {
                ++failures;
                ADD_FAILURE() << "ipol<" << typeName<D>() << ", u8, u8, u8> a " << +a[i] << ", b " << +b[i] << ", t "
                              << +t[i] << ": scalar " << show(scalar[i]) << ", vector " << show(vector[i])
                              << ", want " << show(want);
            }
        }
    });
}

TEST(IpolKernel, AllEightBitIpolOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    exhaustiveIpol8<u8>();
    exhaustiveIpol8<u16>();
    exhaustiveIpol8<float>();
}

// ipol3_ma over every (a, b, t) for opacities near both ends and in the middle;
// the factor itself over every (op, t) with a = 0, b = 255.
TEST(IpolKernel, AllEightBitIpol3MaOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    const SizeT<int> run(kTileSamples, 1);
    Buffer<u8> scalar, vector;
    int failures = 0;
    for (int op : {1, 128, 254}) {
        overAllTriples<u8>([&](const Buffer<u8>& a, const Buffer<u8>& b, const Buffer<u8>& t) {
            Simd::ipol3_ma<Simd::isScalar, void, u8, u8, u8, u8, u8>::Eval(run, u8(op), scalar.data(), a.data(),
                                                                           b.data(), t.data());
            Simd::ipol3_ma<Simd::isSSE2, void, u8, u8, u8, u8, u8>::Eval(run, u8(op), vector.data(), a.data(),
                                                                         b.data(), t.data());
            for (int i = 0; i < kTileSamples && failures < 5; ++i) {
                const int want = mix8(a[i], b[i], scale8(op, t[i]));
                if (scalar[i] != want || vector[i] != want) {
                    ++failures;
                    ADD_FAILURE() << "op " << op << ", a " << +a[i] << ", b " << +b[i] << ", t " << +t[i]
                                  << ": scalar " << +scalar[i] << ", vector " << +vector[i] << ", want " << want;
                }
            }
        });
    }
    Buffer<u8> a, b, t;
    a.fill(0);
    b.fill(255);
    for (int op = 0; op < 256; ++op) {
        for (int i = 0; i < 256; ++i)
            t[i] = u8(i);
        Simd::ipol3_ma<Simd::isSSE2, void, u8, u8, u8, u8, u8>::Eval(SizeT<int>(256, 1), u8(op), vector.data(),
                                                                     a.data(), b.data(), t.data());
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(+vector[i], scale8(op, i)) << "op " << op << ", t " << i;
    }
}

// ipol_ma over every (q, a, b): 256 blocks of all 65536 pairs.
TEST(IpolKernel, AllEightBitIpolMaOverEveryTriple)
{
    OMBRI_NEEDS_VECTOR_TIER();
    const SizeT<int> run(kTileSamples, 1);
    Buffer<u8> scalar, vector;
    int failures = 0;
    overAllTriples<u8>([&](const Buffer<u8>& a, const Buffer<u8>& b, const Buffer<u8>& t) {
        const u8 q = t[0];
        Simd::ipol_ma<Simd::isScalar, void, u8, u8, u8, u8>::Eval(run, q, scalar.data(), a.data(), b.data());
        Simd::ipol_ma<Simd::isSSE2, void, u8, u8, u8, u8>::Eval(run, q, vector.data(), a.data(), b.data());
        for (int i = 0; i < kTileSamples && failures < 5; ++i) {
            const int want = mix8(a[i], b[i], q);
            if (scalar[i] != want || vector[i] != want) {
                ++failures;
                ADD_FAILURE() << "q " << +q << ", a " << +a[i] << ", b " << +b[i] << ": scalar " << +scalar[i]
                              << ", vector " << +vector[i] << ", want " << want;
            }
        }
    });
}

// ---- Worked values ------------------------------------------------------------------

// One sample, written into 16 equal samples so that the vector tier runs a
// whole group; both tiers must give the same value, which is returned.
template <class D, class Call>
D bothTiers(Call call)
{
    Buffer<D> scalar, vector;
    call(std::integral_constant<Simd::eInstructionSet, Simd::isScalar>(), scalar.data());
    if (processorRunsKernels()) {
        call(std::integral_constant<Simd::eInstructionSet, Simd::isSSE2>(), vector.data());
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(sameSample(vector[i], scalar[0])) << "vector " << show(vector[i]) << ", scalar "
                                                          << show(scalar[0]);
    }
    return scalar[0];
}

template <class D, class A, class B, class T>
D ipolOne(A a, B b, T t)
{
    const std::vector<A> va(16, a);
    const std::vector<B> vb(16, b);
    const std::vector<T> vt(16, t);
    return bothTiers<D>([&](auto tier, D* dst) {
        Simd::ipol<decltype(tier)::value, void, D, A, B, T>::Eval(SizeT<int>(16, 1), dst, va.data(), vb.data(),
                                                                  vt.data());
    });
}

template <class D, class M, class A, class B>
D ipolMaOne(M q, A a, B b)
{
    const std::vector<A> va(16, a);
    const std::vector<B> vb(16, b);
    return bothTiers<D>([&](auto tier, D* dst) {
        Simd::ipol_ma<decltype(tier)::value, void, M, D, A, B>::Eval(SizeT<int>(16, 1), q, dst, va.data(), vb.data());
    });
}

template <class D, class A, class B, class T>
D ipol3MaOne(Simd::IpolWeightType<A, B, T> op, A a, B b, T t)
{
    using M = Simd::IpolWeightType<A, B, T>;
    const std::vector<A> va(16, a);
    const std::vector<B> vb(16, b);
    const std::vector<T> vt(16, t);
    return bothTiers<D>([&](auto tier, D* dst) {
        Simd::ipol3_ma<decltype(tier)::value, void, M, D, A, B, T>::Eval(SizeT<int>(16, 1), op, dst, va.data(),
                                                                         vb.data(), vt.data());
    });
}

TEST(IpolKernel, WorkedValues)
{
    // Masked interpolation of 10 and 200 under mask 128.
    EXPECT_EQ(+ipolOne<u8>(u8(10), u8(200), u8(128)), 105);
    // All 8-bit, opacity 0.5 (128): mask 128 gives 64, mask 255 gives 128; at full
    // opacity mask 128 gives 128.
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(0), u8(255), u8(128)), 64);
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(0), u8(255), u8(255)), 128);
    EXPECT_EQ(+ipolOne<u8>(u8(0), u8(255), u8(128)), 128);
    // 16-bit mask, opacity 0.5 (32768): mask 65535 gives 127; at full opacity the
    // mask 32896 becomes 128 and gives 128.
    EXPECT_EQ(+ipol3MaOne<u8>(u16(32768), u8(0), u8(255), u16(65535)), 127);
    EXPECT_EQ(+ipolOne<u8>(u8(0), u8(255), u16(32896)), 128);
    // A 16-bit result from 8-bit operands is the 8-bit result times 257.
    EXPECT_EQ(+ipol3MaOne<u16>(u8(128), u8(0), u8(255), u8(128)), 16448);
    // Uniform weight: 8-bit (10, 200, q 100) gives 85, and so does the 16-bit form
    // of (10, 51400, q 25700) narrowed to 8 bits.
    EXPECT_EQ(+ipolMaOne<u8>(u8(100), u8(10), u8(200)), 85);
    EXPECT_EQ(+ipolMaOne<u8>(u16(25700), u8(10), u16(51400)), 85);
    // Float operands with an 8-bit factor are interpolated in 8 bits: 0.2 and 0.8
    // become 51 and 204, q 128 gives 128.
    EXPECT_EQ(+ipolMaOne<u8>(u8(128), 0.2f, 0.8f), 128);
    // Weighted: op 128, (10, 250, t 200) gives 104; 16-bit op 32768 with
    // (10, 250, t 40000) gives 83.
    EXPECT_EQ(+ipol3MaOne<u8>(u8(128), u8(10), u8(250), u8(200)), 104);
    EXPECT_EQ(+ipol3MaOne<u8>(u16(32768), u8(10), u8(250), u16(40000)), 83);
    // Float opacity 0.5 with (0.2, 0.8, m 0.6): about 0.38, stored as 24903 and 97.
    EXPECT_EQ(+ipol3MaOne<u16>(0.5f, 0.2f, 0.8f, 0.6f), 24903);
    EXPECT_EQ(+ipol3MaOne<u8>(0.5f, 0.2f, 0.8f, 0.6f), 97);
    // Float results from the 8-bit and the 16-bit working type.
    EXPECT_EQ(bitsOf(ipolOne<float>(u8(100), 0.5f, u8(128))), 0x3EE4E4E6u);
    EXPECT_EQ(bitsOf(ipolOne<float>(u16(1000), u8(255), u16(32768))), 0x3F01F482u);
    // Saturating conversions: above one gives full scale, below zero gives 0.
    EXPECT_EQ(+ipolOne<u8>(0.0f, 1.002f, 1.0f), 255);
    EXPECT_EQ(+ipolOne<u8>(-0.002f, 0.5f, 0.0f), 0);
    EXPECT_EQ(+ipolOne<u8>(0.0f, 128.6f, 1.0f), 255);
    EXPECT_EQ(+ipolOne<u16>(u16(0), 1.5f, 1.0f), 65535);
    // Float: a NaN or infinite operand gives NaN, 0 in an integer result; -0.0
    // comes out as +0.0.
    EXPECT_TRUE(std::isnan(ipolOne<float>(0.5f, kInf, 0.0f)));
    EXPECT_EQ(+ipolOne<u8>(kNaN, 0.5f, 1.0f), 0);
    EXPECT_EQ(bitsOf(ipolOne<float>(-0.0f, 0.5f, 0.0f)), 0u);
    EXPECT_EQ(bitsOf(ipol3MaOne<float>(0.5f, -0.0f, -0.0f, 0.5f)), 0u);
    EXPECT_EQ(bitsOf(ipolMaOne<float>(0.0f, -0.0f, -0.0f)), 0u);
}

// ---- Through the operation ------------------------------------------------------------

constexpr int kWide = 192;  // 3 x 2 tiles
constexpr int kHigh = 128;

template <class T>
DataChannel channelFor(unsigned seed, bool uniformLast)
{
    DataChannel c(SizeT<int>(kWide, kHigh), codeOf<T>());
    std::mt19937 rng(seed);
    std::vector<T> all(std::size_t(kWide) * kHigh);
    fillRandom(all.data(), all.size(), rng);
    Ombri::DataStorage::setData(c, c.rect(), all.data(), unsigned(kWide * sizeof(T)));
    if (uniformLast) {
        const T value = edgeValuesOf<T>()[std::size_t(seed) % edgeValuesOf<T>().size()];
        c.tileFill(5, &value);  // the last tile: a uniform mask there
    }
    return c;
}

// The result over the channel, its region cut into vertical strips `width`
// wide (the last one narrower), so that every part is at most that wide.
template <class R>
std::vector<R> runInStrips(BaseDataProcessing& op, const DataChannel& a, const DataChannel& b, const DataChannel& t,
                           int width)
{
    DataChannel result(SizeT<int>(kWide, kHigh), codeOf<R>());
    Ombri::Detail::tRegion<int> region;
    for (int x = 0; x < kWide; x += width)
        region.add(RectT<int>(x, 0, std::min(x + width, kWide), kHigh));
    DataProcessingResult res(result, region);
    DataProcessing(op, res, DataProcessingArgument(a), DataProcessingArgument(b), DataProcessingArgument(t));
    return readAll<R>(result);
}

template <class R, class A, class B, class T>
void checkWidthIndependence(unsigned seed)
{
    const DataChannel a = channelFor<A>(seed, false);
    const DataChannel b = channelFor<B>(seed + 1, false);
    const DataChannel t = channelFor<T>(seed + 2, true);
    SmartPtr<BaseDataProcessing> op = GetDataProcessing_ipol3(codeOf<R>(), codeOf<A>(), codeOf<B>(), codeOf<T>());
    ASSERT_TRUE(op.get() != nullptr);
    for (float parameter : {0.4f, 1.0f}) {
        op->setParameter(parameter);
        const std::vector<R> whole = runInStrips<R>(*op, a, b, t, kWide);
        for (int width : {1, 15, 16, 17, 32, 48}) {
            const std::vector<R> strips = runInStrips<R>(*op, a, b, t, width);
            for (std::size_t i = 0; i < whole.size(); ++i) {
                ASSERT_TRUE(sameSample(strips[i], whole[i]))
                    << typeName<R>() << "_" << typeName<A>() << "_" << typeName<B>() << "_" << typeName<T>()
                    << ", opacity " << parameter << ", parts " << width << " wide: first difference at ("
                    << i % kWide << ", " << i / kWide << "): " << show(strips[i]) << ", whole tiles "
                    << show(whole[i]);
            }
        }
    }
}

// Whole tiles go to the vector tier, parts 1, 15 or 17 wide to the scalar tier,
// 16, 32, 48 wide parts to the vector tier in their own shapes; the uniform
// mask tile takes the uniform-factor case. Every result is the same.
TEST(IpolOperation, ResultDoesNotDependOnThePartWidth)
{
    unsigned seed = 900;
#define OMBRI_CHECK_T(R, A, B, T)                                                                                      \
    checkWidthIndependence<R, A, B, T>(seed += 3);                                                                     \
    if (HasFatalFailure())                                                                                             \
        return;
    OMBRI_IPOL_DESTINATIONS(OMBRI_CHECK_T, OMBRI_IPOL_OPERANDS_WITH)
#undef OMBRI_CHECK_T
}

} // namespace
