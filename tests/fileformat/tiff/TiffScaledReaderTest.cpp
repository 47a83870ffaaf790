// The reduced-size readers: files built from known samples (strips and tiles,
// chunky and planar, palette and direct colour, with and without an extra
// sample and the horizontal predictor, both byte orders) read at several steps
// and checked against every step-th pixel of the samples; the read at step 1
// against the full-size image, the full-size preview against the read at its
// step; and the frame's edges: skipped strips, tiles smaller than the step,
// progress totals, short chunks, cancelling and directories that do not cover
// the read.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffCodec.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "TiffBuilder.h"
#include "../StreamTestSupport.h"

namespace TiffScaledReaderTestFile {

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using OmbriTest::Bytes;
using OmbriTest::errorOf;
using OmbriTest::Ifd;
using OmbriTest::TiffFile;
using Ombri::RectT;

namespace {

using Scaled = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, unsigned, ProgressData*);
// The index is the sample depth itself, so entry 0 is an empty slot and a caller must keep the
// depth within 1 to 8.
const Scaled kScaled[] = {nullptr,
                          &TiffFileStruct::ReadScaledImage1Bit,
                          &TiffFileStruct::ReadScaledImage2Bit,
                          &TiffFileStruct::ReadScaledImage3Bit,
                          &TiffFileStruct::ReadScaledImage4Bit,
                          &TiffFileStruct::ReadScaledImage5Bit,
                          &TiffFileStruct::ReadScaledImage6Bit,
                          &TiffFileStruct::ReadScaledImage7Bit,
                          &TiffFileStruct::ReadScaledImage8Bit};

using Full = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);
// Indexed by depth like kScaled. These members fill two planes in one call, the image and its
// preview, and take the preview's size where the scaled ones take a step.
const Full kFull[] = {nullptr,
                      &TiffFileStruct::ReadImage1Bit,
                      &TiffFileStruct::ReadImage2Bit,
                      &TiffFileStruct::ReadImage3Bit,
                      &TiffFileStruct::ReadImage4Bit,
                      &TiffFileStruct::ReadImage5Bit,
                      &TiffFileStruct::ReadImage6Bit,
                      &TiffFileStruct::ReadImage7Bit,
                      &TiffFileStruct::ReadImage8Bit};

// Packs samples of `bits` most significant bit first into whole bytes.
Bytes pack(const std::vector<unsigned>& samples, unsigned bits)
{
    // The bit count is rounded up to whole bytes: five 3-bit samples make 15 bits and take 2
    // bytes. The zero start matters because the loop only sets bits, so clear bits and the padding
    // at the end come from here.
    Bytes out((samples.size() * bits + 7) / 8, 0);
    // The bit position runs on through the whole row and takes no notice of byte borders. Samples
    // 5 and 2 at 3 bits are 101 and 010, which land as 10101000, or 0xA8.
    size_t bit = 0;
    for (unsigned v : samples)
        for (unsigned b = 0; b < bits; ++b, ++bit)
            if ((v >> (bits - 1 - b)) & 1u)
                out[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
    return out;
}

// An uncompressed image described by its samples (before differencing).
struct Image {
    // The default size is a multiple of none of the tile sizes or larger steps used with it, so
    // the last tiles are partly padding and the last output pixel stands for fewer than step
    // columns.
    uint32_t width = 23, height = 19;
    // The sample count takes in the extra sample and, for a palette, counts the index as one. The
    // other numbers are the TIFF tag values: planar 1 is chunky and 2 separate planes, photometric
    // 0 is white at zero and 3 a palette.
    unsigned samples = 1, bits = 8, planar = 1, photometric = 1;
    ColorSpace layout = ColorSpace::Gray;
    uint32_t rowsPerStrip = 4;
    uint32_t tileWidth = 0, tileLength = 0;  // tiled when both are set
    bool extra = false, predictor = false, bigEndian = false;
    // Holds width * height * samples entries, chunky whatever the planar setting is; storedRow
    // splits the planes when the file is written.
    std::vector<unsigned> values;       // y, x, sample
    // Left empty, no map is written to the directory at all.
    std::vector<uint32_t> colorMap;     // the tag's values: reds, greens, blues

    bool tiled() const { return tileWidth && tileLength; }
    bool palette() const { return photometric == 3; }
    unsigned colours() const
    {
        // A palette image counts as three colours although it stores one index per pixel, because
        // the reader delivers the looked-up RGB.
        return palette() || layout == ColorSpace::RGB || layout == ColorSpace::Lab ? 3
               : layout == ColorSpace::CMYK                                         ? 4
                                                                                    : 1;
    }
    unsigned at(uint32_t x, uint32_t y, unsigned c) const
    {
        // Tiles reach past the right and bottom edges, and this gives their padding as zeros. At
        // width 23 with 16-wide tiles, the second tile holds columns 16 to 31, and 23 to 31 come
        // from here.
        if (x >= width || y >= height)
            return 0;
        return values[(size_t(y) * width + x) * samples + c];
    }
    void randomValues(unsigned seed)
    {
        // The generator is seeded on each call, so the same seed and shape give the same samples
        // and a failing case can be repeated. Width, height, samples and bits must be set before
        // the call, since they fix the count and the mask.
        std::mt19937 rng(seed);
        values.resize(size_t(width) * height * samples);
        for (unsigned& v : values)
            v = rng() & ((1u << bits) - 1u);
    }
    // One stored row of `count` pixels from (x0, y): plane `p` when planar,
    // differenced along the row with the predictor.
    Bytes storedRow(uint32_t x0, uint32_t count, uint32_t y, unsigned p) const
    {
        // Differences wrap modulo 2^bits. In 4 bits, 3 after 5 is stored as (3 - 5) & 15 = 14, and
        // the reader gets back (5 + 14) & 15 = 3.
        const unsigned mask = (1u << bits) - 1u;
        std::vector<unsigned> row;
        for (uint32_t x = x0; x < x0 + count; ++x)
            for (unsigned c = 0; c < samples; ++c) {
                // With separate planes the row keeps one sample per pixel, that of plane p; with
                // chunky data p plays no part.
                if (planar == 2 && c != p)
                    continue;
                unsigned v = at(x, y, c);
                // The test is against x0 and not column 0, so each tile's row opens with a full
                // value and can be undone without its left neighbour. The difference is taken from
                // the same sample of the previous pixel, never from the neighbouring channel.
                if (predictor && x > x0)
                    v = (v - at(x - 1, y, c)) & mask;
                row.push_back(v);
            }
        // Packing row by row starts each row on a new byte, as TIFF asks, even when its samples
        // end in the middle of one.
        return pack(row, bits);
    }
    // Lays out the file as a directory within the first 8192 bytes followed by the chunks without
    // gaps. Chunks go plane by plane, and within a plane left to right and top to bottom, which is
    // the order the offset tags list them in.
    QByteArray build() const
    {
        std::vector<Bytes> chunks;
        const unsigned planes = planar == 2 ? samples : 1;
        for (unsigned p = 0; p < planes; ++p) {
            if (tiled()) {
                for (uint32_t ty = 0; ty < height; ty += tileLength)
                    for (uint32_t tx = 0; tx < width; tx += tileWidth) {
                        Bytes tile;
                        // A tile is stored at its full length even where it passes the image's
                        // bottom; at() supplies zeros for the missing rows.
                        for (uint32_t y = ty; y < ty + tileLength; ++y) {
                            const Bytes r = storedRow(tx, tileWidth, y, p);
                            tile.insert(tile.end(), r.begin(), r.end());
                        }
                        chunks.push_back(tile);
                    }
            } else {
                for (uint32_t y0 = 0; y0 < height; y0 += rowsPerStrip) {
                    Bytes strip;
                    // Unlike a tile, the last strip stops at the image's end. With 19 rows and 4
                    // to a strip, the fifth strip holds 3.
                    for (uint32_t y = y0; y < std::min(height, y0 + rowsPerStrip); ++y) {
                        const Bytes r = storedRow(0, width, y, p);
                        strip.insert(strip.end(), r.begin(), r.end());
                    }
                    chunks.push_back(strip);
                }
            }
        }
        std::vector<uint32_t> offsets, counts;
        // The offsets have to be known before the directory that lists them can be built, so the
        // data starts at a fixed place that does not depend on the directory's length.
        uint32_t pos = 8192;
        for (const Bytes& s : chunks) {
            offsets.push_back(pos);
            counts.push_back(uint32_t(s.size()));
            pos += uint32_t(s.size());
        }
        Ifd d = tiled() ? Ifd::tiles(width, height, tileWidth, tileLength, samples, bits, planar)
                        : Ifd::strips(width, height, samples, bits, rowsPerStrip, planar);
        // The photometric value is set for every image; the optional tags below are written only
        // when the image asks for them, so their absence is covered as well.
        d.set(262, {photometric});
        if (tiled())
            d.setLong(324, offsets).setLong(325, counts);
        else
            d.setLong(273, offsets).setLong(279, counts);
        // ExtraSamples value 2 is unassociated alpha. Without the tag, a sample beyond the colours
        // stays undeclared, and expected() then wants an opaque pixel.
        if (extra)
            d.set(338, {2});
        // Predictor 2 is horizontal differencing. It has to go with the differences that storedRow
        // made, because the reader sums the row on the strength of this tag.
        if (predictor)
            d.set(317, {2});
        if (!colorMap.empty())
            d.set(320, colorMap);
        QByteArray file = OmbriTest::buildTiff(bigEndian, {d});
        // The resize below would cut off a longer directory, so this check shows that the offsets
        // still point at the chunks.
        EXPECT_LE(file.size(), 8192);
        file.resize(8192);
        for (const Bytes& s : chunks)
            file.append(reinterpret_cast<const char*>(s.data()), int(s.size()));
        return file;
    }
    // A map of 8-bit values (none above 255) is read as 8-bit.
    bool eightBitMap() const
    {
        // An empty map also comes out as 8-bit, which changes nothing because mapEntry then gives
        // 0 for each index.
        bool eightBit = true;
        for (uint32_t v : colorMap)
            eightBit = eightBit && v <= 255;
        return eightBit;
    }
    unsigned mapEntry(unsigned index, unsigned colour, bool eightBit) const
    {
        // The map holds all reds, then all greens, then all blues, so a colour's entries start at
        // colour * n. In a map of six values, green of index 1 is entry 1 * 2 + 1 = 3.
        const size_t n = colorMap.size() / 3;
        if (index >= n)
            return 0;
        const unsigned v = colorMap[colour * n + index];
        // Multiplying by 257 spreads 0 to 255 over the whole 16-bit range: 255 becomes 65535 and
        // 0x80 becomes 0x8080. The high byte is then the value itself.
        return eightBit ? v * 257 : v;
    }
    // The expected 8-bit pixel of image position (x, y): colours, then Alpha.
    std::vector<unsigned char> expected(uint32_t x, uint32_t y) const { return expected(x, y, eightBitMap()); }
    // The same, with eightBitMap() given (a whole image's pixels look the map
    // over once, not once a pixel).
    std::vector<unsigned char> expected(uint32_t x, uint32_t y, bool eightBit) const
    {
        std::vector<unsigned char> px;
        // Samples are scaled by v * 255 / maxValue, rounded down. At 3 bits maxValue is 7, so 1
        // gives 36, 3 gives 109 and 7 gives 255.
        const unsigned maxValue = (1u << bits) - 1u;
        if (palette()) {
            for (unsigned c = 0; c < 3; ++c)
                px.push_back(static_cast<unsigned char>(mapEntry(at(x, y, 0), c, eightBit) >> 8));
            // In a palette image the alpha sample comes right after the index, so it is sample 1
            // and not sample 3. It is scaled like a direct sample and does not go through the map.
            px.push_back(static_cast<unsigned char>(extra ? at(x, y, 1) * 255u / maxValue : 255));
            return px;
        }
        for (unsigned c = 0; c < colours(); ++c) {
            unsigned v = at(x, y, c) * 255u / maxValue;
            // The file's a and b are signed bytes, and flipping the top bit moves them to an
            // unsigned range centred on 128: 0 becomes 128 and 255, which is -1, becomes 127. L is
            // left as it is.
            if (layout == ColorSpace::Lab && (c == 1 || c == 2))
                v ^= 0x80;
            // White-at-zero is turned round after scaling, and only in the first channel. The
            // Alpha pushed below is not inverted.
            if (photometric == 0 && c == 0)
                v = 255 - v;
            px.push_back(static_cast<unsigned char>(v));
        }
        // The extra sample is the one just after the colours. A fourth RGB sample that is not
        // declared as extra is passed over, and Alpha is 255.
        px.push_back(static_cast<unsigned char>(extra ? at(x, y, colours()) * 255u / maxValue : 255));
        return px;
    }
};

// An open file together with the plane it is read into. Tests take a new one for each read, so
// neither the position in the chunks nor an earlier plane carries over.
struct Opened {
    explicit Opened(const QByteArray& bytes) : file(bytes)
    {
        // A directory that fails to parse leaves ok false and no codec set, so callers must assert
        // ok before they touch file.tiff or call scaled().
        ok = file.read();
        if (ok)
            file.tiff->SetCodec(std::make_shared<Codecs::TiffCodec>(file.tiff.get()));
    }
    // Returns the error's text, or an empty string when the read succeeds. Of the image, only the
    // depth and the layout are used: the depth picks the member and the layout is passed on, so an
    // Image without samples will do.
    std::string scaled(const Image& s, unsigned step, ProgressData* progress = nullptr)
    {
        return errorOf([&] { (file.tiff.get()->*kScaled[s.bits])(s.layout, plane, step, progress); });
    }
    TiffFile file;
    bool ok = false;
    PixelPlane plane;
};

// Copies the plane out in its own format with the rows packed tight, Alpha included. Entry c of
// pixel (x, y) is therefore at (y * width + x) * channels + c, counted in units of the channel's
// size.
std::vector<unsigned char> pixelsOf(const PixelPlane& plane)
{
    const PixelFormat f = plane.pixelFormat(cfAll);
    std::vector<unsigned char> out(size_t(plane.size.width) * plane.size.height * size_t(f.pixelSize));
    getData(plane, RectT<int>(plane.size), out.data(), unsigned(plane.size.width * f.pixelSize), f);
    return out;
}

// Every output pixel against image pixel (X * step, Y * step).
void expectReduced(const Image& s, const PixelPlane& plane, unsigned step)
{
    // The size is rounded up because column 0 is always picked: width 23 at step 8 gives 3 output
    // pixels, from columns 0, 8 and 16.
    ASSERT_EQ(plane.size.width, int((s.width + step - 1) / step));
    ASSERT_EQ(plane.size.height, int((s.height + step - 1) / step));
    const std::vector<unsigned char> got = pixelsOf(plane);
    // One more than the colours for Alpha. Using it as the pixel's length in bytes holds because
    // depths up to 8 are expected as 8-bit channels.
    const unsigned n = s.colours() + 1;
    const bool eightBit = s.eightBitMap();
    int bad = 0;
    for (int Y = 0; Y < plane.size.height; ++Y)
        for (int X = 0; X < plane.size.width; ++X) {
            const auto want = s.expected(uint32_t(X) * step, uint32_t(Y) * step, eightBit);
            for (unsigned c = 0; c < n; ++c) {
                const unsigned char g = got[(size_t(Y) * plane.size.width + X) * n + c];
                // The counter goes up on each mismatch, but only the first four are printed, so a
                // badly wrong image does not flood the log. The check after the loops still fails
                // on the full count.
                if (g != want[c] && ++bad < 5)
                    ADD_FAILURE() << "pixel " << X << "," << Y << " entry " << c << ": " << int(g)
                                  << " != " << int(want[c]);
            }
        }
    EXPECT_EQ(bad, 0);
}

std::vector<uint32_t> randomMap(unsigned bits, unsigned seed, bool eightBit = false)
{
    std::mt19937 rng(seed);
    // Three colours of 2^bits entries each: 6 values at 1 bit and 768 at 8.
    std::vector<uint32_t> map(3u << bits);
    for (uint32_t& v : map)
        v = eightBit ? rng() & 0xFF : rng() & 0xFFFF;
    return map;
}

// The parameter is the byte order of the files, true for big-endian.
class TiffScaledReader : public ::testing::TestWithParam<bool> {};

} // namespace

// The path matrix: every depth, strips and tiles, palette and direct colour,
// chunky and planar, with and without an extra sample and the predictor, at
// steps 1, 2, 3 and 8.
TEST_P(TiffScaledReader, EveryPathMatchesTheSamplesAtEveryStep)
{
    // One kind of pixel. The sample count includes the index or the extra sample, and may exceed
    // the channels that are read.
    struct Layout {
        ColorSpace layout;
        unsigned photometric, samples;
        bool extra;
    };
    // The two RGB rows of four samples differ only in the ExtraSamples tag: with it the fourth
    // sample is Alpha, without it that sample must be skipped and Alpha filled with 255.
    const Layout layouts[] = {
        {ColorSpace::Gray, 1, 1, false}, {ColorSpace::Gray, 0, 2, true}, {ColorSpace::RGB, 2, 4, true},
        {ColorSpace::RGB, 2, 4, false},  {ColorSpace::CMYK, 5, 5, true}, {ColorSpace::Lab, 8, 3, false},
        {ColorSpace::RGB, 3, 1, false},  {ColorSpace::RGB, 3, 2, true},
    };
    unsigned seed = 1;
    // Eight depths, eight layouts and three two-way choices give 512 files, each read at four
    // steps, for each byte order.
    for (unsigned bits = 1; bits <= 8; ++bits)
        for (const Layout& l : layouts)
            for (unsigned planar = 1; planar <= 2; ++planar)
                for (bool tiled : {false, true})
                    for (bool predictor : {false, true}) {
                        Image s;
                        s.bits = bits;
                        s.layout = l.layout;
                        s.photometric = l.photometric;
                        s.samples = l.samples;
                        s.extra = l.extra;
                        s.planar = planar;
                        s.predictor = predictor;
                        s.bigEndian = GetParam();
                        // The seed also varies the geometry, here from 1 to 5 rows a strip, so
                        // steps fall both inside strips and across them.
                        s.rowsPerStrip = 1 + seed % 5;
                        if (tiled) {
                            s.tileWidth = 16;
                            // The seed is odd whenever the predictor is off, so plain tiles are 16
                            // rows long and differenced ones 32. The longer tile covers all 19
                            // rows and leaves 13 of padding.
                            s.tileLength = seed % 2 ? 16 : 32;
                        }
                        if (s.palette())
                            s.colorMap = randomMap(bits, seed, seed % 3 == 0);
                        // The seed moves on only here, after the strip size, tile length and map
                        // have been taken from it.
                        s.randomValues(seed++);
                        const QByteArray file = s.build();
                        for (unsigned step : {1u, 2u, 3u, 8u}) {
                            SCOPED_TRACE(testing::Message()
                                         << "bits " << bits << " photometric " << l.photometric << " samples "
                                         << l.samples << " planar " << planar << " tiled " << tiled
                                         << " predictor " << predictor << " step " << step);
                            // The file is opened anew for each step, so a read cannot lean on what
                            // the one before it left behind.
                            Opened r(file);
                            ASSERT_TRUE(r.ok);
                            ASSERT_EQ(r.scaled(s, step), "");
                            expectReduced(s, r.plane, step);
                        }
                    }
}

// One file, one image: the read at step 1 is the full-size image and the
// full-size preview is the read at the preview's step.
TEST_P(TiffScaledReader, AgreesWithTheFullSizeReader)
{
    // The preview sizes go from far above the 41 x 150 image down to 4, so the preview's step
    // differs from case to case.
    const struct {
        unsigned bits, samples, planar, photometric;
        ColorSpace layout;
        bool extra, predictor;
        unsigned previewSize;
    } cases[] = {
        {8, 3, 1, 2, ColorSpace::RGB, false, false, 1000}, {8, 4, 2, 2, ColorSpace::RGB, true, true, 20},
        {1, 1, 1, 0, ColorSpace::Gray, false, false, 9},   {3, 3, 1, 8, ColorSpace::Lab, false, true, 5},
        {5, 5, 2, 5, ColorSpace::CMYK, true, false, 4},    {7, 2, 1, 1, ColorSpace::Gray, true, true, 12},
    };
    unsigned seed = 40;
    for (const auto& c : cases) {
        Image s;
        // Taller than the reader's batch of output rows.
        s.width = 41;
        s.height = 150;
        s.bits = c.bits;
        s.samples = c.samples;
        s.planar = c.planar;
        s.photometric = c.photometric;
        s.layout = c.layout;
        s.extra = c.extra;
        s.predictor = c.predictor;
        // Strips of 5 rows make 30 strips a plane, so a batch of output rows is put together from
        // several of them.
        s.rowsPerStrip = 5;
        s.bigEndian = GetParam();
        s.randomValues(seed++);
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " preview size " << c.previewSize);
        const QByteArray file = s.build();
        Opened full(file);
        ASSERT_TRUE(full.ok);
        PixelPlane image, preview;
        ASSERT_EQ(errorOf([&] {
                      (full.file.tiff.get()->*kFull[c.bits])(c.layout, image, preview, c.previewSize, nullptr);
                  }),
                  "");
        // The step is taken from the reader's own rule. The test therefore checks that both
        // readers pick the same pixels at that step, and not which step the rule chooses.
        const unsigned step = TiffFileStruct::PreviewStep(s.width, s.height, c.previewSize);
        Opened one(file), at(file);
        ASSERT_EQ(one.scaled(s, 1), "");
        ASSERT_EQ(at.scaled(s, step), "");
        // The bytes alone do not show an image's shape, since 2 x 6 and 3 x 4 pixels are equally
        // long, so the widths are compared as well.
        EXPECT_EQ(pixelsOf(one.plane), pixelsOf(image));
        EXPECT_EQ(one.plane.size.width, image.size.width);
        EXPECT_EQ(pixelsOf(at.plane), pixelsOf(preview));
        EXPECT_EQ(at.plane.size.width, preview.size.width);
        EXPECT_EQ(at.plane.size.height, preview.size.height);
    }
}

// Rows worked out by hand: picked columns, sums over the skipped ones, the
// photometric fixes and the palette's scale.
TEST_P(TiffScaledReader, RowsWorkedOutByHand)
{
    // The second row sums to 200, 300 - 256 = 44, 54, 55, 56, and columns 0, 2 and 4 give 200, 54,
    // 56. The 4-bit row sums to 15, 14, 13, and each is multiplied by 17. The 3-bit bytes unpack
    // to 0 through 7. In the 7-bit row, sample 0 is 127 and sample 3 is 0; sample 2, which is 64,
    // must not show.
    const struct {
        const char* name;
        unsigned bits, photometric, step;
        bool predictor;
        Bytes row;
        std::vector<unsigned char> want;  // the first channel of each output pixel
    } cases[] = {
        {"W 10 step 4 takes columns 0, 4, 8", 8, 1, 4, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 4, 8}},
        {"predictor step 2: sums of the skipped columns", 8, 1, 2, true, {200, 100, 10, 1, 1}, {200, 54, 56}},
        {"1 bit step 2 takes every other bit", 1, 1, 2, false, {0xAA, 0x80}, {255, 255, 255, 255, 255, 0, 0, 0}},
        {"1 bit min-is-white", 1, 0, 1, false, {0x80}, {0, 255, 255, 255, 255, 255, 255, 255}},
        {"4 bit predictor 15, 15, 15", 4, 1, 1, true, {0xFF, 0xF0}, {255, 238, 221}},
        {"3 bit 0x05 0x39 0x77", 3, 1, 1, false, {0x05, 0x39, 0x77}, {0, 36, 72, 109, 145, 182, 218, 255}},
        {"7 bit step 3", 7, 1, 3, false, {0xFE, 0x02, 0x00, 0x00, 0x00}, {255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At step 1 the expected pixels give the width, because the row may end in padding: 0xFF
        // 0xF0 would otherwise count as four 4-bit samples and not three. At larger steps the
        // pixels are too few to tell, so the width is as many samples as the bytes hold: 40 bits
        // at 7 make 5.
        const uint32_t width = c.step == 1 ? uint32_t(c.want.size()) : uint32_t(c.row.size() * 8 / c.bits);
        Ifd d = Ifd::strips(width, 2, 1, c.bits, 1, 1).set(262, {c.photometric}).set(317, {c.predictor ? 2u : 1u});
        // Two strips of one row each, both filled with the same bytes below.
        d.setLong(273, {8192, uint32_t(8192 + c.row.size())});
        QByteArray file = OmbriTest::buildTiff(GetParam(), {d});
        file.resize(8192);
        for (int i = 0; i < 2; ++i)
            file.append(reinterpret_cast<const char*>(c.row.data()), int(c.row.size()));
        Opened r(file);
        ASSERT_TRUE(r.ok);
        // This image only carries the depth and the default Gray layout to scaled(); the expected
        // values come from the table and not from its samples.
        Image s;
        s.bits = c.bits;
        ASSERT_EQ(r.scaled(s, c.step), "");
        const std::vector<unsigned char> got = pixelsOf(r.plane);
        ASSERT_EQ(r.plane.size.width, int(c.want.size()));
        for (size_t x = 0; x < c.want.size(); ++x) {
            // A gray pixel is two bytes, the channel and Alpha. Only the first output row is
            // looked at.
            EXPECT_EQ(int(got[x * 2]), int(c.want[x])) << x;
            EXPECT_EQ(int(got[x * 2 + 1]), 255) << x;
        }
    }
}

// Palette rules: 8-bit-valued maps stand for v * 257, an index past the map is
// black, the alpha sample is scaled.
TEST_P(TiffScaledReader, PaletteEntries)
{
    // The map lists both reds first, so in the first case index 0 is 0xFFFF, 0x00FF, 0x1234, with
    // high bytes 255, 0 and 18. In the second case no value is above 255, so green 0x01 comes out
    // as 1 and not 0. One value over 255 is enough to make the whole map 16-bit.
    const struct {
        const char* name;
        std::vector<uint32_t> map;  // 2 entries of 1-bit: reds, greens, blues
        std::vector<unsigned char> want0, want1;
    } cases[] = {
        {"16-bit values keep the high byte", {0xFFFF, 0x80FF, 0x00FF, 0x0000, 0x1234, 0xFF00},
         {255, 0, 18}, {128, 0, 255}},
        {"8-bit values stand for v * 257", {0xFF, 0x80, 0x01, 0x00, 0x12, 0x7F}, {255, 1, 18}, {128, 0, 127}},
        {"a map of one entry leaves index 1 black", {0xFFFF, 0x8000, 0x4000}, {255, 128, 64}, {0, 0, 0}},
        {"no map at all (cleared after the directory)", {}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.width = 2;
        s.height = 1;
        s.bits = 1;
        s.photometric = 3;
        s.layout = ColorSpace::RGB;
        s.values = {0, 1};
        // build() leaves the tag out when the map is empty, so the last case writes a white
        // one-entry map and empties it in memory after the directory is read. Any white in the
        // result would show that the file's map was still used.
        s.colorMap = c.map.empty() ? std::vector<uint32_t>{0xFFFF, 0xFFFF, 0xFFFF} : c.map;
        s.bigEndian = GetParam();
        Opened r(s.build());
        ASSERT_TRUE(r.ok);
        if (c.map.empty())
            r.file.tiff->ColorMap.clear();
        ASSERT_EQ(r.scaled(s, 1), "");
        const std::vector<unsigned char> got = pixelsOf(r.plane);
        // Two pixels of four bytes: red, green, blue and Alpha. The alpha bytes are therefore
        // entries 3 and 7.
        ASSERT_EQ(got.size(), 8u);
        EXPECT_EQ(std::vector<unsigned char>(got.begin(), got.begin() + 3), c.want0);
        EXPECT_EQ(std::vector<unsigned char>(got.begin() + 4, got.begin() + 7), c.want1);
        EXPECT_EQ(got[3], 255);
        EXPECT_EQ(got[7], 255);
    }
}

// Strips after the last picked row are never opened; a step larger than a
// tile leaves tiles unread and still ends; progress counts what is read.
TEST_P(TiffScaledReader, ChunksReadAndProgress)
{
    // Progress counts picked rows for strips and opened tiles for tiles, once per plane when
    // planes are separate. Ten rows at step 3 pick 0, 3, 6 and 9, and three planes make 12.
    // StripIndex ends one past the last chunk opened: after strip 8 it is 9, though row 9 has a
    // strip of its own.
    const struct {
        const char* name;
        uint32_t width, height, rowsPerStrip, tileWidth, tileLength;
        unsigned planar, step;
        int total;
        uint32_t index;  // StripIndex afterwards
    } cases[] = {
        {"H 10 RowsPerStrip 1 step 4: strip 9 never opened", 7, 10, 1, 0, 0, 1, 4, 3, 9},
        {"separate RGB, H 10, RowsPerStrip 4: strips 0 to 8", 6, 10, 4, 0, 0, 2, 1, 30, 9},
        {"separate RGB at step 3: each pass from its own first strip", 6, 10, 4, 0, 0, 2, 3, 12, 9},
        {"100 x 100 in 64 x 64 tiles", 100, 100, 0, 64, 64, 1, 1, 4, 4},
        {"16 x 16 tiles at step 40: 3 x 3 tiles hold picks", 100, 100, 0, 16, 16, 1, 40, 9, 7 * 5 + 5 + 1},
        {"16 x 16 tiles at step 24, separate planes", 50, 40, 0, 16, 16, 2, 24, 3 * 3 * 2, 2 * 12 + 1 * 4 + 3 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.width = c.width;
        s.height = c.height;
        s.rowsPerStrip = c.rowsPerStrip;
        s.tileWidth = c.tileWidth;
        s.tileLength = c.tileLength;
        s.samples = 3;
        s.layout = ColorSpace::RGB;
        s.photometric = 2;
        s.planar = c.planar;
        s.bigEndian = GetParam();
        s.randomValues(c.width + c.step);
        QByteArray file = s.build();
        Opened r(file);
        ASSERT_TRUE(r.ok);
        // The chunks never opened point past the file.
        TiffFileStruct& t = *r.file.tiff;
        // Only the first case has step 4. Its last strip holds row 9 alone, which is not picked,
        // so the read must succeed without opening that strip or refusing its offset.
        if (c.step == 4)
            t.StripOffsets.back() = 0x7FFFFFF0u;
        ProgressData progress(true);
        ASSERT_EQ(r.scaled(s, c.step, &progress), "");
        expectReduced(s, r.plane, c.step);
        EXPECT_EQ(progress.total, c.total);
        // The count has to arrive exactly at the announced total, so chunks that are passed over
        // must not be in either number.
        EXPECT_EQ(progress.done.load(), c.total);
        EXPECT_EQ(t.StripIndex, c.index);
    }
}

// A chunk cut short at chunk 3 (of strips and of tiles): "Read error!", the
// earlier chunks kept, Alpha not filled, the stage closed.
TEST_P(TiffScaledReader, ShortChunkFails)
{
    // Tiles as wide as the image hold the same bytes as strips of 16 rows, so both reading paths
    // meet the same data and the same break.
    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        Image s;
        s.width = 32;
        s.height = 64;
        s.rowsPerStrip = 16;
        s.samples = 3;
        s.layout = ColorSpace::RGB;
        s.photometric = 2;
        if (tiled) {
            s.tileWidth = 32;
            s.tileLength = 16;
        }
        s.bigEndian = GetParam();
        s.randomValues(3);
        QByteArray file = s.build();
        // A chunk is 1536 bytes and the file has four, so cutting 768 from the end leaves the
        // first three whole.
        const int chunk = 32 * 16 * 3;
        file.chop(chunk / 2);  // the fourth chunk loses half
        Opened r(file);
        ASSERT_TRUE(r.ok);
        // Opened has already made its codec by now, and the checks below still expect the first
        // three chunks as plain samples.
        r.file.tiff->Compression = 5;  // past the size check: the codec meets the end
        ProgressData progress;
        EXPECT_EQ(r.scaled(s, 1, &progress), "Read error!");
        // The total returns to 0 when the stage is closed, and a read that fails has to close it
        // too.
        EXPECT_EQ(progress.total, 0);
        const std::vector<unsigned char> got = pixelsOf(r.plane);
        // Rows 0 to 47 are the three whole chunks of 16 rows. The rows of the cut chunk are not
        // checked.
        for (uint32_t y = 0; y < 48; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const auto want = s.expected(x, y);
                for (unsigned c = 0; c < 3; ++c)
                    ASSERT_EQ(got[(y * 32 + x) * 4 + c], want[c]) << x << "," << y;
                // A zero here shows that Alpha is filled after the chunks are done, and that a
                // failed read does not get that far.
                ASSERT_EQ(got[(y * 32 + x) * 4 + 3], 0);
            }
    }
}

// Cancelling after the last chunk still fails and closes the stage.
TEST_P(TiffScaledReader, CancelAfterTheLastChunk)
{
    for (bool tiled : {false, true}) {
        Image s;
        s.width = 16;
        // One row makes one chunk, so the first chunk read is also the last, and no later chunk is
        // left to notice the cancelling.
        s.height = 1;
        s.rowsPerStrip = 1;
        if (tiled) {
            s.tileWidth = 16;
            s.tileLength = 16;
        }
        s.bigEndian = GetParam();
        s.randomValues(9);
        Opened r(s.build());
        ASSERT_TRUE(r.ok);
        ProgressData progress;
        // The flag is set before the read starts, yet the samples are expected in the plane: the
        // reader looks at it after a chunk and not before the first.
        progress.cancel = true;
        EXPECT_EQ(r.scaled(s, 1, &progress), "Canceled by user");
        EXPECT_EQ(progress.total, 0);
        const std::vector<unsigned char> got = pixelsOf(r.plane);
        for (uint32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(got[x * 2], s.expected(x, 0)[0]);
            EXPECT_EQ(got[x * 2 + 1], 0);  // Alpha not filled
        }
    }
}

// Directories that do not cover the read are refused before anything is read.
TEST_P(TiffScaledReader, DirectoriesThatDoNotCoverTheReadAreRefused)
{
    // One way to make a sound file unreadable. The change is made to the directory in memory after
    // it has been parsed, so the refusal has to come from the scaled read and not from opening the
    // file. Cases with an empty change differ in the layout or the step they ask for.
    struct Case {
        const char* name;
        bool tiled;
        std::function<void(TiffFileStruct&)> change;
        ColorSpace layout;
        unsigned step;
    };
    // The 20 x 20 image has three strips of 8 rows or four tiles of 16 x 16, so dropping one
    // offset leaves too few. An offset of 2^30 is far past a file of a few kilobytes.
    const Case cases[] = {
        {"too few strip offsets", false, [](TiffFileStruct& t) { t.StripOffsets.pop_back(); }, ColorSpace::RGB, 1},
        {"too few tile offsets", true, [](TiffFileStruct& t) { t.StripOffsets.pop_back(); }, ColorSpace::RGB, 1},
        {"uncompressed strip past the file", false, [](TiffFileStruct& t) { t.StripOffsets[1] = 1u << 30; },
         ColorSpace::RGB, 1},
        {"uncompressed tile past the file", true, [](TiffFileStruct& t) { t.StripOffsets[2] = 1u << 30; },
         ColorSpace::RGB, 1},
        {"fewer samples than channels", false, [](TiffFileStruct&) {}, ColorSpace::CMYK, 1},
        {"another depth", false, [](TiffFileStruct& t) { t.BitsPerSample = 5; }, ColorSpace::RGB, 1},
        {"huge rows", false, [](TiffFileStruct& t) { t.SamplesPerPixel = 0xFFFFFFFFu; }, ColorSpace::RGB, 1},
        {"one huge tile", true,
         [](TiffFileStruct& t) {
             // The tile would take 32768 * 32768 * 3 bytes, or 3 GiB. One such tile covers the
             // image, so the single offset kept is the right count and is not what the refusal
             // rests on.
             t.TileWidth = t.TileLength = 32768;
             t.StripOffsets.resize(1);
         },
         ColorSpace::RGB, 1},
        {"palette with a colour layout", false, [](TiffFileStruct& t) { t.PhotometricInterpretation = 3; },
         ColorSpace::CMYK, 1},
        {"step 0", false, [](TiffFileStruct&) {}, ColorSpace::RGB, 0},
        {"floating-point predictor on integers", false, [](TiffFileStruct& t) { t.Predictor = 3; }, ColorSpace::RGB,
         1},
        {"tile depth 0", true, [](TiffFileStruct& t) { t.TileDepth = 0; }, ColorSpace::RGB, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image s;
        s.width = 20;
        s.height = 20;
        s.samples = 3;
        s.layout = ColorSpace::RGB;
        s.photometric = 2;
        s.rowsPerStrip = 8;
        if (c.tiled) {
            s.tileWidth = 16;
            s.tileLength = 16;
        }
        s.bigEndian = GetParam();
        s.randomValues(5);
        Opened r(s.build());
        ASSERT_TRUE(r.ok);
        c.change(*r.file.tiff);
        // The file keeps its three RGB samples; only the layout asked of the reader changes. CMYK
        // then wants four channels where three are stored.
        Image t = s;
        t.layout = c.layout;
        ProgressData progress;
        EXPECT_EQ(r.scaled(t, c.step, &progress), "Read error!");
        EXPECT_EQ(progress.total, 0);
    }
}

namespace {

// The full-size and the scaled reader for one depth and sample format. The format uses the
// SampleFormat values, 1 for integers and 3 for floating point.
struct Member {
    unsigned bits, sampleFormat;
    Full full;
    Scaled scaled;
};

// Depths 16, 24, 32 and 64 appear twice because integers and floats have readers of their own. A
// new pair of readers has to be added here to be compared.
const Member kMembers[] = {
    {1, 1, &TiffFileStruct::ReadImage1Bit, &TiffFileStruct::ReadScaledImage1Bit},
    {2, 1, &TiffFileStruct::ReadImage2Bit, &TiffFileStruct::ReadScaledImage2Bit},
    {3, 1, &TiffFileStruct::ReadImage3Bit, &TiffFileStruct::ReadScaledImage3Bit},
    {4, 1, &TiffFileStruct::ReadImage4Bit, &TiffFileStruct::ReadScaledImage4Bit},
    {5, 1, &TiffFileStruct::ReadImage5Bit, &TiffFileStruct::ReadScaledImage5Bit},
    {6, 1, &TiffFileStruct::ReadImage6Bit, &TiffFileStruct::ReadScaledImage6Bit},
    {7, 1, &TiffFileStruct::ReadImage7Bit, &TiffFileStruct::ReadScaledImage7Bit},
    {8, 1, &TiffFileStruct::ReadImage8Bit, &TiffFileStruct::ReadScaledImage8Bit},
    {9, 1, &TiffFileStruct::ReadImage9Bit, &TiffFileStruct::ReadScaledImage9Bit},
    {10, 1, &TiffFileStruct::ReadImage10Bit, &TiffFileStruct::ReadScaledImage10Bit},
    {11, 1, &TiffFileStruct::ReadImage11Bit, &TiffFileStruct::ReadScaledImage11Bit},
    {12, 1, &TiffFileStruct::ReadImage12Bit, &TiffFileStruct::ReadScaledImage12Bit},
    {13, 1, &TiffFileStruct::ReadImage13Bit, &TiffFileStruct::ReadScaledImage13Bit},
    {14, 1, &TiffFileStruct::ReadImage14Bit, &TiffFileStruct::ReadScaledImage14Bit},
    {15, 1, &TiffFileStruct::ReadImage15Bit, &TiffFileStruct::ReadScaledImage15Bit},
    {16, 1, &TiffFileStruct::ReadImage16BitInt, &TiffFileStruct::ReadScaledImage16BitInt},
    {16, 3, &TiffFileStruct::ReadImage16BitFloat, &TiffFileStruct::ReadScaledImage16BitFloat},
    {24, 1, &TiffFileStruct::ReadImage24BitInt, &TiffFileStruct::ReadScaledImage24BitInt},
    {24, 3, &TiffFileStruct::ReadImage24BitFloat, &TiffFileStruct::ReadScaledImage24BitFloat},
    {32, 1, &TiffFileStruct::ReadImage32BitInt, &TiffFileStruct::ReadScaledImage32BitInt},
    {32, 3, &TiffFileStruct::ReadImage32BitFloat, &TiffFileStruct::ReadScaledImage32BitFloat},
    {64, 1, &TiffFileStruct::ReadImage64BitInt, &TiffFileStruct::ReadScaledImage64BitInt},
    {64, 3, &TiffFileStruct::ReadImage64BitFloat, &TiffFileStruct::ReadScaledImage64BitFloat},
};

// A directory of any depth whose chunks hold random bytes of the right sizes.
struct AnyDepth {
    // Unlike Image, this keeps no samples and cannot say what a pixel should be. It serves to
    // compare one reader with another on the same bytes.
    unsigned bits = 8, sampleFormat = 1, samples = 3, planar = 1, photometric = 2, predictor = 1;
    ColorSpace layout = ColorSpace::RGB;
    uint32_t width = 45, height = 38, rowsPerStrip = 7, tileWidth = 0, tileLength = 0;
    bool extra = false, bigEndian = false;

    QByteArray build(unsigned seed) const
    {
        const bool tiled = tileWidth && tileLength;
        const uint64_t stride = planar == 2 ? 1 : samples;
        const uint64_t planes = planar == 2 ? samples : 1;
        uint64_t chunkBytes, chunks;
        if (tiled) {
            // Each row is rounded up to whole bytes before it is multiplied by the rows: 5 pixels
            // of three 9-bit samples are 135 bits, or 17 bytes, and a tile of 3 rows takes 51.
            chunkBytes = uint64_t(tileLength) * ((tileWidth * stride * bits + 7) / 8);
            // Partly covered tiles count as whole ones: 45 x 38 in 5 x 3 tiles is 9 across and 13
            // down.
            chunks = planes * ((width + tileWidth - 1) / tileWidth) * ((height + tileLength - 1) / tileLength);
        } else {
            chunkBytes = uint64_t(rowsPerStrip) * ((width * stride * bits + 7) / 8);
            // The last strip is given its full size as well. With 38 rows in strips of 7 it needs
            // 3 rows, and the other 4 rows of bytes are left over.
            chunks = planes * ((height + rowsPerStrip - 1) / rowsPerStrip);
        }
        std::vector<uint32_t> offsets, counts;
        for (uint64_t i = 0; i < chunks; ++i) {
            offsets.push_back(uint32_t(8192 + i * chunkBytes));
            counts.push_back(uint32_t(chunkBytes));
        }
        Ifd d = tiled ? Ifd::tiles(width, height, tileWidth, tileLength, samples, bits, planar)
                      : Ifd::strips(width, height, samples, bits, rowsPerStrip, planar);
        // SampleFormat has one value for each sample, the extra one included, so the list is as
        // long as the sample count.
        d.set(262, {photometric}).set(317, {predictor}).set(339, std::vector<uint32_t>(samples, sampleFormat));
        if (tiled)
            d.setLong(324, offsets).setLong(325, counts);
        else
            d.setLong(273, offsets).setLong(279, counts);
        if (extra)
            d.set(338, {1});
        if (photometric == 3)
            d.set(320, randomMap(std::min(bits, 8u), seed));
        QByteArray file = OmbriTest::buildTiff(bigEndian, {d});
        file.resize(8192);
        // The file's generator starts from the same seed as the map, so one number fixes the whole
        // file.
        std::mt19937 rng(seed);
        QByteArray data(int(chunks * chunkBytes), '\0');
        for (char& c : data)
            c = char(rng());
        return file + data;
    }
};

} // namespace

// One file, one image, for every member and path: the read at step 1 is the
// full-size image, the read at the preview's step its preview, and the reads
// at steps 2, 3 and 8 every step-th pixel of the step-1 read.
TEST_P(TiffScaledReader, EveryMemberAgreesWithTheFullSizeReader)
{
    // One way through the readers, combined with each member. The two predictor flags and the
    // signed flag are requests that are fitted to the member's sample format below.
    struct Path {
        const char* name;
        bool tiled;
        uint32_t tileWidth, tileLength;
        unsigned planar, samples, photometric;
        ColorSpace layout;
        bool extra, predictor, signedSamples, floatPredictor;
        unsigned previewSize;
    };
    // The 5 x 3 tiles are smaller than step 8, so whole tiles hold no picked pixel, and their rows
    // end inside a byte at many depths.
    const Path paths[] = {
        {"strips RGB", false, 0, 0, 1, 3, 2, ColorSpace::RGB, false, false, false, false, 20},
        {"strips separate RGBA, predictor", false, 0, 0, 2, 4, 2, ColorSpace::RGB, true, true, false, false, 10},
        {"tiles WhiteIsZero with alpha, predictor", true, 16, 16, 1, 2, 0, ColorSpace::Gray, true, true, false,
         false, 5},
        {"tiles separate CMYK", true, 16, 32, 2, 4, 5, ColorSpace::CMYK, false, false, false, false, 1000},
        {"odd tiles Lab, floating-point predictor", true, 5, 3, 1, 3, 8, ColorSpace::Lab, false, false, false, true,
         8},
        {"palette strips with alpha, predictor", false, 0, 0, 1, 2, 3, ColorSpace::RGB, true, true, false, false, 6},
        {"palette separate tiles with alpha", true, 32, 16, 2, 2, 3, ColorSpace::RGB, true, false, false, false, 12},
        {"signed gray strips, floating-point predictor", false, 0, 0, 1, 1, 1, ColorSpace::Gray, false, false, true,
         true, 4},
    };
    unsigned seed = 100;
    for (const Member& m : kMembers)
        for (const Path& p : paths) {
            AnyDepth a;
            a.bits = m.bits;
            // A floating-point member keeps format 3 even on the signed path; only integer members
            // turn to format 2 there.
            a.sampleFormat = m.sampleFormat == 3 ? 3 : p.signedSamples ? 2 : 1;
            a.samples = p.samples;
            a.planar = p.planar;
            a.photometric = p.photometric;
            a.layout = p.layout;
            a.extra = p.extra;
            // Predictor 3 is defined for floating-point samples and is refused on integers, so
            // integer members take horizontal differencing on those paths.
            a.predictor = p.floatPredictor ? (m.sampleFormat == 3 ? 3 : 2) : p.predictor ? 2 : 1;
            if (p.tiled) {
                a.tileWidth = p.tileWidth;
                a.tileLength = p.tileLength;
            }
            a.bigEndian = GetParam();
            const QByteArray file = a.build(seed++);
            SCOPED_TRACE(testing::Message() << "bits " << m.bits << " format " << a.sampleFormat << ": " << p.name);

            Opened full(file);
            ASSERT_TRUE(full.ok);
            PixelPlane image, preview;
            ASSERT_EQ(errorOf([&] {
                          (full.file.tiff.get()->*m.full)(a.layout, image, preview, p.previewSize, nullptr);
                      }),
                      "");
            const unsigned step = TiffFileStruct::PreviewStep(a.width, a.height, p.previewSize);
            // The assertions return from this lambda and not from the test, so the comparisons of
            // size that follow are what stops a case whose read has failed.
            auto reduced = [&](unsigned k, PixelPlane& plane) {
                Opened r(file);
                ASSERT_TRUE(r.ok);
                ASSERT_EQ(errorOf([&] { (r.file.tiff.get()->*m.scaled)(a.layout, plane, k, nullptr); }), "");
            };
            PixelPlane one, atStep;
            reduced(1, one);
            reduced(step, atStep);
            ASSERT_EQ(one.size, image.size);
            EXPECT_EQ(one.colorChannelType(), image.colorChannelType());
            // The comparison is of bytes and not of numbers: random words can make a NaN, which is
            // never equal to itself as a float.
            EXPECT_TRUE(pixelsOf(one) == pixelsOf(image));
            ASSERT_EQ(atStep.size, preview.size);
            EXPECT_TRUE(pixelsOf(atStep) == pixelsOf(preview)) << "step " << step;
            for (unsigned k : {2u, 3u, 8u}) {
                PixelPlane plane;
                reduced(k, plane);
                const PixelFormat f = one.pixelFormat(cfAll);
                // The pixel's size follows the channel type, which changes with the member, so
                // pixels are compared as blocks of this many bytes.
                const size_t px = size_t(f.pixelSize);
                const std::vector<unsigned char> big = pixelsOf(one), small = pixelsOf(plane);
                ASSERT_EQ(plane.size.width, int((a.width + k - 1) / k));
                ASSERT_EQ(plane.size.height, int((a.height + k - 1) / k));
                int bad = 0;
                for (int y = 0; y < plane.size.height; ++y)
                    for (int x = 0; x < plane.size.width; ++x)
                        bad += std::memcmp(&small[(size_t(y) * plane.size.width + x) * px],
                                           &big[(size_t(y) * k * a.width + size_t(x) * k) * px], px) != 0;
                EXPECT_EQ(bad, 0) << "step " << k;
            }
        }
}

// Rows of the wider members worked out by hand, read at a step over skipped
// columns: the sums run over every column, as words of the sample's width.
TEST(TiffScaledReaderWide, RowsWorkedOutByHand)
{
    // Writes each word's low bytes first, which fits the little-endian files built below. The size
    // is given apart from the word type so that 24-bit samples take 3 bytes.
    auto le = [](std::vector<uint64_t> words, unsigned size) {
        Bytes out;
        for (uint64_t w : words)
            for (unsigned b = 0; b < size; ++b)
                out.push_back(static_cast<unsigned char>(w >> (8 * b)));
        return out;
    };
    // The floating-point predictor's row: byte planes, most significant
    // first, differenced bytewise.
    auto floatPredicted = [](std::vector<uint32_t> words) {
        Bytes planes;
        for (int b = 3; b >= 0; --b)
            for (uint32_t w : words)
                planes.push_back(static_cast<unsigned char>(w >> (8 * b)));
        Bytes out(planes.size());
        for (size_t i = 0; i < planes.size(); ++i)
            out[i] = static_cast<unsigned char>(planes[i] - (i ? planes[i - 1] : 0));
        return out;
    };
    // In 9 bits, 10 + 507 wraps at 512 to 5, and 5 * 65535 / 511 is 641. Signed 16-bit values are
    // moved up by 32768. The 24-bit sums are 100, 50, 57, and column 2 gives 57. The single words
    // add as integers: 0x3F000000 + 0xFF800000 is 0x3E800000, or 0.25, and adding 0x0019999A makes
    // 0x3E99999A, the float nearest 0.3.
    const struct {
        const char* name;
        unsigned bits, sampleFormat, predictor, step;
        uint32_t width;
        Bytes row;
        Scaled member;
        std::vector<double> want;
    } cases[] = {
        {"9 bits, predictor: 10, 507 give 1282, 641", 9, 1, 2, 1, 2, {0x05, 0x7E, 0xC0},
         &TiffFileStruct::ReadScaledImage9Bit, {1282, 641}},
        {"12 bits at step 2: samples 0 and 2", 12, 1, 1, 2, 3, {0xFF, 0xF0, 0x02, 0x00, 0x10},
         &TiffFileStruct::ReadScaledImage12Bit, {65535, 16}},
        {"16 bits, predictor: 65000 then 1000 give 464", 16, 1, 2, 1, 2, le({65000, 1000}, 2),
         &TiffFileStruct::ReadScaledImage16BitInt, {65000, 464}},
        {"16 bits signed: -1, -32768, 0", 16, 2, 1, 1, 3, le({0xFFFF, 0x8000, 0}, 2),
         &TiffFileStruct::ReadScaledImage16BitInt, {32767, 0, 32768}},
        {"24 bits, predictor at step 2: 100, 2^24 - 50, 7 give 100 / (2^24 - 1) and 57 / (2^24 - 1)", 24, 1, 2, 2, 3,
         le({100, 16777166, 7}, 3), &TiffFileStruct::ReadScaledImage24BitInt,
         {double(100.0f / 16777215.0f), double(57.0f / 16777215.0f)}},
        {"halves: 1.0 is 1.0, 0.5, infinity limited", 16, 3, 1, 1, 3, le({0x3C00, 0x3800, 0x7C00}, 2),
         &TiffFileStruct::ReadScaledImage16BitFloat, {1.0, 0.5, 1.0}},
        {"single words summed: 0.5, 0.25, 0.3 at step 2 give 0.5, 0.3", 32, 3, 2, 2, 3,
         le({0x3F000000u, 0xFF800000u, 0x0019999Au}, 4), &TiffFileStruct::ReadScaledImage32BitFloat,
         {0.5, double(0.3f)}},
        {"floating-point predictor at step 2: 1.0, 2.0, 0.5 give 1.0, 0.5", 32, 3, 3, 2, 3,
         floatPredicted({0x3F800000u, 0x40000000u, 0x3F000000u}), &TiffFileStruct::ReadScaledImage32BitFloat,
         {1.0, 0.5}},
        {"64-bit integers: 2^63 gives 0.5", 64, 1, 1, 1, 1, le({0x8000000000000000ull}, 8),
         &TiffFileStruct::ReadScaledImage64BitInt, {0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is one row in one strip, so the row's length is the strip's byte count.
        Ifd d = Ifd::strips(c.width, 1, 1, c.bits, 1, 1).set(262, {1}).set(317, {c.predictor}).set(339, {c.sampleFormat});
        d.setLong(273, {8192}).setLong(279, {uint32_t(c.row.size())});
        QByteArray file = OmbriTest::buildTiff(false, {d});
        file.resize(8192);
        file.append(reinterpret_cast<const char*>(c.row.data()), int(c.row.size()));
        Opened r(file);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(errorOf([&] { (r.file.tiff.get()->*c.member)(ColorSpace::Gray, r.plane, c.step, nullptr); }), "");
        ASSERT_EQ(r.plane.size.width, int(c.want.size()));
        const std::vector<unsigned char> got = pixelsOf(r.plane);
        // The plane's type decides how a gray and Alpha pair is read back: 8 bytes a pixel for
        // floats and 4 for 16-bit channels.
        const ChannelType type = r.plane.colorChannelType();
        for (size_t x = 0; x < c.want.size(); ++x) {
            double v;
            if (type == ctFloat) {
                float f;
                // The bytes are copied into a float because the buffer is one of chars and may not
                // be read through a float pointer.
                std::memcpy(&f, &got[x * 8], 4);
                v = f;
            } else {
                uint16_t u;
                std::memcpy(&u, &got[x * 4], 2);
                v = u;
            }
            // Exact equality holds because a float widens to double without loss; that is why the
            // table writes 0.3 as double(0.3f).
            EXPECT_EQ(v, c.want[x]) << x;
        }
    }
}

// Rows so wide that fewer than 64 of them go to the plane at a time.
TEST(TiffScaledReaderWide, WideRowsInShortBands)
{
    AnyDepth a;
    a.bits = 32;
    a.sampleFormat = 3;
    a.samples = 4;
    a.extra = true;
    a.width = 9000;  // 144000 bytes an output row: bands of 58 rows
    // The 130 rows make bands of 58, 58 and 14.
    a.height = 130;
    // Strips of 13 rows do not end where the bands do: row 58 is the seventh row of the fifth
    // strip, so a band has to be handed over in the middle of a strip.
    a.rowsPerStrip = 13;
    const QByteArray file = a.build(7);
    Opened full(file), one(file);
    ASSERT_TRUE(full.ok);
    PixelPlane image, preview;
    ASSERT_EQ(errorOf([&] {
                  // The preview size is larger than either side of the image. The preview itself
                  // is not compared here.
                  full.file.tiff->ReadImage32BitFloat(ColorSpace::RGB, image, preview, 100000, nullptr);
              }),
              "");
    ASSERT_EQ(errorOf([&] { one.file.tiff->ReadScaledImage32BitFloat(ColorSpace::RGB, one.plane, 1, nullptr); }),
              "");
    ASSERT_EQ(one.plane.size, image.size);
    EXPECT_TRUE(pixelsOf(one.plane) == pixelsOf(image));
}

// Runs the parameterised tests once for each byte order, named by TIFF's own marks. The wide tests
// are not part of this suite and run once, with little-endian files.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffScaledReader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MM" : "II"; });

} // namespace TiffScaledReaderTestFile
