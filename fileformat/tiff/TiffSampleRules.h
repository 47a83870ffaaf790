#pragma once
// What one stored TIFF sample becomes: one rule per stored sample type (packed
// integers of 1 to 15 bits, 16-, 24-, 32- and 64-bit integers, half, 24-bit,
// single and double floats). Every pixel reader, full-size or reduced, runs on
// these rules, so that one file gives one image whichever reader loads it.
//
// How a reader uses a rule `R`:
//
//   std::vector<R::Word> chunk(words + 1);     // one spare zeroed element
//   tiff.ReadDecoded(chunk.data(), words);      // the codec's host-order words
//   // (Predictor 3, floats only: read the chunk as bytes instead and turn
//   //  every row into words with UndoFloatPredictorRow<R::Word>.)
//   const R::Word* row = chunk.data() + r * R::RowWords(rowBytes);
//   R::Value v = R::Extract(row, k);            // sample k of a row, from 0
//   if (Predictor == 2) v = running[c] = R::Sum(running[c], v);   // 0 per row
//   R::Sample s = R::Convert(v);                // colour or alpha sample
//            or R::ConvertSigned(v)             // SampleFormat 2 colour/alpha
//            or R::ConvertLab(v)                // Lab a and b
//   WhiteIsZero: s = R::Complement(s) on channel 0 after conversion.
//   Palette: i = R::Index(v); entry i of PaletteColours<R>(ColorMap) when i is
//   below its size, else black; alpha R::PaletteAlpha(v).
//
// Tile rows and strip rows start on byte boundaries: sample numbers k restart
// at 0 on every row. Extract may load the byte after the sample's last byte
// (the spare element keeps that inside the buffer); the value never depends on
// it. The planes take R::PlaneType samples; R::Opaque is the opaque Alpha.
// R::IsCopy: Convert is the identity and Word is Sample, so plain samples may
// be copied as they are.
//
// Decisions the rules hold, in one place for every reader:
// - Integers of n bits to 8- or 16-bit planes: floor(v * full / (2^n - 1)),
//   truncated; 16 bits as stored. 24 bits: v / 16777215 in single precision;
//   32 bits: v / 4294967295 in double, then single; 64 bits: v * 2^-64 in
//   double, then single.
// - SampleFormat 2 (signed): the sign bit is flipped before conversion, so the
//   most negative value gives 0 and zero gives mid-scale.
// - Lab a and b: at 1 to 16 bits the top bit of the converted sample is
//   toggled; at 32 and 64 bits the stored top bit is inverted before scaling;
//   24-bit integers and every float are read signed, raised by 0.5, then held
//   to 0..1.
// - Floats are held to 0..1 (NaN stays NaN, -0 gives +0). Halves are IEEE
//   binary16; 24-bit floats have a 7-bit exponent biased by 63 and no specials,
//   and 2^-63 is taken off so that the all-zero pattern gives 0.
// - Predictor 2 sums stored words modulo 2^n, floats included (writers
//   difference float words as integers); the sum is then read like a stored
//   sample.
// - Palette index: packed depths the value itself; wider integers the low 16
//   bits; floats truncated toward zero to int32 (NaN, infinities and values
//   outside int32 give 0), then its low 16 bits. A ColorMap that never exceeds
//   255 holds 8-bit values and is read as v * 257.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "datastorage/core/Channel.h"
#include "fileformat/SampleElements.h"
#include "fileformat/tiff/TiffFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace TiffRules {

// Helpers shared by the rules.
inline float LimitUnit(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    return x + 0.0f;  // -0 becomes +0; NaN passes
}

// Truncation toward zero to int32, low 16 bits; NaN, infinities and values
// outside int32 give 0.
inline uint32_t FloatIndex(double x)
{
    if (!(x > -2147483649.0 && x < 2147483648.0))
        return 0;
    const int32_t i = static_cast<int32_t>(x);
    return uint32_t(i) & 0xFFFFu;
}

inline float FloatFromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// IEEE binary16, exactly.
inline float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t e = (h >> 10) & 31u;
    const uint32_t m = h & 1023u;
    if (e == 0) {
        const float v = std::ldexp(float(m), -24);
        return sign ? -v : v;
    }
    if (e == 31)
        return FloatFromBits(sign | 0x7F800000u | (m << 13));
    return FloatFromBits(sign | ((e + 112u) << 23) | (m << 13));
}

// The 24-bit float: sign bit 23, exponent bits 16 to 22 (bias 63), 16-bit
// mantissa; widened exactly into a single.
inline float Float24ToFloat(uint32_t w)
{
    const uint32_t sign = (w & 0x800000u) << 8;
    const uint32_t e = (w >> 16) & 127u;
    const uint32_t m = w & 0xFFFFu;
    return FloatFromBits(sign | ((e + 64u) << 23) | (m << 7));
}

inline uint32_t Uint24Value(const uint24& w)
{
    return uint32_t(w.bytes[0]) | (uint32_t(w.bytes[1]) << 8) | (uint32_t(w.bytes[2]) << 16);
}

// Word stores for the floating-point predictor's output (host order; uint24 is
// least significant byte first, as the codec delivers it).
inline void StoreWord(uint16_t& w, uint64_t v) { w = static_cast<uint16_t>(v); }
inline void StoreWord(uint32_t& w, uint64_t v) { w = static_cast<uint32_t>(v); }
inline void StoreWord(uint64_t& w, uint64_t v) { w = v; }
inline void StoreWord(uint24& w, uint64_t v)
{
    w.bytes[0] = static_cast<unsigned char>(v);
    w.bytes[1] = static_cast<unsigned char>(v >> 8);
    w.bytes[2] = static_cast<unsigned char>(v >> 16);
}

// Predictor 3: one row of `count` samples of sizeof(Word) bytes, as the file
// holds them in `bytes` (changed in place), into host-order words. The bytewise
// differences are undone with `stride` (samples per pixel, or 1 for separate
// planes), then the byte planes, most significant first, are put together.
template <class Word> void UndoFloatPredictorRow(unsigned char* bytes, uint64_t count, unsigned stride, Word* out)
{
    constexpr unsigned width = sizeof(Word);
    const uint64_t total = count * width;
    for (uint64_t i = stride; i < total; ++i)
        bytes[i] = static_cast<unsigned char>(bytes[i] + bytes[i - stride]);
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        for (unsigned b = 0; b < width; ++b)
            v = (v << 8) | bytes[b * count + i];
        StoreWord(out[i], v);
    }
}

// A ColorMap written with 8-bit values (none above 255) is read as v * 257.
inline std::vector<RGBstruct<unsigned short>> EffectiveColorMap(const std::vector<RGBstruct<unsigned short>>& map)
{
    bool small = true;
    for (const auto& e : map)
        small = small && e.red <= 255 && e.green <= 255 && e.blue <= 255;
    if (!small)
        return map;
    std::vector<RGBstruct<unsigned short>> out(map);
    for (auto& e : out) {
        e.red = static_cast<unsigned short>(e.red * 257u);
        e.green = static_cast<unsigned short>(e.green * 257u);
        e.blue = static_cast<unsigned short>(e.blue * 257u);
    }
    return out;
}

// Packed unsigned integers of 1 to 15 bits, most significant bit first.
template <unsigned Bits> struct PackedRule {
    static_assert(Bits >= 1 && Bits <= 15, "packed depths");
    using Word = unsigned char;
    using Value = uint32_t;
    using Sample = typename std::conditional<(Bits <= 8), uint8_t, uint16_t>::type;
    static constexpr unsigned kBits = Bits;
    static constexpr DataStorage::ChannelType PlaneType = Bits <= 8 ? DataStorage::ctUInt8 : DataStorage::ctUInt16;
    static constexpr bool IsFloat = false;
    static constexpr bool IsCopy = Bits == 8;  // Convert is the identity on the stored word
    static constexpr uint32_t kMask = (1u << Bits) - 1u;
    static constexpr uint32_t kFull = Bits <= 8 ? 255u : 65535u;
    static constexpr Sample Opaque = Sample(kFull);

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes; }
    static Value Extract(const Word* row, uint64_t k)
    {
        if (Bits == 8)
            return row[k];
        const uint64_t bit = k * Bits;
        const unsigned offset = unsigned(bit & 7u);
        const unsigned char* p = row + (bit >> 3);
        if (Bits <= 8) {
            const uint32_t pair = (uint32_t(p[0]) << 8) | p[1];
            return (pair >> (16u - offset - Bits)) & kMask;
        }
        if (offset + Bits <= 16) {
            const uint32_t pair = (uint32_t(p[0]) << 8) | p[1];
            return (pair >> (16u - offset - Bits)) & kMask;
        }
        const uint32_t triple = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        return (triple >> (24u - offset - Bits)) & kMask;
    }
    static Value Sum(Value running, Value difference) { return (running + difference) & kMask; }
    static Sample Convert(Value v) { return Sample(v * kFull / kMask); }
    static Sample ConvertSigned(Value v) { return Convert(v ^ (1u << (Bits - 1))); }
    static Sample ConvertLab(Value v) { return Sample(Convert(v) ^ ((kFull + 1) >> 1)); }
    static Sample Complement(Sample s) { return Sample(kFull - s); }
    static uint32_t Index(Value v) { return v; }
    static Sample PaletteAlpha(Value v) { return Convert(v); }
    static Sample PaletteColour(unsigned short c) { return Bits <= 8 ? Sample(c >> 8) : Sample(c); }
};

// 16-bit unsigned integers, kept as they are.
struct Int16Rule {
    using Word = uint16_t;
    using Value = uint32_t;
    using Sample = uint16_t;
    static constexpr unsigned kBits = 16;
    static constexpr DataStorage::ChannelType PlaneType = DataStorage::ctUInt16;
    static constexpr bool IsFloat = false;
    static constexpr bool IsCopy = true;
    static constexpr Sample Opaque = 65535;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 2; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return (running + difference) & 0xFFFFu; }
    static Sample Convert(Value v) { return Sample(v); }
    static Sample ConvertSigned(Value v) { return Sample(v ^ 0x8000u); }
    static Sample ConvertLab(Value v) { return Sample(v ^ 0x8000u); }
    static Sample Complement(Sample s) { return Sample(65535u - s); }
    static uint32_t Index(Value v) { return v & 0xFFFFu; }
    static Sample PaletteAlpha(Value v) { return Convert(v); }
    static Sample PaletteColour(unsigned short c) { return c; }
};

// Float planes: common parts of the wider rules.
struct FloatPlane {
    using Sample = float;
    static constexpr bool IsCopy = false;
    static constexpr DataStorage::ChannelType PlaneType = DataStorage::ctFloat;
    static constexpr float Opaque = 1.0f;
    static Sample Complement(Sample s) { return 1.0f - s; }
    static Sample PaletteColour(unsigned short c) { return float(c) / 65535.0f; }
};

// IEEE binary16.
struct HalfRule : FloatPlane {
    using Word = uint16_t;
    using Value = uint32_t;
    static constexpr unsigned kBits = 16;
    static constexpr bool IsFloat = true;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 2; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return (running + difference) & 0xFFFFu; }
    static float Decode(Value v) { return HalfToFloat(uint16_t(v)); }
    static Sample Convert(Value v) { return LimitUnit(Decode(v)); }
    static Sample ConvertSigned(Value v) { return Convert(v); }
    static Sample ConvertLab(Value v) { return LimitUnit(Decode(v) + 0.5f); }
    static uint32_t Index(Value v) { return FloatIndex(Decode(v)); }
    static Sample PaletteAlpha(Value v) { return Decode(v); }
};

// 24-bit unsigned integers.
struct Int24Rule : FloatPlane {
    using Word = uint24;
    using Value = uint32_t;
    static constexpr unsigned kBits = 24;
    static constexpr bool IsFloat = false;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 3; }
    static Value Extract(const Word* row, uint64_t k) { return Uint24Value(row[k]); }
    static Value Sum(Value running, Value difference) { return (running + difference) & 0xFFFFFFu; }
    static Sample Convert(Value v) { return float(v) / 16777215.0f; }
    static Sample ConvertSigned(Value v) { return Convert(v ^ 0x800000u); }
    // Read signed, raised by 0.5, held to 0..1.
    static Sample ConvertLab(Value v)
    {
        const int32_t s = int32_t(v << 8) >> 8;
        return LimitUnit(float(s) / 16777215.0f + 0.5f);
    }
    static uint32_t Index(Value v) { return v & 0xFFFFu; }
    static Sample PaletteAlpha(Value v) { return Convert(v); }
};

// 24-bit floats (see Float24ToFloat).
struct Float24Rule : FloatPlane {
    using Word = uint24;
    using Value = uint32_t;
    static constexpr unsigned kBits = 24;
    static constexpr bool IsFloat = true;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 3; }
    static Value Extract(const Word* row, uint64_t k) { return Uint24Value(row[k]); }
    static Value Sum(Value running, Value difference) { return (running + difference) & 0xFFFFFFu; }
    // The value before the limit: widened, less 2^-63 (0 for the zero pattern).
    static float Level(Value v) { return Float24ToFloat(v) - 1.0842021724855044e-19f; }
    static Sample Convert(Value v)
    {
        const float w = Float24ToFloat(v);
        if (w < 0.0f || (v & 0x800000u))
            return 0.0f;
        if (w > 1.0f)
            return 1.0f;
        return Level(v) + 0.0f;
    }
    static Sample ConvertSigned(Value v) { return Convert(v); }
    static Sample ConvertLab(Value v) { return LimitUnit(Level(v) + 0.5f); }
    static uint32_t Index(Value v) { return FloatIndex(Float24ToFloat(v)); }
    static Sample PaletteAlpha(Value v) { return Float24ToFloat(v); }
};

// 32-bit unsigned integers.
struct Int32Rule : FloatPlane {
    using Word = uint32_t;
    using Value = uint32_t;
    static constexpr unsigned kBits = 32;
    static constexpr bool IsFloat = false;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 4; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return running + difference; }
    static Sample Convert(Value v) { return float(double(v) / 4294967295.0); }
    static Sample ConvertSigned(Value v) { return Convert(v ^ 0x80000000u); }
    static Sample ConvertLab(Value v) { return Convert(v ^ 0x80000000u); }
    static uint32_t Index(Value v) { return v & 0xFFFFu; }
    static Sample PaletteAlpha(Value v) { return Convert(v); }
};

// IEEE single precision, read as 32-bit words.
struct FloatRule : FloatPlane {
    using Word = uint32_t;
    using Value = uint32_t;
    static constexpr unsigned kBits = 32;
    static constexpr bool IsFloat = true;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 4; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return running + difference; }
    static float Decode(Value v) { return FloatFromBits(v); }
    static Sample Convert(Value v) { return LimitUnit(Decode(v)); }
    static Sample ConvertSigned(Value v) { return Convert(v); }
    static Sample ConvertLab(Value v) { return LimitUnit(Decode(v) + 0.5f); }
    static uint32_t Index(Value v) { return FloatIndex(Decode(v)); }
    static Sample PaletteAlpha(Value v) { return Decode(v); }
};

// 64-bit unsigned integers.
struct Int64Rule : FloatPlane {
    using Word = uint64_t;
    using Value = uint64_t;
    static constexpr unsigned kBits = 64;
    static constexpr bool IsFloat = false;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 8; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return running + difference; }
    static Sample Convert(Value v) { return float(double(v) * 5.421010862427522e-20); }
    static Sample ConvertSigned(Value v) { return Convert(v ^ 0x8000000000000000ull); }
    static Sample ConvertLab(Value v) { return Convert(v ^ 0x8000000000000000ull); }
    static uint32_t Index(Value v) { return uint32_t(v & 0xFFFFu); }
    static Sample PaletteAlpha(Value v) { return Convert(v); }
};

// IEEE double precision, read as 64-bit words.
struct DoubleRule : FloatPlane {
    using Word = uint64_t;
    using Value = uint64_t;
    static constexpr unsigned kBits = 64;
    static constexpr bool IsFloat = true;

    static uint64_t RowWords(uint64_t rowBytes) { return rowBytes / 8; }
    static Value Extract(const Word* row, uint64_t k) { return row[k]; }
    static Value Sum(Value running, Value difference) { return running + difference; }
    static double Decode(Value v)
    {
        double d;
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    static Sample Convert(Value v)
    {
        const double d = Decode(v);
        if (d < 0.0)
            return 0.0f;
        if (d > 1.0)
            return 1.0f;
        return float(d + 0.0);
    }
    static Sample ConvertSigned(Value v) { return Convert(v); }
    static Sample ConvertLab(Value v) { return LimitUnit(float(Decode(v)) + 0.5f); }
    static uint32_t Index(Value v) { return FloatIndex(Decode(v)); }
    static Sample PaletteAlpha(Value v) { return float(Decode(v)); }
};

// The palette's colours in the plane's samples, after the 8-bit map rule.
template <class R> std::vector<typename R::Sample> PaletteColours(const std::vector<RGBstruct<unsigned short>>& map)
{
    const std::vector<RGBstruct<unsigned short>> m = EffectiveColorMap(map);
    std::vector<typename R::Sample> out;
    out.reserve(m.size() * 3);
    for (const auto& e : m) {
        out.push_back(R::PaletteColour(e.red));
        out.push_back(R::PaletteColour(e.green));
        out.push_back(R::PaletteColour(e.blue));
    }
    return out;
}

} // namespace TiffRules
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
