// The mosaic readers write whole tiles from bands of rows: sizes that leave
// edge tiles on the right and at the bottom, odd widths and heights, odd
// margins and patterns whose rows give one colour to both columns must land
// exactly as the pixel-by-pixel rule says (channel c of pixel (x, y) holds the
// sample when c is the pattern's colour there, 0 otherwise; alpha 0), with
// the histograms counting each sample once.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/raw/OrfFileStruct.h"
#include "fileformat/raw/PefFileStruct.h"
#include "fileformat/raw/RafFileStruct.h"
#include "fileformat/raw/Rw2FileStruct.h"
#include "fileformat/raw/SrwFileStruct.h"
#include "fileformat/rawdev/SensorColor.h"

#include "../rawcodecs/FujiEncoder.h"
#include "RawTestFiles.h"

namespace MosaicWriteTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest::RawBuild;
namespace Enc = OmbriTest::RawEnc;
namespace Fuji = OmbriTest::FujiEnc;
using DataStorage::Channel;

std::vector<uint16_t> samplesOf(const DataStorage::PixelPlane& plane, Channel id)
{
    const DataStorage::DataChannel* ch = plane.channelReadOnly(id);
    if (!ch)
        return {};
    const int w = plane.size.width, h = plane.size.height;
    std::vector<uint16_t> out(size_t(w) * size_t(h));
    DataStorage::getData(*ch, RectT<int>(0, 0, w, h), out.data(), unsigned(w) * 2);
    return out;
}

// `sample(x, y)`: the raw sample the container's layout gives output pixel
// (x, y). Compares every channel and the histograms with the rule.
void expectMosaic(const CameraSensor& sensor, const DataStorage::PixelPlane& plane, uint32_t w, uint32_t h,
                  const std::function<uint16_t(uint32_t, uint32_t)>& sample, const char* name)
{
    ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h))) << name;
    const SensorColor color(sensor.cfaPattern);
    const Channel ids[4] = {Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha};
    std::vector<uint16_t> got[4];
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(plane.channelType(ids[c]), DataStorage::ctUInt16) << name;
        got[c] = samplesOf(plane, ids[c]);
        ASSERT_EQ(got[c].size(), size_t(w) * h) << name;
    }
    std::vector<std::vector<unsigned>> hist(3, std::vector<unsigned>(65536, 0u));
    int wrong = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned c = std::min<unsigned>(color(x, y, 0), 2u);
            const uint16_t v = sample(x, y);
            ++hist[c][v];
            for (unsigned k = 0; k < 4; ++k) {
                const uint16_t want = k == c ? v : 0;
                if (got[k][size_t(y) * w + x] != want && ++wrong <= 5)
                    ADD_FAILURE() << name << ": channel " << k << " at " << x << "," << y << " holds "
                                  << got[k][size_t(y) * w + x] << ", not " << want;
            }
        }
    EXPECT_EQ(wrong, 0) << name;
    ASSERT_EQ(sensor.histograms.size(), size_t(3)) << name;
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(sensor.histograms[size_t(c)] == hist[size_t(c)]) << name << ": histogram " << c;
}

// Eight pattern rows, some with one colour in both columns.
const QByteArray kMixedCfa("\x00\x01\x01\x02\x02\x02\x01\x01\x00\x00\x02\x00\x01\x00\x00\x02", 16);

TEST(MosaicWrite, SamsungPlainRowsOverEdgeTiles)
{
    struct Case {
        const char* name;
        uint32_t width, height;  // sensor; two rows are dropped at the top
        QByteArray cfa;
    };
    const Case cases[] = {
        {"one tile and a column of 3", 67, 66, {}},
        {"odd width over three tile columns, odd height", 131, 2 + 133, kMixedCfa},
        {"exact tiles", 128, 2 + 128, kMixedCfa},
        {"narrower than a tile", 5, 2 + 70, {}},
    };
    for (const Case& c : cases) {
        const Enc::Rows rows = random16(c.width, c.height, c.width * 7 + c.height);
        SrwRecipe s;
        s.width = c.width;
        s.height = c.height;
        s.bits = 16;
        s.compression = 32769;
        s.cfa = c.cfa;
        s.data = plainSamples(rows);
        MemoryFile f(makeSrw(s));
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        ASSERT_EQ(srw.marginTop, 2u) << c.name;
        ASSERT_EQ(srw.marginLeft, 0u) << c.name;
        srw.SetCodec();
        DataStorage::PixelPlane plane;
        srw.ReadMosaic(plane, nullptr);
        expectMosaic(srw, plane, c.width, c.height - 2, [&](uint32_t x, uint32_t y) { return rows[2 + y][x]; },
                     c.name);
    }
}

// The row-offset layout: output rows come in pairs from two stored rows,
// over edge tiles and with an odd width (the last cell's second sample is
// the spare zero behind the row). The row table clears the pattern: the
// default one applies.
TEST(MosaicWrite, SamsungRowPairsOverEdgeTiles)
{
    struct Case {
        const char* name;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"odd width, edge tiles", 131, 2 + 134},
        {"even width, band boundary", 130, 2 + 128},
    };
    for (const Case& c : cases) {
        const Enc::Rows rows = random16(c.width, c.height, c.width + 3);
        SrwRecipe s;
        s.width = c.width;
        s.height = c.height;
        s.bits = 16;
        s.data = plainSamples(rows);
        s.rowTable = {0};
        for (uint32_t y = 1; y < c.height; ++y)
            s.rowTable.push_back(2 * c.width * y);
        MemoryFile f(makeSrw(s));
        SrwFileStruct srw(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(srw.ReadMetaData(root)) << c.name;
        srw.BaseReadWrite::SetCodec(std::make_shared<Codecs::BaseCodec>(&srw));
        DataStorage::PixelPlane plane;
        srw.ReadImage2(plane, nullptr);
        const uint32_t w = c.width;
        expectMosaic(srw, plane, w, c.height - 2,
                     [&](uint32_t x, uint32_t y) -> uint16_t {
                         const Enc::Row& a = rows[2 + (y & ~1u)];
                         const uint32_t next = 3 + (y & ~1u);
                         const bool odd = x & 1;
                         if ((y & 1) == 0)
                             return odd ? rows[next][x - 1] : a[x];
                         return odd ? rows[next][x] : (x + 1 < w ? a[x + 1] : uint16_t(0));
                     },
                     c.name);
    }
}

// Panasonic borders: odd left and top margins shift the first sample of
// every row and the pattern.
TEST(MosaicWrite, PanasonicOddBordersOverEdgeTiles)
{
    const uint32_t w = 140, h = 75;
    const Enc::Rows rows = random16(w, h, 9);
    Rw2Recipe s;
    s.width = w;
    s.height = h;
    s.bits = 16;
    s.top = 3;
    s.left = 5;
    s.imageWidth = 131;
    s.imageHeight = 69;
    s.filters = 1;
    s.data = plainSamples(rows);
    MemoryFile f(makeRw2(s));
    Rw2FileStruct rw2(&f.buffer);
    PContainerNode root;
    ASSERT_TRUE(rw2.ReadMetaData(root));
    ASSERT_EQ(rw2.marginLeft, 5u);
    ASSERT_EQ(rw2.marginTop, 3u);
    rw2.SetCodec();
    DataStorage::PixelPlane plane;
    rw2.ReadMosaic(plane, nullptr);
    expectMosaic(rw2, plane, 131, 69, [&](uint32_t x, uint32_t y) { return rows[3 + y][5 + x]; }, "odd borders");
}

// Pentax plain samples with the camera tables' margins: a left margin of 10
// and a right one of 32 shift every row's first sample, top and bottom
// margins drop rows before and after the bands; a pattern with one colour in
// both columns of a row.
TEST(MosaicWrite, PentaxPlainRowsWithMarginsOverEdgeTiles)
{
    struct Case {
        const char* name;
        uint32_t width, height;  // sensor
        uint32_t top, left, right, bottom;
        std::function<void(PefRecipe&)> change;
        Cfa cfa;
    };
    const Case cases[] = {
        {"model-text margins, edge tiles", 10 + 131 + 32, 133, 0, 10, 32, 0,
         [](PefRecipe& s) { s.model = forgeModel("PENTAX ", 0x4315BB1Du); }, kGRBG},
        {"ModelID margins over a band boundary", 52 + 128, 2 + 129 + 12, 2, 0, 52, 12,
         [](PefRecipe& s) { s.modelId = 0x12DB8; }, Cfa{{1, 1, 0, 2}}},
        {"no margins, narrower than a tile, several strips", 5, 70, 0, 0, 0, 0,
         [](PefRecipe& s) { s.rowsPerStrip = 16; }, kRGGB},
    };
    for (const Case& c : cases) {
        const Enc::Rows rows = random16(c.width, c.height, c.width * 5 + c.height);
        PefRecipe s;
        s.width = c.width;
        s.height = c.height;
        s.bits = 16;
        s.cfa = exifCfa(c.cfa);
        c.change(s);
        if (s.rowsPerStrip) {
            for (uint32_t y = 0; y < c.height; y += s.rowsPerStrip)
                s.strips.push_back(plainSamples(Enc::Rows(rows.begin() + y,
                                                          rows.begin() + std::min(c.height, y + s.rowsPerStrip))));
        } else {
            s.strips = {plainSamples(rows)};
        }
        MemoryFile f(makePef(s));
        PefFileStruct pef(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(pef.ReadMetaData(root)) << c.name;
        ASSERT_EQ(pef.marginTop, c.top) << c.name;
        ASSERT_EQ(pef.marginLeft, c.left) << c.name;
        ASSERT_EQ(pef.marginRight, c.right) << c.name;
        ASSERT_EQ(pef.marginBottom, c.bottom) << c.name;
        pef.SetCodec();
        DataStorage::PixelPlane plane;
        pef.ReadMosaic(plane, nullptr);
        expectMosaic(pef, plane, c.width - c.left - c.right, c.height - c.top - c.bottom,
                     [&](uint32_t x, uint32_t y) { return rows[c.top + y][c.left + x]; }, c.name);
    }
}

// Olympus full-size rows: plain samples over edge tiles, the zero row that
// rounding an odd height up adds (its band is the plane's last), and the
// packed layout whose filler columns are the right margin.
TEST(MosaicWrite, OlympusRowsOverEdgeTiles)
{
    struct Case {
        const char* name;
        uint32_t width, length;  // "ImageWidth", "ImageLength"
        bool packed;
        Cfa cfa;
    };
    const Case cases[] = {
        {"odd length: the added row ends a band", 131, 127, false, kRGGB},
        {"odd length over a band boundary", 67, 129, false, Cfa{{2, 2, 1, 0}}},
        {"exact tiles", 128, 64, false, kGRBG},
        {"packed layout, right margin 20", 20 + 133, 70, true, kRGGB},
    };
    for (const Case& c : cases) {
        const uint32_t out = c.width - (c.packed ? 20 : 0);
        Enc::Rows rows = random16(c.width, c.length, c.width + 7 * c.length);
        if (c.packed)
            for (auto& r : rows)
                for (auto& v : r)
                    v &= 0xFFF;
        OrfRecipe s;
        s.width = c.width;
        s.length = c.length;
        s.bits = c.packed ? 12 : 16;
        s.cfa = exifCfa(c.cfa);
        s.note = OrfRecipe::Short;
        s.main.set(0x0000, {1});
        if (c.packed) {
            QByteArray b = toBytes(Enc::EncodeByteGroups(rows, true, true));
            b.resize(int(uint64_t(c.length) * c.width * 8 / 5));
            s.strips = {b};
        } else {
            s.strips = {plainSamples(rows)};
        }
        MemoryFile f(makeOrf(s));
        OrfFileStruct orf(&f.buffer);
        PContainerNode root;
        ASSERT_TRUE(orf.ReadMetaData(root)) << c.name;
        ASSERT_EQ(orf.packedLayout, c.packed) << c.name;
        orf.SetCodec();
        DataStorage::PixelPlane plane;
        orf.ReadMosaic(plane, nullptr);
        const uint32_t h = c.length + (c.length & 1);
        expectMosaic(orf, plane, out, h,
                     [&](uint32_t x, uint32_t y) { return y < c.length ? rows[y][x] : uint16_t(0); }, c.name);
    }
}

// Fujifilm Bayer files: plain, packed and compressed samples with the crop's
// odd margins, the camera rows' one-sided ones, odd widths and heights over
// edge tiles; compressed data of one stripe and of two (the second stripe
// continues the plane at its column).
TEST(MosaicWrite, FujifilmBayerOverEdgeTiles)
{
    enum Kind { Plain, Packed12R, Packed12, Packed14R, Compressed };
    struct Case {
        const char* name;
        Kind kind;
        uint32_t width, height;       // sensor; compressed: height 6 x block lines
        uint32_t blockWidth;          // compressed stripes
        std::vector<uint32_t> crop;   // "RawImageSize": height, width; empty: none
        uint32_t cameraKey;           // 0: no camera row
        uint32_t top, left, right, bottom;
    };
    const Case cases[] = {
        {"plain, odd margins, odd sizes", Plain, 141, 137, 0, {131, 131}, 0, 3, 5, 5, 3},
        {"plain, camera row: right margin 144, top 1, bottom 4", Plain, 144 + 67, 1 + 64 + 4, 0, {}, 0xB1A6DF34u,
         1, 0, 144, 4},
        {"packed 12 bits, Packed true, odd width", Packed12R, 133, 70, 0, {66, 131}, 0, 2, 1, 1, 2},
        {"packed 12 bits, Packed false", Packed12, 133, 70, 0, {66, 131}, 0, 2, 1, 1, 2},
        {"packed 14 bits, odd sizes", Packed14R, 135, 67, 0, {65, 129}, 0, 1, 3, 3, 1},
        {"compressed, one stripe, odd left margin", Compressed, 198, 6 * 23, 198, {6 * 23, 188}, 0x3C05E645u, 5, 5,
         5, 1},
        {"compressed, two stripes", Compressed, 200, 6 * 12, 128, {6 * 12, 190}, 0, 0, 5, 5, 0},
    };
    const std::vector<unsigned char> encoderPattern = {1, 0, 2, 1};
    for (const Case& c : cases) {
        Enc::Rows rows = random16(c.width, c.height, c.width * 3 + c.height);
        const int bits = c.kind == Plain ? 16 : c.kind == Packed14R ? 14 : 12;
        for (auto& r : rows)
            for (auto& v : r)
                v = uint16_t(v & ((1u << bits) - 1u));
        QByteArray data;
        RafSensorTiff t;
        t.bits = bits;
        t.black = {0, 0, 0};
        switch (c.kind) {
        case Plain: data = plainSamples(rows); break;
        case Packed12R: data = toBytes(Enc::EncodePackedWords(rows, 12, false, false)); break;
        case Packed12:
            data = toBytes(Enc::EncodePackedWords(rows, 12, true, false));
            t.packed = 0;
            break;
        case Packed14R: data = toBytes(Enc::EncodePackedWords(rows, 14, false, false)); break;
        case Compressed: {
            const uint32_t blocks = (c.width + c.blockWidth - 1) / c.blockWidth;
            const Fuji::Compressed enc = Fuji::EncodeImage(
                false, 12, int(c.width), int(c.blockWidth), int(blocks), int(c.height / 6), encoderPattern,
                [](int l, int bl, int pos) { return (l * 37 + bl * 11 + pos * 5 + (pos * pos) % 7) % 4000; });
            rows = enc.image;
            data = toBytes(enc.data);
            t.imageLength = int64_t(c.width) * c.height;  // a byte a sample: compressed
            break;
        }
        }
        RafRecipe s;
        if (c.cameraKey)
            s.model = forgeModel("Cam", c.cameraKey);
        // The directory holds the encoder's pattern reversed.
        s.directory = {rafEntry(0x0100, rafWords({c.height, c.width})), rafEntry(0x0130, QByteArray("\x08\x00", 2)),
                       rafEntry(0x0131, QByteArray("\x01\x02\x00\x01", 4))};
        if (!c.crop.empty())
            s.directory.push_back(rafEntry(0x0121, rafWords(c.crop)));
        s.frame1 = rafSensorArea(t, data);
        MemoryFile f(makeRaf(s));
        RafFileStruct raf(&f.buffer);
        ASSERT_TRUE(raf.ReadHeader()) << c.name;
        PContainerNode root;
        ASSERT_TRUE(raf.ReadMetaData(root)) << c.name;
        ASSERT_EQ(raf.compressedData, c.kind == Compressed) << c.name;
        ASSERT_EQ(raf.packedData, c.kind != Plain && c.kind != Compressed) << c.name;
        ASSERT_EQ(raf.marginTop, c.top) << c.name;
        ASSERT_EQ(raf.marginLeft, c.left) << c.name;
        ASSERT_EQ(raf.marginRight, c.right) << c.name;
        ASSERT_EQ(raf.marginBottom, c.bottom) << c.name;
        raf.SetCodec();
        if (c.kind == Compressed)
            ASSERT_EQ(raf.segmentWidths.size(), size_t((c.width + c.blockWidth - 1) / c.blockWidth)) << c.name;
        DataStorage::PixelPlane plane;
        raf.ReadMosaic(plane, nullptr);
        expectMosaic(raf, plane, c.width - c.left - c.right, c.height - c.top - c.bottom,
                     [&](uint32_t x, uint32_t y) { return rows[c.top + y][c.left + x]; }, c.name);
    }
}

} // namespace

} // namespace MosaicWriteTestFile
