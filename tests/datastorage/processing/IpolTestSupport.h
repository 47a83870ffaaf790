#pragma once
// Helpers of the interpolation tests: samples, tile buffers and channels whose
// sample type is a run-time code (-1 8-bit, -2 16-bit, -3 float), so that one
// test body serves every type combination of the operation and of its kernels
// (reached through GetDataProcessing_ipol3 and Simd::RunIpolKernel). Values
// travel as float, which holds every 8-bit and 16-bit sample exactly.

#include "datastorage/core/DataChannel.h"

#include "tests/datastorage/SampleTestSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace OmbriTest {
namespace Ipol {

using Samples::u16;
using Samples::u8;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kCodes[] = {-1, -2, -3};

inline std::size_t sampleSize(int code)
{
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

inline std::string typeName(int code)
{
    return code == -1 ? "u8" : code == -2 ? "u16" : "f32";
}

// The working type of two codes: 16-bit wins over 8-bit, any integer over float.
inline int wider(int x, int y)
{
    return (x == -2 || y == -2) ? -2 : (x == -1 || y == -1) ? -1 : -3;
}

inline float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline std::uint32_t bitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The codes of the four operands of the three-operand interpolation: result,
// A, B, T.
struct Codes4 {
    int r, a, b, t;
};

// All 81 combinations, R slowest, each code in the order u8, u16, f32.
inline std::vector<Codes4> everyCombination()
{
    std::vector<Codes4> all;
    for (int r : kCodes)
        for (int a : kCodes)
            for (int b : kCodes)
                for (int t : kCodes)
                    all.push_back({r, a, b, t});
    return all;
}

// "u8_u16_f32_u8": a test name.
inline std::string nameOf(const Codes4& c)
{
    return typeName(c.r) + "_" + typeName(c.a) + "_" + typeName(c.b) + "_" + typeName(c.t);
}

inline void PrintTo(const Codes4& c, std::ostream* os)
{
    *os << nameOf(c);
}

// ---- One sample at an address -----------------------------------------------------------

inline float valueAt(int code, const void* p)
{
    switch (code) {
    case -1: return float(*static_cast<const u8*>(p));
    case -2: return float(*static_cast<const u16*>(p));
    default: return *static_cast<const float*>(p);
    }
}

inline void setAt(int code, void* p, float v)
{
    switch (code) {
    case -1: *static_cast<u8*>(p) = static_cast<u8>(v); break;
    case -2: *static_cast<u16*>(p) = static_cast<u16>(v); break;
    default: *static_cast<float*>(p) = v; break;
    }
}

// Equal bit for bit; two float NaNs count as equal (their payloads may differ).
inline bool sameSampleAt(int code, const void* x, const void* y)
{
    if (code == -3) {
        float fx, fy;
        std::memcpy(&fx, x, sizeof fx);
        std::memcpy(&fy, y, sizeof fy);
        if (std::isnan(fx) && std::isnan(fy))
            return true;
    }
    return std::memcmp(x, y, sampleSize(code)) == 0;
}

inline bool sameBitsAt(int code, const void* x, const void* y)
{
    return std::memcmp(x, y, sampleSize(code)) == 0;
}

inline std::string showAt(int code, const void* p)
{
    switch (code) {
    case -1: return Samples::show(*static_cast<const u8*>(p));
    case -2: return Samples::show(*static_cast<const u16*>(p));
    default: return Samples::show(*static_cast<const float*>(p));
    }
}

// One sample of a coded type, in its own bytes: a factor to pass by address, an
// operand of a worked example, a uniform tile's value.
class Sample {
public:
    Sample(int code, float value) : m_code(code) { setAt(code, m_bytes, value); }
    Sample(u8 v) : Sample(-1, float(v)) {}
    Sample(u16 v) : Sample(-2, float(v)) {}
    Sample(float v) : Sample(-3, v) {}

    int code() const { return m_code; }
    const void* data() const { return m_bytes; }
    void* data() { return m_bytes; }
    float value() const { return valueAt(m_code, m_bytes); }
    std::string show() const { return showAt(m_code, m_bytes); }

private:
    int m_code;
    alignas(4) unsigned char m_bytes[4] = {};
};

// ---- Values worth trying ----------------------------------------------------------------

// Float values that conversions and the arithmetic single out: zeros of both
// signs, full scale, ties of the 8-bit and 16-bit rounding, the first values that
// round out of range, out-of-range and huge values, NaN, both infinities and
// subnormals. For the integer types the ends, the middle and their neighbours.
inline const std::vector<float>& edgeValues(int code)
{
    static const std::vector<float> values8 = {0, 1, 2, 127, 128, 129, 254, 255};
    static const std::vector<float> values16 = {0,     1,     128,   129,   130,   257,
                                                32767, 32768, 65407, 65408, 65534, 65535};
    static const std::vector<float> valuesF = {
        0.0f, -0.0f, 1.0f, 0.5f, kNaN, kInf, -kInf, 1e-40f, -1e-40f,
        fromBits(0x3F804040u),  // 1.0019608: the first value that rounds to 256 in 8 bits
        fromBits(0xBB008082u),  // -0.0019607847: the negative value nearest 0 that rounds to -1
        fromBits(0x3F800040u),  // 1.0000076: the first value that rounds to 65536 in 16 bits
        128.4f, 128.6f, 1e10f, -1e10f, 1.5f, -0.5f, 0.5f / 255.0f, 1.5f / 255.0f, 127.5f / 255.0f,
        32767.5f / 65535.0f, 0.1f, 0.9f, fromBits(0x3EFD9D4Bu) /* 0.49543509 */};
    return code == -1 ? values8 : code == -2 ? values16 : valuesF;
}

// Random samples: integers over their whole range (with 0 and full scale
// frequent), floats mostly in [-0.25, 1.25] with the edge values mixed in.
template <class T>
void fillRandomAs(T* data, std::size_t count, std::mt19937& rng)
{
    const std::vector<float>& sp = edgeValues(Samples::codeOf<T>());
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned r = rng();
        if (r % 5 == 0)
            data[i] = static_cast<T>(sp[(r / 5) % sp.size()]);
        else if constexpr (std::is_same_v<T, float>)
            data[i] = std::uniform_real_distribution<float>(-0.25f, 1.25f)(rng);
        else
            data[i] = static_cast<T>(r >> 7);
    }
}

inline void fillRandom(int code, void* data, std::size_t count, std::mt19937& rng)
{
    switch (code) {
    case -1: fillRandomAs(static_cast<u8*>(data), count, rng); break;
    case -2: fillRandomAs(static_cast<u16*>(data), count, rng); break;
    default: fillRandomAs(static_cast<float*>(data), count, rng); break;
    }
}

// ---- Tile buffers -----------------------------------------------------------------------

constexpr int kPitch = 64;
constexpr int kTileSamples = 64 * 64;

// One tile of samples of a coded type, 64-byte aligned, with room for a block
// that starts one element late and for a whole tile read as one run; owned here.
class Buffer {
public:
    static constexpr std::size_t kCount = kTileSamples + 16;

    explicit Buffer(int code)
        : m_code(code), m_data(static_cast<unsigned char*>(::operator new(bytes(), std::align_val_t(64))))
    {
        std::memset(m_data, 0, bytes());
    }
    ~Buffer() { ::operator delete(m_data, std::align_val_t(64)); }
    Buffer(const Buffer& other) : Buffer(other.m_code) { std::memcpy(m_data, other.m_data, bytes()); }
    Buffer& operator=(const Buffer&) = delete;

    int code() const { return m_code; }
    void* at(std::size_t i) { return m_data + i * sampleSize(m_code); }
    const void* at(std::size_t i) const { return m_data + i * sampleSize(m_code); }
    template <class T>
    T* as()
    {
        return reinterpret_cast<T*>(m_data);
    }
    float get(std::size_t i) const { return valueAt(m_code, at(i)); }
    void set(std::size_t i, float v) { setAt(m_code, at(i), v); }
    void fill(float v)
    {
        for (std::size_t i = 0; i < kCount; ++i)
            set(i, v);
    }
    void fillRandom(std::mt19937& rng) { Ipol::fillRandom(m_code, m_data, kCount, rng); }

private:
    std::size_t bytes() const { return kCount * sampleSize(m_code); }

    int m_code;
    unsigned char* m_data;
};

// ---- Channels ---------------------------------------------------------------------------

// A channel of the given size and type holding `samples` (row by row, in its type).
inline Ombri::DataStorage::DataChannel channelOf(int width, int height, int code, const void* samples)
{
    Ombri::DataStorage::DataChannel c(Ombri::SizeT<int>(width, height), code);
    Ombri::DataStorage::setData(c, c.rect(), samples, unsigned(std::size_t(width) * sampleSize(code)));
    return c;
}

// A channel of the given size and type holding the values (row by row).
inline Ombri::DataStorage::DataChannel channelOfValues(int width, int height, int code,
                                                       const std::vector<float>& values)
{
    std::vector<unsigned char> bytes(values.size() * sampleSize(code));
    for (std::size_t i = 0; i < values.size(); ++i)
        setAt(code, bytes.data() + i * sampleSize(code), values[i]);
    return channelOf(width, height, code, bytes.data());
}

// The samples of a plane (a channel read back), row by row, in its type.
struct Plane {
    int code;
    int width;
    std::vector<unsigned char> bytes;

    void* at(std::size_t i) { return bytes.data() + i * sampleSize(code); }
    const void* at(std::size_t i) const { return bytes.data() + i * sampleSize(code); }
    std::size_t count() const { return bytes.size() / sampleSize(code); }
};

inline Plane readPlane(const Ombri::DataStorage::DataChannel& c)
{
    const int code = c.type();
    const int width = c.size().width;
    const std::size_t count = std::size_t(width) * std::size_t(c.size().height);
    Plane p{code, width, std::vector<unsigned char>(count * sampleSize(code))};
    Ombri::DataStorage::getData(c, c.rect(), p.bytes.data(), unsigned(std::size_t(width) * sampleSize(code)));
    return p;
}

// Empty when two planes hold the same samples, bit for bit or, with nansAlike,
// NaN for NaN whatever the payloads; else the first difference.
inline std::string firstDifference(const Plane& got, const Plane& want, bool nansAlike = true)
{
    if (got.code != want.code || got.bytes.size() != want.bytes.size())
        return "the planes differ in type or size";
    for (std::size_t i = 0; i < want.count(); ++i) {
        const bool same = nansAlike ? sameSampleAt(want.code, got.at(i), want.at(i))
                                    : sameBitsAt(want.code, got.at(i), want.at(i));
        if (!same)
            return "first difference at (" + std::to_string(i % std::size_t(want.width)) + ", " +
                   std::to_string(i / std::size_t(want.width)) + "): " + showAt(want.code, got.at(i)) + ", want " +
                   showAt(want.code, want.at(i));
    }
    return std::string();
}

} // namespace Ipol
} // namespace OmbriTest
