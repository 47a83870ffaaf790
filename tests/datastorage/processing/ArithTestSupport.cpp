/*
 * Supplies the arithmetic tests with inputs, expected results and comparisons for three sample
 * types, where -1 is 8-bit, -2 is 16-bit and other codes are handled as 32-bit float. Operand
 * lists begin with every pair of edge values and continue with seeded random samples, and
 * referenceRun turns them into expected values one sample at a time. Results sit in aligned raw
 * buffers that are first scanned for differing bits, and only a differing sample is then judged by
 * value. Channel helpers move the same samples into and out of tiles, so eval2 blocks and whole
 * channels share one way of comparing and reporting.
 */
#include "tests/datastorage/processing/ArithTestSupport.h"

#include "datastorage/processing/DataProcessingFactory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace OmbriTest {
namespace Arith {

// ---- Samples --------------------------------------------------------------------------

Sample fromDouble(int code, double v)
{
    // Integer types cut off the fraction, so 0.5 becomes 0, and need a value within their range
    // because C++ leaves other conversions undefined. A float keeps the sign of -0.0 and stays NaN
    // for NaN.
    switch (code) {
    case -1: return intSample(-1, static_cast<std::uint8_t>(v));
    case -2: return intSample(-2, static_cast<std::uint16_t>(v));
    default: return floatSample(static_cast<float>(v));
    }
}

const char* typeName(int code)
{
    switch (code) {
    case -1: return "u8";
    case -2: return "u16";
    default: return "f32";
    }
}

std::string show(float v)
{
    // Nine significant digits tell any two different floats apart, and the bits also separate NaNs
    // from each other. For example, 1.0f is shown as 1 (0x3f800000).
    char text[64];
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::snprintf(text, sizeof text, "%.9g (0x%08x)", double(v), unsigned(bits));
    return text;
}

std::string show(const Sample& v)
{
    if (v.code == -3)
        return show(v.f);
    char text[64];
    std::snprintf(text, sizeof text, "%u", v.u);
    return text;
}

// A filler for result buffers before a run. It has to go into the expected buffer too, so that
// untouched samples compare equal.
Sample sentinel(int code)
{
    switch (code) {
    case -1: return intSample(-1, 0xA5u);
    case -2: return intSample(-2, 0xA5A5u);
    default: return floatSample(-12345.678f);
    }
}

// ---- Reference ------------------------------------------------------------------------

const char* familyName(Family f)
{
    switch (f) {
    case Family::Mul: return "mul";
    case Family::Add: return "add";
    default: return "sub";
    }
}

// Sample i of the result combines a[offA + i] with b[offB + i], so each vector must hold at least
// count samples from its offset on. The offsets let a test describe operands that start at
// different places.
SampleBuffer referenceRun(Family f, int r, const std::vector<Sample>& a, std::size_t offA,
                          const std::vector<Sample>& b, std::size_t offB, std::size_t count)
{
    SampleBuffer out(r, count);
    for (std::size_t i = 0; i < count; ++i)
        out.set(i, reference(f, r, a[offA + i], b[offB + i]));
    return out;
}

std::vector<Combo> allCombos()
{
    // The second operand changes fastest: the list starts with -1, -1, -1, then -1, -1, -2, and
    // ends after 27 triples with -3, -3, -3.
    std::vector<Combo> out;
    for (int r : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3})
                out.push_back({r, a, b});
    return out;
}

// The result type comes first, so -1, -2, -3 gives u8_u16_f32. Only letters, digits and
// underscores appear, as GoogleTest requires for test names.
std::string comboName(const Combo& c)
{
    return std::string(typeName(c.r)) + "_" + typeName(c.a) + "_" + typeName(c.b);
}

// GoogleTest finds this overload through the argument's namespace and uses it to print the
// parameter instead of its raw bytes.
void PrintTo(const Combo& c, std::ostream* os)
{
    *os << comboName(c);
}

std::string comboTestName(const ::testing::TestParamInfo<Combo>& info)
{
    return comboName(info.param);
}

// The factories take the result type first, then the operands in order. Tests check the returned
// pointer before they use it.
Ombri::SmartPtr<Ombri::DataStorage::BaseDataProcessing> makeOperation(Family f, int r, int a, int b)
{
    switch (f) {
    case Family::Mul: return Ombri::DataStorage::GetDataProcessing_mul(r, a, b);
    case Family::Add: return Ombri::DataStorage::GetDataProcessing_add(r, a, b);
    default: return Ombri::DataStorage::GetDataProcessing_sub(r, a, b);
    }
}

// ---- Inputs ---------------------------------------------------------------------------

Sample randomSample(int code, std::mt19937& rng, unsigned unitTenths)
{
    // Integer samples spread evenly over the whole range and ignore unitTenths, which only shapes
    // float samples.
    switch (code) {
    case -1: return intSample(-1, static_cast<std::uint8_t>(rng() & 0xFFu));
    case -2: return intSample(-2, static_cast<std::uint16_t>(rng() & 0xFFFFu));
    default: break;
    }
    // One draw out of ten picks the kind. With unitTenths 6, kinds 0 to 5 give 0..1, kinds 6 to 8
    // give -0.25..1.25, and kind 9 takes any 32 bits as a float, which brings in huge, tiny and
    // infinite values.
    const unsigned kind = rng() % 10;
    if (kind < unitTenths)
        return floatSample(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    if (kind < 9)
        return floatSample(std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng));
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits can form many different NaNs; replacing them with the one quiet NaN keeps
    // signalling NaNs and odd payloads out of the operands.
    return floatSample(std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v);
}

std::vector<Sample> edgeValues(int code)
{
    std::vector<Sample> out;
    if (code == -1) {
        for (unsigned v : {0, 1, 2, 126, 127, 128, 129, 200, 254, 255})
            out.push_back(intSample(-1, v));
    } else if (code == -2) {
        for (unsigned v : {0, 1, 2, 127, 128, 129, 130, 255, 256, 257, 386, 32767, 32768, 32896, 60000, 65408, 65534,
                           65535})
            out.push_back(intSample(-2, v));
    } else {
        const float inf = std::numeric_limits<float>::infinity();
        // Besides zeros of both signs, infinities, NaN and subnormals such as 1e-40, the list has
        // values on rounding borders: 0.5/255 scales to halfway between the 8-bit codes 0 and 1,
        // and 254.5/255 to halfway between 254 and 255.
        for (float v : {0.0f,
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
                        0.99999994f})
            out.push_back(floatSample(v));
    }
    return out;
}

void makeOperands(std::size_t count, unsigned seed, int a, int b, std::vector<Sample>& first,
                  std::vector<Sample>& second)
{
    const std::vector<Sample> ea = edgeValues(a);
    const std::vector<Sample> eb = edgeValues(b);
    std::mt19937 rng(seed);
    first.resize(count);
    second.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The first operand runs through its edge values fastest. For 8-bit and 16-bit operands
        // there are 10 * 18 = 180 pairs, and i = 25 pairs ea[5] = 128 with eb[2] = 2. Two float
        // operands need the most, 900 pairs; a smaller count covers only the first of them.
        if (i < ea.size() * eb.size()) {
            first[i] = ea[i % ea.size()];
            second[i] = eb[i / ea.size()];
        } else {
            first[i] = randomSample(a, rng, 6);
            second[i] = randomSample(b, rng, 6);
        }
    }
}

// ---- Buffers and blocks ---------------------------------------------------------------

SampleBuffer::SampleBuffer(int code, std::size_t count)
    : m_code(code), m_count(count), m_data(::operator new(count * sampleSize(code), std::align_val_t(64)))
{
}

// Takes over the memory and leaves the source empty with a null pointer, so that only one of the
// two destructors frees it.
SampleBuffer::SampleBuffer(SampleBuffer&& o) noexcept : m_code(o.m_code), m_count(o.m_count), m_data(o.m_data)
{
    o.m_count = 0;
    o.m_data = nullptr;
}

SampleBuffer::~SampleBuffer()
{
    // Memory from the aligned operator new must go back through the delete with the same
    // alignment.
    if (m_data)
        ::operator delete(m_data, std::align_val_t(64));
}

// The index counts samples, not bytes, and the caller must keep it within the buffer.
void* SampleBuffer::at(std::ptrdiff_t i)
{
    return static_cast<unsigned char*>(m_data) + i * std::ptrdiff_t(sampleSize(m_code));
}

void SampleBuffer::fill(const Sample& v)
{
    switch (m_code) {
    case -1: std::fill_n(static_cast<std::uint8_t*>(m_data), m_count, static_cast<std::uint8_t>(v.u)); break;
    case -2: std::fill_n(static_cast<std::uint16_t*>(m_data), m_count, static_cast<std::uint16_t>(v.u)); break;
    default: std::fill_n(static_cast<float*>(m_data), m_count, v.f); break;
    }
}

// Sets every sample of the buffer, so values must hold at least as many; extra ones are ignored.
void SampleBuffer::assign(const std::vector<Sample>& values)
{
    for (std::size_t i = 0; i < m_count; ++i)
        set(i, values[i]);
}

void SampleBuffer::copyFrom(const SampleBuffer& o)
{
    // The byte count comes from this buffer, so the other one must have the same type and at least
    // as many samples.
    std::memcpy(m_data, o.m_data, m_count * sampleSize(m_code));
}

std::vector<unsigned char> SampleBuffer::bytes(std::size_t from) const
{
    const unsigned char* p = static_cast<const unsigned char*>(m_data);
    const std::size_t size = sampleSize(m_code);
    // Copies the samples from index `from` to the end; `from` may equal the count, which gives an
    // empty vector, but must not exceed it.
    return std::vector<unsigned char>(p + from * size, p + m_count * size);
}

// A single row can be longer than the pitch, like the 4096x1 run, so it is reported by plain index
// and only blocks of several rows by x and y.
std::string where(const Shape& s, std::ptrdiff_t i)
{
    char text[64];
    std::snprintf(text, sizeof text, "(x %td, y %td)", i % kPitch, i / kPitch);
    return s.height == 1 ? "sample " + std::to_string(i) : std::string(text);
}

// Rows are kPitch samples apart in both buffers, but `start` shifts only the destination; the
// source is read from its sample 0. Samples between the rows keep their content, and both buffers
// need the same type, since the sizes come from the source.
void copyBlock(const Shape& s, SampleBuffer& dst, std::ptrdiff_t start, const SampleBuffer& src)
{
    // Without this check a negative width would turn into a huge byte count for memcpy.
    if (s.width <= 0 || s.height <= 0)
        return;
    const std::size_t size = sampleSize(src.code());
    const unsigned char* from = static_cast<const unsigned char*>(src.data());
    for (int y = 0; y < s.height; ++y) {
        const std::ptrdiff_t i = std::ptrdiff_t(y) * kPitch;
        std::memcpy(dst.at(start + i), from + std::size_t(i) * size, std::size_t(s.width) * size);
    }
}

namespace {

// The first element from `from` on whose bits differ, or -1; Bits is an
// unsigned type of the samples' size.
template <class Bits>
std::ptrdiff_t firstDifference(const void* x, const void* y, std::ptrdiff_t from, std::ptrdiff_t count)
{
    const unsigned char* a = static_cast<const unsigned char*>(x);
    const unsigned char* b = static_cast<const unsigned char*>(y);
    for (std::ptrdiff_t i = from; i < count; ++i) {
        Bits u, v;
        // Going through memcpy reads the bits without any demand on alignment or on the type
        // stored there. Compared as bits, 0.0 and -0.0 differ while identical NaNs are equal.
        std::memcpy(&u, a + i * std::ptrdiff_t(sizeof(Bits)), sizeof(Bits));
        std::memcpy(&v, b + i * std::ptrdiff_t(sizeof(Bits)), sizeof(Bits));
        if (u != v)
            return i;
    }
    return -1;
}

std::ptrdiff_t firstDifference(int code, const void* x, const void* y, std::ptrdiff_t from, std::ptrdiff_t count)
{
    switch (code) {
    case -1: return firstDifference<std::uint8_t>(x, y, from, count);
    case -2: return firstDifference<std::uint16_t>(x, y, from, count);
    // Floats are compared as 32-bit integers, so that a NaN with the same bits does not count as a
    // difference.
    default: return firstDifference<std::uint32_t>(x, y, from, count);
    }
}

} // namespace

std::ptrdiff_t firstWrongElement(const SampleBuffer& got, const SampleBuffer& want, const Shape& s,
                                 std::ptrdiff_t start)
{
    const std::ptrdiff_t count = std::ptrdiff_t(got.size());
    std::ptrdiff_t j = 0;
    // The bit scan finds candidates quickly, and the loop decides on each. Outside the block any
    // changed bit is an error, since nothing may be written there; inside it, sameValue has the
    // last word. An accepted difference moves j one further, and the scan returns -1 once j
    // reaches the end. Both buffers must have the same type and size.
    while ((j = firstDifference(got.code(), got.data(), want.data(), j, count)) >= 0) {
        if (!inBlock(s, j - start) || !sameValue(got.get(std::size_t(j)), want.get(std::size_t(j))))
            return j;
        ++j;
    }
    return -1;
}

// Works like firstWrongElement but without a block: every sample of the buffer is judged by
// sameValue, which suits whole channels.
std::ptrdiff_t firstWrongValue(const SampleBuffer& got, const SampleBuffer& want)
{
    const std::ptrdiff_t count = std::ptrdiff_t(got.size());
    std::ptrdiff_t j = 0;
    while ((j = firstDifference(got.code(), got.data(), want.data(), j, count)) >= 0) {
        if (!sameValue(got.get(std::size_t(j)), want.get(std::size_t(j))))
            return j;
        ++j;
    }
    return -1;
}

bool processorRunsKernels()
{
    // Both instruction sets are required; a processor with SSE2 but no SSSE3 gives false.
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

::testing::AssertionResult sameRuns(int code, const std::vector<unsigned char>& scalar,
                                    const std::vector<unsigned char>& vector)
{
    // The sizes must match first, because the scan below reads both vectors up to the scalar run's
    // count.
    if (scalar.size() != vector.size())
        return ::testing::AssertionFailure() << "scalar run of " << scalar.size() << " bytes, vector run of "
                                             << vector.size();
    const std::ptrdiff_t count = std::ptrdiff_t(scalar.size() / sampleSize(code));
    // Scalar and vector runs must agree bit for bit; unlike the comparisons with the reference,
    // sameValue is not consulted here.
    const std::ptrdiff_t i = firstDifference(code, scalar.data(), vector.data(), 0, count);
    if (i >= 0)
        return ::testing::AssertionFailure() << "element " << i << ": scalar " << show(sampleAt(code, scalar.data(), i))
                                             << ", vector " << show(sampleAt(code, vector.data(), i));
    return ::testing::AssertionSuccess();
}

std::string testName(const char* rowName)
{
    std::string n;
    // Each character is replaced separately, so "float -0.0" becomes float__0_0. The cast to
    // unsigned char is needed because isalnum is undefined for negative values.
    for (const char* c = rowName; *c; ++c)
        n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return n;
}

// ---- Channels -------------------------------------------------------------------------

SampleBuffer readBuffer(const Ombri::DataStorage::DataChannel& c)
{
    const int code = c.type();
    SampleBuffer out(code, std::size_t(c.size().width) * std::size_t(c.size().height));
    // The rows are packed without gaps, so the stride is the width in bytes: 384 for a 192 wide
    // 16-bit channel. Sample x, y is then found at y * width + x.
    Ombri::DataStorage::getData(c, c.rect(), out.data(), unsigned(std::size_t(c.size().width) * sampleSize(code)));
    return out;
}

std::vector<Sample> readAll(const Ombri::DataStorage::DataChannel& c)
{
    const SampleBuffer raw = readBuffer(c);
    std::vector<Sample> out(raw.size());
    // The type is chosen once outside the loops, and each sample keeps its type code along with
    // its value.
    switch (raw.code()) {
    case -1:
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = intSample(-1, static_cast<const std::uint8_t*>(raw.data())[i]);
        break;
    case -2:
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = intSample(-2, static_cast<const std::uint16_t*>(raw.data())[i]);
        break;
    default:
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = floatSample(static_cast<const float*>(raw.data())[i]);
        break;
    }
    return out;
}

void writeTile(Ombri::DataStorage::DataChannel& c, int index, const std::vector<Sample>& samples)
{
    const int code = c.type();
    std::vector<unsigned char> raw(samples.size() * sampleSize(code));
    for (std::size_t i = 0; i < samples.size(); ++i)
        storeSample(raw.data(), std::ptrdiff_t(i), samples[i]);
    // The stride is 64 samples per row, 128 bytes for 16 bits, so `samples` must hold a full 64x64
    // tile row by row; setData reads the whole tile rectangle.
    Ombri::DataStorage::setData(c, c.tileRect(index), raw.data(), unsigned(64 * sampleSize(code)));
}

void fillTile(Ombri::DataStorage::DataChannel& c, int index, const Sample& v)
{
    alignas(4) unsigned char raw[4];
    storeSample(raw, 0, v);
    // The fill takes one raw sample in the channel's own type, so v must have the same type code
    // as the channel.
    c.tileFill(index, raw);
}

} // namespace Arith
} // namespace OmbriTest
