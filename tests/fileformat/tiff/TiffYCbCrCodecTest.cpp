// The YCbCr codecs, uncompressed and LZW: the conversion of hand-worked
// samples, the MCU layouts of every subsampling against a plain conversion
// written here, strips whose row count is not a multiple of the MCU height,
// fill order, data that ends early, and the layouts that are refused.

#include <gtest/gtest.h>

#include <QBuffer>

#include <random>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffLZWYCbCrCodec.h"
#include "fileformat/tiff/TiffYCbCrCodec.h"
#include "../StreamTestSupport.h"

namespace TiffYCbCrCodecTestFile {

using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::errorOf;
using OmbriTest::hex;

namespace {

// One strip held in memory with a decoder set up for it. The buffer keeps a pointer to data, and
// the codec is built from a raw pointer to tiff, so the member order matters: each member is built
// after what it points to and destroyed before it.
struct YCbCrStrip {
    YCbCrStrip(const Bytes& bytes, uint32_t width, uint32_t rows, unsigned h, unsigned v, bool lzw = false,
               bool fillOrder2 = false)
        : data(OmbriTest::toQByteArray(bytes)), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        tiff = std::make_unique<TiffFileStruct>(&buffer, BaseReadWrite::LittleEndian);
        // The layout fields are filled in before a codec is built, because the codec constructors
        // check them and throw on a layout they do not support.
        tiff->ImageWidth = width;
        tiff->ImageLength = rows;
        tiff->RowsPerStrip = rows;
        tiff->SamplesPerPixel = 3;
        tiff->BitsPerSample = 8;
        tiff->PhotometricInterpretation = 6;
        tiff->YCbCrSubSampling[0] = uint16_t(h);
        tiff->YCbCrSubSampling[1] = uint16_t(v);
        tiff->FillOrder = fillOrder2 ? 2 : 1;
        if (lzw)
            codec = std::make_shared<TiffLZWYCbCrCodec>(tiff.get());
        else
            codec = std::make_shared<TiffYCbCrCodec>(tiff.get());
        tiff->SetCodec(codec);
        codec->Reset();
    }
    // Row by row; stops at the first short row.
    Bytes read(uint32_t rows, int64_t* lastCount = nullptr)
    {
        const size_t rowBytes = size_t(codec->RowBytes());
        Bytes out(rowBytes * rows);
        for (uint32_t r = 0; r < rows; ++r) {
            const int64_t got = tiff->ReadDecoded(out.data() + rowBytes * r, unsigned(rowBytes));
            // Stored on every call, so after the loop it holds the count of the failing call, or
            // of the last row if all were full.
            if (lastCount)
                *lastCount = got;
            if (got != int64_t(rowBytes)) {
                // A short row is dropped whole, along with the unread rows after it, so the result
                // holds complete rows only.
                out.resize(rowBytes * r);
                break;
            }
        }
        return out;
    }
    QByteArray data;
    QBuffer buffer;
    std::unique_ptr<TiffFileStruct> tiff;
    std::shared_ptr<TiffCodec> codec;
};

// The conversion written the plain way: JFIF's equations with the centre 128,
// rounded by adding a half, clamped to 0 to 255.
unsigned char channel(float value)
{
    if (value < 0.0f)
        value = 0.0f;
    // The cast truncates, which rounds to nearest only because convert() has already added the
    // half.
    return static_cast<unsigned char>(std::min(255, int(value)));
}

// Writes one RGB pixel. For Y 128, Cb 0, Cr 255 the centred values are 0, -128 and 127, giving
// 306.554, 81.854 and -98.316, stored as 255, 81 and 0.
void convert(int y, int cb, int cr, unsigned char* rgb)
{
    const float fy = float(y) - 128.0f, fcb = float(cb) - 128.0f, fcr = float(cr) - 128.0f;
    // The 128.5 puts back the 128 taken from Y and adds the rounding half. The parentheses fix the
    // order of the float operations; regrouping them could move a value across an integer boundary
    // and change the byte.
    rgb[0] = channel((fcr * 1.402f + fy) + 128.5f);
    rgb[1] = channel(((fy - fcb * 0.34414f) - fcr * 0.71414f) + 128.5f);
    rgb[2] = channel((fcb * 1.772f + fy) + 128.5f);
}

// Random MCUs for a strip of `rows` rows, and the RGB rows they stand for.
struct Mcus {
    Bytes stored;
    Bytes rgb;
};

// The generator's raw output is masked instead of going through a distribution, since the standard
// fixes the sequence of mt19937 but not that of the distributions. A seed therefore gives the same
// strip on every platform.
Mcus makeMcus(uint32_t width, uint32_t rows, unsigned h, unsigned v, unsigned seed)
{
    std::mt19937 rng(seed);
    // Both counts round up, so a partly covered MCU is still stored in full: 5 columns at h = 2
    // need 3 MCUs.
    const uint32_t across = (width + h - 1) / h;
    const uint32_t down = (rows + v - 1) / v;
    Mcus m;
    m.rgb.assign(size_t(width) * rows * 3, 0);
    for (uint32_t my = 0; my < down; ++my)
        for (uint32_t mx = 0; mx < across; ++mx) {
            std::vector<int> luma(h * v);
            for (auto& l : luma)
                l = int(rng() & 0xFF);
            const int cb = int(rng() & 0xFF), cr = int(rng() & 0xFF);
            // Stored order is h * v luma samples, row by row, then one Cb and one Cr: 6 bytes for
            // a 2 x 2 MCU.
            for (int l : luma)
                m.stored.push_back(static_cast<unsigned char>(l));
            m.stored.push_back(static_cast<unsigned char>(cb));
            m.stored.push_back(static_cast<unsigned char>(cr));
            for (unsigned r = 0; r < v; ++r)
                for (unsigned c = 0; c < h; ++c) {
                    const uint32_t x = mx * h + c, y = my * v + r;
                    // Padding samples past the right or bottom edge stay in the stored bytes but
                    // have no expected pixel. With width 5 and h = 2, the third MCU's second
                    // column is x = 5 and is skipped.
                    if (x < width && y < rows)
                        convert(luma[r * h + c], cb, cr, &m.rgb[(size_t(y) * width + x) * 3]);
                }
        }
    return m;
}

// LZW strip of `data` through the LZW codec's own encoder.
Bytes lzwEncode(const Bytes& data)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, BaseReadWrite::LittleEndian);
    tiff.ImageWidth = 16;
    // The plain LZW codec is used because the input is already in MCU order and needs no colour
    // conversion, only compression.
    auto codec = std::make_shared<TiffLZWCodec>(&tiff);
    tiff.SetCodec(codec);
    codec->PreEncodeStrip(1);
    tiff.WriteEncoded(data.data(), unsigned(data.size()));
    // Must come before the bytes are copied out, so that codes still pending in the encoder reach
    // the buffer.
    codec->FlushData();
    return OmbriTest::toBytes(out);
}

} // namespace

TEST(TiffYCbCrCodec, ConvertsHandWorkedSamples)
{
    const struct {
        int y, cb, cr;
        int r, g, b;
    } cases[] = {
        {0, 128, 128, 0, 0, 0},
        {255, 128, 128, 255, 255, 255},
        {100, 128, 255, 255, 9, 100},  // R 278.554 clamped, G 9.804 and B 100.5 truncated
        {128, 0, 255, 255, 81, 0},     // B -98.316 becomes 0
        {128, 128, 128, 128, 128, 128},
    };
    for (const auto& c : cases) {
        for (bool lzw : {false, true}) {
            // With 1 x 1 sampling an MCU is just Y, Cb, Cr, so three bytes make a whole one-pixel
            // strip.
            const Bytes mcu = {static_cast<unsigned char>(c.y), static_cast<unsigned char>(c.cb),
                               static_cast<unsigned char>(c.cr)};
            YCbCrStrip s(lzw ? lzwEncode(mcu) : mcu, 1, 1, 1, 1, lzw);
            const Bytes got = s.read(1);
            ASSERT_EQ(got.size(), 3u);
            EXPECT_EQ(int(got[0]), c.r) << c.y << " " << c.cb << " " << c.cr;
            EXPECT_EQ(int(got[1]), c.g) << c.y << " " << c.cb << " " << c.cr;
            EXPECT_EQ(int(got[2]), c.b) << c.y << " " << c.cb << " " << c.cr;
        }
    }
}

TEST(TiffYCbCrCodec, EverySubsamplingAgainstThePlainConversion)
{
    const struct {
        uint32_t width, rows;
        unsigned h, v;
    } cases[] = {
        {7, 3, 1, 1}, {5, 4, 2, 2}, {5, 3, 2, 2},  // the 3rd row's MCU row has a row past the strip
        {9, 5, 2, 1}, {6, 7, 1, 2}, {13, 9, 4, 4}, {3, 2, 4, 2}, {17, 5, 4, 1}, {1, 1, 2, 4},
    };
    for (const auto& c : cases)
        for (bool lzw : {false, true}) {
            // The seed depends only on the size, so the uncompressed and LZW runs of a case decode
            // the same samples.
            const Mcus m = makeMcus(c.width, c.rows, c.h, c.v, c.width * 31 + c.rows);
            YCbCrStrip s(lzw ? lzwEncode(m.stored) : m.stored, c.width, c.rows, c.h, c.v, lzw);
            // Reading a row at a time makes the codec keep its place inside an MCU row between
            // calls whenever v is above 1.
            EXPECT_EQ(hex(s.read(c.rows)), hex(m.rgb))
                << c.width << "x" << c.rows << " sampling " << c.h << "," << c.v << (lzw ? " LZW" : "");
        }
}

TEST(TiffYCbCrCodec, FiveColumnsTwoByTwoIsThreeMcusOfSixBytes)
{
    // One MCU row: 3 MCUs of 4 luma + Cb + Cr; the sixth column is decoded and
    // never delivered.
    Bytes strip;
    // Chroma of 128 is neutral, so R, G and B all equal the luma. Only the first luma differs
    // between MCUs, which shows up a column taken from the wrong one.
    for (int m = 0; m < 3; ++m)
        strip.insert(strip.end(), {static_cast<unsigned char>(10 + m), 20, 30, 40, 128, 128});
    YCbCrStrip s(strip, 5, 2, 2, 2);
    const Bytes got = s.read(2);
    ASSERT_EQ(got.size(), 30u);
    const int want[2][5] = {{10, 20, 11, 20, 12}, {30, 40, 30, 40, 30}};
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 5; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(int(got[size_t(r * 15 + x * 3 + k)]), want[r][x]) << r << "," << x;
    // Both rows came from the 18 bytes of one MCU row, nothing more was read.
    EXPECT_EQ(s.tiff->Position(), 18);
}

// Here a single request of 72 bytes spans two MCU rows, where the other tests ask for one row per
// call.
TEST(TiffYCbCrCodec, WholeStripInOneCall)
{
    const Mcus m = makeMcus(6, 4, 2, 2, 3);
    YCbCrStrip s(m.stored, 6, 4, 2, 2);
    Bytes out(m.rgb.size());
    EXPECT_EQ(s.tiff->ReadDecoded(out.data(), unsigned(out.size())), int64_t(out.size()));
    EXPECT_EQ(hex(out), hex(m.rgb));
}

TEST(TiffYCbCrCodec, FillOrderTwoReversesUncompressedBytesOnly)
{
    const Mcus m = makeMcus(4, 2, 2, 1, 8);
    Bytes reversed = m.stored;
    // Mirroring the bits of a byte twice gives it back, so the codec's own reversal must restore
    // the original samples.
    for (auto& b : reversed)
        b = TiffCodec::ReverseTable()[b];
    YCbCrStrip plain(reversed, 4, 2, 2, 1, false, true);
    EXPECT_EQ(hex(plain.read(2)), hex(m.rgb));
    // The LZW bytes are passed unreversed although FillOrder is 2, and must still decode to the
    // same pixels.
    YCbCrStrip lzw(lzwEncode(m.stored), 4, 2, 2, 1, true, true);
    EXPECT_EQ(hex(lzw.read(2)), hex(m.rgb));
}

TEST(TiffYCbCrCodec, DataEndingEarlyIsAShortRead)
{
    // 4 rows of 2 x 2 MCUs: the second MCU row lacks its last byte.
    const Mcus m = makeMcus(6, 4, 2, 2, 21);
    for (bool lzw : {false, true}) {
        const Bytes cut(m.stored.begin(), m.stored.end() - 1);
        YCbCrStrip s(lzw ? lzwEncode(cut) : cut, 6, 4, 2, 2, lzw);
        // Starts at a value no read is expected to return, so the 0 checked below must come from
        // an actual call.
        int64_t last = -1;
        const Bytes got = s.read(4, &last);
        // The strip is 36 bytes, 18 per MCU row, and 35 remain. The first MCU row gives two rows
        // of 18 RGB bytes. The third row has all its luma, but the last MCU lacks its Cr, so the
        // call delivers nothing rather than part of a row.
        EXPECT_EQ(hex(got), hex(Bytes(m.rgb.begin(), m.rgb.begin() + 2 * 18))) << (lzw ? "LZW" : "none");
        EXPECT_EQ(last, 0) << (lzw ? "LZW" : "none");
    }
    // Corrupt LZW (a code before any clear code) fails the same way.
    YCbCrStrip corrupt({0x20, 0x90, 0x48, 0x00}, 2, 1, 1, 1, true);
    EXPECT_EQ(corrupt.read(1).size(), 0u);
}

TEST(TiffYCbCrCodec, OnlyThreeChunkyEightBitSamplesAreRead)
{
    const struct {
        uint32_t samples, bits, planar;
    } refused[] = {{1, 8, 1}, {4, 8, 1}, {3, 16, 1}, {3, 12, 1}, {3, 8, 2}};
    for (const auto& c : refused)
        for (bool lzw : {false, true}) {
            QByteArray bytes(64, '\0');
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TiffFileStruct tiff(&buffer, BaseReadWrite::LittleEndian);
            tiff.ImageWidth = 4;
            tiff.RowsPerStrip = 2;
            tiff.SamplesPerPixel = c.samples;
            tiff.BitsPerSample = c.bits;
            tiff.PlanarConfiguration = c.planar;
            tiff.PhotometricInterpretation = 6;
            tiff.YCbCrSubSampling[0] = tiff.YCbCrSubSampling[1] = 2;
            // Construction alone must throw; nothing is decoded, so the zero bytes in the buffer
            // play no part.
            const std::string error = errorOf([&] {
                if (lzw)
                    TiffLZWYCbCrCodec codec(&tiff);
                else
                    TiffYCbCrCodec codec(&tiff);
            });
            EXPECT_EQ(error, "Unsupported color space!") << c.samples << " " << c.bits << " " << c.planar;
        }
}

} // namespace TiffYCbCrCodecTestFile
