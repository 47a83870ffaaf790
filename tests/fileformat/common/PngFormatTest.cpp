/*
 * Checks the PNG reader and writer from both sides. For reading, a small encoder here turns known
 * samples into file bytes (pack, filter, deflate, split into chunks), and the decoded planes are
 * compared with values worked out straight from those samples, so the writer under test takes no
 * part. For writing, planes with known content are saved, the chunks and inflated rows are
 * inspected, and most files are loaded back. Tests that drive PngFileStruct directly must call
 * ReadHeader before they ask for pixels or a profile. The last test checks nothing: it writes
 * sample files to disk when seeds are wanted.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstring>
#include <ctime>
#include <functional>
#include <random>

#include "datastorage/core/DataChannel.h"
#include "fileformat/BaseCodec.h"
#include "fileformat/common/FileFormatPNG.h"
#include "fileformat/common/PngFileStruct.h"
#include "fileformat/common/RasterCommon.h"
#include "fileformat/common/SaveOptionsRecords.h"
#include "tests/fileformat/common/RasterTestSupport.h"

namespace PngFormatTestFile {

namespace {

using namespace RasterTest;

// A PNG built in the test: samples of every pixel at the file's depth, packed
// rows (Adam7 passes when interlaced) with a chosen filter per row.
struct PngImage {
    uint32_t width = 1, height = 1;
    int depth = 8, colorType = 0, interlace = 0;
    // Derived from the colour type on each call, so colorType has to be set before samples is
    // sized or indexed. Types 0 and 3 both take the default: a palette index counts as one
    // channel.
    int channels() const
    {
        switch (colorType) {
        case 2: return 3;
        case 4: return 2;
        case 6: return 4;
        default: return 1;
        }
    }
    // Values are at the file's depth, not expanded: a 2-bit image holds 0 to 3 here, and a palette
    // image holds indices. Nothing masks them later, so a value above the depth's range would
    // spill into neighbouring bits in packRow.
    std::vector<uint32_t> samples;  // width * height * channels
    std::vector<std::array<uint8_t, 3>> palette;
    // These bytes go in as they are, after PLTE and before the first IDAT, so a test can supply
    // chunks with a bad CRC or a wrong length.
    QByteArray beforeIdat;  // extra chunks between IHDR and IDAT
    // The argument counts rows over the whole image data. With Adam7 it runs on from pass to pass
    // and does not restart, so the default walks through the types 0 to 4 across pass borders.
    std::function<int(int)> filterOf = [](int row) { return row % 5; };
    bool cgbi = false;

    // Rows run from the top and channels are interleaved: in a 19 pixel wide RGB image, at(2, 1,
    // 1) is element (19 + 2) * 3 + 1 = 64.
    uint32_t& at(uint32_t x, uint32_t y, int c) { return samples[(size_t(y) * width + x) * channels() + c]; }
};

// Packs one row of samples without its filter byte. Depths below 8 fill each byte from the high
// bit down, and the last byte is padded with zero bits: 19 one-bit samples take (19 + 7) / 8 = 3
// bytes.
QByteArray packRow(PngImage& img, const std::vector<uint32_t>& rowSamples)
{
    const int d = img.depth;
    const size_t n = rowSamples.size();
    QByteArray bytes(int((n * d + 7) / 8), 0);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = rowSamples[i];
        if (d == 16) {
            // PNG stores 16-bit samples with the high byte first, whatever the byte order of the
            // machine.
            bytes[int(2 * i)] = char(v >> 8);
            bytes[int(2 * i + 1)] = char(v);
        } else if (d == 8) {
            bytes[int(i)] = char(v);
        } else {
            const size_t bit = i * d;
            // Samples are ORed in, which relies on the bytes starting at zero. At depth 2 the
            // samples 1 and 2 are shifted by 6 and 4 and give 0x40 | 0x20 = 0x60.
            bytes[int(bit >> 3)] = char(uint8_t(bytes[int(bit >> 3)]) | (v << (8 - d - (bit & 7))));
        }
    }
    return bytes;
}

// The five PNG row filters, applied as an encoder would.
QByteArray filterRow(int type, const QByteArray& row, const QByteArray& prior, int bpp)
{
    // The extra byte in front carries the filter type, so byte i of the row lands at i + 1.
    QByteArray out(row.size() + 1, 0);
    out[0] = char(type);
    for (int i = 0; i < row.size(); ++i) {
        const int x = uint8_t(row[i]);
        // Neighbours left of the first pixel count as zero, and an empty prior stands for a zero
        // row above. The decoder assumes the same, so the first row and the first pixel need no
        // special filter.
        const int a = i >= bpp ? uint8_t(row[i - bpp]) : 0;
        const int b = prior.isEmpty() ? 0 : uint8_t(prior[i]);
        const int c = (i >= bpp && !prior.isEmpty()) ? uint8_t(prior[i - bpp]) : 0;
        int pred = 0;
        switch (type) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        // The sum is taken in int, so it keeps its ninth bit before the halving.
        case 3: pred = (a + b) / 2; break;
        case 4: {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Ties go to a, then b, then c. The order is part of the format: a decoder that breaks
            // a tie differently would add back another predictor and spoil the rest of the row.
            pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            break;
        }
        default: break;
        }
        // The difference wraps modulo 256, and the reader's addition wraps back: 5 - 10 is stored
        // as 251, and 251 + 10 gives 5 again.
        out[i + 1] = char(uint8_t(x - pred));
    }
    return out;
}

// Returns the filtered rows of the whole image before compression, pass after pass when
// interlaced. Some tests take this stream directly, to cut it short or to split it over chunks
// their own way.
QByteArray imageData(PngImage& img)
{
    // Filters look back by whole bytes, and by at least one: 1-bit gray gives 1 * 1 / 8 = 0 and is
    // raised to 1, while 16-bit RGB gives 6.
    const int bpp = std::max(1, img.channels() * img.depth / 8);
    QByteArray raw;
    int rowIndex = 0;
    // Emits the rows of one pass, taking pixels from (x0, y0) in steps of dx and dy. prior starts
    // empty on each call because a pass is filtered like an image of its own; carrying the last
    // row of the pass before would use a row that may even have another length.
    auto emitRows = [&](uint32_t x0, uint32_t dx, uint32_t y0, uint32_t dy) {
        QByteArray prior;
        for (uint32_t y = y0; y < img.height; y += dy) {
            std::vector<uint32_t> s;
            for (uint32_t x = x0; x < img.width; x += dx)
                for (int c = 0; c < img.channels(); ++c)
                    s.push_back(img.at(x, y, c));
            const QByteArray row = packRow(img, s);
            // With CgBI the samples are the file's byte order already.
            const QByteArray stored = row;
            raw.append(filterRow(img.filterOf(rowIndex++), stored, prior, bpp));
            // Filters predict from the unfiltered bytes, so the row is remembered as it was before
            // filtering.
            prior = stored;
        }
    };
    if (!img.interlace) {
        emitRows(0, 1, 0, 1);
    } else {
        // Each entry is x start, x step, y start, y step, in the order in which emitRows takes
        // them.
        const uint32_t passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                       {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
        // A pass that starts outside the image is left out whole, without even a filter byte. In a
        // 3 by 3 image pass 2 starts at x 4 and pass 3 at y 4, so neither adds anything.
        for (const auto& p : passes)
            if (img.width > p[0] && img.height > p[2])
                emitRows(p[0], p[1], p[2], p[3]);
    }
    return raw;
}

// Assembles the file in the order signature, optional CgBI, IHDR, PLTE, extra chunks, IDAT, IEND.
// idatPieces is an upper bound on the IDAT chunks, since the piece size is rounded up.
QByteArray buildPng(PngImage& img, int idatPieces = 1)
{
    QByteArray file = pngSignature();
    if (img.cgbi)
        file += pngChunk("CgBI", QByteArray(4, 0));
    file += ihdr(img.width, img.height, img.depth, img.colorType, img.interlace);
    if (!img.palette.empty()) {
        QByteArray p;
        for (const auto& e : img.palette)
            p.append(reinterpret_cast<const char*>(e.data()), 3);
        file += pngChunk("PLTE", p);
    }
    file += img.beforeIdat;
    const QByteArray z = zlibCompress(imageData(img), img.cgbi);
    // Ten bytes in three pieces give (10 + 2) / 3 = 4, so chunks of 4, 4 and 2. The lower bound of
    // 1 keeps the loop below advancing.
    const int piece = std::max(1, (z.size() + idatPieces - 1) / idatPieces);
    for (int i = 0; i < z.size(); i += piece)
        file += pngChunk("IDAT", z.mid(i, piece));
    file += pngChunk("IEND", QByteArray());
    return file;
}

// The same seed gives the same picture on every run, because the mt19937 sequence is fixed by the
// standard and the values are reduced with a plain modulo.
PngImage randomImage(uint32_t w, uint32_t h, int depth, int colorType, int interlace, unsigned seed)
{
    PngImage img;
    img.width = w;
    img.height = h;
    img.depth = depth;
    img.colorType = colorType;
    img.interlace = interlace;
    std::mt19937 rng(seed);
    const uint32_t top = depth == 16 ? 65535 : (1u << depth) - 1;
    img.samples.resize(size_t(w) * h * img.channels());
    for (uint32_t& s : img.samples)
        s = rng() % (top + 1);
    // The palette gets 2^depth entries, so each random index is in range. Green is 255 - i, which
    // makes all entries distinct, and a wrong lookup cannot pass by chance.
    if (colorType == 3) {
        for (uint32_t i = 0; i < (1u << std::min(depth, 8)); ++i)
            img.palette.push_back({uint8_t(i * 7 + 1), uint8_t(255 - i), uint8_t(i * 3)});
    }
    return img;
}

// What a plane of this image holds: samples expanded to 8 bits (16 kept),
// palette entries looked up, alpha last (opaque when the file has none).
std::vector<uint16_t> expected(PngImage& img, uint32_t x, uint32_t y)
{
    // The factors are 255 / (2^depth - 1), which maps the highest sample to 255: at depth 2 the
    // value 2 becomes 170 and 3 becomes 255. Palette indices do not go through this.
    auto expand = [&](uint32_t v) -> uint16_t {
        switch (img.depth) {
        case 1: return uint16_t(v * 255);
        case 2: return uint16_t(v * 85);
        case 4: return uint16_t(v * 17);
        default: return uint16_t(v);
        }
    };
    const uint16_t opaque = img.depth == 16 ? 65535 : 255;
    std::vector<uint16_t> px;
    switch (img.colorType) {
    case 0: px = {expand(img.at(x, y, 0)), opaque}; break;
    case 2: px = {expand(img.at(x, y, 0)), expand(img.at(x, y, 1)), expand(img.at(x, y, 2)), opaque}; break;
    case 3: {
        // The index is not checked, so this serves only images whose indices lie inside the
        // palette. The test with index 200 lists its expected pixels by hand instead.
        const auto& e = img.palette[img.at(x, y, 0)];
        px = {e[0], e[1], e[2], 255};
        break;
    }
    case 4: px = {expand(img.at(x, y, 0)), expand(img.at(x, y, 1))}; break;
    case 6:
        px = {expand(img.at(x, y, 0)), expand(img.at(x, y, 1)), expand(img.at(x, y, 2)), expand(img.at(x, y, 3))};
        break;
    }
    return px;
}

// Reads a rectangle of one pixel in the plane's own channel order and widens each channel to 16
// bits, so 8-bit and 16-bit planes compare against the same kind of vector. Gray comes out as
// {gray, alpha} and colour as {red, green, blue, alpha}.
std::vector<uint16_t> pixelOf(const PixelPlane& plane, int x, int y)
{
    const PixelFormat f = plane.pixelFormat(cfAll);
    std::vector<uint8_t> raw(size_t(f.pixelSize));
    getData(plane, RectT<int>(x, y, x + 1, y + 1), raw.data(), unsigned(raw.size()), f);
    std::vector<uint16_t> out;
    for (int i = 0; i < f.count; ++i)
        out.push_back(f.commonType == ctUInt16 ? reinterpret_cast<const uint16_t*>(raw.data())[i] : raw[size_t(i)]);
    return out;
}

// Takes the bytes by value because QBuffer works on a QByteArray it can modify and that must
// outlive it. A step of 1 gives the full image, and a larger step gives each step-th pixel in both
// directions.
PixelPlane readScaled(QByteArray bytes, unsigned step)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct png(&buffer);
    png.ReadHeader();
    PixelPlane plane;
    png.ReadScaledImage(plane, step, nullptr);
    return plane;
}

// The size 19 by 13 is no multiple of 8, so rows below 8 bits end in a partly used byte and the
// Adam7 passes have uneven widths and heights.
TEST(PngReading, EveryColourTypeAndDepthPlainAndAdam7AtEveryStep)
{
    const struct {
        int colorType;
        // These are the depths that PNG allows for each colour type.
        std::vector<int> depths;
    } table[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    unsigned seed = 1;
    for (const auto& row : table) {
        for (int depth : row.depths) {
            for (int interlace : {0, 1}) {
                PngImage img = randomImage(19, 13, depth, row.colorType, interlace, seed++);
                // Up to three IDAT chunks make the compressed stream cross chunk borders.
                const QByteArray file = buildPng(img, 3);
                const std::string what = "type " + std::to_string(row.colorType) + " depth " +
                                         std::to_string(depth) + " interlace " + std::to_string(interlace);
                const PixelPlane full = readScaled(file, 1);
                ASSERT_EQ(full.size.width, 19) << what;
                ASSERT_EQ(full.size.height, 13) << what;
                // Depths 1, 2 and 4 come out as 8-bit channels; only 16 keeps its width.
                EXPECT_EQ(full.colorChannelType(), depth == 16 ? ctUInt16 : ctUInt8) << what;
                for (uint32_t y = 0; y < 13; ++y)
                    for (uint32_t x = 0; x < 19; ++x)
                        ASSERT_EQ(pixelOf(full, int(x), int(y)), expected(img, x, y)) << what << " at " << x << "," << y;
                for (unsigned step : {2u, 4u, 8u}) {
                    const PixelPlane reduced = readScaled(file, step);
                    // Sizes round up, because the pixel at 0 counts even when the last step is
                    // cut: 19 at step 8 takes x = 0, 8 and 16, so (19 + 7) / 8 = 3.
                    ASSERT_EQ(reduced.size.width, int((19 + step - 1) / step)) << what;
                    ASSERT_EQ(reduced.size.height, int((13 + step - 1) / step)) << what;
                    // The reduced image must hold picked pixels, not averages, so it is compared
                    // exactly with the full read that was checked just above. Plain and Adam7
                    // files must give the same result here.
                    for (int y = 0; y < reduced.size.height; ++y)
                        for (int x = 0; x < reduced.size.width; ++x)
                            ASSERT_EQ(pixelOf(reduced, x, y), pixelOf(full, x * int(step), y * int(step)))
                                << what << " step " << step << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PngReading, PreviewOfTheFullReadHoldsEveryStepthPixel)
{
    for (int interlace : {0, 1}) {
        PngImage img = randomImage(1030, 9, 8, 2, interlace, 77);
        QByteArray file = buildPng(img);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        PngFileStruct png(&buffer);
        png.ReadHeader();
        PixelPlane image, preview;
        // One call fills both planes. 512 is the size that the longer preview side must still
        // reach: step 4 would leave only 258 of the 1030 columns.
        png.ReadImage(image, preview, 512, nullptr);
        ASSERT_EQ(preview.size.width, 515);  // 1030 / 2 reaches 512: step 2
        // The height follows the same step and rounds up: (9 + 1) / 2 = 5, so the last preview row
        // is image row 8.
        ASSERT_EQ(preview.size.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 515; x += 37)
                ASSERT_EQ(pixelOf(preview, x, y), pixelOf(image, 2 * x, 2 * y)) << interlace;
    }
}

TEST(PngReading, FiltersUnfilterIncludingPaethTies)
{
    // Constant and ramp rows make a = b = c and pa > pb = pc ties.
    PngImage img;
    img.width = 6;
    img.height = 4;
    img.depth = 8;
    img.colorType = 0;
    img.samples = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20, 30, 40, 50, 60, 60, 50, 40, 30, 20, 10};
    // One type is used for all four rows, so it meets the missing row above, a repeated row and
    // opposite ramps. In the last row at x = 3, a = b = 40 and c = 30 give p = 50 and pa = pb =
    // 10, and a wins the tie; at x = 4, a = 30, b = 50 and c = 40 give p = 40, and c is chosen.
    for (int filter = 0; filter <= 5; ++filter) {
        img.filterOf = [filter](int) { return filter == 5 ? 4 : filter; };
        const PixelPlane plane = readScaled(buildPng(img), 1);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 6; ++x)
                ASSERT_EQ(pixelOf(plane, int(x), int(y))[0], img.at(x, y, 0)) << filter;
    }
    // A filter type of 5 or more reads the row as it is.
    QByteArray raw;
    // The single row is a filter byte of 7 followed by three gray samples. The last one has to
    // stay 3; adding up from the left as Sub does would make it 6.
    raw.append(char(7));
    raw.append("\x01\x02\x03", 3);
    QByteArray file = pngSignature() + ihdr(3, 1, 8, 0) + pngChunk("IDAT", zlibCompress(raw)) + pngChunk("IEND", {});
    const PixelPlane plane = readScaled(file, 1);
    EXPECT_EQ(pixelOf(plane, 2, 0)[0], 3);
}

TEST(PngReading, TransparencyAndBackgroundTable)
{
    // Each case is a picture two pixels wide and one high. pixels lists what pixelOf must return
    // for each of them, alpha last.
    struct Case {
        const char* name;
        int colorType, depth;
        std::vector<uint32_t> samples;
        QByteArray chunks;
        std::vector<std::vector<uint16_t>> pixels;
    };
    // tRNS and bKGD hold two bytes per sample whatever the bit depth, and the key is compared at
    // the file's depth: key 1 in a 2-bit image hits the sample that expands to 85.
    const QByteArray trnsGray0 = pngChunk("tRNS", be16(0));
    const QByteArray bkgd128 = pngChunk("bKGD", be16(128));
    // An RGB key needs all three channels to match, so 1 2 4 stays opaque beside the key 1 2 3. A
    // tRNS chunk that is damaged or has the wrong length costs only the transparency, and the
    // image still loads. The sample 4660 is 0x1234, whose two bytes differ, so swapped bytes would
    // show.
    const std::vector<Case> cases = {
        {"gray key, no background", 0, 8, {0, 7}, trnsGray0, {{0, 0}, {7, 255}}},
        // The key stays transparency with a background chunk too.
        {"gray key with background", 0, 8, {0, 7}, trnsGray0 + bkgd128, {{0, 0}, {7, 255}}},
        {"2-bit key of field value 1", 0, 2, {1, 2}, pngChunk("tRNS", be16(1)), {{85, 0}, {170, 255}}},
        {"1-bit key 0 and background 1", 0, 1, {0, 1}, pngChunk("tRNS", be16(0)) + pngChunk("bKGD", be16(1)),
         {{0, 0}, {255, 255}}},
        {"key with bad CRC: opaque", 0, 8, {0, 7}, pngChunk("tRNS", be16(0), true), {{0, 255}, {7, 255}}},
        {"RGB key", 2, 8, {1, 2, 3, 1, 2, 4}, pngChunk("tRNS", be16(1) + be16(2) + be16(3)),
         {{1, 2, 3, 0}, {1, 2, 4, 255}}},
        {"tRNS of the wrong length: ignored", 2, 8, {1, 2, 3, 1, 2, 4}, pngChunk("tRNS", be16(1)),
         {{1, 2, 3, 255}, {1, 2, 4, 255}}},
        {"RGBA ignores tRNS", 6, 8, {1, 2, 3, 9, 1, 2, 3, 200}, pngChunk("tRNS", be16(1) + be16(2) + be16(3)),
         {{1, 2, 3, 9}, {1, 2, 3, 200}}},
        {"16-bit gray without tRNS", 0, 16, {4660, 9}, QByteArray(), {{4660, 65535}, {9, 65535}}},
    };
    for (const Case& c : cases) {
        PngImage img;
        img.width = 2;
        img.height = 1;
        img.depth = c.depth;
        img.colorType = c.colorType;
        img.samples = c.samples;
        img.beforeIdat = c.chunks;
        const PixelPlane plane = readScaled(buildPng(img), 1);
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pixelOf(plane, x, 0), c.pixels[size_t(x)]) << c.name << " pixel " << x;
    }
}

TEST(PngReading, PaletteAlphaAndIndicesPastThePaletteAreBlack)
{
    PngImage img;
    img.width = 4;
    img.height = 1;
    img.depth = 8;
    img.colorType = 3;
    img.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    img.samples = {0, 1, 2, 200};
    // Two alpha values for three entries: the entry without one, index 2, must come out with alpha
    // 255.
    img.beforeIdat = pngChunk("tRNS", QByteArray("\x05\x06", 2));
    const PixelPlane plane = readScaled(buildPng(img), 1);
    EXPECT_EQ(pixelOf(plane, 0, 0), (std::vector<uint16_t>{10, 20, 30, 5}));
    EXPECT_EQ(pixelOf(plane, 1, 0), (std::vector<uint16_t>{40, 50, 60, 6}));
    EXPECT_EQ(pixelOf(plane, 2, 0), (std::vector<uint16_t>{70, 80, 90, 255}));
    EXPECT_EQ(pixelOf(plane, 3, 0), (std::vector<uint16_t>{0, 0, 0, 255}));
    // Colour type 3 without PLTE: every pixel black.
    img.palette.clear();
    // The tRNS chunk goes too, so nothing but the image data refers to palette entries.
    img.beforeIdat.clear();
    const PixelPlane none = readScaled(buildPng(img), 1);
    EXPECT_EQ(pixelOf(none, 1, 0), (std::vector<uint16_t>{0, 0, 0, 255}));
}

TEST(PngReading, CgbiSwapsBytesAndUnpremultipliesRgba)
{
    PngImage img;
    // The flag does two things in buildPng: it puts a CgBI chunk ahead of IHDR and is passed on to
    // zlibCompress. The samples are not rearranged, so they must be given in stored order.
    img.cgbi = true;
    img.width = 2;
    img.height = 2;
    img.depth = 8;
    img.colorType = 6;
    img.filterOf = [](int) { return 2; };  // Up: the row below needs the row above as stored
    // Premultiplied blue-green-red-alpha as stored.
    img.samples = {50, 100, 20, 200, 0, 0, 0, 0, 10, 20, 30, 255, 128, 64, 0, 128};
    // For the first pixel, 20 * 255 / 200 = 25.5 gives 26, 100 gives 127.5 and so 128, and 50
    // gives 63.75 and so 64: results are rounded to nearest, with halves going up.
    const PixelPlane plane = readScaled(buildPng(img), 1);
    // Stored bytes 50 100 20 200 (swapped on reading to 20 100 50 200), then
    // unpremultiplied by 200.
    EXPECT_EQ(pixelOf(plane, 0, 0), (std::vector<uint16_t>{26, 128, 64, 200}));
    // Alpha 0 has no defined colour to recover and must not lead to a division; the pixel stays
    // all zero.
    EXPECT_EQ(pixelOf(plane, 1, 0), (std::vector<uint16_t>{0, 0, 0, 0}));
    // At alpha 255 only the byte order changes.
    EXPECT_EQ(pixelOf(plane, 0, 1), (std::vector<uint16_t>{30, 20, 10, 255}));
    // Green is 64 * 255 / 128 = 127.5, rounded to 128, and blue equal to alpha reaches exactly
    // 255.
    EXPECT_EQ(pixelOf(plane, 1, 1), (std::vector<uint16_t>{0, 128, 255, 128}));
}

TEST(PngReading, HeaderAndChunkErrorsFailWithTheirMessage)
{
    FileFormatPNG format;
    PngImage img = randomImage(4, 3, 8, 0, 0, 5);
    const QByteArray good = buildPng(img);
    const QByteArray idat = pngChunk("IDAT", zlibCompress(imageData(img)));
    QByteArray badIhdrCrc = good;
    // The 8 signature bytes, the 8 of length and type and the 13 of IHDR data lead to byte 29, the
    // first of the IHDR CRC. The data itself stays valid, so only the CRC check can reject the
    // file.
    badIhdrCrc[8 + 8 + 13] = char(badIhdrCrc[8 + 8 + 13] ^ 1);
    QByteArray badIdatCrc = good;
    // IEND takes the last 12 bytes, so the byte before it is the last one of the IDAT CRC.
    badIdatCrc[badIdatCrc.size() - 12 - 1] = char(badIdatCrc[badIdatCrc.size() - 13] ^ 1);
    const QByteArray head = pngSignature() + ihdr(4, 3, 8, 0);
    // Some cases sit at a limit. 262144 * 8193 is 2^31 + 262144 pixels; 771 palette bytes are 257
    // entries where 256 are allowed; and the last case keeps 10 bytes, two rows of a filter byte
    // and four samples, of the three rows the header promises.
    const struct {
        const char* name;
        QByteArray file;
        const char* error;
    } cases[] = {
        {"signature only", pngSignature(), "Read error!"},
        {"no IDAT", head + pngChunk("IEND", {}), "Missing 'IDAT' chunk!"},
        {"no IEND", head + idat, "Missing 'IEND' chunk!"},
        {"IHDR CRC", badIhdrCrc, "CRC error!"},
        {"IDAT CRC", badIdatCrc, "CRC error!"},
        {"width zero", pngSignature() + ihdr(0, 3, 8, 0) + idat + pngChunk("IEND", {}), "Image width is zero!"},
        {"depth 3", pngSignature() + ihdr(4, 3, 3, 0) + idat + pngChunk("IEND", {}), "Invalid bit depth!"},
        {"colour type 5", pngSignature() + ihdr(4, 3, 8, 5) + idat + pngChunk("IEND", {}), "Invalid color type!"},
        {"width with the top bit set", pngSignature() + ihdr(0x80000000u, 3, 8, 0) + idat + pngChunk("IEND", {}),
         "Image is too large!"},
        {"2^31 pixels and more", pngSignature() + ihdr(262144, 8193, 8, 0) + idat + pngChunk("IEND", {}),
         "Image is too large!"},
        {"palette of 769 bytes",
         pngSignature() + ihdr(4, 3, 8, 3) + pngChunk("PLTE", QByteArray(771, 0)) + idat + pngChunk("IEND", {}),
         "Invalid palette size!"},
        // Data that runs out before the last row is a failure, not filler rows.
        {"rows missing",
         head + pngChunk("IDAT", zlibCompress(imageData(img).left(5 * 2))) + pngChunk("IEND", {}),
         "Image data ends before the last row!"},
    };
    for (const auto& c : cases) {
        // The same format object is used for all cases, so each error text must replace the one
        // before.
        const Loaded l = loadFrom(format, c.file);
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.error, QString(c.error)) << c.name;
    }
    // The undamaged file must load with the object that has just failed repeatedly, so a failure
    // may leave nothing behind that stops the next load.
    EXPECT_TRUE(loadFrom(format, good).ok);
}

TEST(PngReading, EmptyIdatChunksArePassedOver)
{
    PngImage img = randomImage(9, 7, 8, 2, 0, 9);
    const QByteArray z = zlibCompress(imageData(img));
    // Empty chunks stand before, between and after the two halves of the stream, and a tEXt chunk
    // separates them as well. The reader has to join the data across all of these.
    const QByteArray file = pngSignature() + ihdr(9, 7, 8, 2) + pngChunk("IDAT", {}) +
                            pngChunk("IDAT", z.left(10)) + pngChunk("IDAT", {}) + pngChunk("tEXt", "a\0b") +
                            pngChunk("IDAT", z.mid(10)) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
    const PixelPlane plane = readScaled(file, 1);
    // This is the very last pixel of the data, so it is right only if the stream was joined
    // without a gap.
    EXPECT_EQ(pixelOf(plane, 8, 6), expected(img, 8, 6));
}

TEST(PngReading, ColourModelAndProfileChoice)
{
    // Values are stored as integers of 1/100000 in the order white, red, green, blue, each x
    // before y. Only red x varies between the cases, so it alone decides whether the primaries
    // still pass for sRGB.
    auto chrm = [](uint32_t redX) {
        QByteArray d;
        for (uint32_t v : {31270u, 32900u, redX, 33000u, 30000u, 60000u, 15000u, 6000u})
            d += be32(v);
        return pngChunk("cHRM", d);
    };
    struct Case {
        const char* name;
        int colorType;
        QByteArray chunks;
        PngFileStruct::ProfileSource source;
    };
    // The two red values 0.6429 and 0.6430 pin the tolerance around 0.64 from both sides. Gray
    // files ignore cHRM and sRGB, which describe colour, but a gAMA of 1.0 counts for them too. A
    // gamma of 1/2.2 needs no profile of its own.
    const Case cases[] = {
        {"no chunks", 2, {}, PngFileStruct::NoProfile},
        {"sRGB cHRM", 2, chrm(64000), PngFileStruct::NoProfile},
        {"red x 0.6429 is still sRGB", 2, chrm(64290), PngFileStruct::NoProfile},
        {"red x 0.6430 builds a profile", 2, chrm(64300), PngFileStruct::Chromaticities},
        {"gray ignores cHRM", 0, chrm(70000), PngFileStruct::NoProfile},
        {"sRGB chunk", 2, pngChunk("sRGB", QByteArray(1, 1)), PngFileStruct::SRGBChunk},
        {"sRGB chunk in gray", 0, pngChunk("sRGB", QByteArray(1, 1)), PngFileStruct::NoProfile},
        {"gAMA 1.0 alone", 2, pngChunk("gAMA", be32(100000)), PngFileStruct::GammaOnly},
        {"gAMA 1.0 alone, gray", 0, pngChunk("gAMA", be32(100000)), PngFileStruct::GammaOnly},
        {"gAMA of 1/2.2 alone", 2, pngChunk("gAMA", be32(45455)), PngFileStruct::NoProfile},
    };
    for (const Case& c : cases) {
        PngImage img = randomImage(2, 2, 8, c.colorType, 0, 3);
        img.beforeIdat = c.chunks;
        QByteArray file = buildPng(img);
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        PngFileStruct png(&buffer);
        png.ReadHeader();
        FileFormatBase::ProfilePtr profile;
        // The choice needs only the header, so no pixels are read first.
        EXPECT_EQ(png.ReadProfile(profile), c.source) << c.name;
        // A profile must come back exactly when a source is reported, and a null one otherwise.
        EXPECT_EQ(profile.isNull(), c.source == PngFileStruct::NoProfile) << c.name;
    }
}

TEST(PngReading, SrgbIntentGoesOnACopyNotOnTheRegistryProfile)
{
    const FileFormatBase::ProfilePtr shared = DefaultProfile(ColorSpace::RGB);
    ASSERT_FALSE(shared.isNull());
    // Taken before the load: writing the file's intent into the shared profile would change it for
    // other users of the default, and only a comparison with the earlier value shows that.
    const uint32_t before = shared->renderingIntent;
    PngImage img = randomImage(2, 2, 8, 2, 0, 3);
    img.beforeIdat = pngChunk("sRGB", QByteArray(1, 3));
    FileFormatPNG format;
    const Loaded l = loadFrom(format, buildPng(img));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    ASSERT_FALSE(l.profile.isNull());
    // Different pointers prove the copy; the two checks below prove that the intent went to the
    // copy alone.
    EXPECT_NE(l.profile.get(), shared.get());
    EXPECT_EQ(l.profile->renderingIntent, 3u);
    EXPECT_EQ(shared->renderingIntent, before);
}

TEST(PngReading, GrayImageWithAnRgbProfileGetsTheGrayDefault)
{
    FileFormatBase::ProfilePtr rgb = DefaultProfile(ColorSpace::RGB);
    // A profile of its own description, so that only the colour space differs.
    QBuffer saved;
    ASSERT_TRUE(rgb->Save(saved));
    QByteArray bytes = saved.data();
    PngImage img = randomImage(2, 2, 8, 0, 0, 3);
    // An iCCP chunk holds a name, its terminating zero, a method byte of zero and then the
    // deflated profile. The length 6 is given explicitly because the literal contains zeros.
    img.beforeIdat = pngChunk("iCCP", QByteArray("name\0\0", 6) + zlibCompress(bytes));
    FileFormatPNG format;
    const Loaded l = loadFrom(format, buildPng(img));
    ASSERT_TRUE(l.ok);
    ASSERT_FALSE(l.profile.isNull());
    EXPECT_EQ(l.profile->colorSpace, CMM::iccSignature('G', 'R', 'A', 'Y'));
}

// The process runs in another time zone for a while, so that local time and
// UTC differ.
struct TimeZoneScope {
    // A null array means that the variable was not set, which differs from set but empty; the
    // destructor relies on this to restore either state.
    QByteArray old = qgetenv("TZ");
    explicit TimeZoneScope(const char* zone)
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has already read, so it must be told to look at the
        // variable again after the change. The destructor does the same after restoring. Both act
        // on the whole process.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", old);
        tzset();
    }
};

TEST(PngReading, ProfileInflationStopsAt64MiB)
{
    // 65 MiB of zeros deflate to some 65 KB: the profile is dropped, the image loads.
    PngImage img = randomImage(2, 2, 8, 2, 0, 3);
    // 65 << 20 is 68157440 bytes, one MiB over the limit of 67108864.
    img.beforeIdat = pngChunk("iCCP", QByteArray("bomb\0\0", 6) + zlibCompress(QByteArray(65 << 20, '\0')));
    FileFormatPNG format;
    const Loaded l = loadFrom(format, buildPng(img));
    ASSERT_TRUE(l.ok) << l.error.toStdString();
    // The fallback is the shared default itself, not a copy, since no intent has to be written
    // into it.
    EXPECT_EQ(l.profile.get(), DefaultProfile(ColorSpace::RGB).get());
}

TEST(PngReading, MetadataResolutionAndUtcTime)
{
    TimeZoneScope zone("Asia/Tokyo");
    PngImage img = randomImage(3, 2, 8, 2, 0, 3);
    // tIME holds a two-byte year and then one byte each for month, day, hour, minute and second.
    // The count of 5 is needed because the last two bytes are zero.
    QByteArray time = be16(2020);
    time.append("\x02\x1d\x0c\x00\x00", 5);  // 2020-02-29 12:00:00
    img.beforeIdat = pngChunk("pHYs", be32(2835) + be32(2835) + QByteArray(1, 1)) + pngChunk("tIME", time);
    FileFormatPNG format;
    const Loaded l = loadFrom(format, buildPng(img));
    ASSERT_TRUE(l.ok);
    const MetaDataSection::ptr_t& std = l.metadata->GetSection("/STD");
    // 2835 pixels per metre * 0.0254 = 72.009 per inch, and the unit 2 below stands for inches.
    // The value must not be rounded to 72.
    EXPECT_NEAR(std->GetValue("XResolution").toDouble(), 72.009, 1e-9);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
    EXPECT_EQ(l.metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QString("PNG"));
    const QDateTime t = l.metadata->GetSection("/TMP/IFD0")->GetValue("DateTime").toDateTime();
    // Tokyo is nine hours ahead of UTC, so reading the stored fields as local time would give
    // 03:00 UTC and fail here.
    EXPECT_EQ(t, QDateTime(QDate(2020, 2, 29), QTime(12, 0, 0), Qt::UTC));
}

TEST(PngReading, CancelAfterTheFirstRow)
{
    PngImage img = randomImage(5, 100, 8, 0, 0, 3);
    ProgressData progress;
    // The flag is already set when the load starts, so the reader has to look at it while it
    // works; a load that checked nothing would succeed on this valid file.
    progress.cancel.store(true);
    FileFormatPNG format;
    const Loaded l = loadFrom(format, buildPng(img), true, false, &progress);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.error, QString("Canceled by user"));
}

PixelPlane randomPlane(ColorSpace space, bool alpha, ChannelType type, int w, int h, unsigned seed)
{
    PixelPlane plane(ChannelSet::standardChannels(space, alpha), type, SizeT<int>(w, h));
    const PixelFormat f = plane.pixelFormat(cfAll);
    std::vector<uint8_t> bytes(size_t(w) * h * f.pixelSize);
    std::mt19937 rng(seed);
    // rng() % 7 * 37 gives the values 0, 37 and so on up to 222, which fit in a byte. In 16-bit
    // planes the high and low bytes are drawn separately, so swapped bytes would show.
    for (uint8_t& b : bytes)
        b = uint8_t(rng() % 7 * 37);  // few values: filters and histograms matter
    fillPlane(plane, bytes, f);
    return plane;
}

TEST(PngWriting, RoundTripsOf8And16BitWithAndWithoutAlphaPlainAndInterlaced)
{
    FileFormatPNG format;
    for (ColorSpace space : {ColorSpace::Gray, ColorSpace::RGB})
        for (bool alpha : {false, true})
            for (ChannelType type : {ctUInt8, ctUInt16})
                for (bool interlaced : {false, true}) {
                    // The plane has an alpha channel in all cases; the loop variable alpha decides
                    // only whether it is saved. The cases without it therefore also check that the
                    // writer leaves the channel out.
                    const PixelPlane plane = randomPlane(space, true, type, 37, 21, 11);
                    bool ok = false;
                    const QByteArray file = saveTo<FileSaveOptionsPNG>(
                        format, plane, &ok, [&](FileSaveOptionsPNG& r) {
                            r.interlaced = interlaced;
                            r.SetUsedAlpha(alpha);
                            r.caps = alpha ? eCapAlpha : 0;
                        });
                    const std::string what = std::to_string(int(space)) + (alpha ? " alpha" : "") +
                                             (type == ctUInt16 ? " 16" : " 8") + (interlaced ? " adam7" : "");
                    ASSERT_TRUE(ok) << what << format.LastError().toStdString();
                    // IHDR is the first chunk. After the four bytes each of width and height, byte
                    // 8 is the depth and byte 9 the colour type: 0 for gray or 2 for RGB, plus 4
                    // with alpha.
                    const QByteArray ihdrData = pngChunks(file)[0].data;
                    EXPECT_EQ(int(uint8_t(ihdrData[8])), type == ctUInt16 ? 16 : 8) << what;
                    EXPECT_EQ(int(uint8_t(ihdrData[9])), (space == ColorSpace::Gray ? 0 : 2) + (alpha ? 4 : 0)) << what;
                    // IEND has no data, so its length, type and CRC are the same 12 bytes in any
                    // PNG.
                    EXPECT_TRUE(file.endsWith(QByteArray::fromHex("0000000049454E44AE426082"))) << what;
                    const Loaded l = loadFrom(format, file);
                    ASSERT_TRUE(l.ok) << what << l.error.toStdString();
                    // Holds only the channels that were saved. Both sides are read through it, so
                    // a dropped alpha takes no part in the comparison.
                    const PixelFormat f(ChannelSet::standardChannels(space, alpha), type);
                    EXPECT_EQ(planeBytes(l.plane, f), planeBytes(plane, f)) << what;
                    if (type == ctUInt8 && !interlaced) {
                        // Qt's own reader agrees.
                        QImage qt;
                        // A mistake made alike in writing and reading cancels out in a round trip;
                        // a second decoder uncovers it. Only 8-bit files are compared because
                        // ARGB32 has 8 bits per channel.
                        ASSERT_TRUE(qt.loadFromData(file, "PNG")) << what;
                        const QImage argb = qt.convertToFormat(QImage::Format_ARGB32);
                        const std::vector<uint8_t> ours = planeBytes(l.plane, f);
                        const int n = f.count;
                        for (int y = 0; y < 21; ++y)
                            for (int x = 0; x < 37; ++x) {
                                const QRgb q = argb.pixel(x, y);
                                const uint8_t* o = ours.data() + (size_t(y) * 37 + x) * n;
                                const std::vector<int> theirs =
                                    space == ColorSpace::Gray ? std::vector<int>{qRed(q)}
                                                              : std::vector<int>{qRed(q), qGreen(q), qBlue(q)};
                                for (size_t c = 0; c < theirs.size(); ++c)
                                    ASSERT_EQ(int(o[c]), theirs[c]) << what << " at " << x << "," << y;
                                if (alpha)
                                    ASSERT_EQ(int(o[n - 1]), qAlpha(q)) << what << " at " << x << "," << y;
                            }
                    }
                }
}

TEST(PngWriting, FilterChoiceAndSixteenBitByteOrder)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::Gray, true), ctUInt8, SizeT<int>(4, 3));
    const std::vector<uint8_t> rows = {7, 7, 7, 7, 5, 9, 200, 7, 5, 9, 200, 7};
    const Channel gray[] = {Channel::Gray, kChannelListEnd};
    // Only gray is filled. Alpha is left as it is, since the save below is told not to use it.
    fillPlane(plane, rows, PixelFormat(gray, ctUInt8));
    FileFormatPNG format;
    const QByteArray file = saveTo<FileSaveOptionsPNG>(format, plane, nullptr, [](FileSaveOptionsPNG& r) {
        r.SetUsedAlpha(false);
    });
    const QByteArray raw = zlibInflate(idatData(file));
    // Three rows of one filter byte and four samples, so the filter bytes are at 0, 5 and 10.
    ASSERT_EQ(raw.size(), 15);
    // Sub would turn this row into 7 0 0 0, which has a smaller sum, and still type 0 is expected:
    // the choice does not go by the smallest sum of bytes.
    EXPECT_EQ(int(raw[0]), 0);   // a constant row: None
    EXPECT_EQ(int(raw[10]), 2);  // under an identical row: Up (Paeth ties, the lower type wins)
    EXPECT_EQ(raw.mid(11, 4), QByteArray(4, 0));

    PixelPlane wide(ChannelSet::standardChannels(ColorSpace::Gray, true), ctUInt16, SizeT<int>(1, 1));
    const uint16_t v = 0x1234;
    wide.channelWriteOnly(Channel::Gray)->fillRect(RectT<int>(wide.size), &v);
    const QByteArray wideFile = saveTo<FileSaveOptionsPNG>(format, wide, nullptr, [](FileSaveOptionsPNG& r) {
        r.SetUsedAlpha(false);
    });
    const QByteArray wideRaw = zlibInflate(idatData(wideFile));
    // The filter byte is skipped. A single pixel has no neighbours, so the predictors are zero and
    // the two bytes are the sample itself, high byte first, whichever type was chosen.
    EXPECT_EQ(wideRaw.mid(1), QByteArray("\x12\x34", 2));
}

TEST(PngWriting, AverageFilterSumsInNineBits)
{
    // a + b overflows 8 bits: 200 and 250 average to 225, not to (444 mod 256) / 2.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PngFileStruct png(&buffer);
    // No header is written here, so the layout that the filters depend on is set by hand before
    // the first row.
    png.channels = 1;
    png.bitDepth = 8;
    png.SetCodec(std::make_shared<Codecs::BaseCodec>(&png));
    const unsigned char above[2] = {250, 250};
    const unsigned char row[2] = {200, 226};  // 226 - avg(200, 250) = 1
    // The first call only supplies the row above for the second one.
    png.WriteScanline(above, 2);
    png.WriteScanline(row, 2);
    // Byte 0 is the filter type, so index 2 is the second pixel. The sum 450 needs nine bits; cut
    // to eight it would be 194, its half 97 and the residue 129 instead of 1.
    EXPECT_EQ(uint8_t(png.filteredAverage[2]), 1);
}

TEST(PngWriting, Adam7OfThreeByThreeWritesFivePasses)
{
    // At 3 by 3, passes 2 and 3 have no pixels, since they start at column 4 and row 4. A stray
    // filter byte for them would show in the size and shift the data that follows.
    PixelPlane plane = randomPlane(ColorSpace::Gray, true, ctUInt8, 3, 3, 4);
    FileFormatPNG format;
    ProgressData progress;
    const QByteArray file = saveTo<FileSaveOptionsPNG>(
        format, plane, nullptr,
        [](FileSaveOptionsPNG& r) {
            r.interlaced = true;
            r.SetUsedAlpha(false);
        },
        {}, &progress);
    // Rows: pass 1 (1 pixel), 4 (1), 5 (2), 6 (1 and 1), 7 (3), each with its filter byte.
    EXPECT_EQ(zlibInflate(idatData(file)).size(), 2 + 2 + 3 + 2 + 2 + 4);
    const Loaded l = loadFrom(format, file);
    ASSERT_TRUE(l.ok);
    const Channel gray[] = {Channel::Gray, kChannelListEnd};
    EXPECT_EQ(planeBytes(l.plane, PixelFormat(gray, ctUInt8)), planeBytes(plane, PixelFormat(gray, ctUInt8)));
}

TEST(PngWriting, IdatChunksOf16384And16385Bytes)
{
    for (int extra : {0, 1}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PngProxy proxy(&buffer, {});
        // The four writes take their bytes from the start of this block, which is enough because
        // all bytes are equal.
        const std::vector<unsigned char> data(size_t(16384 + extra), 0xAB);
        proxy.WriteBuffer(data.data(), 4096);
        proxy.WriteBuffer(data.data(), 4096);
        proxy.WriteBuffer(data.data(), 4096);
        proxy.WriteBuffer(data.data(), 4096 + extra);
        const qint64 beforeClose = buffer.size();
        proxy.Close();
        // Exactly 16384 bytes stay in memory until Close. One more sends them all out at once as a
        // single chunk of 16385, which with length, type and CRC makes 12 bytes more.
        EXPECT_EQ(beforeClose, extra ? 16385 + 12 : 0) << extra;
        const QByteArray bytes = buffer.data();
        // One chunk in both cases: after the early write Close finds nothing left and must not add
        // an empty IDAT.
        EXPECT_EQ(bytes.size(), 16384 + extra + 12) << extra;
        EXPECT_EQ(bytes.left(8), be32(uint32_t(16384 + extra)) + "IDAT") << extra;
        EXPECT_EQ(bytes.right(4), pngChunk("IDAT", QByteArray(16384 + extra, char(0xAB))).right(4)) << extra;
    }
}

TEST(PngWriting, ResolutionRules)
{
    // Values per inch are divided by 0.0254 and rounded: 72 gives 2834.6 and so 2835, and 300
    // gives 11811. Values per centimetre are multiplied by 100. A missing or unusable value falls
    // back to 72, and a huge one is held at 2^31 - 1.
    const struct {
        const char* name;
        QVariant x, y, unit;
        bool resolutionOn;
        int expected;  // pixels per metre, -1 for no pHYs
    } cases[] = {
        {"no metadata: screen 72", {}, {}, {}, true, 2835},
        {"300 per inch", 300.0, 300.0, 2u, true, 11811},
        {"118.11 per centimetre", 118.11, 118.11, 3u, true, 11811},
        {"unit 1 counts as absent", 300.0, 300.0, 1u, true, 2835},
        {"1/0 reads as infinity: absent", qInf(), qInf(), 2u, true, 2835},
        {"zero: absent", 0.0, 0.0, 2u, true, 2835},
        {"clamped to the field", 1e12, 1e12, 2u, true, 2147483647},
        {"resolution off", 300.0, 300.0, 2u, false, -1},
    };
    FileFormatPNG format;
    const PixelPlane plane = randomPlane(ColorSpace::RGB, true, ctUInt8, 2, 2, 1);
    for (const auto& c : cases) {
        shared_ptr<MetaData> md;
        // Without a resolution the pointer stays null, so the first case also covers saving with
        // no metadata at all.
        if (c.x.isValid()) {
            md = shared_ptr<MetaData>(new MetaData);
            MetaDataSection::ptr_t& s = md->rwGetSection("/STD");
            s.ExclusiveData();
            s->SetValue("XResolution", c.x);
            s->SetValue("YResolution", c.y);
            s->SetValue("ResolutionUnit", c.unit);
        }
        const QByteArray file = saveTo<FileSaveOptionsPNG>(
            format, plane, nullptr, [&](FileSaveOptionsPNG& r) { r.resolution = c.resolutionOn; }, md);
        // Stays at -1 when the file has no pHYs chunk, which is what the case with the resolution
        // off expects.
        int found = -1;
        for (const Chunk& ch : pngChunks(file))
            if (ch.type == "pHYs") {
                found = int(qFromBigEndian<uint32_t>(reinterpret_cast<const uchar*>(ch.data.constData())));
                // The byte after the two resolutions is the unit; 1 means pixels per metre.
                EXPECT_EQ(int(ch.data[8]), 1) << c.name;
            }
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(PngWriting, ChunkOrderProfileNameAndUtcTime)
{
    TimeZoneScope zone("America/New_York");
    FileFormatPNG format;
    const PixelPlane plane = randomPlane(ColorSpace::Gray, true, ctUInt8, 2, 2, 1);
    // tIME keeps whole seconds only, so the saved time may lie up to a second before the moment of
    // saving.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QByteArray file = saveTo<FileSaveOptionsPNG>(format, plane);
    QStringList order;
    for (const Chunk& c : pngChunks(file))
        order << QString::fromLatin1(c.type);
    EXPECT_EQ(order, QStringList({"IHDR", "tIME", "tEXt", "pHYs", "iCCP", "IDAT", "IEND"}));
    const Loaded l = loadFrom(format, file);
    ASSERT_TRUE(l.ok);
    const QDateTime saved = l.metadata->GetSection("/TMP/IFD0")->GetValue("DateTime").toDateTime();
    EXPECT_GE(saved, before);
    EXPECT_LE(saved, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_EQ(l.profile->colorSpace, CMM::iccSignature('G', 'R', 'A', 'Y'));
    // The stored fields are the UTC time (New York is 4 or 5 hours behind).
    for (const Chunk& c : pngChunks(file))
        if (c.type == "tIME") {
            // The hour follows the two-byte year, the month and the day.
            const int stored = uint8_t(c.data[4]);
            const int now = QDateTime::currentDateTimeUtc().time().hour();
            // The hour may turn between saving and this check, so the previous hour passes too;
            // the + 23 wraps 0 back to 23. New York's local hour is 4 or 5 behind and fits
            // neither.
            EXPECT_TRUE(stored == now || stored == (now + 23) % 24) << stored << " " << now;
        }
}

TEST(PngFormat, RecognitionInformationAndThumbnailSteps)
{
    FileFormatPNG format;
    // The signature has eight bytes; this is all of it but the last, so recognition has to fail on
    // a file that is one byte short.
    QByteArray seven("\x89PNG\r\n\x1a", 7);
    QBuffer b7(&seven);
    EXPECT_FALSE(format.CanLoadFile(&b7));
    EXPECT_EQ(format.LastError(), QString("Bad File Format"));
    EXPECT_FALSE(format.CanLoadFile(nullptr));

    PngImage img = randomImage(1000, 600, 8, 2, 0, 3);
    QByteArray file = buildPng(img);
    QBuffer buffer(&file);
    ImageInfoStruct info;
    // The buffer is passed without being opened here, and three calls in a row use it, so none may
    // depend on the read position that the one before has left.
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.width, 1000);
    EXPECT_EQ(info.samplesPerPixel, 3);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer).size(), 1u);
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, thumb, 256, nullptr));
    EXPECT_EQ(thumb.width(), 256);
    // The step is the largest of 1, 2, 4 and 8 that keeps the longer side at or above the target.
    // 4000 / 8 = 500 would allow 16, but 8 is the limit; 2048 / 8 meets 256 exactly; 1000 / 4 =
    // 250 falls short, so it is 2; and 300 / 2 = 150 leaves 1.
    EXPECT_EQ(ReductionStep(4000, 3000, 256), 8u);
    EXPECT_EQ(ReductionStep(2048, 100, 256), 8u);
    EXPECT_EQ(ReductionStep(1000, 600, 256), 2u);
    EXPECT_EQ(ReductionStep(300, 200, 256), 1u);
}

} // namespace

namespace {

TEST(PngFuzzSeeds, Write)
{
    if (!seedsWanted())
        GTEST_SKIP() << "OMBRI_FUZZ_SEED_DIR not set";
    unsigned seed = 100;
    for (int type : {0, 2, 3, 4, 6})
        for (int depth : {1, 8, 16}) {
            // Skips the pairs that PNG does not allow: palette images end at 8 bits, and RGB and
            // the types with alpha start there.
            if ((type == 3 && depth == 16) || ((type == 2 || type == 4 || type == 6) && depth == 1))
                continue;
            for (int interlace : {0, 1}) {
                PngImage img = randomImage(9, 7, depth, type, interlace, seed++);
                const std::string name = "type" + std::to_string(type) + "_depth" + std::to_string(depth) +
                                         (interlace ? "_adam7" : "_plain");
                writeSeed("png", name.c_str(), buildPng(img, 2));
            }
        }
    PngImage img = randomImage(9, 7, 8, 2, 0, 1);
    // The same image is used for the next few seeds; each one replaces its extra chunks, so they
    // do not add up.
    img.beforeIdat = pngChunk("tRNS", be16(1) + be16(2) + be16(3)) + pngChunk("bKGD", be16(1) + be16(2) + be16(3)) +
                     pngChunk("gAMA", be32(100000)) + pngChunk("pHYs", be32(2835) + be32(2835) + QByteArray(1, 1));
    writeSeed("png", "trns_bkgd_gama_phys", buildPng(img));
    QByteArray chrm;
    for (uint32_t v : {31270u, 32900u, 70000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        chrm += be32(v);
    img.beforeIdat = pngChunk("cHRM", chrm) + pngChunk("gAMA", be32(45455));
    writeSeed("png", "chrm_gama", buildPng(img));
    // The chunk is well formed and inflates properly to 300 bytes, so a reader gets as far as
    // parsing them as a profile.
    img.beforeIdat = pngChunk("iCCP", QByteArray("p\0\0", 3) + zlibCompress(QByteArray(300, 'x')));
    writeSeed("png", "iccp_not_a_profile", buildPng(img));
    img.cgbi = true;
    img.beforeIdat.clear();
    writeSeed("png", "cgbi", buildPng(img));
    PngImage alpha = randomImage(9, 7, 8, 6, 1, 5);
    const QByteArray good = buildPng(alpha);
    // Cutting 30 bytes removes the 12 of IEND, the 4 of the IDAT CRC and the last 14 of the
    // compressed data.
    writeSeed("png", "cut_in_idat", good.left(good.size() - 30));
    // The header asks for 2^36 pixels of 8 bytes, 512 GiB in all, in a file that holds no image
    // data.
    writeSeed("png", "huge_ihdr", pngSignature() + ihdr(262144, 262144, 16, 6) + pngChunk("IDAT", {}) +
                                      pngChunk("IEND", {}));
    // The length field claims nearly 2^31 bytes, and only an IEND chunk follows.
    writeSeed("png", "chunk_length_past_end", pngSignature() + ihdr(2, 2, 8, 0) + be32(0x7FFFFFF0) + "IDAT" +
                                                  pngChunk("IEND", {}));
    // A hundred name bytes without a zero: a search for the end of the name has to stop at the end
    // of the chunk.
    writeSeed("png", "iccp_name_without_end", pngSignature() + ihdr(2, 2, 8, 0) +
                                                  pngChunk("iCCP", QByteArray(100, 'n')) +
                                                  pngChunk("IDAT", zlibCompress(QByteArray(6, 0))) +
                                                  pngChunk("IEND", {}));
    // tRNS claims 5000 bytes, far more than the two palette entries or the rest of the file.
    writeSeed("png", "trns_count_past_chunk", pngSignature() + ihdr(2, 2, 8, 3) + pngChunk("PLTE", QByteArray(6, 1)) +
                                                  be32(5000) + "tRNS" + QByteArray(8, 0) +
                                                  pngChunk("IDAT", zlibCompress(QByteArray(6, 0))) +
                                                  pngChunk("IEND", {}));
    FileFormatPNG format;
    // This seed comes from the writer itself, so it has the chunks and filter choices of a real
    // save, unlike the files built by hand above.
    writeSeed("png", "saved_rgba16_adam7",
              saveTo<FileSaveOptionsPNG>(format, randomPlane(ColorSpace::RGB, true, ctUInt16, 11, 6, 3), nullptr,
                                         [](FileSaveOptionsPNG& r) { r.interlaced = true; }));
}

} // namespace

} // namespace PngFormatTestFile
