#pragma once
// What the tests of the sample arithmetic (multiply, add, subtract) and of the
// opacity scaling share: one sample of any of the three types, the plain
// per-sample reference they are compared with, tile buffers with guard
// samples, block shapes, and channels filled sample by sample.
//
// Everything here works on run-time sample-type codes (-1 8-bit, -2 16-bit,
// -3 float), so that a test reaches the 27 type combinations through the
// library's factories and kernel entry points without instantiating anything
// per combination.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/SmartPtr.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/simd/ArithEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace OmbriTest {
namespace Arith {

constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

// ---- Samples --------------------------------------------------------------------------

// One sample of type `code`: `u` holds an 8- or 16-bit value, `f` a float.
struct Sample {
    int code = -1;
    unsigned u = 0;
    float f = 0.0f;
};

inline Sample intSample(int code, unsigned v)
{
    Sample s;
    s.code = code;
    s.u = v;
    return s;
}

inline Sample floatSample(float v)
{
    Sample s;
    s.code = -3;
    s.f = v;
    return s;
}

// static_cast of v to the type of `code` (the tables of named cases are doubles).
Sample fromDouble(int code, double v);

const char* typeName(int code);  // u8, u16, f32

inline std::size_t sampleSize(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

// The sample at index i of a buffer of type `code`, and its store.
inline Sample sampleAt(int code, const void* base, std::ptrdiff_t i)
{
    switch (code) {
    case -1: return intSample(-1, static_cast<const std::uint8_t*>(base)[i]);
    case -2: return intSample(-2, static_cast<const std::uint16_t*>(base)[i]);
    default: return floatSample(static_cast<const float*>(base)[i]);
    }
}

inline void storeSample(void* base, std::ptrdiff_t i, const Sample& v)
{
    switch (v.code) {
    case -1: static_cast<std::uint8_t*>(base)[i] = static_cast<std::uint8_t>(v.u); break;
    case -2: static_cast<std::uint16_t*>(base)[i] = static_cast<std::uint16_t>(v.u); break;
    default: static_cast<float*>(base)[i] = v.f; break;
    }
}

// Same type and the same bits.
inline bool sameBits(const Sample& x, const Sample& y)
{
    if (x.code != y.code)
        return false;
    if (x.code == -3)
        return std::memcmp(&x.f, &y.f, sizeof(float)) == 0;
    return x.u == y.u;
}

// The same bits, or both NaN (the references do not model NaN payloads).
inline bool sameValue(const Sample& x, const Sample& y)
{
    if (x.code == -3 && y.code == -3 && std::isnan(x.f) && std::isnan(y.f))
        return true;
    return sameBits(x, y);
}

// The value, and the bits of a float.
std::string show(const Sample& v);
std::string show(float v);

// What a test writes around a block, to see that nothing else is written.
Sample sentinel(int code);

// ---- Reference ------------------------------------------------------------------------

// Nearest integer (ties to even), saturated to [0, top]; NaN gives 0.
inline double saturateRound(double p, double top)
{
    if (std::isnan(p) || p <= 0.0)
        return 0.0;
    if (p >= top)
        return top;
    return std::nearbyint(p);
}

// One sample converted into type `to` as the tile driver converts it.
inline Sample refCast(const Sample& v, int to)
{
    if (v.code == to)
        return v;
    switch (to) {
    case -1:
        if (v.code == -2)
            return intSample(-1, (v.u + 127u) / 257u);
        return intSample(-1, unsigned(saturateRound(double(v.f * 255.0f), 255.0)));
    case -2:
        if (v.code == -1)
            return intSample(-2, v.u * 257u);
        return intSample(-2, unsigned(saturateRound(double(v.f * 65535.0f), 65535.0)));
    default:
        if (v.code == -1)
            return floatSample(float(v.u) * (1.0f / 255.0f));
        return floatSample(float(v.u) * (1.0f / 65535.0f));
    }
}

// The kernel families of ArithEntry.h.
using Family = Ombri::DataStorage::Simd::ArithKernel;
constexpr Family kFamilies[] = {Family::Mul, Family::Add, Family::Sub};
const char* familyName(Family f);

// The working type of two operands: 16-bit when one is 16-bit, else 8-bit when
// one is 8-bit, else float.
inline int workCode(int a, int b)
{
    if (a == -2 || b == -2)
        return -2;
    if (a == -1 || b == -1)
        return -1;
    return -3;
}

// a op b, both of type w.
inline Sample refOp(Family f, int w, const Sample& a, const Sample& b)
{
    if (w == -3) {
        switch (f) {
        case Family::Mul: {
            // The double product of two floats is exact; one rounding to float.
            const float p = static_cast<float>(double(a.f) * double(b.f));
            return floatSample(p == 0.0f ? 0.0f : p);  // a zero product is +0
        }
        case Family::Add: return floatSample(a.f + b.f);
        default: return floatSample(a.f - b.f);
        }
    }
    const double top = w == -1 ? 255.0 : 65535.0;
    switch (f) {
    case Family::Mul: return intSample(w, unsigned(std::llround(double(a.u) * double(b.u) / top)));
    case Family::Add: return intSample(w, unsigned(std::min(double(a.u) + double(b.u), top)));
    default: return intSample(w, unsigned(std::max(double(a.u) - double(b.u), 0.0)));
    }
}

// a op b in the working type of the operands, converted into type r.
inline Sample reference(Family f, int r, const Sample& a, const Sample& b)
{
    const int w = workCode(a.code, b.code);
    return refCast(refOp(f, w, refCast(a, w), refCast(b, w)), r);
}

// The buffers of samples and their blocks are declared below.
class SampleBuffer;

// `count` samples of type r: element i is a[offA + i] op b[offB + i].
SampleBuffer referenceRun(Family f, int r, const std::vector<Sample>& a, std::size_t offA,
                          const std::vector<Sample>& b, std::size_t offB, std::size_t count);

// The operation of family f for the codes, from the library's factory.
Ombri::SmartPtr<Ombri::DataStorage::BaseDataProcessing> makeOperation(Family f, int r, int a, int b);

// The result, first and second operand types of a two-operand operation.
struct Combo {
    int r;
    int a;
    int b;
};

// The 27 combinations, result type outermost, each in the order 8-bit, 16-bit,
// float.
std::vector<Combo> allCombos();
// "u8_u16_f32": result, first, second.
std::string comboName(const Combo& c);
// Test names and failure messages show the combination by its name.
void PrintTo(const Combo& c, std::ostream* os);

// The fixture of the suites that run once per combination. Each suite names it
// by an alias of its own (using SuiteName = ComboTest), so that the suites of a
// file share one instance of the test framework's parameter machinery.
class ComboTest : public ::testing::TestWithParam<Combo> {};
// The combination's name as the name of its test.
std::string comboTestName(const ::testing::TestParamInfo<Combo>& info);

// ---- Inputs ---------------------------------------------------------------------------

// A random sample of type `code`. A float is in 0..1 `unitTenths` times in ten,
// in -0.25..1.25 nearly every other time, and one time in ten any bit pattern,
// NaNs all taking the one quiet NaN, whose propagation does not depend on the
// operand order.
Sample randomSample(int code, std::mt19937& rng, unsigned unitTenths);

// The edge values of the two-operand tests for type `code`: zero, the steps
// next to it and to the top, the rounding midpoints; for floats both zeros,
// values beyond 0..1, infinities, NaN, subnormals and the conversion midpoints.
std::vector<Sample> edgeValues(int code);

// Two operand streams of `count` samples of types a and b: their first part
// pairs every edge value of a with every edge value of b, the rest is random
// (six float samples in ten in 0..1).
void makeOperands(std::size_t count, unsigned seed, int a, int b, std::vector<Sample>& first,
                  std::vector<Sample>& second);

// ---- Buffers and blocks ---------------------------------------------------------------

// `count` samples of one type in a 64-byte aligned buffer of exactly that size
// (so that the sanitizer sees a write past its end). The default is a tile
// buffer with room for 16 samples more.
constexpr std::size_t kBufferSamples = kTileSamples + 16;

class SampleBuffer {
public:
    explicit SampleBuffer(int code, std::size_t count = kBufferSamples);
    SampleBuffer(SampleBuffer&& o) noexcept;
    ~SampleBuffer();
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;
    SampleBuffer& operator=(SampleBuffer&&) = delete;

    int code() const { return m_code; }
    std::size_t size() const { return m_count; }
    void* data() { return m_data; }
    const void* data() const { return m_data; }
    // The address of sample i.
    void* at(std::ptrdiff_t i);
    Sample get(std::size_t i) const { return sampleAt(m_code, m_data, std::ptrdiff_t(i)); }
    void set(std::size_t i, const Sample& v) { storeSample(m_data, std::ptrdiff_t(i), v); }
    void fill(const Sample& v);
    // The first size() samples of `values`.
    void assign(const std::vector<Sample>& values);
    // The samples of another buffer of the same type and size.
    void copyFrom(const SampleBuffer& o);
    // The bytes of the samples from index `from` to the end.
    std::vector<unsigned char> bytes(std::size_t from = 0) const;

private:
    int m_code;
    std::size_t m_count;
    void* m_data;
};

struct Shape {
    const char* name;
    int width;
    int height;
};

// Whether buffer element i (counted from the block's first sample) lies in the
// block: rows kPitch apart, or one run when the height is 1.
inline bool inBlock(const Shape& s, std::ptrdiff_t i)
{
    if (s.width <= 0 || s.height <= 0 || i < 0)
        return false;
    if (s.height == 1)
        return i < s.width;
    return i / kPitch < s.height && i % kPitch < s.width;
}

std::string where(const Shape& s, std::ptrdiff_t i);

// Copies the samples of a block from src (element i of the block at src[i]) into
// dst (at dst[start + i]); both buffers of one type.
void copyBlock(const Shape& s, SampleBuffer& dst, std::ptrdiff_t start, const SampleBuffer& src);

// The first element at which `got` differs from `want` (buffers of one type and
// size): bit for bit, except that inside the block starting at element `start`
// any NaN matches any NaN. -1 when they agree.
std::ptrdiff_t firstWrongElement(const SampleBuffer& got, const SampleBuffer& want, const Shape& s,
                                 std::ptrdiff_t start);

// The first element at which `got` differs from `want` (buffers of one type and
// size) other than by a NaN for a NaN; -1 when they agree.
std::ptrdiff_t firstWrongValue(const SampleBuffer& got, const SampleBuffer& want);

// Whether this processor can run the vector tier, asked independently of the
// tier query (and of OMBRI_SIMD), so that the kernels are compared in every run.
bool processorRunsKernels();

// Two runs of samples of type `code` (their bytes) equal bit for bit.
::testing::AssertionResult sameRuns(int code, const std::vector<unsigned char>& scalar,
                                    const std::vector<unsigned char>& vector);

// Test names from the names of table rows: every character that is not a letter
// or digit becomes '_'.
std::string testName(const char* rowName);

// ---- Channels -------------------------------------------------------------------------

// Every sample of a channel, row by row.
std::vector<Sample> readAll(const Ombri::DataStorage::DataChannel& c);
SampleBuffer readBuffer(const Ombri::DataStorage::DataChannel& c);
// Writes the 64 x 64 samples of one tile (row by row) into tile `index`.
void writeTile(Ombri::DataStorage::DataChannel& c, int index, const std::vector<Sample>& samples);
// Makes tile `index` uniform with value v.
void fillTile(Ombri::DataStorage::DataChannel& c, int index, const Sample& v);

} // namespace Arith
} // namespace OmbriTest
