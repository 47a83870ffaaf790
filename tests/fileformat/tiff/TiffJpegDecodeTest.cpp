// The program's own decoder of JPEG-compressed TIFF strips: strips written by
// the JPEG library (whole streams, abbreviated streams with JPEGTables, old
// style with table offsets, restarts, subsampling, CMYK and YCCK) decoded close
// to the library's own decode; a hand-built 12-bit strip; what follows an EOI
// or lies beyond the frame; and the streams the decoder refuses.

#include <gtest/gtest.h>

#include <string>

#include "TiffJpegSupport.h"
#include "TiffBuilder.h"

namespace TiffJpegDecodeTestFile {

using namespace OmbriTest;

namespace {

struct DecodeCase {
    const char* name;
    LibJpegOptions lib;
    uint32_t photometric;
    J_COLOR_SPACE out;  // the colour space the rows come out in
};

std::vector<DecodeCase> decodeCases()
{
    auto make = [](const char* name, int comps, J_COLOR_SPACE in, J_COLOR_SPACE stored, int h, int v, int restart,
                   bool jfif, bool adobe, uint32_t photometric, J_COLOR_SPACE out) {
        DecodeCase c;
        c.name = name;
        c.lib.components = comps;
        c.lib.in = in;
        c.lib.stored = stored;
        c.lib.h = h;
        c.lib.v = v;
        c.lib.restart = restart;
        c.lib.jfif = jfif;
        c.lib.adobe = adobe;
        c.photometric = photometric;
        c.out = out;
        return c;
    };
    return {
        make("Gray", 1, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, 0, false, false, 1, JCS_GRAYSCALE),
        make("GrayRestart1", 1, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, 1, false, false, 1, JCS_GRAYSCALE),
        make("YCbCr11", 3, JCS_RGB, JCS_YCbCr, 1, 1, 0, false, false, 6, JCS_RGB),
        make("YCbCr22", 3, JCS_RGB, JCS_YCbCr, 2, 2, 0, false, false, 6, JCS_RGB),
        make("YCbCr21Jfif", 3, JCS_RGB, JCS_YCbCr, 2, 1, 0, true, false, 2, JCS_RGB),
        make("YCbCr22Restart3", 3, JCS_RGB, JCS_YCbCr, 2, 2, 3, false, false, 6, JCS_RGB),
        make("RgbAdobe0", 3, JCS_RGB, JCS_RGB, 1, 1, 2, false, true, 2, JCS_RGB),
        make("RgbIdsNoMarker", 3, JCS_RGB, JCS_RGB, 1, 1, 0, false, false, 2, JCS_RGB),
        make("Cmyk", 4, JCS_CMYK, JCS_CMYK, 1, 1, 0, false, true, 5, JCS_CMYK),
        make("Ycck22", 4, JCS_CMYK, JCS_YCCK, 2, 2, 0, false, true, 5, JCS_CMYK),
        make("Ycck11Restart2", 4, JCS_CMYK, JCS_YCCK, 1, 1, 2, false, true, 5, JCS_CMYK),
    };
}

class LibraryStrips : public ::testing::TestWithParam<DecodeCase> {};

// Both forms (tables in the strip, tables in JPEGTables) decode close to the
// library's decode of the same stream, and identically to each other.
TEST_P(LibraryStrips, DecodeCloseToTheLibrary)
{
    const DecodeCase& k = GetParam();
    const LibJpegOptions& o = k.lib;
    const std::vector<uint8_t> image = testImage(o.width, o.height, o.components);
    const LibJpegStreams s = libStreams(o, image);
    const std::vector<uint8_t> reference = libDecode({}, s.full, k.out);
    const int64_t rowBytes = int64_t(o.width) * o.components;

    JpegContainer whole(s.full);
    whole.geometry(uint32_t(o.width), uint32_t(o.height), uint32_t(o.components), k.photometric, uint16_t(o.h),
                   uint16_t(o.v));
    int64_t delivered = 0;
    const std::vector<uint8_t> own =
        decodeRows(whole, std::make_shared<TiffJpegCodec>(whole.tiff.get()), 0, o.height, rowBytes, &delivered);
    ASSERT_EQ(delivered, rowBytes * o.height);
    const Difference d = difference(own, reference);
    // The library rounds luma before adding chroma; here the colour
    // conversion works on the unrounded values: a level apart at most.
    EXPECT_LE(d.max, 2) << "mean " << d.mean;
    EXPECT_LT(d.mean, 0.5);

    JpegContainer abbreviated(s.abbreviated);
    abbreviated.geometry(uint32_t(o.width), uint32_t(o.height), uint32_t(o.components), k.photometric,
                         uint16_t(o.h), uint16_t(o.v));
    const std::vector<uint8_t> fromTables = decodeRows(
        abbreviated, std::make_shared<TiffJpegCodec>(abbreviated.tiff.get(), s.tables), 0, o.height, rowBytes,
        &delivered);
    ASSERT_EQ(delivered, rowBytes * o.height);
    EXPECT_EQ(fromTables, own);
}

INSTANTIATE_TEST_SUITE_P(TiffJpeg, LibraryStrips, ::testing::ValuesIn(decodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

// One call for the whole strip gives the rows back to back, as row calls do.
TEST(TiffJpegDecode, WholeStripInOneCall)
{
    LibJpegOptions o;
    o.h = o.v = 2;
    const LibJpegStreams s = libStreams(o, testImage(o.width, o.height, 3));
    JpegContainer a(s.full), b(s.full);
    a.geometry(45, 29, 3, 6, 2, 2);
    b.geometry(45, 29, 3, 6, 2, 2);
    const std::vector<uint8_t> rows = decodeRows(a, std::make_shared<TiffJpegCodec>(a.tiff.get()), 0, 29, 135);
    const std::vector<uint8_t> whole =
        decodeRows(b, std::make_shared<TiffJpegCodec>(b.tiff.get()), 0, 1, 135 * 29);
    EXPECT_EQ(rows, whole);
}

// Old-style data: the strip holds only entropy-coded data, the tables lie at
// the offsets of JPEGQTables, JPEGDCTables and JPEGACTables (table i for
// component i), the restart interval comes from JPEGRestartInterval.
TEST(TiffJpegDecode, OldStyleStripsWithTableOffsets)
{
    for (int restart : {0, 2}) {
        SCOPED_TRACE(restart);
        LibJpegOptions o;
        o.h = o.v = 2;
        o.restart = restart;
        const std::vector<uint8_t> image = testImage(o.width, o.height, 3, 4);
        const QByteArray full = libCompress(o, image, 0);
        int entropyAt = 0;
        const std::vector<Segment> segs = segments(full, &entropyAt);
        QByteArray q[2], dc[2], ac[2];
        for (const Segment& seg : segs) {
            if (seg.marker == 0xDB) {
                for (int at = 0; at + 65 <= seg.payload.size(); at += 65)
                    q[seg.payload[at] & 1] = seg.payload.mid(at + 1, 64);
            } else if (seg.marker == 0xC4) {
                for (int at = 0; at < seg.payload.size();) {
                    const int id = uchar(seg.payload[at]);
                    int n = 0;
                    for (int i = 1; i <= 16; ++i)
                        n += uchar(seg.payload[at + i]);
                    (id & 0x10 ? ac : dc)[id & 1] = seg.payload.mid(at + 1, 16 + n);
                    at += 17 + n;
                }
            }
        }
        // Layout: 8 bytes of padding, the tables, then the strip without SOI.
        QByteArray file(8, '\0');
        std::vector<uint32_t> qAt, dcAt, acAt;
        for (int i = 0; i < 2; ++i) {
            qAt.push_back(uint32_t(file.size()));
            file += q[i];
            dcAt.push_back(uint32_t(file.size()));
            file += dc[i];
            acAt.push_back(uint32_t(file.size()));
            file += ac[i];
        }
        qAt.push_back(qAt[1]);
        dcAt.push_back(dcAt[1]);
        acAt.push_back(acAt[1]);
        const int stripAt = file.size();
        file += full.mid(entropyAt);

        JpegContainer c(file);
        c.geometry(45, 29, 3, 6, 2, 2);
        c.tiff->JPEGRestartInterval = uint32_t(restart);
        int64_t delivered = 0;
        const std::vector<uint8_t> own = decodeRows(
            c, std::make_shared<TiffJpegCodec>(c.tiff.get(), qAt, dcAt, acAt), stripAt, 29, 135, &delivered);
        ASSERT_EQ(delivered, 135 * 29);
        const Difference d = difference(own, libDecode({}, full, JCS_RGB));
        EXPECT_LE(d.max, 2);
        EXPECT_LT(d.mean, 0.5);
    }
}

// SetDirectory takes JPEGRestartInterval (515) from the directory and starts
// every directory without it (a thumbnail never takes the main image's).
TEST(TiffJpegDecode, RestartIntervalTagIsReadPerDirectory)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        Ifd main = Ifd::strips(16, 16, 3);
        main.setLong(254, {0}).set(259, {6}).set(262, {6}).set(515, {4});
        Ifd thumb = Ifd::strips(4, 4, 3);
        thumb.setLong(254, {1}).set(259, {6}).set(262, {6});
        TiffFile f(buildTiff(bigEndian, {main, thumb}));
        ASSERT_TRUE(f.read());
        EXPECT_EQ(f.tiff->JPEGRestartInterval, 4u);
        ASSERT_TRUE(f.tiff->SetDirectory(f.root.FindContainer("/TMP/IFD1"), 1));
        EXPECT_EQ(f.tiff->ImageWidth, 4u);
        EXPECT_EQ(f.tiff->JPEGRestartInterval, 0u);
    }
}

// A 12-bit strip built by hand: three components kept as they are (Adobe
// transform 0), one DC-only block each per MCU; samples 0xABC, 0x123, 0x800
// are packed two into three bytes.
TEST(TiffJpegDecode, HandBuilt12BitStrip)
{
    QByteArray s;
    auto word = [&s](int w) {
        s.append(char(w >> 8));
        s.append(char(w & 0xFF));
    };
    word(0xFFD8);
    word(0xFFEE);  // Adobe, transform 0: keep the components
    word(14);
    s.append("Adobe", 5);
    word(100);
    word(0);
    word(0);
    s.append(char(0));
    word(0xFFDB);  // quantisation table 0 of all 1
    word(67);
    s.append(char(0));
    s.append(QByteArray(64, char(1)));
    // DC table 0: symbols 0, 13, 14 with the 2-bit codes 00, 01, 10.
    word(0xFFC4);
    word(2 + 17 + 3);
    s.append(char(0x00));
    QByteArray counts(16, '\0');
    counts[1] = 3;
    s.append(counts);
    s.append(char(0)).append(char(13)).append(char(14));
    // AC table 0: EOB alone, code 0.
    word(0xFFC4);
    word(2 + 17 + 1);
    s.append(char(0x10));
    QByteArray acCounts(16, '\0');
    acCounts[0] = 1;
    s.append(acCounts);
    s.append(char(0));
    word(0xFFC0);  // 12 bits, 8 rows, 16 columns, three components 1 x 1
    word(8 + 9);
    s.append(char(12));
    word(8);
    word(16);
    s.append(char(3));
    for (int i = 1; i <= 3; ++i)
        s.append(char(i)).append(char(0x11)).append(char(0));
    word(0xFFDA);
    word(6 + 6);
    s.append(char(3));
    for (int i = 1; i <= 3; ++i)
        s.append(char(i)).append(char(0x00));
    s.append(char(0)).append(char(63)).append(char(0));

    // A DC-only block of coefficient F gives samples F / 8 + 2048.
    uint64_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t v, int n) {
        acc = (acc << n) | (v & ((1u << n) - 1));
        bits += n;
    };
    const int dc0 = (0xABC - 2048) * 8;  // 5600: size 13
    const int dc1 = (0x123 - 2048) * 8;  // -14056: size 14
    put(1, 2), put(uint32_t(dc0), 13), put(0, 1);
    put(2, 2), put(uint32_t(dc1 + (1 << 14) - 1), 14), put(0, 1);
    put(0, 2), put(0, 1);
    for (int c = 0; c < 3; ++c)  // second MCU: no change
        put(0, 2), put(0, 1);
    while (bits % 8)
        put(1, 1);
    for (int i = bits - 8; i >= 0; i -= 8) {
        const char b = char((acc >> i) & 0xFF);
        s.append(b);
        if (uchar(b) == 0xFF)
            s.append(char(0));
    }
    word(0xFFD9);

    JpegContainer c(s);
    c.geometry(16, 8, 3, 2, 1, 1, 12);
    int64_t delivered = 0;
    const std::vector<uint8_t> rows = decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get()), 0, 8, 72, &delivered);
    ASSERT_EQ(delivered, 72 * 8);
    const uint8_t pattern[9] = {0xAB, 0xC1, 0x23, 0x80, 0x0A, 0xBC, 0x12, 0x38, 0x00};
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], pattern[i % 9]) << "byte " << i;
}

// A gray strip of 16 rows (two bands) followed by more bytes.
QByteArray grayStrip(int rows = 16)
{
    LibJpegOptions o;
    o.width = 24;
    o.height = rows;
    o.components = 1;
    o.in = JCS_GRAYSCALE;
    o.stored = JCS_GRAYSCALE;
    return libCompress(o, testImage(24, rows, 1), 0);
}

// Nothing after the frame's last row or after an EOI is image data: a band
// asked for there is a short read, whatever bytes follow the strip.
TEST(TiffJpegDecode, NoBandBeyondTheFrameOrAfterEoi)
{
    const QByteArray strip = grayStrip();
    const QByteArray next = grayStrip();
    int entropyAt = 0;
    segments(next, &entropyAt);
    const QByteArray withoutEoi = strip.left(strip.size() - 2);
    int firstEntropy = 0;
    segments(strip, &firstEntropy);
    // EOI within the first band's data: the second band is not decoded.
    const QByteArray nextData = next.mid(entropyAt, next.size() - 2 - entropyAt);
    const QByteArray cutAtEoi = strip.left(firstEntropy + 3) + QByteArray("\xFF\xD9", 2) + nextData + nextData;

    struct Case {
        const char* name;
        QByteArray bytes;
        int rowsAsked;
        int rowsDelivered;
    };
    const Case cases[] = {
        {"whole strip", strip, 16, 16},
        {"rows past the frame, next strip's data after EOI", strip + next.mid(entropyAt), 24, 16},
        {"rows past the frame, no EOI", withoutEoi + next.mid(entropyAt), 24, 16},
        {"EOI in the middle", cutAtEoi, 16, 8},
        {"data cut short", strip.left(firstEntropy + 4), 16, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        JpegContainer c(k.bytes);
        c.geometry(24, 16, 1, 1);
        int64_t delivered = -1;
        decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get()), 0, k.rowsAsked, 24, &delivered);
        EXPECT_EQ(delivered, 24 * k.rowsDelivered);
    }
}

// The band in progress at an EOI is finished with zero bits and delivered:
// the rows of the first band match the whole strip's.
TEST(TiffJpegDecode, BandInProgressAtEoiIsDelivered)
{
    const QByteArray strip = grayStrip();
    int entropyAt = 0;
    segments(strip, &entropyAt);
    JpegContainer whole(strip);
    whole.geometry(24, 16, 1, 1);
    const std::vector<uint8_t> all = decodeRows(whole, std::make_shared<TiffJpegCodec>(whole.tiff.get()), 0, 8, 24);
    // Cut somewhere in the second band: the first band is whole.
    const QByteArray cut = strip.left(strip.size() - 6) + QByteArray("\xFF\xD9", 2);
    JpegContainer c(cut);
    c.geometry(24, 16, 1, 1);
    int64_t delivered = 0;
    const std::vector<uint8_t> rows =
        decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get()), 0, 16, 24, &delivered);
    EXPECT_EQ(delivered, 24 * 16);
    EXPECT_TRUE(std::equal(all.begin(), all.end(), rows.begin()));
}

// Streams the decoder cannot represent are refused as damaged, from Reset or
// from the first row.
TEST(TiffJpegDecode, RefusesWhatItCannotRepresent)
{
    LibJpegOptions o;
    o.width = 16;
    o.height = 16;
    o.h = o.v = 2;
    const QByteArray good = libCompress(o, testImage(16, 16, 3), 0);
    const std::vector<Segment> segs = segments(good);
    int sofAt = -1, sosAt = -1, dhtAt = -1;
    for (const Segment& s : segs) {
        if (s.marker == 0xC0)
            sofAt = s.at + 4;
        if (s.marker == 0xDA)
            sosAt = s.at + 4;
        if (s.marker == 0xC4 && dhtAt < 0)
            dhtAt = s.at + 4;
    }
    ASSERT_GT(sofAt, 0);
    ASSERT_GT(sosAt, 0);
    ASSERT_GT(dhtAt, 0);
    // SOF payload: P, Y(2), X(2), Nf, then 3 bytes per component.
    struct Case {
        const char* name;
        int at;
        char value;
    };
    const Case cases[] = {
        {"precision 16", sofAt, 16},
        {"precision 7", sofAt, 7},
        {"sampling factor 0", sofAt + 6 + 1, 0x02},
        {"chroma sampled 2 x 2", sofAt + 6 + 3 + 1, 0x22},
        {"sampling factor 5", sofAt + 6 + 1, 0x52},
        {"undefined quantisation table", sofAt + 6 + 2, 3},
        {"undefined DC table", sosAt + 2, 0x20},
        {"undefined AC table", sosAt + 4, 0x13},
        {"scan of two components", sosAt, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QByteArray bad = good;
        bad[k.at] = k.value;
        JpegContainer c(bad);
        c.geometry(16, 16, 3, 6, 2, 2);
        try {
            decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get()), 0, 16, 48);
            ADD_FAILURE() << "no refusal";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message().toStdString(), "Damaged file!");
        }
    }
}

// Component counts other than 1, 3 and 4 are refused whether they come from
// the frame or from the directory of an old-style strip.
TEST(TiffJpegDecode, RefusesComponentCounts)
{
    for (uint32_t n : {2u, 5u}) {
        SCOPED_TRACE(n);
        JpegContainer c(QByteArray(64, '\0'));
        c.geometry(16, 16, n, 1);
        std::vector<uint32_t> offsets(1, 0);
        try {
            decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get(), offsets, offsets, offsets), 0, 1, 16);
            ADD_FAILURE() << "no refusal";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message().toStdString(), "Damaged file!");
        }
    }
}

// A DC table whose symbol asks for more than 16 bits, and old-style table
// lists of more than four entries.
TEST(TiffJpegDecode, RefusesDcSizeAbove16AndLongTableLists)
{
    // Gray 8 x 8: DC table with one symbol 17 (code 0), AC table EOB.
    QByteArray s;
    auto word = [&s](int w) {
        s.append(char(w >> 8));
        s.append(char(w & 0xFF));
    };
    word(0xFFD8);
    word(0xFFDB);
    word(67);
    s.append(char(0));
    s.append(QByteArray(64, char(1)));
    for (int cls : {0x00, 0x10}) {
        word(0xFFC4);
        word(2 + 17 + 1);
        s.append(char(cls));
        QByteArray counts(16, '\0');
        counts[0] = 1;
        s.append(counts);
        s.append(char(cls == 0 ? 17 : 0));
    }
    word(0xFFC0);
    word(11);
    s.append(char(8));
    word(8);
    word(8);
    s.append(char(1)).append(char(1)).append(char(0x11)).append(char(0));
    word(0xFFDA);
    word(8);
    s.append(char(1)).append(char(1)).append(char(0)).append(char(0)).append(char(63)).append(char(0));
    s.append(QByteArray(8, '\0'));
    word(0xFFD9);
    JpegContainer c(s);
    c.geometry(8, 8, 1, 1);
    try {
        decodeRows(c, std::make_shared<TiffJpegCodec>(c.tiff.get()), 0, 8, 8);
        ADD_FAILURE() << "no refusal";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message().toStdString(), "Damaged file!");
    }

    JpegContainer d(QByteArray(512, '\0'));
    d.geometry(8, 8, 1, 1);
    const std::vector<uint32_t> five(5, 0), one(1, 0);
    for (int which = 0; which < 3; ++which) {
        try {
            TiffJpegCodec codec(d.tiff.get(), which == 0 ? five : one, which == 1 ? five : one,
                                which == 2 ? five : one);
            ADD_FAILURE() << "no refusal of list " << which;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message().toStdString(), "Damaged file!");
        }
    }
}

// 16-bit quantisation values in JPEGTables give the same image as 8-bit ones.
TEST(TiffJpegDecode, SixteenBitQuantisationTables)
{
    LibJpegOptions o;
    o.h = o.v = 2;
    const LibJpegStreams s = libStreams(o, testImage(o.width, o.height, 3, 2));
    QByteArray wide;
    wide.append(s.tables.left(2));
    for (const Segment& seg : segments(s.tables)) {
        QByteArray payload = seg.payload;
        if (seg.marker == 0xDB) {
            QByteArray w;
            for (int at = 0; at + 65 <= payload.size(); at += 65) {
                w.append(char(0x10 | payload[at]));
                for (int i = 1; i <= 64; ++i)
                    w.append(char(0)).append(payload[at + i]);
            }
            payload = w;
        }
        wide.append(char(0xFF)).append(char(seg.marker));
        wide.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
        wide.append(payload);
    }
    wide.append("\xFF\xD9", 2);
    JpegContainer a(s.abbreviated), b(s.abbreviated);
    a.geometry(45, 29, 3, 6, 2, 2);
    b.geometry(45, 29, 3, 6, 2, 2);
    int64_t delivered = 0;
    const std::vector<uint8_t> narrow =
        decodeRows(a, std::make_shared<TiffJpegCodec>(a.tiff.get(), s.tables), 0, 29, 135);
    const std::vector<uint8_t> fromWide =
        decodeRows(b, std::make_shared<TiffJpegCodec>(b.tiff.get(), wide), 0, 29, 135, &delivered);
    EXPECT_EQ(delivered, 135 * 29);
    EXPECT_EQ(narrow, fromWide);
}

} // namespace

} // namespace TiffJpegDecodeTestFile
