// The program's own JPEG encoder for TIFF strips and tiles: the JPEGTables
// stream against the JPEG library's own tables, strips decoded by the library
// close to the input, quantisation to the nearest value, the edges of partial
// bands and MCUs, the strip headers, and tiles given in one call.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TiffJpegSupport.h"

namespace TiffJpegEncodeTestFile {

using namespace OmbriTest;
using Ombri::DataStorage::ColorSpace;

namespace {

// An encoder over an empty buffer for `components` 8-bit samples.
struct Encoder {
    Encoder(uint32_t width, uint32_t rows, uint32_t components, unsigned quality, uint16_t sub = 2)
        : c(QByteArray(), true)
    {
        const uint32_t photometric = components == 1 ? 1 : components == 3 ? 6 : 5;
        c.geometry(width, rows, components, photometric, components == 3 ? sub : 1, components == 3 ? sub : 1);
        c.tiff->WriteColorSpace =
            components == 1 ? ColorSpace::Gray : components == 3 ? ColorSpace::RGB : ColorSpace::CMYK;
        codec = std::make_shared<TiffJpegCodec>(c.tiff.get(), quality);
        c.tiff->SetCodec(codec);
        rowBytes = size_t(width) * components;
    }
    // One strip of `rows` rows from `pixels`; returns its bytes.
    QByteArray strip(const std::vector<uint8_t>& pixels, unsigned rows)
    {
        const int64_t start = c.tiff->Position();
        codec->PreEncodeStrip(rows);
        for (unsigned r = 0; r < rows; ++r)
            c.tiff->WriteEncoded(pixels.data() + rowBytes * r, unsigned(rowBytes));
        codec->FlushData();
        return c.data.mid(int(start), int(c.tiff->Position() - start));
    }
    JpegContainer c;
    std::shared_ptr<TiffJpegCodec> codec;
    size_t rowBytes;
};

// The tables stream: 574 bytes in the expected segments, holding exactly the
// tables the JPEG library makes for the same quality and its standard Huffman
// tables.
TEST(TiffJpegEncode, TablesMatchTheLibrarysTables)
{
    for (unsigned quality : {0u, 10u, 50u, 75u, 90u, 100u, 120u}) {
        SCOPED_TRACE(quality);
        Encoder e(16, 16, 3, quality);
        const QByteArray t = e.codec->Tables();
        ASSERT_EQ(t.size(), 574);
        std::vector<std::pair<int, int>> layout;  // marker, first payload byte
        for (const Segment& s : segments(t))
            layout.emplace_back(s.marker, uchar(s.payload[0]));
        const std::vector<std::pair<int, int>> expected = {{0xDB, 0x00}, {0xDB, 0x01}, {0xC4, 0x00},
                                                           {0xC4, 0x10}, {0xC4, 0x01}, {0xC4, 0x11}};
        EXPECT_EQ(layout, expected);
        EXPECT_EQ(uchar(t[572]), 0xFF);
        EXPECT_EQ(uchar(t[573]), 0xD9);

        jpeg_compress_struct c{};
        jpeg_error_mgr cerr{};
        c.err = jpeg_std_error(&cerr);
        cerr.error_exit = jpegLibFailed;
        jpeg_create_compress(&c);
        c.in_color_space = JCS_RGB;
        c.input_components = 3;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, int(std::min(quality, 100u)), TRUE);

        jpeg_decompress_struct d{};
        jpeg_error_mgr derr{};
        d.err = jpeg_std_error(&derr);
        derr.error_exit = jpegLibFailed;
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(t.constData()), (unsigned long)t.size());
        ASSERT_EQ(jpeg_read_header(&d, FALSE), JPEG_HEADER_TABLES_ONLY);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(d.quant_tbl_ptrs[i], nullptr);
            for (int k = 0; k < 64; ++k)
                ASSERT_EQ(d.quant_tbl_ptrs[i]->quantval[k], c.quant_tbl_ptrs[i]->quantval[k]) << i << " " << k;
            for (JHUFF_TBL* const* p : {d.dc_huff_tbl_ptrs, d.ac_huff_tbl_ptrs}) {
                JHUFF_TBL* const* q = p == d.dc_huff_tbl_ptrs ? c.dc_huff_tbl_ptrs : c.ac_huff_tbl_ptrs;
                ASSERT_NE(p[i], nullptr);
                EXPECT_EQ(0, std::memcmp(p[i]->bits, q[i]->bits, sizeof(p[i]->bits)));
                EXPECT_EQ(0, std::memcmp(p[i]->huffval, q[i]->huffval, 162));
            }
        }
        jpeg_destroy_decompress(&d);
        jpeg_destroy_compress(&c);
    }
}

struct EncodeCase {
    const char* name;
    uint32_t components;
    uint16_t sub;
    unsigned quality;
    int maxError;
    double meanError;
};

class OwnStrips : public ::testing::TestWithParam<EncodeCase> {};

// Strips of an image whose size fills no MCU exactly, decoded by the library
// close to the input.
TEST_P(OwnStrips, DecodedByTheLibrary)
{
    const EncodeCase& k = GetParam();
    const int width = 37, rows = 21;
    const std::vector<uint8_t> image = smoothImage(width, rows, int(k.components));
    Encoder e(uint32_t(width), uint32_t(rows), k.components, k.quality, k.sub);
    const QByteArray strip = e.strip(image, unsigned(rows));
    const J_COLOR_SPACE out = k.components == 1 ? JCS_GRAYSCALE : k.components == 3 ? JCS_RGB : JCS_CMYK;
    int w = 0, h = 0;
    const std::vector<uint8_t> decoded = libDecode(e.codec->Tables(), strip, out, &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, rows);
    const Difference d = difference(decoded, image);
    EXPECT_LE(d.max, k.maxError);
    EXPECT_LE(d.mean, k.meanError);

    // The program's own decoder reads the same strip within a level of the library.
    JpegContainer c(strip);
    c.geometry(uint32_t(width), uint32_t(rows), k.components, k.components == 3 ? 6 : 5, k.sub, k.sub);
    if (k.components == 1)
        c.tiff->PhotometricInterpretation = 1;
    int64_t delivered = 0;
    const std::vector<uint8_t> own = decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get(), e.codec->Tables()),
                                                0, rows, int64_t(width) * k.components, &delivered);
    EXPECT_EQ(delivered, int64_t(width) * rows * k.components);
    EXPECT_LE(difference(own, decoded).max, 2);
}

INSTANTIATE_TEST_SUITE_P(TiffJpeg, OwnStrips,
                         ::testing::Values(EncodeCase{"Gray100", 1, 1, 100, 1, 0.3},
                                           EncodeCase{"Gray90", 1, 1, 90, 2, 1.1},
                                           EncodeCase{"Rgb11Quality100", 3, 1, 100, 2, 0.6},
                                           EncodeCase{"Rgb22Quality90", 3, 2, 90, 8, 1.6},
                                           EncodeCase{"Cmyk95", 4, 2, 95, 5, 1.0}),
                         [](const ::testing::TestParamInfo<EncodeCase>& i) { return std::string(i.param.name); });

// Quantised coefficients are rounded to the nearest value: flat blocks at a
// coarse quality come back within half a quantisation step (the DC step is 80
// at quality 10, 10 levels); truncation would lose up to a whole step.
TEST(TiffJpegEncode, QuantisationRoundsToTheNearestValue)
{
    for (int value : {137, 119, 146, 110, 200, 60}) {
        SCOPED_TRACE(value);
        const std::vector<uint8_t> flat(16 * 8, uint8_t(value));
        Encoder e(16, 8, 1, 10);
        const QByteArray strip = e.strip(flat, 8);
        const std::vector<uint8_t> decoded = libDecode(e.codec->Tables(), strip, JCS_GRAYSCALE);
        EXPECT_LE(difference(decoded, flat).max, 5);
    }
}

// Columns past the width and rows missing from a partial band repeat the last
// real column and row: a red edge stays red, and rows of an earlier strip left
// in the band do not bleed into the next strip's chroma.
TEST(TiffJpegEncode, PartialMcusRepeatTheLastRowAndColumn)
{
    auto fill = [](int width, int rows, uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> p(size_t(width) * rows * 3);
        for (size_t i = 0; i < p.size(); i += 3) {
            p[i] = r;
            p[i + 1] = g;
            p[i + 2] = b;
        }
        return p;
    };
    // 17 columns: the last MCU holds one real column.
    {
        Encoder e(17, 16, 3, 95, 2);
        const std::vector<uint8_t> red = fill(17, 16, 230, 20, 30);
        const QByteArray strip = e.strip(red, 16);
        EXPECT_LE(difference(libDecode(e.codec->Tables(), strip, JCS_RGB), red).max, 6);
    }
    // A strip of 16 green rows, then one of 5 red rows with the same encoder.
    {
        Encoder e(16, 16, 3, 95, 2);
        e.strip(fill(16, 16, 20, 220, 40), 16);
        const std::vector<uint8_t> red = fill(16, 5, 230, 20, 30);
        const QByteArray second = e.strip(red, 5);
        int h = 0;
        const std::vector<uint8_t> decoded = libDecode(e.codec->Tables(), second, JCS_RGB, nullptr, &h);
        EXPECT_EQ(h, 5);
        EXPECT_LE(difference(decoded, red).max, 6);
    }
}

// The strip headers: SOI, APP14 for four components only, SOF0 with the
// components' identifiers, sampling and tables, SOS with the table pairs.
TEST(TiffJpegEncode, StripHeaders)
{
    struct Case {
        uint32_t components;
        QByteArray app14;  // empty: none
        QByteArray sof;
        QByteArray sos;
    };
    // Four components are the inks themselves (transform 0), all on the first tables.
    const QByteArray adobe("Adobe\x00\x64\x00\x00\x00\x00\x00", 12);
    const Case cases[] = {
        {1, {}, QByteArray("\x08\x00\x05\x00\x11\x01\x01\x11\x00", 9), QByteArray("\x01\x01\x00\x00\x3F\x00", 6)},
        {3, {},
         QByteArray("\x08\x00\x05\x00\x11\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 15),
         QByteArray("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10)},
        {4, adobe,
         QByteArray("\x08\x00\x05\x00\x11\x04\x01\x11\x00\x02\x11\x00\x03\x11\x00\x04\x11\x00", 18),
         QByteArray("\x04\x01\x00\x02\x00\x03\x00\x04\x00\x00\x3F\x00", 12)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.components);
        Encoder e(17, 5, k.components, 80, 2);
        const QByteArray strip = e.strip(testImage(17, 5, int(k.components)), 5);
        ASSERT_EQ(strip.left(2), QByteArray("\xFF\xD8", 2));
        ASSERT_EQ(strip.right(2), QByteArray("\xFF\xD9", 2));
        std::vector<int> markers;
        QByteArray app14, sof, sos;
        for (const Segment& s : segments(strip)) {
            markers.push_back(s.marker);
            if (s.marker == 0xEE)
                app14 = s.payload;
            if (s.marker == 0xC0)
                sof = s.payload;
            if (s.marker == 0xDA)
                sos = s.payload;
        }
        const std::vector<int> expected =
            k.app14.isEmpty() ? std::vector<int>{0xC0, 0xDA} : std::vector<int>{0xEE, 0xC0, 0xDA};
        EXPECT_EQ(markers, expected);
        EXPECT_EQ(app14.toHex().toStdString(), k.app14.toHex().toStdString());
        EXPECT_EQ(sof.toHex().toStdString(), k.sof.toHex().toStdString());
        EXPECT_EQ(sos.toHex().toStdString(), k.sos.toHex().toStdString());
    }
}

// A tile given in one call is split into rows and encoded band by band: the
// same bytes as row by row.
TEST(TiffJpegEncode, TileInOneCall)
{
    const std::vector<uint8_t> tile = smoothImage(32, 24, 3);
    Encoder a(40, 40, 3, 85, 2), b(40, 40, 3, 85, 2);
    a.codec->PreEncodeTile(32, 24);
    a.c.tiff->WriteEncoded(tile.data(), unsigned(tile.size()));
    a.codec->FlushData();
    b.codec->PreEncodeTile(32, 24);
    for (int r = 0; r < 24; ++r)
        b.c.tiff->WriteEncoded(tile.data() + 96 * r, 96);
    b.codec->FlushData();
    EXPECT_EQ(a.c.data.toHex().toStdString(), b.c.data.toHex().toStdString());
    int w = 0, h = 0;
    const std::vector<uint8_t> decoded = libDecode(a.codec->Tables(), a.c.data, JCS_RGB, &w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    EXPECT_LE(difference(decoded, tile).max, 8);
}

// Code tables that are no prefix code, or repeat a symbol, are refused.
TEST(TiffJpegEncode, BadCodeTables)
{
    struct Case {
        const char* name;
        uint8_t counts[16];
        uint8_t values[4];
    };
    const Case cases[] = {
        {"three codes of one bit", {3}, {0, 1, 2}},
        {"repeated symbol", {0, 2}, {5, 5}},
        {"symbol above the maximum", {0, 1}, {16}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TiffJpegCodec::c_derived_tbl table;
        try {
            TiffJpegCodec::jpeg_make_c_derived_tbl(&table, 15, k.counts, k.values);
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message().toStdString(), "Bad huff table");
        }
    }
    TiffJpegCodec::c_derived_tbl table;
    const uint8_t counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1};
    const uint8_t values[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    TiffJpegCodec::jpeg_make_c_derived_tbl(&table, 15, counts, values);
    EXPECT_EQ(table.lengths[0], 2);
    EXPECT_EQ(table.codes[0], 0u);
    EXPECT_EQ(table.lengths[1], 3);
    EXPECT_EQ(table.codes[1], 2u);
    EXPECT_EQ(table.lengths[11], 9);
    EXPECT_EQ(table.codes[11], 0x1FEu);
}

} // namespace

} // namespace TiffJpegEncodeTestFile
