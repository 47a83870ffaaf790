#pragma once
// Samples of the three sample types handled by their type code at run time (-1
// 8-bit, -2 16-bit, -3 float), so that one plain test covers every type
// combination of an operation reached through its factory or of a kernel reached
// through its entry point, instead of a template per combination. A sample
// travels as its bits in a 32-bit word: the integer value, or the float's bit
// pattern. The answers are those of the plain per-sample rules of
// SampleTestSupport.h.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datastorage/core/DataChannel.h"
#include "tests/datastorage/SampleTestSupport.h"

namespace OmbriTest {
namespace Coded {

using Samples::u16;
using Samples::u8;
using Bits = std::uint32_t;

inline Bits bitsOf(u8 v) { return v; }
inline Bits bitsOf(u16 v) { return v; }
inline Bits bitsOf(float v)
{
    Bits b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline float floatOf(Bits b)
{
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// A sample with its type code, made from a typed value.
struct Sample {
    Sample(u8 v) : code(-1), bits(v) {}
    Sample(u16 v) : code(-2), bits(v) {}
    Sample(float v) : code(-3), bits(bitsOf(v)) {}
    int code;
    Bits bits;
};

inline std::size_t sizeOf(int code) { return code == -1 ? 1 : code == -2 ? 2 : 4; }

inline const char* typeName(int code) { return code == -1 ? "u8" : code == -2 ? "u16" : "f32"; }

inline Bits load(int code, const void* p, std::ptrdiff_t i)
{
    switch (code) {
    case -1: return static_cast<const u8*>(p)[i];
    case -2: return static_cast<const u16*>(p)[i];
    default: {
        Bits b;
        std::memcpy(&b, static_cast<const unsigned char*>(p) + 4 * i, 4);
        return b;
    }
    }
}

inline void put(int code, void* p, std::ptrdiff_t i, Bits v)
{
    switch (code) {
    case -1: static_cast<u8*>(p)[i] = u8(v); break;
    case -2: static_cast<u16*>(p)[i] = u16(v); break;
    default: std::memcpy(static_cast<unsigned char*>(p) + 4 * i, &v, 4); break;
    }
}

// The sample as a fraction of its full value.
inline float normalised(int code, Bits v)
{
    switch (code) {
    case -1: return Samples::normalised(u8(v));
    case -2: return Samples::normalised(u16(v));
    default: return floatOf(v);
    }
}

// A float stored into the type of `code`.
inline Bits store(int code, float u)
{
    switch (code) {
    case -1: return Samples::store<u8>(u);
    case -2: return Samples::store<u16>(u);
    default: return bitsOf(u);
    }
}

// One sample of type `from` as the driver copies it into type `to`.
inline Bits convert(int to, int from, Bits v)
{
    if (to == from)
        return v;
    if (from == -3)
        return store(to, floatOf(v));
    if (to == -3)
        return bitsOf(normalised(from, v));
    if (to == -2)
        return Samples::convert<u16>(u8(v));
    return Samples::convert<u8>(u16(v));
}

inline bool isNaN(int code, Bits v) { return code == -3 && floatOf(v) != floatOf(v); }

// Equal bits, or both NaN (the payload of a NaN made from two NaN operands is
// not part of a result).
inline bool sameSample(int code, Bits x, Bits y) { return x == y || (isNaN(code, x) && isNaN(code, y)); }

inline std::string show(int code, Bits v)
{
    return code == -3 ? Samples::show(floatOf(v)) : std::to_string(v);
}

// Every sample of a channel, row by row.
inline std::vector<Bits> readAll(const Ombri::DataStorage::DataChannel& c, int code)
{
    const int w = c.size().width, h = c.size().height;
    std::vector<unsigned char> raw(std::size_t(w) * std::size_t(h) * sizeOf(code));
    Ombri::DataStorage::getData(c, c.rect(), raw.data(), unsigned(std::size_t(w) * sizeOf(code)));
    std::vector<Bits> out(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = load(code, raw.data(), std::ptrdiff_t(i));
    return out;
}

// Writes `samples` (row by row, `width` a row) into the rectangle `rect`.
inline void writeRect(Ombri::DataStorage::DataChannel& c, int code, const Ombri::RectT<int>& rect,
                      const std::vector<Bits>& samples)
{
    std::vector<unsigned char> raw(samples.size() * sizeOf(code));
    for (std::size_t i = 0; i < samples.size(); ++i)
        put(code, raw.data(), std::ptrdiff_t(i), samples[i]);
    Ombri::DataStorage::setData(c, rect, raw.data(), unsigned(std::size_t(rect.width()) * sizeOf(code)));
}

// Writes the 64 x 64 samples of one tile (row by row) into tile `index`.
inline void writeTile(Ombri::DataStorage::DataChannel& c, int code, int index, const std::vector<Bits>& samples)
{
    writeRect(c, code, c.tileRect(index), samples);
}

// Makes tile `index` uniform with the one sample v.
inline void fillTile(Ombri::DataStorage::DataChannel& c, int code, int index, Bits v)
{
    unsigned char raw[4];
    put(code, raw, 0, v);
    c.tileFill(index, raw);
}

// A 64-byte aligned buffer of `count` samples of one type.
class Buffer {
public:
    Buffer(int code, std::size_t count)
        : m_code(code), m_count(count),
          m_data(static_cast<unsigned char*>(::operator new(count * sizeOf(code), std::align_val_t(64))))
    {
    }
    ~Buffer() { ::operator delete(m_data, std::align_val_t(64)); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    int code() const { return m_code; }
    std::size_t count() const { return m_count; }
    // The address of sample i.
    void* at(std::ptrdiff_t i) { return m_data + i * std::ptrdiff_t(sizeOf(m_code)); }
    const void* at(std::ptrdiff_t i) const { return m_data + i * std::ptrdiff_t(sizeOf(m_code)); }
    Bits get(std::ptrdiff_t i) const { return load(m_code, m_data, i); }
    void set(std::ptrdiff_t i, Bits v) { put(m_code, m_data, i, v); }
    void copyFrom(const Buffer& o) { std::memcpy(m_data, o.m_data, m_count * sizeOf(m_code)); }

private:
    int m_code;
    std::size_t m_count;
    unsigned char* m_data;
};

// The codes of every type combination of a three-operand operation, for
// value-parameterised tests: (-1, -1, -1), (-1, -1, -2), ... (-3, -3, -3).
struct Codes {
    int r, a, b;
};

inline std::vector<Codes> everyCombination()
{
    std::vector<Codes> v;
    for (int r : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3})
                v.push_back({r, a, b});
    return v;
}

// The test name of a combination, e.g. "u8_u16_f32".
inline std::string nameOf(const Codes& c)
{
    return std::string(typeName(c.r)) + "_" + typeName(c.a) + "_" + typeName(c.b);
}

inline void PrintTo(const Codes& c, std::ostream* os)
{
    *os << nameOf(c);
}

// The test name of a parameter, for INSTANTIATE_TEST_SUITE_P.
inline std::string paramName(const ::testing::TestParamInfo<Codes>& info)
{
    return nameOf(info.param);
}

// The fixture of the tests over type combinations. Suites name it through an
// alias of their own (using MyTest = CodesTest;), so that one translation unit
// compiles the parameterised machinery of the test framework once for all of
// them.
class CodesTest : public ::testing::TestWithParam<Codes> {};

} // namespace Coded
} // namespace OmbriTest
