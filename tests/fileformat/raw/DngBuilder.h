#pragma once
// A writer of DNG files for the tests, on the raw builder: IFD0 with the DNG
// version, identity and colour tags and a reduced JPEG preview (NewSubfileType
// 1), the raw image in a SubIFD (NewSubfileType 0) or in IFD0 itself, with its
// layout, pattern, levels, deltas, tables, scales and opcode bytes. The raw
// samples are given as numbers (float bit patterns for SampleFormat 3) and
// stored in strips or tiles, uncompressed at 8, 10, 12, 14, 16 bits or as
// 16-, 24- or 32-bit floats, as Deflate with a predictor, PackBits, baseline
// JPEG (libjpeg, 8-bit) or lossless JPEG (the lossless-JPEG test writer).
// Opcode lists are written by OpcodeListBytes.

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "RawBuilder.h"
#include "tests/fileformat/rawcodecs/DngEncoders.h"
#include "tests/fileformat/rawcodecs/LosslessJpegWriter.h"

namespace OmbriTest {
namespace DngBuild {

using RawBuild::Dir;
using RawBuild::kFloatType;
using RawBuild::kSRational;

// Signed rationals of `v` over a fixed denominator (exact for multiples of
// 2^-20 up to 2,048 in magnitude).
inline std::vector<uint32_t> SRationals(const std::vector<double>& v)
{
    std::vector<uint32_t> out;
    for (double x : v) {
        out.push_back(uint32_t(int32_t(std::llround(x * 1048576.0))));
        out.push_back(1048576u);
    }
    return out;
}

inline uint32_t FloatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

inline std::vector<uint32_t> FloatValues(const std::vector<float>& v)
{
    std::vector<uint32_t> out;
    for (float f : v)
        out.push_back(FloatBits(f));
    return out;
}

// The bit pattern of a half-precision value of `f` (normal values and zero;
// the mantissa is truncated).
inline uint32_t HalfBits(float f)
{
    const uint32_t b = FloatBits(f);
    const uint32_t sign = (b >> 16) & 0x8000u;
    const int e = int((b >> 23) & 255u) - 127 + 15;
    if ((b & 0x7FFFFFFFu) == 0 || e <= 0)
        return sign;
    return sign | (uint32_t(std::min(e, 30)) << 10) | ((b >> 13) & 1023u);
}

// The 24-bit float of `f` (sign, 7-bit exponent of bias 63, 16-bit mantissa).
inline uint32_t Float24Bits(float f)
{
    const uint32_t b = FloatBits(f);
    const uint32_t sign = (b >> 8) & 0x800000u;
    const int e = int((b >> 23) & 255u) - 127 + 63;
    if ((b & 0x7FFFFFFFu) == 0 || e <= 0)
        return sign;
    return sign | (uint32_t(std::min(e, 126)) << 16) | ((b >> 7) & 0xFFFFu);
}

// One MapPolynomial opcode (identifier 8).
struct PolynomialOp {
    int32_t top = 0, left = 0, bottom = 1 << 20, right = 1 << 20;
    int32_t plane = 0, planes = 1;
    uint32_t rowPitch = 1, colPitch = 1;
    std::vector<double> coefficients = {0.0, 1.0};
    uint32_t degree = 0xFFFFFFFFu;  // written as coefficients.size() - 1 unless set
    uint32_t version = 0x01030000;
    int32_t extraBytes = 0;  // added to N (negative: N too small)
};

// An opcode that is not a polynomial: `id`, `version` and `n` parameter bytes.
struct OtherOp {
    uint32_t id = 9;
    uint32_t version = 0x01030000;
    uint32_t flags = 1;
    uint32_t n = 4;
};

struct AnyOp {
    bool polynomial = true;
    PolynomialOp poly;
    OtherOp other;
};

// The bytes of an opcode list (always big-endian); `count` in place of the
// number of opcodes when not negative.
inline QByteArray OpcodeListBytes(const std::vector<AnyOp>& ops, int64_t count = -1)
{
    TiffBytes out(true);
    out.u32(count >= 0 ? uint32_t(count) : uint32_t(ops.size()));
    for (const AnyOp& op : ops) {
        if (!op.polynomial) {
            out.u32(op.other.id);
            out.u32(op.other.version);
            out.u32(op.other.flags);
            out.u32(op.other.n);
            for (uint32_t i = 0; i < op.other.n; ++i)
                out.bytes(QByteArray(1, char(0xA5)));
            continue;
        }
        const PolynomialOp& p = op.poly;
        const uint32_t degree = p.degree != 0xFFFFFFFFu ? p.degree : uint32_t(p.coefficients.size() - 1);
        out.u32(8);
        out.u32(p.version);
        out.u32(0);
        out.u32(uint32_t(int64_t(36 + 8 * p.coefficients.size()) + p.extraBytes));
        for (int32_t v : {p.top, p.left, p.bottom, p.right, p.plane, p.planes})
            out.u32(uint32_t(v));
        out.u32(p.rowPitch);
        out.u32(p.colPitch);
        out.u32(degree);
        for (double c : p.coefficients) {
            uint64_t bits;
            std::memcpy(&bits, &c, 8);
            out.u32(uint32_t(bits >> 32));
            out.u32(uint32_t(bits));
        }
        for (int32_t i = 0; i < p.extraBytes; ++i)
            out.bytes(QByteArray(1, '\0'));
    }
    return out.data();
}

struct DngRecipe {
    bool bigEndian = false;
    QByteArray version = QByteArray("\x01\x04\x00\x00", 4);  // empty: no DNGVersion
    QByteArray make = "Maker";
    QByteArray model = "DngTestCam";
    uint32_t width = 16, height = 8;  // stored pixels
    unsigned spp = 1;
    unsigned bits = 16;
    unsigned sampleFormat = 1;        // 3: floating point (tag written only when not 1)
    unsigned compression = 1;
    unsigned predictor = 1;           // Deflate: 1, 2 (integers) or 3 (floats)
    uint32_t tileWidth = 0, tileLength = 0;  // both set: tiles
    uint32_t rowsPerStrip = 0;        // 0: one strip
    unsigned photometric = 32803;
    QByteArray cfa = QByteArray("\0\1\1\2", 4);  // empty: no CFAPattern
    uint32_t cfaRows = 2, cfaCols = 2;  // 0: no CFARepeatPatternDIM
    unsigned cfaLayout = 0;           // 0: no CFALayout tag
    // width x height x spp samples, row by row; float bit patterns (half,
    // 24-bit or single) for SampleFormat 3. Empty: a ramp.
    std::vector<uint32_t> samples;
    std::vector<double> colorMatrix1 = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};  // empty: left out
    bool rawInIfd0 = false;           // the raw image in IFD0 (NewSubfileType 0), no preview
    std::vector<Dir> extraSubIfds;    // SubIFDs before the raw one
    std::map<unsigned, std::vector<double>> ifd0Reals, rawReals;  // further SRATIONAL tags
    std::map<unsigned, std::vector<uint32_t>> ifd0Longs, rawLongs;  // further LONG tags
    std::map<unsigned, QByteArray> rawBlocks;  // UNDEFINED tags of the raw directory (opcode lists)
    std::map<unsigned, IfdTag> ifd0Tags, rawTags;  // anything else; written last, replacing
    int cutLastUnit = 0;              // bytes cut from the end of the last strip or tile
};

inline bool Tiled(const DngRecipe& s) { return s.tileWidth != 0 && s.tileLength != 0; }

inline uint32_t MaskOf(unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

// A ramp of distinct samples within the depth.
inline std::vector<uint32_t> DefaultSamples(const DngRecipe& s)
{
    std::vector<uint32_t> v(size_t(s.width) * s.height * s.spp);
    for (size_t i = 0; i < v.size(); ++i) {
        if (s.sampleFormat == 3) {
            const float f = float((i * 37) % 1000) / 1000.0f;
            v[i] = s.bits == 16 ? HalfBits(f) : s.bits == 24 ? Float24Bits(f) : FloatBits(f);
        } else {
            v[i] = uint32_t((i * 37 + 11) & MaskOf(std::min(s.bits, 16u)));
        }
    }
    return v;
}

// Each unit: rows of unit width x spp samples (edge tiles padded with 0).
inline std::vector<std::vector<std::vector<uint32_t>>> Units(const DngRecipe& s, const std::vector<uint32_t>& samples)
{
    std::vector<std::vector<std::vector<uint32_t>>> units;
    auto at = [&](uint32_t x, uint32_t y, unsigned k) -> uint32_t {
        if (x >= s.width || y >= s.height)
            return 0;
        return samples[(size_t(y) * s.width + x) * s.spp + k];
    };
    if (Tiled(s)) {
        for (uint32_t top = 0; top < s.height; top += s.tileLength)
            for (uint32_t left = 0; left < s.width; left += s.tileWidth) {
                std::vector<std::vector<uint32_t>> rows(s.tileLength, std::vector<uint32_t>(size_t(s.tileWidth) * s.spp));
                for (uint32_t y = 0; y < s.tileLength; ++y)
                    for (uint32_t x = 0; x < s.tileWidth; ++x)
                        for (unsigned k = 0; k < s.spp; ++k)
                            rows[y][size_t(x) * s.spp + k] = at(left + x, top + y, k);
                units.push_back(rows);
            }
        return units;
    }
    const uint32_t rps = s.rowsPerStrip ? s.rowsPerStrip : s.height;
    for (uint32_t top = 0; top < s.height; top += rps) {
        std::vector<std::vector<uint32_t>> rows;
        for (uint32_t y = top; y < std::min(s.height, top + rps); ++y) {
            std::vector<uint32_t> row(size_t(s.width) * s.spp);
            for (uint32_t x = 0; x < s.width; ++x)
                for (unsigned k = 0; k < s.spp; ++k)
                    row[size_t(x) * s.spp + k] = at(x, y, k);
            rows.push_back(row);
        }
        units.push_back(rows);
    }
    return units;
}

// Values of `size` bytes in the file's byte order.
inline void PutOrdered(QByteArray& out, uint32_t v, int size, bool bigEndian)
{
    for (int b = 0; b < size; ++b)
        out.append(char(v >> (bigEndian ? 8 * (size - 1 - b) : 8 * b)));
}

inline QByteArray ToQ(const DngEnc::Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())); }

// A baseline JPEG (libjpeg, quality 100) of 8-bit rows of 1 or 3 components.
inline QByteArray LossyJpeg(const std::vector<std::vector<uint32_t>>& rows, unsigned components)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(rows.empty() ? 0 : rows[0].size() / components);
    c.image_height = JDIMENSION(rows.size());
    c.input_components = int(components);
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row;
    for (const auto& r : rows) {
        row.assign(r.begin(), r.end());
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    jpeg_destroy_compress(&c);
    free(mem);
    return out;
}

inline QByteArray EncodeUnit(const DngRecipe& s, const std::vector<std::vector<uint32_t>>& rows)
{
    const size_t perRow = rows.empty() ? 0 : rows[0].size();
    std::vector<uint32_t> flat;
    for (const auto& r : rows)
        flat.insert(flat.end(), r.begin(), r.end());
    QByteArray plain;
    const bool isFloat = s.sampleFormat == 3;
    const int size = int((s.bits + 7) / 8);
    switch (s.compression) {
    case 7: {
        Ljpeg::Frame f;
        f.precision = s.bits;
        f.width = unsigned(perRow / s.spp);
        f.height = unsigned(rows.size());
        f.components = s.spp;
        Ljpeg::Rows r;
        for (const auto& row : rows)
            r.emplace_back(row.begin(), row.end());
        return ToQ(Ljpeg::Encode(f, r).Whole());
    }
    case 34892:
        return LossyJpeg(rows, s.spp);
    case 8:
        if (isFloat && s.predictor == 3)
            return ToQ(DngEnc::Deflate(DngEnc::PredictFloats(flat, size, perRow, s.spp)));
        if (!isFloat)
            return ToQ(DngEnc::Deflate(
                DngEnc::PredictIntegers(flat, size, perRow, s.predictor == 2 ? s.spp : 0, s.bigEndian)));
        break;
    default: break;
    }
    if (!isFloat && s.bits < 16 && s.bits != 8) {
        // Every stored row starts on a byte: a row whose samples end inside a
        // byte is padded with zero bits.
        std::vector<RawEnc::Rows> packed;
        for (const auto& row : rows)
            packed.push_back({RawEnc::Rows::value_type(row.begin(), row.end())});
        plain = ToQ(DngEnc::EncodeMsbPacked(packed, int(s.bits)));
    } else {
        for (uint32_t v : flat)
            PutOrdered(plain, v, std::min(size, 4), s.bigEndian);
    }
    if (s.compression == 8)
        return ToQ(DngEnc::Deflate(DngEnc::Bytes(plain.begin(), plain.end())));
    if (s.compression == 32773)
        return ToQ(DngEnc::EncodePackBits(DngEnc::Bytes(plain.begin(), plain.end())));
    return plain;
}

inline void PutReals(Dir& d, const std::map<unsigned, std::vector<double>>& reals)
{
    for (const auto& kv : reals)
        d.set(kv.first, SRationals(kv.second), kSRational);
}

inline void PutLongs(Dir& d, const std::map<unsigned, std::vector<uint32_t>>& longs)
{
    for (const auto& kv : longs)
        d.setLong(kv.first, kv.second);
}

// The raw directory alone.
inline Dir RawDirectory(const DngRecipe& s)
{
    Dir raw;
    raw.setLong(254, {0}).setLong(256, {s.width}).setLong(257, {s.height});
    raw.set(258, std::vector<uint32_t>(s.spp, s.bits)).set(259, {s.compression & 0xFFFF});
    raw.set(262, {s.photometric}).set(277, {s.spp});
    if (s.sampleFormat != 1)
        raw.set(339, std::vector<uint32_t>(s.spp, s.sampleFormat));
    if (s.predictor != 1)
        raw.set(317, {s.predictor});
    if (!s.cfa.isEmpty())
        raw.setBytes(33422, s.cfa, kByte);
    if (s.cfaRows || s.cfaCols)
        raw.set(33421, {s.cfaRows, s.cfaCols});
    if (s.cfaLayout)
        raw.set(50711, {s.cfaLayout});
    const std::vector<uint32_t> samples = s.samples.empty() ? DefaultSamples(s) : s.samples;
    for (const auto& unit : Units(s, samples))
        raw.strips.push_back(EncodeUnit(s, unit));
    if (s.cutLastUnit && !raw.strips.empty())
        raw.strips.back().chop(std::min(s.cutLastUnit, raw.strips.back().size()));
    if (Tiled(s)) {
        raw.stripTag = 324;
        raw.stripCounts = false;
        raw.setLong(322, {s.tileWidth}).setLong(323, {s.tileLength});
    } else if (s.rowsPerStrip) {
        raw.setLong(278, {s.rowsPerStrip});
    }
    PutReals(raw, s.rawReals);
    PutLongs(raw, s.rawLongs);
    for (const auto& kv : s.rawBlocks)
        raw.setBytes(kv.first, kv.second, kUndefined);
    for (const auto& kv : s.rawTags)
        raw.tags[kv.first] = kv.second;
    return raw;
}

inline QByteArray MakeDng(const DngRecipe& s)
{
    Dir ifd0;
    if (!s.version.isEmpty())
        ifd0.setBytes(50706, s.version, kByte);
    ifd0.setText(271, s.make).setText(272, s.model);
    if (!s.colorMatrix1.empty())
        ifd0.set(50721, SRationals(s.colorMatrix1), kSRational);
    PutReals(ifd0, s.ifd0Reals);
    PutLongs(ifd0, s.ifd0Longs);
    for (const auto& kv : s.ifd0Tags)
        ifd0.tags[kv.first] = kv.second;
    if (s.rawInIfd0) {
        Dir raw = RawDirectory(s);
        for (const auto& kv : ifd0.tags)
            raw.tags[kv.first] = kv.second;
        raw.subIfds = s.extraSubIfds;
        return RawBuild::buildRaw(s.bigEndian, {raw});
    }
    const QByteArray jpeg = RawBuild::jpegPreview(64, 48);
    ifd0.setLong(254, {1}).setLong(256, {64}).setLong(257, {48}).set(258, {8, 8, 8}).set(259, {7});
    ifd0.set(262, {6}).set(277, {3});
    ifd0.strips = {jpeg};
    ifd0.subIfds = s.extraSubIfds;
    ifd0.subIfds.push_back(RawDirectory(s));
    return RawBuild::buildRaw(s.bigEndian, {ifd0});
}

} // namespace DngBuild
} // namespace OmbriTest
