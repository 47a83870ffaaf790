// Sample-type conversion: convertMemory, convertMemory2D and the vector kernels
// behind them, checked against a plain per-sample reference written here.

#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/simd/Deinterleave.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/core/simd/Transform.h"

#include "tests/common/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace ConvertMemoryTestFile {

namespace {

using Ombri::DataStorage::convertMemory;
using Ombri::DataStorage::convertMemory2D;
namespace Simd = Ombri::DataStorage::Simd;

// Negative codes name a sample format, and the tests below also pass positive codes, which give
// the size in bytes of a raw element. So -1 means 8-bit samples while 1 means elements of one
// byte, and the two are not interchangeable: converting kU8 to raw 1 is one of the refused cases.
constexpr int kU8 = -1;
constexpr int kU16 = -2;
constexpr int kF32 = -3;
constexpr int kF64 = -4;

// ---- Reference ------------------------------------------------------------------

// Round a product to the nearest integer (ties to even) and saturate to [0, top];
// NaN gives 0.
double saturateRound(double p, double top)
{
    // NaN needs its own test because it compares false with both limits and would otherwise reach
    // the rounding. The <= also turns a product of -0 into +0.
    if (std::isnan(p) || p <= 0.0)
        return 0.0;
    if (p >= top)
        return top;
    // nearbyint follows the current rounding mode, which is ties to even unless someone changes
    // it. 0.5 * 255 = 127.5 therefore becomes 128, and 0.5 * 65535 = 32767.5 becomes 32768.
    return std::nearbyint(p);
}

// One sample, the plainest way. Products of float sources are formed in the
// source precision, then rounded.
template <class D, class S>
D reference(S v)
{
    // Equal types return the value itself, so -0 and NaN payloads survive here, while the float
    // and double branches further down turn -0 into +0.
    if constexpr (std::is_same_v<D, S>) {
        return v;
    } else if constexpr (std::is_same_v<D, uint8_t>) {
        // Integer arithmetic with a bias of 127 puts the first step at 130: (129 + 127) / 257 is
        // 0, (130 + 127) / 257 is 1. At the top, 65535 gives 65662 / 257 = 255, so no clamp is
        // needed.
        if constexpr (std::is_same_v<S, uint16_t>)
            return static_cast<uint8_t>((unsigned(v) + 127u) / 257u);
        else
            return static_cast<uint8_t>(saturateRound(double(v * S(255)), 255.0));
    } else if constexpr (std::is_same_v<D, uint16_t>) {
        // 257 is 65535 / 255, so the ends of the range map onto each other exactly: 0 stays 0, 1
        // becomes 257 and 255 becomes 65535.
        if constexpr (std::is_same_v<S, uint8_t>)
            return static_cast<uint16_t>(unsigned(v) * 257u);
        else
            return static_cast<uint16_t>(saturateRound(double(v * S(65535)), 65535.0));
    } else if constexpr (std::is_same_v<D, float>) {
        // The product with the rounded reciprocal is the expected result, not a division. The two
        // can differ in the last bit, and the tests compare bits, so rewriting this as v / 255.0f
        // could make correct output fail.
        if constexpr (std::is_same_v<S, uint8_t>)
            return float(v) * (1.0f / 255.0f);
        else if constexpr (std::is_same_v<S, uint16_t>)
            return float(v) * (1.0f / 65535.0f);
        else
            return v == 0.0 ? 0.0f : static_cast<float>(v);
    } else {
        // Same scheme as for float, with the reciprocal held in double. The float source needs no
        // rounding, since double represents each float exactly; the comparison with zero is there
        // to drop the sign of -0.
        if constexpr (std::is_same_v<S, uint8_t>)
            return double(v) * (1.0 / 255.0);
        else if constexpr (std::is_same_v<S, uint16_t>)
            return double(v) * (1.0 / 65535.0);
        else
            return v == 0.0f ? 0.0 : static_cast<double>(v);
    }
}

// Inverse of withType: maps a static sample type to its run-time code. Whatever is not one of the
// first three types falls through to kF64, so a new sample type needs its own branch here.
template <class T>
constexpr int typeCode()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return kU8;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return kU16;
    else if constexpr (std::is_same_v<T, float>)
        return kF32;
    else
        return kF64;
}

// Turns a run-time code into a static type by passing f a zero value of that type. The value
// carries no information; callers take decltype of the argument to pick template arguments.
template <class F>
void withType(int type, F&& f)
{
    switch (type) {
    case kU8: f(uint8_t{}); break;
    case kU16: f(uint16_t{}); break;
    case kF32: f(float{}); break;
    case kF64: f(double{}); break;
    // FAIL records a fatal failure and returns from this function only, so the caller goes on
    // without f having run. It also requires this function to return void.
    default: FAIL() << "no sample type " << type;
    }
}

// Calls f(D{}, S{}) for the sample types of the codes.
template <class F>
void withTypes(int dstType, int srcType, F&& f)
{
    // The source type is resolved in the outer call and the destination in the inner one, yet f
    // receives the destination first. Since both codes are run-time values, f is compiled for all
    // 16 combinations, including those a caller never asks for.
    withType(srcType, [&](auto s) { withType(dstType, [&](auto d) { f(d, s); }); });
}

// True for the six pairs of different types in which neither side is double. It guards the direct
// uses of Simd::transform with if constexpr, so that the kernel template is not instantiated for
// the other pairs.
template <class D, class S>
constexpr bool kHasKernel = !std::is_same_v<D, S> && !std::is_same_v<D, double> && !std::is_same_v<S, double>;

// Whether this processor can run the kernels, asked independently of the tier
// query (and of OMBRI_SIMD, so that the kernels are tested in every run).
bool processorRunsKernels()
{
    // Both features are required, although the kernels are selected by the name isSSE2: having
    // SSE2 alone makes the kernel tests skip.
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

// ---- Reporting ------------------------------------------------------------------

template <class T>
std::string show(T v)
{
    // The longest text is the double form, about 24 characters of number plus 21 of hex and
    // punctuation, so 96 bytes leave ample room; snprintf would cut a longer one rather than
    // overrun.
    char text[96];
    if constexpr (std::is_same_v<T, float>) {
        // Nine significant digits identify a float and seventeen a double. The bit pattern is
        // added because decimal text does not tell one NaN payload from another.
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::snprintf(text, sizeof text, "%.9g (0x%08x)", double(v), unsigned(bits));
    } else if constexpr (std::is_same_v<T, double>) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        std::snprintf(text, sizeof text, "%.17g (0x%016llx)", v, static_cast<unsigned long long>(bits));
    } else {
        std::snprintf(text, sizeof text, "%u", unsigned(v));
    }
    return text;
}

template <class T>
bool sameBits(T a, T b)
{
    // The operator == would not do: it calls two identical NaNs different and treats -0 and +0 as
    // equal, and both distinctions matter to these tests.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Compares got with want bit for bit; names the first wrong sample, its source
// value and both results.
template <class D, class S>
::testing::AssertionResult sameSamples(const D* got, const D* want, const S* src, std::size_t n)
{
    // All three arrays share one index, so src must hold the inputs in the same order as the
    // results. With n equal to 0 nothing is read and the comparison succeeds.
    for (std::size_t i = 0; i < n; ++i) {
        if (!sameBits(got[i], want[i]))
            return ::testing::AssertionFailure() << "sample " << i << " of " << n << ": source " << show(src[i])
                                                 << ", got " << show(got[i]) << ", expected " << show(want[i]);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult untouched(const unsigned char* bytes, std::size_t n, unsigned char sentinel)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] != sentinel)
            return ::testing::AssertionFailure() << "byte " << i << " was written: " << unsigned(bytes[i])
                                                 << ", expected the sentinel " << unsigned(sentinel);
    }
    return ::testing::AssertionSuccess();
}

// ---- Buffers --------------------------------------------------------------------

// `count` samples that end exactly at the end of their allocation (so that the
// sanitizer sees any read or write past them), starting 64-byte aligned or one
// element past such an address.
template <class T>
class Buffer {
public:
    // The misaligned form allocates one extra element in front and starts after it, so the data
    // still ends at the end of the allocation. For float that start lies 4 bytes past a 64-byte
    // boundary. The memory is left uninitialised, so callers fill it before reading.
    Buffer(std::size_t count, bool misaligned)
        : m_count(count)
        , m_shift(misaligned ? 1 : 0)
        , m_raw(static_cast<unsigned char*>(::operator new((count + m_shift) * sizeof(T), std::align_val_t(64))))
    {
    }
    // Memory from the aligned operator new has to go back through the delete overload with the
    // same alignment. No destructors run, which suits the plain arithmetic types used here.
    ~Buffer() { ::operator delete(m_raw, std::align_val_t(64)); }
    // The object is the sole owner of its memory; a copy would free the same block twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    T* data() { return reinterpret_cast<T*>(m_raw) + m_shift; }
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data()); }
    std::size_t size() const { return m_count; }
    void fillBytes(unsigned char b) { std::memset(bytes(), b, m_count * sizeof(T)); }

private:
    std::size_t m_count;
    // Must stay declared before m_raw. Members are initialised in declaration order, and the
    // allocation size for m_raw is computed from m_shift.
    std::size_t m_shift;
    unsigned char* m_raw;
};

// ---- Inputs ---------------------------------------------------------------------

template <class T>
std::vector<T> allIntegers()
{
    std::vector<T> v;
    // The counter is wider than T on purpose. With a counter of type T, i <= max would always hold
    // and the loop would never end. The result has 256 or 65536 entries, and entry i holds the
    // value i.
    for (uint32_t i = 0; i <= std::numeric_limits<T>::max(); ++i)
        v.push_back(static_cast<T>(i));
    return v;
}

template <class F>
F nanWithPayload(uint64_t payload, bool negative)
{
    // The payload must keep at least one bit after masking, otherwise the pattern is an infinity.
    // The top mantissa bit marks a quiet NaN: for float, 0x400001 sets it, while payload 1 leaves
    // it clear and gives a signalling NaN. The bits are copied with memcpy because a numeric
    // conversion would not keep them.
    if constexpr (std::is_same_v<F, float>) {
        uint32_t bits = 0x7f800000u | uint32_t(payload & 0x7fffffu) | (negative ? 0x80000000u : 0u);
        F f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    } else {
        uint64_t bits = 0x7ff0000000000000ull | (payload & 0xfffffffffffffull) | (negative ? (1ull << 63) : 0ull);
        F f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
}

// Values whose scaled product v * top is exactly k + 0.5, found near (k + 0.5) / top.
template <class F>
std::vector<F> exactTies(F top, int kStep)
{
    // The division is itself rounded, so want / top may miss the wanted value by a few steps. The
    // search goes 8 representable values down and then tests 17 going up, which covers the guess
    // and 8 neighbours on each side. One k can give several ties or none.
    std::vector<F> ties;
    for (int k = 0; k < int(top); k += kStep) {
        const F want = F(k) + F(0.5);
        F v = want / top;
        for (int i = 0; i < 8; ++i)
            v = std::nextafter(v, F(-1));
        for (int i = 0; i < 17; ++i, v = std::nextafter(v, F(2))) {
            // The comparison uses the product as rounded in type F, the same product reference()
            // rounds. For k = 127 and top = 255, v = 0.5 gives exactly 127.5 and is kept.
            if (v * top == want)
                ties.push_back(v);
        }
    }
    return ties;
}

// Edge values of a float type, then values around every 8-bit rounding boundary
// and some 16-bit ones, exact ties, then random values in [-2, 3].
template <class F>
std::vector<F> floatInputs()
{
    using L = std::numeric_limits<F>;
    // These 37 values must stay at the front, because the short-run tests use only the first part
    // of the list (see leading). They include both zeros, saturating values, the limits of a
    // signed 32-bit integer, infinities, NaNs with several payloads, and subnormals.
    std::vector<F> v = {F(0),
                        -F(0),
                        F(1),
                        F(0.5),
                        F(1.5),
                        F(-0.1),
                        F(127.5) / F(255),
                        F(0.5) / F(255),
                        F(1.5) / F(255),
                        F(254.5) / F(255),
                        F(32767.5) / F(65535),
                        F(65534.5) / F(65535),
                        F(128.5),
                        F(129),
                        F(-129),
                        F(300),
                        F(-300),
                        F(1e10),
                        F(-1e10),
                        F(2147483648.0),
                        F(-2147483648.0),
                        L::infinity(),
                        -L::infinity(),
                        L::quiet_NaN(),
                        -L::quiet_NaN(),
                        nanWithPayload<F>(1, false),
                        nanWithPayload<F>(0x12345, true),
                        nanWithPayload<F>(0x400001, false),
                        L::denorm_min(),
                        -L::denorm_min(),
                        L::min() / F(4),
                        L::min(),
                        L::max(),
                        L::lowest(),
                        L::epsilon(),
                        F(1) - L::epsilon(),
                        F(1) + L::epsilon()};
    // For each boundary the loop takes the computed value and four representable neighbours on
    // either side, so both rounding directions are met. The last one, k = 255, lies just above 1
    // and has to saturate. This adds 256 * 9 = 2304 values.
    for (int k = 0; k <= 255; ++k) {
        F c = (F(k) + F(0.5)) / F(255);
        for (int i = 0; i < 4; ++i)
            c = std::nextafter(c, F(-1));
        for (int i = 0; i < 9; ++i, c = std::nextafter(c, F(2)))
            v.push_back(c);
    }
    // A step of 251 picks 262 boundaries spread over the 16-bit range, with three neighbours on
    // either side of each. That is 1834 values instead of several hundred thousand.
    for (int k = 0; k <= 65535; k += 251) {
        F c = (F(k) + F(0.5)) / F(65535);
        for (int i = 0; i < 3; ++i)
            c = std::nextafter(c, F(-1));
        for (int i = 0; i < 7; ++i, c = std::nextafter(c, F(2)))
            v.push_back(c);
    }
    for (F t : exactTies<F>(F(255), 1))
        v.push_back(t);
    for (F t : exactTies<F>(F(65535), 37))
        v.push_back(t);
    // The constant seed repeats the same inputs in each run with a given standard library, so a
    // sample index in a failure message can be looked up again.
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<F> dist(F(-2), F(3));
    for (int i = 0; i < 6000; ++i)
        v.push_back(dist(rng));
    return v;
}

template <class S>
std::vector<S> inputsFor()
{
    if constexpr (std::is_floating_point_v<S>)
        return floatInputs<S>();
    else
        return allIntegers<S>();
}

// Keeps the order and length of src, so result i belongs to input i. The comparison helpers depend
// on that pairing.
template <class D, class S>
std::vector<D> referenceOf(const std::vector<S>& src)
{
    std::vector<D> out;
    out.reserve(src.size());
    for (S s : src)
        out.push_back(reference<D, S>(s));
    return out;
}

constexpr int kAllTypes[] = {kU8, kU16, kF32, kF64};

std::string pairName(int dstType, int srcType)
{
    return "src " + std::to_string(srcType) + " -> dst " + std::to_string(dstType);
}

// ---- The reference itself --------------------------------------------------------

TEST(ConvertMemoryReference, ExactTiesExistForBothScales)
{
    // The tie inputs below are only a test if the search finds some.
    EXPECT_GE(exactTies<float>(255.0f, 1).size(), 50u);
    EXPECT_GE(exactTies<float>(65535.0f, 37).size(), 50u);
    EXPECT_GE(exactTies<double>(255.0, 1).size(), 50u);
}

// ---- Single values: table of named cases ------------------------------------------

struct ValueCase {
    // Input and expected value are stored as double, which holds each 8-bit, 16-bit and float
    // value exactly, so one table serves all pairs. The source code comes before the destination
    // here, the reverse of the argument order of convertMemory.
    const char* name;
    int srcType;
    int dstType;
    double input;
    double expected;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const ValueCase kValueCases[] = {
    {"8-bit 255 to float is exactly 1", kU8, kF32, 255, 1.0},
    {"8-bit 128 to float", kU8, kF32, 128, 0.50196081399917603},
    {"8-bit 0 to float", kU8, kF32, 0, 0.0},
    {"8-bit 255 to double is exactly 1", kU8, kF64, 255, 1.0},
    {"8-bit 1 to 16-bit", kU8, kU16, 1, 257},
    {"8-bit 255 to 16-bit", kU8, kU16, 255, 65535},
    {"16-bit 65535 to float is exactly 1", kU16, kF32, 65535, 1.0},
    {"16-bit 65535 to double is exactly 1", kU16, kF64, 65535, 1.0},
    {"16-bit 128 to 8-bit", kU16, kU8, 128, 0},
    {"16-bit 129 to 8-bit rounds down", kU16, kU8, 129, 0},
    {"16-bit 130 to 8-bit", kU16, kU8, 130, 1},
    {"16-bit 386 to 8-bit", kU16, kU8, 386, 1},
    {"16-bit 65408 to 8-bit", kU16, kU8, 65408, 255},
    {"16-bit 65535 to 8-bit", kU16, kU8, 65535, 255},
    {"float 0.5 to 8-bit ties to even", kF32, kU8, 0.5, 128},
    {"float 1 to 8-bit", kF32, kU8, 1.0, 255},
    {"float 0 to 8-bit", kF32, kU8, 0.0, 0},
    {"float -0 to 8-bit", kF32, kU8, -0.0, 0},
    {"float 1.5 to 8-bit saturates", kF32, kU8, 1.5, 255},
    {"float -0.1 to 8-bit saturates", kF32, kU8, -0.1, 0},
    {"float 128.5 to 8-bit", kF32, kU8, 128.5, 255},
    {"float 300 to 8-bit", kF32, kU8, 300.0, 255},
    {"float -300 to 8-bit", kF32, kU8, -300.0, 0},
    {"float -129 to 8-bit", kF32, kU8, -129.0, 0},
    {"float 1e10 to 8-bit", kF32, kU8, 1e10, 255},
    {"float -1e10 to 8-bit", kF32, kU8, -1e10, 0},
    {"float NaN to 8-bit", kF32, kU8, kNaN, 0},
    {"float -NaN to 8-bit", kF32, kU8, -kNaN, 0},
    {"float +inf to 8-bit", kF32, kU8, kInf, 255},
    {"float -inf to 8-bit", kF32, kU8, -kInf, 0},
    {"float subnormal to 8-bit", kF32, kU8, 1.4e-45, 0},
    {"float 0.5 to 16-bit ties to even", kF32, kU16, 0.5, 32768},
    {"float 1 to 16-bit", kF32, kU16, 1.0, 65535},
    {"float 1.5 to 16-bit saturates", kF32, kU16, 1.5, 65535},
    {"float -0.1 to 16-bit saturates", kF32, kU16, -0.1, 0},
    {"float NaN to 16-bit", kF32, kU16, kNaN, 0},
    {"float +inf to 16-bit", kF32, kU16, kInf, 65535},
    {"float -inf to 16-bit", kF32, kU16, -kInf, 0},
    {"float 1e10 to 16-bit", kF32, kU16, 1e10, 65535},
    {"double 0.5 to 8-bit ties to even", kF64, kU8, 0.5, 128},
    {"double 1.5 to 8-bit saturates", kF64, kU8, 1.5, 255},
    {"double -0.1 to 8-bit saturates", kF64, kU8, -0.1, 0},
    {"double NaN to 8-bit", kF64, kU8, kNaN, 0},
    {"double +inf to 8-bit", kF64, kU8, kInf, 255},
    {"double 0.5 to 16-bit ties to even", kF64, kU16, 0.5, 32768},
    {"double 1e300 to 16-bit", kF64, kU16, 1e300, 65535},
    {"double -inf to 16-bit", kF64, kU16, -kInf, 0},
    {"float -0 to double is +0", kF32, kF64, -0.0, 0.0},
    {"float 0.1 to double", kF32, kF64, double(0.1f), double(0.1f)},
    {"float -inf to double", kF32, kF64, -kInf, -kInf},
    {"double -0 to float is +0", kF64, kF32, -0.0, 0.0},
    {"double 1 + 2^-24 to float ties to even", kF64, kF32, 1.0 + 0x1p-24, 1.0},
    {"double 1 + 3 * 2^-24 to float ties to even", kF64, kF32, 1.0 + 0x3p-24, 1.0 + 0x1p-22},
    {"double 1e300 to float", kF64, kF32, 1e300, kInf},
    {"float -0 stays -0 in a copy", kF32, kF32, -0.0, -0.0},
};

template <class D, class S>
void checkValueCase(const ValueCase& c)
{
    // The casts bring the table's doubles into the types under test and keep the sign of zero. The
    // expected 0.50196081399917603, for instance, becomes the float result for 128, and 1.4e-45
    // becomes the smallest subnormal float.
    const S in = static_cast<S>(c.input);
    const D want = static_cast<D>(c.expected);

    // One sample: always the scalar loop.
    D one = D(7);
    ASSERT_TRUE(convertMemory(&one, &in, c.dstType, c.srcType, 1));
    EXPECT_TRUE(sameBits(one, want)) << "single sample: got " << show(one) << ", expected " << show(want);

    // 17 samples: 16 through the kernel when the tier has one, 1 by the scalar loop.
    std::vector<S> run(17, in);
    std::vector<D> got(17, D(7));
    const std::vector<D> wants(17, want);
    ASSERT_TRUE(convertMemory(got.data(), run.data(), c.dstType, c.srcType, 17));
    EXPECT_TRUE(sameSamples(got.data(), wants.data(), run.data(), 17)) << "run of 17";

    // The kernel is called directly, so it is tested even when convertMemory picks another path at
    // run time. Sixteen samples are one whole step, and Eval must report all of them as written.
    if constexpr (kHasKernel<D, S>) {
        if (processorRunsKernels()) {
            std::vector<D> k(16, D(7));
            // The extra parentheses are needed: without them the macro would split its arguments
            // at the commas of the template argument list.
            EXPECT_EQ(16, (Simd::transform<Simd::isSSE2, void, D, S>::Eval(16, k.data(), run.data())));
            EXPECT_TRUE(sameSamples(k.data(), wants.data(), run.data(), 16)) << "kernel";
        }
    }
}

TEST(ConvertMemoryValues, NamedCases)
{
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        withTypes(c.dstType, c.srcType, [&](auto d, auto s) { checkValueCase<decltype(d), decltype(s)>(c); });
    }
}

// ---- Whole input sets against the reference ---------------------------------------

template <class D, class S>
void checkAgainstReference()
{
    // Both passes below are judged against the same reference vector. If the first passes and the
    // second fails, the fault lies in what differs with length, not in the reference.
    const std::vector<S> src = inputsFor<S>();
    const std::vector<D> want = referenceOf<D, S>(src);
    const int dstType = typeCode<D>();
    const int srcType = typeCode<S>();

    // One call per sample: the scalar loop for every input.
    std::vector<D> one(src.size());
    // A failed ASSERT leaves this helper only. The loops of the calling test go on with the next
    // pair of types.
    for (std::size_t i = 0; i < src.size(); ++i)
        ASSERT_TRUE(convertMemory(&one[i], &src[i], dstType, srcType, 1));
    EXPECT_TRUE(sameSamples(one.data(), want.data(), src.data(), src.size())) << "one sample per call";

    // One call for all: the vector path when the tier has one, then the tail.
    std::vector<D> all(src.size());
    ASSERT_TRUE(convertMemory(all.data(), src.data(), dstType, srcType, int(src.size())));
    EXPECT_TRUE(sameSamples(all.data(), want.data(), src.data(), src.size())) << "one call";
}

TEST(ConvertMemoryReference, EveryPairMatchesReference)
{
    for (int dstType : kAllTypes) {
        for (int srcType : kAllTypes) {
            SCOPED_TRACE(pairName(dstType, srcType));
            withTypes(dstType, srcType,
                      [&](auto d, auto s) { checkAgainstReference<decltype(d), decltype(s)>(); });
        }
    }
}

TEST(ConvertMemoryReference, IntegersSurviveRoundTripThroughFloatAndDouble)
{
    // Converting up and back must return each integer unchanged, which is checked without the
    // reference: here the input itself is the expected result.
    for (int viaType : {kF32, kF64}) {
        for (int intType : {kU8, kU16}) {
            SCOPED_TRACE(pairName(viaType, intType));
            const int n = intType == kU8 ? 256 : 65536;
            const int size = intType == kU8 ? 1 : 2;
            // Every value of the integer type, little-endian.
            std::vector<unsigned char> in(std::size_t(n) * size), via(std::size_t(n) * 8), back(in.size());
            for (int i = 0; i < n; ++i) {
                // The low byte goes first, as the processor reads it: 258 is stored as 2, 1. The
                // result is compared in the same byte form, so no typed view of the buffers is
                // needed.
                in[std::size_t(i) * size] = static_cast<unsigned char>(i & 0xff);
                if (size == 2)
                    in[std::size_t(i) * size + 1] = static_cast<unsigned char>(i >> 8);
            }
            ASSERT_TRUE(convertMemory(via.data(), in.data(), viaType, intType, n));
            ASSERT_TRUE(convertMemory(back.data(), via.data(), intType, viaType, n));
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(unsigned(in[i]), unsigned(back[i])) << "byte " << i;
        }
    }
}

// ---- Runs of every length and alignment --------------------------------------------

constexpr int kRunLengths[] = {0, 1, 15, 16, 17, 31, 33, 100};

// Says which side starts one element past a 64-byte boundary. The offset is in elements, so
// samples keep their natural alignment and only the vector alignment is lost.
struct Placement {
    const char* name;
    bool dstMisaligned;
    bool srcMisaligned;
};

constexpr Placement kPlacements[] = {
    {"both aligned", false, false},
    {"source one element off", false, true},
    {"destination one element off", true, false},
    {"both one element off", true, true},
};

// Converts `src` in consecutive runs of `length` with `convert`, which returns
// how many leading samples it wrote (`length` for convertMemory). Checks the
// written samples against the reference and that the others keep the sentinel,
// once with each of two sentinels so that no stray write can match by chance.
template <class D, class S, class Convert>
void checkRuns(const std::vector<S>& src, const std::vector<D>& want, int length, const Placement& where,
               Convert&& convert, bool expectWholeRun)
{
    Buffer<S> in(std::size_t(length), where.srcMisaligned);
    Buffer<D> out(std::size_t(length), where.dstMisaligned);
    std::vector<D> wants(static_cast<std::size_t>(length));
    // The count is rounded up so that each input is used: 4099 inputs in runs of 100 make 41 runs.
    // Length 0 is handled apart, both to avoid dividing by zero and to make sure one empty call
    // takes place.
    const std::size_t runs = length == 0 ? 1 : (src.size() + length - 1) / length;
    for (std::size_t r = 0; r < runs; ++r) {
        // A short last run is filled up with the first inputs.
        const std::size_t first = r * std::size_t(length);
        for (std::size_t i = 0; i < std::size_t(length); ++i) {
            // The modulo wraps past the end. In the last of the 41 runs, which starts at 4000, the
            // hundredth sample is input 0 again. src and want must have the same size, or the
            // pairs would drift apart.
            in.data()[i] = src[(first + i) % src.size()];
            wants[i] = want[(first + i) % want.size()];
        }
        for (unsigned char sentinel : {0xa5, 0x5a}) {
            out.fillBytes(sentinel);
            const int done = convert(length, out.data(), in.data());
            // A kernel handles whole groups of 16 and leaves the rest to its caller: 15 samples
            // give 0, 33 give 32 and 100 give 96. convertMemory has to finish the whole run.
            ASSERT_EQ(expectWholeRun ? length : length / 16 * 16, done) << "run " << r;
            ASSERT_TRUE(sameSamples(out.data(), wants.data(), in.data(), std::size_t(done))) << "run " << r;
            // Starts right after the samples reported as written. When done is 0 this covers the
            // entire destination, so a kernel that writes and then reports nothing fails here.
            ASSERT_TRUE(untouched(out.bytes() + std::size_t(done) * sizeof(D), std::size_t(length - done) * sizeof(D),
                                  sentinel))
                << "tail of run " << r << " after " << done << " samples";
        }
    }
}

// The leading inputs (all edge values for float sources) for the many short runs;
// the whole set goes through in single calls elsewhere.
template <class T>
std::vector<T> leading(const std::vector<T>& v)
{
    // The cut of 4099 keeps the 37 edge values, the 2304 around the 8-bit boundaries and most of
    // those around the 16-bit ones. For 16-bit sources it keeps 0 to 4098.
    return std::vector<T>(v.begin(), v.begin() + std::min<std::size_t>(v.size(), 4099));
}

template <class D, class S>
void checkKernelRuns()
{
    const std::vector<S> src = inputsFor<S>();
    const std::vector<D> want = referenceOf<D, S>(src);
    // Wraps the static Eval in a lambda so that checkRuns can take either the kernel or
    // convertMemory through one calling form.
    auto kernel = [](int n, D* d, const S* s) { return Simd::transform<Simd::isSSE2, void, D, S>::Eval(n, d, s); };

    // The whole input set in one aligned and one misaligned call.
    for (const Placement& where : kPlacements) {
        SCOPED_TRACE(where.name);
        // With the length equal to the input size there is just one run. A list whose size is no
        // multiple of 16 leaves a tail, which is then checked to be untouched.
        checkRuns(src, want, int(src.size()), where, kernel, false);
    }
    const std::vector<S> head = leading(src);
    // Inputs and expected values are cut by the same rule, so their indexes still match.
    const std::vector<D> headWant = leading(want);
    for (int length : kRunLengths) {
        for (const Placement& where : kPlacements) {
            SCOPED_TRACE(std::string(where.name) + ", runs of " + std::to_string(length));
            checkRuns(head, headWant, length, where, kernel, false);
        }
    }
}

template <class D, class S>
void checkConvertMemoryRuns()
{
    const std::vector<S> src = leading(inputsFor<S>());
    const std::vector<D> want = referenceOf<D, S>(src);
    const int dstType = typeCode<D>();
    const int srcType = typeCode<S>();
    auto convert = [&](int n, D* d, const S* s) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a count. It returns n even on failure, and the sample comparison then runs as
        // well.
        EXPECT_TRUE(convertMemory(d, s, dstType, srcType, n));
        return n;
    };
    for (int length : kRunLengths) {
        for (const Placement& where : kPlacements) {
            SCOPED_TRACE(std::string(where.name) + ", runs of " + std::to_string(length));
            checkRuns(src, want, length, where, convert, true);
        }
    }
}

// Destination first, as in the arguments of convertMemory; the case tables in this file put the
// source first.
struct KernelPair {
    int dstType;
    int srcType;
};

// The same six pairs for which kHasKernel is true. Keep the two in step: a pair listed here
// without the trait would pass without running anything, and one with the trait but missing here
// would not get the run and alignment checks.
constexpr KernelPair kKernelPairs[] = {
    {kU8, kU16}, {kU8, kF32}, {kU16, kU8}, {kU16, kF32}, {kF32, kU8}, {kF32, kU16},
};

TEST(SimdTransform, KernelsMatchReferenceForEveryRunAndAlignment)
{
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2 or SSSE3";
    for (const KernelPair& p : kKernelPairs) {
        SCOPED_TRACE(pairName(p.dstType, p.srcType));
        withTypes(p.dstType, p.srcType, [&](auto d, auto s) {
            using D = decltype(d);
            using S = decltype(s);
            // The lambda is compiled for all 16 type combinations, so the condition has to be
            // resolved at compile time even though the loop only visits pairs with a kernel.
            if constexpr (kHasKernel<D, S>)
                checkKernelRuns<D, S>();
        });
    }
}

TEST(SimdTransform, NegativeCountConvertsNothing)
{
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2 or SSSE3";
    // The source is all zeros, which would convert to 0, so a wrongly written sample differs from
    // the 0xa5 fill. The count of -16 is a multiple of the step, so rounding down to whole steps
    // does not by itself bring it to 0.
    float src[16] = {};
    uint8_t dst[16];
    std::memset(dst, 0xa5, sizeof dst);
    EXPECT_EQ(0, (Simd::transform<Simd::isSSE2, void, uint8_t, float>::Eval(-16, dst, src)));
    EXPECT_TRUE(untouched(dst, sizeof dst, 0xa5));
}

TEST(ConvertMemoryRuns, EveryPairForEveryRunAndAlignment)
{
    for (int dstType : kAllTypes) {
        for (int srcType : kAllTypes) {
            SCOPED_TRACE(pairName(dstType, srcType));
            withTypes(dstType, srcType,
                      [&](auto d, auto s) { checkConvertMemoryRuns<decltype(d), decltype(s)>(); });
        }
    }
}

// ---- Raw types and refused pairs ------------------------------------------------

TEST(ConvertMemoryRaw, EqualPositiveTypesCopyExactlyTheirBytes)
{
    // Sizes such as 3, 5 and 12 match no single arithmetic type, so the copy has to work from the
    // byte count alone.
    for (int size : {1, 2, 3, 4, 5, 8, 12}) {
        SCOPED_TRACE("raw " + std::to_string(size));
        const int count = 21;
        std::vector<unsigned char> src(std::size_t(size) * count);
        // The factor 37 is odd, so the pattern repeats only after 256 bytes. The largest source
        // here is 12 * 21 = 252 bytes, so all its bytes differ and a shifted copy cannot match.
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<unsigned char>(i * 37 + 11);
        // The 16 extra bytes act as a guard zone behind the copied data.
        std::vector<unsigned char> dst(src.size() + 16, 0xa5);
        ASSERT_TRUE(convertMemory(dst.data(), src.data(), size, size, count));
        EXPECT_EQ(0, std::memcmp(dst.data(), src.data(), src.size()));
        EXPECT_TRUE(untouched(dst.data() + src.size(), 16, 0xa5));
    }
}

TEST(ConvertMemoryRaw, EqualSampleTypesCopyBitsUnchanged)
{
    // A copy keeps NaN payloads and negative zero.
    const float f[3] = {-0.0f, nanWithPayload<float>(0x1234, true), nanWithPayload<float>(5, false)};
    float g[3] = {};
    ASSERT_TRUE(convertMemory(g, f, kF32, kF32, 3));
    EXPECT_EQ(0, std::memcmp(f, g, sizeof f));
    const double a[2] = {-0.0, nanWithPayload<double>(0xabcdef, false)};
    double b[2] = {};
    ASSERT_TRUE(convertMemory(b, a, kF64, kF64, 2));
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
}

struct RefusedCase {
    const char* name;
    int srcType;
    int dstType;
};

// Covers the ways a pair can be unsupported: raw mixed with a sample type, raw sizes that differ,
// zero, and codes below the last sample type. Equal codes are not enough, as 0 to 0 and -5 to -5
// show, nor are equal sizes, as raw 4 to float shows.
const RefusedCase kRefused[] = {
    {"raw 5 to 8-bit", 5, kU8},
    {"raw 3 to raw 4", 3, 4},
    {"raw 4 to float", 4, kF32},
    {"raw 0 to raw 0", 0, 0},
    {"8-bit to raw 1", kU8, 1},
    {"float to raw 4", kF32, 4},
    {"double to -5", kF64, -5},
    {"16-bit to 0", kU16, 0},
    {"-5 to -5", -5, -5},
    {"-5 to 8-bit", -5, kU8},
};

TEST(ConvertMemoryRefused, LogsWritesNothingReturnsFalse)
{
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.name);
        const QString message = QString::asprintf("can't convert memory for src type: %d, dst type: %d\n", c.srcType,
                                                  c.dstType);
        std::vector<unsigned char> src(256, 0x33);
        // A count of 0 must be refused as well: the types are judged before the amount of work, so
        // a wrong pair is reported even when there is nothing to convert.
        for (int count : {0, 4}) {
            std::vector<unsigned char> dst(256, 0xa5);
            OmbriTest::LogCapture log;
            EXPECT_FALSE(convertMemory(dst.data(), src.data(), c.dstType, c.srcType, count));
            // Joining all captured messages with a bar checks their number too. A second message
            // would add "|" and break the equality, and so would no message at all.
            EXPECT_EQ(message.toStdString(), log.criticals().join(QStringLiteral("|")).toStdString());
            EXPECT_TRUE(untouched(dst.data(), dst.size(), 0xa5));
        }
        for (int width : {0, 4}) {
            std::vector<unsigned char> dst(256, 0xa5);
            OmbriTest::LogCapture log;
            // Two rows are passed, yet only one message is accepted, so the refusal has to come
            // once per call and not once per row. The largest rectangle, 4 samples 8 bytes apart
            // in rows of 40, stays well inside the 256-byte buffers.
            EXPECT_FALSE(convertMemory2D(dst.data(), src.data(), c.dstType, c.srcType, width, 2, 8, 8, 40, 40));
            EXPECT_EQ(message.toStdString(), log.criticals().join(QStringLiteral("|")).toStdString());
            EXPECT_TRUE(untouched(dst.data(), dst.size(), 0xa5));
        }
    }
}

TEST(ConvertMemoryRefused, MessageNamesSourceThenDestination)
{
    unsigned char buf[8] = {};
    OmbriTest::LogCapture log;
    EXPECT_FALSE(convertMemory(buf, buf + 4, kU8, 5, 1));
    // The literal text pins the order of the two numbers and the trailing newline, independently
    // of the format string used in the previous test.
    EXPECT_EQ("can't convert memory for src type: 5, dst type: -1\n",
              log.criticals().join(QStringLiteral("|")).toStdString());
}

TEST(ConvertMemoryEmpty, SupportedPairsConvertNothingAndSucceed)
{
    // For supported pairs an empty conversion is a success and logs nothing, in contrast to the
    // refused pairs above. Width and height are set to zero separately, since either one makes the
    // rectangle empty.
    const int types[] = {kU8, kU16, kF32, kF64};
    for (int dstType : types) {
        for (int srcType : types) {
            SCOPED_TRACE(pairName(dstType, srcType));
            std::vector<unsigned char> dst(64, 0xa5), src(64, 0x11);
            OmbriTest::LogCapture log;
            EXPECT_TRUE(convertMemory(dst.data(), src.data(), dstType, srcType, 0));
            EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), dstType, srcType, 0, 3, 8, 8, 64, 64));
            EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), dstType, srcType, 3, 0, 8, 8, 64, 64));
            EXPECT_TRUE(log.criticals().isEmpty());
            EXPECT_TRUE(untouched(dst.data(), dst.size(), 0xa5));
        }
    }
    // The same rule for raw elements: a size of 3 on both sides is supported, so an empty copy
    // succeeds.
    std::vector<unsigned char> dst(64, 0xa5), src(64, 0x11);
    EXPECT_TRUE(convertMemory(dst.data(), src.data(), 3, 3, 0));
    EXPECT_TRUE(convertMemory2D(dst.data(), src.data(), 3, 3, 0, 2, 3, 3, 9, 9));
    EXPECT_TRUE(untouched(dst.data(), dst.size(), 0xa5));
}

// ---- Rectangles -----------------------------------------------------------------

// Strides as multiples of the element sizes plus extra bytes.
struct Layout {
    const char* name;
    int width;
    int height;
    int dstPixelElements;
    int dstPixelExtra;
    int srcPixelElements;
    int srcPixelExtra;
    int dstRowExtra; // bytes after width * dst pixel stride
    int srcRowExtra;
};

// Widths such as 37 = 2 * 16 + 5 leave a tail after whole vector steps, while 48 = 3 * 16 leaves
// none. Gaps appear on one side only as well as on both, so code that treats rows as one
// continuous run must check both strides.
const Layout kLayouts[] = {
    {"packed rectangle, one run", 37, 5, 1, 0, 1, 0, 0, 0},
    {"packed rectangle of whole steps", 48, 3, 1, 0, 1, 0, 0, 0},
    {"packed rows with gaps", 37, 5, 1, 0, 1, 0, 16, 64},
    {"packed rows with odd gaps", 35, 4, 1, 0, 1, 0, 3, 1},
    {"destination rows with gaps", 40, 3, 1, 0, 1, 0, 8, 0},
    {"source rows with gaps", 40, 3, 1, 0, 1, 0, 0, 8},
    {"interleaved destination", 37, 4, 3, 0, 1, 0, 5, 0},
    {"interleaved source", 37, 4, 1, 0, 4, 0, 0, 7},
    {"both interleaved", 29, 3, 2, 0, 3, 0, 4, 12},
    {"odd byte strides", 23, 3, 1, 1, 2, 3, 1, 5},
    {"single column", 1, 9, 1, 0, 1, 0, 6, 3},
    {"single row", 70, 1, 1, 0, 1, 0, 0, 0},
};

struct Geometry {
    int dstPixel, srcPixel, dstRow, srcRow;
    std::size_t dstBytes, srcBytes;
};

Geometry geometryOf(const Layout& l, int dstSize, int srcSize)
{
    Geometry g;
    // Strides are in bytes. In the layout with odd strides a float destination has 1 * 4 + 1 = 5
    // bytes from sample to sample, so most samples are unaligned.
    g.dstPixel = l.dstPixelElements * dstSize + l.dstPixelExtra;
    g.srcPixel = l.srcPixelElements * srcSize + l.srcPixelExtra;
    g.dstRow = l.width * g.dstPixel + l.dstRowExtra;
    g.srcRow = l.width * g.srcPixel + l.srcRowExtra;
    // The buffers end with the last sample, without the gap that follows it in other rows. For the
    // interleaved destination with float samples: 3 * 449 + 36 * 12 + 4 = 1783 bytes. Width and
    // height must be at least 1, otherwise the subtraction wraps to a huge size.
    g.dstBytes = std::size_t(l.height - 1) * g.dstRow + std::size_t(l.width - 1) * g.dstPixel + dstSize;
    g.srcBytes = std::size_t(l.height - 1) * g.srcRow + std::size_t(l.width - 1) * g.srcPixel + srcSize;
    return g;
}

// Reads every sample at its strided place, converts it with the reference and
// compares with what convertMemory2D wrote there; every other destination byte
// must keep its previous value.
template <class D, class S>
void checkRectangle(const Layout& l)
{
    const Geometry g = geometryOf(l, sizeof(D), sizeof(S));
    std::mt19937 rng(77u);
    std::vector<unsigned char> src(g.srcBytes);
    // Gaps get random bytes, so a sample read from a wrong place gives a wrong value instead of a
    // harmless zero.
    for (auto& b : src)
        b = static_cast<unsigned char>(rng());
    const std::vector<S> values = inputsFor<S>();
    std::size_t next = 0;
    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            // Steps through the inputs in strides of 7919 to mix small and large values within a
            // row. With 256 inputs the indexes run 0, 239, 222 and so on, and none repeats before
            // all have been used, because 7919 is odd.
            const S v = values[(next++ * 7919u) % values.size()];
            // memcpy is used because the byte strides can place a sample at an address that is not
            // aligned for its type.
            std::memcpy(&src[std::size_t(y) * g.srcRow + std::size_t(x) * g.srcPixel], &v, sizeof v);
        }
    }
    std::vector<unsigned char> dst(g.dstBytes);
    for (auto& b : dst)
        b = static_cast<unsigned char>(rng());
    // Taken before the call, so it holds the old content of the gaps. The loop below replaces just
    // the sample positions with their reference values.
    std::vector<unsigned char> expected = dst;

    ASSERT_TRUE(convertMemory2D(dst.data(), src.data(), typeCode<D>(), typeCode<S>(), l.width, l.height, g.dstPixel,
                                g.srcPixel, g.dstRow, g.srcRow));

    for (int y = 0; y < l.height; ++y) {
        for (int x = 0; x < l.width; ++x) {
            S s;
            D got;
            std::memcpy(&s, &src[std::size_t(y) * g.srcRow + std::size_t(x) * g.srcPixel], sizeof s);
            const std::size_t at = std::size_t(y) * g.dstRow + std::size_t(x) * g.dstPixel;
            std::memcpy(&got, &dst[at], sizeof got);
            const D want = reference<D, S>(s);
            ASSERT_TRUE(sameBits(got, want)) << "sample (" << x << ", " << y << "): source " << show(s) << ", got "
                                             << show(got) << ", expected " << show(want);
            std::memcpy(&expected[at], &want, sizeof want);
        }
    }
    // The samples have already been compared one by one with a detailed message, so a mismatch
    // found here lies in a gap between pixels or rows.
    for (std::size_t i = 0; i < dst.size(); ++i)
        ASSERT_EQ(unsigned(expected[i]), unsigned(dst[i])) << "byte " << i << " outside the samples was written";
}

TEST(ConvertMemory2D, EveryPairAndLayoutMatchesReference)
{
    // Twelve layouts times 16 pairs give 192 rectangles. The trace names the layout and the pair,
    // since the failure text itself holds only the position and the values.
    for (const Layout& l : kLayouts) {
        for (int dstType : kAllTypes) {
            for (int srcType : kAllTypes) {
                SCOPED_TRACE(std::string(l.name) + ", " + pairName(dstType, srcType));
                withTypes(dstType, srcType, [&](auto d, auto s) { checkRectangle<decltype(d), decltype(s)>(l); });
            }
        }
    }
}

TEST(ConvertMemory2D, RawElementsAreCopiedToTheirPlaces)
{
    for (int size : {1, 2, 3, 4, 5, 8, 16}) {
        for (const Layout& l : kLayouts) {
            SCOPED_TRACE(std::string(l.name) + ", raw " + std::to_string(size));
            // For raw elements the type code is also the element size, so the same number serves
            // for both sides of the geometry and for both type arguments.
            const Geometry g = geometryOf(l, size, size);
            std::mt19937 rng(5u);
            std::vector<unsigned char> src(g.srcBytes), dst(g.dstBytes);
            for (auto& b : src)
                b = static_cast<unsigned char>(rng());
            for (auto& b : dst)
                b = static_cast<unsigned char>(rng());
            std::vector<unsigned char> expected = dst;
            // The expected image comes from a plain copy at the strided positions over the old
            // destination, so one comparison of all bytes checks samples and gaps together.
            for (int y = 0; y < l.height; ++y)
                for (int x = 0; x < l.width; ++x)
                    std::memcpy(&expected[std::size_t(y) * g.dstRow + std::size_t(x) * g.dstPixel],
                                &src[std::size_t(y) * g.srcRow + std::size_t(x) * g.srcPixel], std::size_t(size));
            ASSERT_TRUE(convertMemory2D(dst.data(), src.data(), size, size, l.width, l.height, g.dstPixel, g.srcPixel,
                                        g.dstRow, g.srcRow));
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(unsigned(expected[i]), unsigned(dst[i])) << "byte " << i;
        }
    }
}

TEST(ConvertMemory2D, PackedRowIntoEveryThirdByte)
{
    const unsigned char src[5] = {10, 20, 30, 40, 50};
    unsigned char dst[15];
    std::memset(dst, 0xee, sizeof dst);
    // The arguments after the types are width 5, height 1, destination and source pixel strides 3
    // and 1, then row strides 15 and 5. The two bytes after each sample, also after the last one,
    // must stay 0xee.
    ASSERT_TRUE(convertMemory2D(dst, src, kU8, kU8, 5, 1, 3, 1, 15, 5));
    const unsigned char want[15] = {10, 0xee, 0xee, 20, 0xee, 0xee, 30, 0xee, 0xee, 40, 0xee, 0xee, 50, 0xee, 0xee};
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(unsigned(want[i]), unsigned(dst[i])) << "byte " << i;
}

// ---- Bytes of interleaved pixels into packed rows --------------------------------

// The source of `count` pixels of `stride` bytes ends on the last pixel's first
// byte, so that a read past it leaves the buffer (the sanitizer build reports it).
std::vector<unsigned char> gatherSource(int count, int stride, std::mt19937& rng)
{
    // For 70 pixels of 3 bytes this is 69 * 3 + 1 = 208 bytes, two fewer than full pixels would
    // take. A count of zero or less gives an empty buffer instead of a wrapped size.
    std::vector<unsigned char> src(count > 0 ? std::size_t(count - 1) * std::size_t(stride) + 1 : 0);
    for (auto& b : src)
        b = static_cast<unsigned char>(rng());
    return src;
}

TEST(SimdGather, WholeStepsCopiedNothingReadOrWrittenBeyond)
{
    if (!processorRunsKernels())
        GTEST_SKIP() << "the processor lacks SSE2 or SSSE3";
    struct Case {
        int stride;
        int count;
        int copied;
    };
    // The third number is the expected return value: whole groups of 16 for strides 2, 3 and 4,
    // and 0 for other strides and for counts below 16, including negative ones. With stride 3 and
    // count 16 the source has just 46 bytes, so loading three full vectors of 16 would already
    // read too far.
    const Case cases[] = {
        {2, 15, 0},  {2, 16, 16}, {2, 47, 32},  {3, 16, 16},  {3, 17, 16}, {3, 64, 64}, {3, 70, 64},
        {4, 16, 16}, {4, 31, 16}, {4, 100, 96}, {1, 64, 0},   {5, 64, 0},  {3, 0, 0},   {3, -16, 0},
    };
    std::mt19937 rng(23u);
    for (const Case& c : cases) {
        SCOPED_TRACE("stride " + std::to_string(c.stride) + ", count " + std::to_string(c.count));
        // Counts of 0 and -16 still get a one-pixel source and a destination of 17 bytes, so there
        // is something to check for stray writes. The call itself receives the original count.
        const std::vector<unsigned char> src = gatherSource(std::max(c.count, 1), c.stride, rng);
        std::vector<unsigned char> dst(std::size_t(std::max(c.count, 1)) + 16, 0xa5);
        ASSERT_EQ(c.copied, Simd::gatherBytes(dst.data(), src.data(), c.count, c.stride));
        for (int i = 0; i < int(dst.size()); ++i) {
            // Up to the reported count each byte must come from the start of its pixel; from there
            // on, including the 16 guard bytes, the fill has to remain.
            const unsigned want = i < c.copied ? src[std::size_t(i) * std::size_t(c.stride)] : 0xa5u;
            ASSERT_EQ(want, unsigned(dst[std::size_t(i)])) << "byte " << i;
        }
    }
}

TEST(ConvertMemory2D, InterleavedBytesIntoPackedRowsOnEachTier)
{
    // Widths around the kernel's steps of 16, rows with gaps on both sides and
    // the source's last row ending on its last pixel.
    const int widths[] = {1, 15, 16, 17, 33, 64};
    std::mt19937 rng(31u);
    for (int tier : {int(Simd::isScalar), int(Simd::isSSE2)}) {
        // The limit has to be a named object that lives through the loops below. An unnamed
        // temporary would end at once and the conversions would run without it.
        const Simd::ScopedTierLimit limit(tier);
        for (int stride : {2, 3, 4}) {
            for (int width : widths) {
                SCOPED_TRACE("tier " + std::to_string(tier) + ", stride " + std::to_string(stride) + ", width "
                             + std::to_string(width));
                const int height = 3;
                const int srcRow = width * stride + 5;
                const int dstRow = width + 3;
                std::vector<unsigned char> src = gatherSource(srcRow * (height - 1) + width, stride, rng);
                // Cuts the generated bytes to the exact extent of the rectangle. For width 17 and
                // stride 3 a row takes 56 bytes, so the size is 2 * 56 + 16 * 3 + 1 = 161.
                src.resize(std::size_t(srcRow) * (height - 1) + std::size_t(width - 1) * stride + 1);
                std::vector<unsigned char> dst(std::size_t(dstRow) * height, 0xee);
                std::vector<unsigned char> want = dst;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        want[std::size_t(y) * dstRow + x] = src[std::size_t(y) * srcRow + std::size_t(x) * stride];
                // Only the source is interleaved, so the pixel strides are 1 and then stride. Both
                // tiers must give the same bytes as the plain loop above.
                ASSERT_TRUE(convertMemory2D(dst.data(), src.data(), kU8, kU8, width, height, 1, stride, dstRow, srcRow));
                for (std::size_t i = 0; i < dst.size(); ++i)
                    ASSERT_EQ(unsigned(want[i]), unsigned(dst[i])) << "byte " << i;
            }
        }
    }
}

TEST(ConvertMemory2D, PackedRowsIntoInterleavedBytesLeaveTheOtherBytes)
{
    // Widths around the eight bytes a step; the destination's last row ends on
    // its last pixel's byte, and every byte between the samples keeps its value.
    const int widths[] = {1, 7, 8, 9, 17, 64};
    std::mt19937 rng(37u);
    for (int stride : {2, 3, 4}) {
        for (int width : widths) {
            SCOPED_TRACE("stride " + std::to_string(stride) + ", width " + std::to_string(width));
            const int height = 3;
            const int srcRow = width + 3;
            const int dstRow = width * stride + 5;
            std::vector<unsigned char> src(std::size_t(srcRow) * height);
            for (auto& b : src)
                b = static_cast<unsigned char>(rng());
            // The last row stops at its last sample: for width 9 and stride 3 that is 2 * 32 + 8 *
            // 3 + 1 = 89 bytes. A step that stores whole pixels up to the end would overrun the
            // buffer.
            std::vector<unsigned char> dst(std::size_t(dstRow) * (height - 1) + std::size_t(width - 1) * stride + 1);
            // Random old content, unlike a constant fill, also shows when bytes between the
            // samples are written back in the wrong position.
            for (auto& b : dst)
                b = static_cast<unsigned char>(rng());
            std::vector<unsigned char> want = dst;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    want[std::size_t(y) * dstRow + std::size_t(x) * stride] = src[std::size_t(y) * srcRow + x];
            ASSERT_TRUE(convertMemory2D(dst.data(), src.data(), kU8, kU8, width, height, stride, 1, dstRow, srcRow));
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(unsigned(want[i]), unsigned(dst[i])) << "byte " << i;
        }
    }
}

} // namespace

} // namespace ConvertMemoryTestFile
