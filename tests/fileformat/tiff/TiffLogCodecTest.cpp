// The ThunderScan and LogLuv-family decoders: hand-worked vectors, the
// run-length byte planes, the conversions to display values, and data that
// ends inside a row.

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>

#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffSGILogCodec.h"
#include "fileformat/tiff/TiffThunderScanCodec.h"
#include "../StreamTestSupport.h"

namespace TiffLogCodecTestFile {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::hex;

namespace {

struct LogStrip {
    enum Kind { ThunderScan, LogL, LogLuv32 };
    LogStrip(const Bytes& bytes, Kind kind, uint32_t width, uint32_t rows, uint32_t samples = 1,
             unsigned short order = BaseReadWrite::LittleEndian)
        : data(OmbriTest::toQByteArray(bytes)), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer, order);
        tiff->ImageWidth = width;
        tiff->ImageLength = rows;
        tiff->RowsPerStrip = rows;
        tiff->SamplesPerPixel = samples;
        tiff->BitsPerSample = kind == ThunderScan ? 4 : 16;
        switch (kind) {
        case ThunderScan: codec = std::make_shared<TiffThunderScanCodec>(tiff.get()); break;
        case LogL: codec = std::make_shared<TiffSGILogCodec>(tiff.get()); break;
        case LogLuv32: codec = std::make_shared<TiffSGILog32Codec>(tiff.get()); break;
        }
        tiff->SetCodec(codec);
        codec->Reset();
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<TiffCodec> codec;
};

// Literal byte planes of one row of 16-bit or 32-bit values, most significant plane first.
Bytes literalPlanes(const std::vector<uint32_t>& values, int planes)
{
    Bytes out;
    for (int p = planes - 1; p >= 0; --p) {
        out.push_back(static_cast<unsigned char>(values.size()));
        for (uint32_t v : values)
            out.push_back(static_cast<unsigned char>(v >> (8 * p)));
    }
    return out;
}

} // namespace

TEST(TiffThunderScanCodec, HandWorkedRows)
{
    const struct {
        const char* what;
        uint32_t width;
        Bytes strip;
        Bytes row;
    } cases[] = {
        // Raw 5, a run of 1 (count 2), then deltas 1, 0, 0: only the first fits.
        {"deltas past the row are dropped", 3, {0xC5, 0x01, 0x50}, {0x55, 0x60}},
        {"run ending at the row's end", 6, {0xC3, 0x05}, {0x33, 0x33, 0x33}},
        {"odd run clears the low nibble", 4, {0xC9, 0x02, 0xC1}, {0x99, 0x91}},
        // Raw 7; 2-bit deltas +1, (2 skipped), -1; 3-bit deltas +3, (4 skipped); raw 2.
        {"skipped delta codes", 5, {0xC7, 0x5B, 0x9C, 0xC2}, {0x78, 0x7A, 0x20}},
        // 15 + 1 wraps to 0; 0 - 1 wraps to 15; 3-bit -3 from 15 is 12.
        {"values wrap modulo 16", 4, {0xCF, 0x5E, 0xAC}, {0xF0, 0xFC}},
        {"a run of 0 changes nothing", 2, {0xC4, 0x00, 0xC6}, {0x46}},
        {"a run longer than the row", 3, {0xC8, 0x3F}, {0x88, 0x80}},
    };
    for (const auto& c : cases) {
        LogStrip s(c.strip, LogStrip::ThunderScan, c.width, 1);
        Bytes out(c.row.size(), 0xEE);
        EXPECT_EQ(s.tiff->ReadDecoded(out.data(), unsigned(out.size())), int64_t(out.size())) << c.what;
        EXPECT_EQ(hex(out), hex(c.row)) << c.what;
    }
}

TEST(TiffThunderScanCodec, RowsFollowWithoutAlignmentAndDataEndingIsShort)
{
    // Row 1: raw 1, raw 2, raw 3; row 2: a run of 3 of the last value (which
    // starts again at 0), then row 3 lacks its bytes.
    LogStrip s({0xC1, 0xC2, 0xC3, 0x03}, LogStrip::ThunderScan, 3, 3);
    Bytes out(6, 0);
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 6), 4);
    EXPECT_EQ(hex(Bytes(out.begin(), out.begin() + 4)), hex(Bytes{0x12, 0x30, 0x00, 0x00}));
}

TEST(TiffSGILogCodec, LogLToDisplayValues)
{
    const struct {
        unsigned value;
        int gray;
    } cases[] = {
        {0, 0},
        {16384, 65535},           // Y = 2^0.00195, just above 1
        {16128, 46371},           // Y = 2^-0.998 = 0.50068
        {0x8000 | 16128, 0},      // negative luminance
        {0x8000, 0},
        {0x7FFF, 65535},
        {1, 0},                   // 2^-63.99: far below one step
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(TiffSGILogCodec::LogLToGray(c.value)), c.gray) << c.value;
    // Against the formula in double precision, within a step of rounding, over the useful range.
    for (unsigned le = 12000; le < 16400; le += 37) {
        const double y = std::pow(2.0, (le + 0.5) / 256.0 - 64.0);
        const double want = std::min(65535.0, std::floor(std::sqrt(y) * 65535.0));
        EXPECT_NEAR(TiffSGILogCodec::LogLToGray(le), want, 1.0) << le;
    }
}

TEST(TiffSGILogCodec, BytePlanesWithRunsAndLiterals)
{
    // Width 4. High plane: a run (0x80: 2 values) of 0x3F, then 2 literals
    // 0x3F 0x00. Low plane: a literal of 4 bytes 0x00.
    const Bytes strip = {0x80, 0x3F, 0x02, 0x3F, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
    for (unsigned short order : {BaseReadWrite::LittleEndian, BaseReadWrite::BigEndian}) {
        LogStrip s(strip, LogStrip::LogL, 4, 1, 1, order);
        std::vector<uint16_t> out(4, 0xEEEE);
        EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 4), 4);
        const uint16_t bright = TiffSGILogCodec::LogLToGray(0x3F00);
        EXPECT_EQ(out, (std::vector<uint16_t>{bright, bright, bright, 0}));
    }
    // 0xFF puts one byte into 129 values; the run past the row is dropped.
    Bytes wide = {0xFF, 0x40, 0x83, 0x40, 0xFF, 0x00, 0x85, 0x00};
    LogStrip s(wide, LogStrip::LogL, 130, 1);
    std::vector<uint16_t> out(130, 1);
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 130), 130);
    for (uint16_t v : out)
        EXPECT_EQ(v, TiffSGILogCodec::LogLToGray(0x4000));
}

TEST(TiffSGILogCodec, DataEndingInsideARowIsAShortCount)
{
    const std::vector<uint32_t> row = {16128, 16384, 0, 16128};
    Bytes strip = literalPlanes(row, 2);
    const Bytes second = literalPlanes(row, 2);
    strip.insert(strip.end(), second.begin(), second.end() - 1);
    LogStrip s(strip, LogStrip::LogL, 4, 2);
    std::vector<uint16_t> out(8, 0);
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 8), 4);
    EXPECT_EQ(out[0], 46371);
    EXPECT_EQ(out[1], 65535);
    EXPECT_EQ(out[2], 0);
}

TEST(TiffSGILog32Codec, LogLuvToDisplayRGB)
{
    const struct {
        uint32_t value;
        int r, g, b;
    } cases[] = {
        {16128u << 16, 0, 65535, 65535},                           // u = v = 1/820
        {(16128u << 16) | (86u << 8) | 194u, 46504, 46346, 46111},  // close to the equal-energy point
        {0x80000000u | (16128u << 16) | (86u << 8) | 194u, 0, 0, 0},
        {(86u << 8) | 194u, 0, 0, 0},                               // Le = 0
    };
    for (const auto& c : cases) {
        RGBstruct<uint16_t> rgb{1, 1, 1};
        TiffSGILog32Codec::Luv32toRGB(c.value, rgb);
        EXPECT_EQ(int(rgb.red), c.r) << std::hex << c.value;
        EXPECT_EQ(int(rgb.green), c.g) << std::hex << c.value;
        EXPECT_EQ(int(rgb.blue), c.b) << std::hex << c.value;
    }
}

TEST(TiffSGILog32Codec, RowsOfThreeSamplesFromFourPlanes)
{
    const std::vector<uint32_t> row = {(16128u << 16) | (86u << 8) | 194u, 16128u << 16, 0};
    Bytes strip = literalPlanes(row, 4);
    const Bytes again = literalPlanes(row, 4);
    strip.insert(strip.end(), again.begin(), again.end());
    LogStrip s(strip, LogStrip::LogLuv32, 3, 2, 3);
    std::vector<uint16_t> out(18, 7);
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 18), 18);
    const std::vector<uint16_t> want = {46504, 46346, 46111, 0, 65535, 65535, 0, 0, 0};
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 9), want);
    EXPECT_EQ(std::vector<uint16_t>(out.begin() + 9, out.end()), want);
    // The third row is not there: nothing is delivered for it.
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), 9), 0);
}

} // namespace TiffLogCodecTestFile
