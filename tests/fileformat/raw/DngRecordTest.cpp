/*
 * Builds small DNG files in memory from a recipe, reads them with DngFileStruct and checks the
 * pixels, the metadata or the error that comes back. A recipe goes through open, which writes the
 * bytes and reads the metadata. Tests of pixels then call SetCodec and ReadImage, in that order,
 * and compare the plane with values worked out separately from the stored samples. The opcode
 * tests borrow a record to parse handmade byte lists, or apply a polynomial straight to a ramp
 * plane.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <functional>

#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/rawcodecs/DNGPackBitsCodec.h"
#include "fileformat/rawcodecs/DNGZipCodec.h"
#include "fileformat/rawcodecs/Dng10Bit.h"
#include "fileformat/rawcodecs/DngJpegCodec.h"
#include "fileformat/rawcodecs/Raw12Bit.h"
#include "fileformat/rawcodecs/TileLossyJpegCodec.h"
#include "fileformat/raw/DngFileStruct.h"
#include "fileformat/rawdev/RawFunctions.h"

#include "DngBuilder.h"
#include "tests/fileformat/raw/RawPlaneChecks.h"

namespace DngRecordTestFile {

using namespace Ombri;
using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace OmbriTest;
using namespace OmbriTest::DngBuild;

namespace {

using OmbriTest::RawCheck::samplesOf;

// Keeps the file bytes, the device and the record together, because the record is given a pointer
// to the buffer. The record is declared after the buffer, so it is destroyed first. Moving the
// record out and dropping the rest would leave it with a dangling device.
struct Loaded {
    QByteArray bytes;
    QBuffer buffer;
    std::unique_ptr<DngFileStruct> record;
    bool ok = false;
};

// Returned through a pointer so that the buffer keeps its address, which the record was given.
// Errors thrown by ReadMetaData pass through to the caller, and the refusal tests catch them with
// errorOf. A plain refusal shows as ok being false, so a caller has both outcomes to consider.
std::unique_ptr<Loaded> open(const DngRecipe& recipe)
{
    auto l = std::make_unique<Loaded>();
    l->bytes = MakeDng(recipe);
    l->buffer.setData(l->bytes);
    l->buffer.open(QIODevice::ReadOnly);
    l->record = std::make_unique<DngFileStruct>(&l->buffer);
    l->ok = l->record->ReadMetaData(PContainerNode());
    return l;
}

// The message of the FileFormatError that `f` throws, or "" when none.
QString errorOf(const std::function<void()>& f)
{
    // Other exception types are let through, so they fail the test as unexpected rather than being
    // compared as a message.
    try {
        f();
    } catch (const FileFormatError& e) {
        return e.message();
    }
    return QString();
}

// Runs the complete read for tests that need no access to the record. When the metadata is refused
// it records a failure and returns an empty plane, so callers that index the samples should check
// the size first.
PixelPlane readImage(const DngRecipe& recipe)
{
    auto l = open(recipe);
    EXPECT_TRUE(l->ok);
    PixelPlane plane;
    if (!l->ok)
        return plane;
    // The codec has to be chosen after the metadata is known and before the image is read.
    l->record->SetCodec();
    l->record->ReadImage(plane, nullptr);
    return plane;
}

// An independent half float decoder: 1 sign bit, 5 exponent bits with bias 15, 10 fraction bits.
// 0x3C00 has exponent 15 and fraction 0, giving 1.0. With exponent 0 there is no implied leading
// 1, so 0x0001 gives 2^-24. Exponent 31 takes the ordinary formula, so this is for finite values.
double halfValue(uint32_t h)
{
    const int e = int((h >> 10) & 31), m = int(h & 1023);
    const double v = e == 0 ? std::ldexp(double(m), -24) : std::ldexp(1.0 + m / 1024.0, e - 15);
    return (h & 0x8000) ? -v : v;
}

// The same scheme for 24 bits: 1 sign bit, 7 exponent bits with bias 63, 16 fraction bits.
// 0x3F0000 has exponent 63 and gives 1.0. The smallest subnormal is 2^-62 times 2^-16, hence the
// 2^-78 step when the exponent is 0.
double float24Value(uint32_t w)
{
    const int e = int((w >> 16) & 127), m = int(w & 0xFFFF);
    const double v = e == 0 ? std::ldexp(double(m), -78) : std::ldexp(1.0 + m / 65536.0, e - 63);
    return (w & 0x800000) ? -v : v;
}

// Turns one stored word into the number it stands for. Integers pass unchanged. Among floats, any
// width other than 16 or 24 is taken as 32-bit, whose pattern is copied bit for bit, since a cast
// would convert the integer value instead.
double storedValue(const DngRecipe& s, uint32_t v)
{
    if (s.sampleFormat != 3)
        return double(v);
    if (s.bits == 16)
        return halfValue(v);
    if (s.bits == 24)
        return float24Value(v);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// The order matters: nameOf uses the value as an index into its list of names, so a new layout
// needs a name at the same position.
enum class Layout { Cfa, Staggered, SixBySix, FourColour, LinearRaw, Mono };

// Pixels cut from each side of the stored image. The field order is the one the brace lists in the
// tests rely on: top, left, bottom, right. Tag 50829 instead wants the bottom and right edges as
// coordinates, so those two are converted where the tag is written.
struct Margins {
    uint32_t top = 0, left = 0, bottom = 0, right = 0;
};

// What the reader must give: the stored samples cropped, less the deltas and
// floored at 0, each in the slot its layout names.
std::vector<double> expected(const DngRecipe& s, Layout layout, const Margins& m, const std::vector<int>& dh,
                             const std::vector<int>& dv, unsigned nslots)
{
    // The builder's own default samples are the reference when the recipe names none, so both
    // sides start from the same stored values.
    const std::vector<uint32_t> samples = s.samples.empty() ? DefaultSamples(s) : s.samples;
    const uint32_t w = s.width - m.left - m.right, h = s.height - m.top - m.bottom;
    // Slots that a pixel's pattern cell does not name stay 0, which is how a mosaic pixel looks in
    // the plane: one filled channel and the others empty.
    std::vector<double> out(size_t(w) * h * nslots, 0.0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Deltas are indexed from the corner of the cropped image, and a pixel past the end of
            // a list gets 0 from it. With the column delta -3 and the row delta 1 the sum is -2,
            // so subtracting it raises the sample by 2.
            const int d = (x < dh.size() ? dh[x] : 0) + (y < dv.size() ? dv[y] : 0);
            for (unsigned k = 0; k < s.spp; ++k) {
                const double v = storedValue(s, samples[(size_t(y + m.top) * s.width + x + m.left) * s.spp + k]);
                unsigned slot = k;
                // The pattern starts at the corner of the cropped image, not of the stored one,
                // because x and y are taken after the margins. With an odd margin the two would
                // differ.
                const auto code = [&](uint32_t rows, uint32_t cols) {
                    return unsigned(uint8_t(s.cfa[int((y % rows) * cols + x % cols)]));
                };
                switch (layout) {
                case Layout::Cfa: slot = code(2, 2); break;
                case Layout::Staggered: slot = code(2, 4); break;
                case Layout::SixBySix: slot = code(6, 6); break;
                case Layout::FourColour: slot = code(2, 2); break;
                // Linear and mono data keep the sample number as the slot.
                default: break;
                }
                // Added rather than assigned, so samples of one pixel that share a slot are
                // summed. The floor at 0 applies to each sample before the sum.
                out[(size_t(y) * w + x) * nslots + slot] += std::max(0.0, v - d);
            }
        }
    return out;
}

// One combination of layout, sample kind, compression and storage. In the compression field 1 is
// uncompressed, 7 is JPEG, 8 is Deflate and 32773 is PackBits, as in the file's tag.
struct PathCase {
    Layout layout;
    unsigned bits;
    bool isFloat;
    unsigned compression;
    bool tiled;
    uint32_t width = 0;  // 0: 20 stored columns (24 for 6 x 6)
};

// Builds the label shown when a case fails. A 10-bit uncompressed mosaic in strips with width 21
// becomes cfa_u10_c1_strips_w21.
std::string nameOf(const PathCase& c)
{
    static const char* layouts[] = {"cfa", "staggered", "6x6", "gcmy", "linear", "mono"};
    return std::string(layouts[int(c.layout)]) + "_" + (c.isFloat ? "f" : "u") + std::to_string(c.bits) + "_c" +
           std::to_string(c.compression) + (c.tiled ? "_tiles" : "_strips") +
           (c.width ? "_w" + std::to_string(c.width) : std::string());
}

// Makes a small file whose edges do not fit its storage units. With 20 x 14 pixels, tiles of 8
// leave a partial column and a partial row of tiles, and strips of 5 rows leave a last strip of 4.
// The deltas and margins are set last because their sizes depend on the final width.
DngRecipe recipeFor(const PathCase& c)
{
    DngRecipe s;
    s.width = 20;
    s.height = 14;
    s.bits = c.bits;
    s.sampleFormat = c.isFloat ? 3 : 1;
    s.compression = c.compression;
    // Deflate data is also given a predictor: 2, horizontal differencing, for integers and 3, the
    // floating point one, for floats.
    if (c.compression == 8)
        s.predictor = c.isFloat ? 3 : 2;
    if (c.tiled) {
        s.tileWidth = 8;
        s.tileLength = 8;
    } else {
        s.rowsPerStrip = 5;
    }
    switch (c.layout) {
    case Layout::Cfa: break;
    case Layout::Staggered:
        s.cfaLayout = 2;
        s.cfa = QByteArray("\1\0\1\2\2\1\0\1", 8);
        s.cfaRows = 2;
        s.cfaCols = 4;
        break;
    case Layout::SixBySix: {
        s.cfa = QByteArray(36, '\0');
        // Since 7i and i have the same remainder by 3, the code is (row + column) % 3. Row 0 reads
        // 0 1 2 0 1 2 and row 1 reads 1 2 0 1 2 0, so all three colours occur and neighbouring
        // rows differ.
        for (int i = 0; i < 36; ++i)
            s.cfa[i] = char((i * 7 + i / 6) % 3);
        s.cfaRows = s.cfaCols = 6;
        s.width = 24;
        break;
    }
    case Layout::FourColour:
        // The four codes are positions in the plane colour list written to tag 50710, and the
        // matrix has 12 values because four colours need four rows of three.
        s.cfa = QByteArray("\0\1\2\3", 4);
        s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
        s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
        break;
    case Layout::LinearRaw:
        s.photometric = 34892;
        s.spp = 3;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        break;
    case Layout::Mono:
        s.photometric = 34892;
        s.cfa.clear();
        s.cfaRows = s.cfaCols = 0;
        // A single channel without a colour matrix is what makes the file monochrome here. The
        // photometric value is the same as for linear raw.
        s.colorMatrix1.clear();
        break;
    }
    // Applied after the switch so that an explicit width also replaces the 24 columns of the 6 x 6
    // layout.
    if (c.width)
        s.width = c.width;
    // Active area: margins 2, 3, 1, 2 (top, left, bottom, right).
    s.rawLongs[50829] = {2, 3, s.height - 1, s.width - 2};
    // Deltas: column 5 gets -3, row 0 gets 1.
    std::vector<double> dh(size_t(s.width - 5), 0.0), dv(size_t(s.height - 3), 0.0);
    // Columns count from the left edge of the active area.
    // EveryPathGivesTheStoredSamplesCroppedLessTheDeltas repeats these three values and the
    // margins by hand, so a change here has to be made there too.
    dh[5] = -3;
    dh[1] = 4;
    dv[0] = 1;
    s.rawReals[50715] = dh;
    s.rawReals[50716] = dv;
    return s;
}

// Lists combinations the reader accepts rather than a full product: Deflate and PackBits integers
// have 8 or 16 bits, and floats have 16, 24 or 32 bits and are either uncompressed or deflated.
// The set is made once for strips and once for tiles, 44 cases each.
std::vector<PathCase> pathCases()
{
    std::vector<PathCase> cases;
    for (bool tiled : {false, true}) {
        for (unsigned bits : {8u, 10u, 12u, 14u, 16u})
            cases.push_back({Layout::Cfa, bits, false, 1, tiled});
        for (unsigned bits : {8u, 12u, 16u})
            cases.push_back({Layout::Cfa, bits, false, 7, tiled});
        for (unsigned bits : {8u, 16u}) {
            cases.push_back({Layout::Cfa, bits, false, 8, tiled});
            cases.push_back({Layout::Cfa, bits, false, 32773, tiled});
        }
        for (unsigned bits : {16u, 24u, 32u}) {
            cases.push_back({Layout::Cfa, bits, true, 1, tiled});
            cases.push_back({Layout::Cfa, bits, true, 8, tiled});
            cases.push_back({Layout::Staggered, bits, true, 1, tiled});
        }
        for (Layout layout : {Layout::Staggered, Layout::SixBySix, Layout::FourColour, Layout::LinearRaw, Layout::Mono}) {
            cases.push_back({layout, 16, false, 1, tiled});
            cases.push_back({layout, 12, false, 7, tiled});
            cases.push_back({layout, 32, true, 8, tiled});
        }
        cases.push_back({Layout::LinearRaw, 8, false, 1, tiled});
        cases.push_back({Layout::LinearRaw, 10, false, 1, tiled});
        // Rows of packed samples that end inside a byte: each stored row
        // starts on the next byte, in strips of several rows as in tiles.
        for (unsigned bits : {10u, 12u, 14u}) {
            // At width 21 a 10-bit strip row holds 210 bits, 26 bytes and 2 bits over. The linear
            // case has 63 samples in a row, 630 bits, which also leaves part of a byte.
            cases.push_back({Layout::Cfa, bits, false, 1, tiled, 21});
            cases.push_back({Layout::LinearRaw, bits, false, 1, tiled, 21});
        }
    }
    return cases;
}

// Channels per pixel in the plane: a three-colour mosaic is already spread over three, with zeros
// where nothing was measured.
unsigned slotsOf(Layout l) { return l == Layout::FourColour ? 4 : l == Layout::Mono ? 1 : 3; }

} // namespace

// Compares every combination with the independent calculation in expected. Integers must arrive as
// 16-bit channels and floats as float channels, whatever the stored width was.
TEST(DngReaders, EveryPathGivesTheStoredSamplesCroppedLessTheDeltas)
{
    for (const PathCase& c : pathCases()) {
        SCOPED_TRACE(nameOf(c));
        const DngRecipe s = recipeFor(c);
        const Margins m{2, 3, 1, 2};
        std::vector<int> dh(size_t(s.width - 5), 0), dv(size_t(s.height - 3), 0);
        dh[5] = -3;
        dh[1] = 4;
        dv[0] = 1;
        const PixelPlane plane = readImage(s);
        // 5 is the left plus right margin and 3 the top plus bottom one. Stopping here on a wrong
        // size keeps the comparison below from running on an empty or misshapen plane.
        ASSERT_EQ(plane.size.width, int(s.width - 5));
        ASSERT_EQ(plane.size.height, int(s.height - 3));
        ASSERT_EQ(plane.colorChannelType(), c.isFloat ? ctFloat : ctUInt16);
        const std::vector<double> want = expected(s, c.layout, m, dh, dv, slotsOf(c.layout));
        const std::vector<double> got = samplesOf(plane);
        ASSERT_EQ(got.size(), want.size());
        // Mismatches are counted so that a broken path gives one failure with a count instead of
        // one for each sample.
        size_t wrong = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 1e-6)
                ++wrong;
        EXPECT_EQ(wrong, 0u);
    }
}

// One-sample integer data goes straight into the plane's 64 x 64 tiles:
// images wider and taller than one plane tile, odd widths, margins that move
// stored tiles off the plane's grid, stored tiles smaller and larger than the
// plane's, a last band shorter than 64 rows, deltas of both signs (one that
// lifts a white sample past 65,535) and patterns with 2, 4 and 6 rows.
TEST(DngReaders, SingleSamplesAcrossPlaneTileEdges)
{
    struct Case {
        const char* name;
        Layout layout;
        uint32_t width, height;
        uint32_t tile;  // 0: strips of 7 rows
        Margins m;
        unsigned bits, compression;
    } cases[] = {
        {"strips_odd", Layout::Cfa, 131, 150, 0, {3, 5, 2, 1}, 16, 1},
        {"strips_mono", Layout::Mono, 129, 67, 0, {1, 1, 1, 0}, 16, 1},
        {"strips_mono12", Layout::Mono, 130, 67, 0, {1, 1, 1, 0}, 12, 1},
        {"strips_cfa10_odd", Layout::Cfa, 129, 67, 0, {1, 1, 1, 0}, 10, 1},
        {"strips_cfa12_odd", Layout::Cfa, 129, 67, 0, {1, 1, 1, 0}, 12, 1},
        {"strips_cfa14_odd", Layout::Cfa, 129, 67, 0, {1, 1, 1, 0}, 14, 1},
        {"tiles16_cfa12_odd", Layout::Cfa, 129, 67, 16, {1, 1, 1, 0}, 12, 1},
        {"strips_deflate8", Layout::Cfa, 97, 70, 0, {0, 1, 0, 0}, 8, 8},
        {"tiles48_margins", Layout::Cfa, 150, 140, 48, {7, 9, 4, 3}, 16, 1},
        {"tiles80_gcmy", Layout::FourColour, 200, 150, 80, {10, 20, 0, 5}, 16, 8},
        {"tiles16_6x6", Layout::SixBySix, 138, 100, 16, {6, 12, 2, 0}, 14, 1},
        {"tiles32_staggered", Layout::Staggered, 160, 96, 32, {1, 2, 1, 2}, 16, 32773},
        {"tiles64_aligned", Layout::Cfa, 192, 130, 64, {0, 0, 0, 0}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken for its layout, bit depth, compression and predictor. The size, storage units,
        // active area and deltas it sets for a 20 x 14 image are all replaced below. Leaving one
        // of them would describe a different image.
        DngRecipe s = recipeFor({c.layout, c.bits, false, c.compression, c.tile != 0});
        s.width = c.width;
        s.height = c.height;
        if (c.tile) {
            s.tileWidth = s.tileLength = c.tile;
        } else {
            s.tileWidth = s.tileLength = 0;
            s.rowsPerStrip = 7;
        }
        const uint32_t w = c.width - c.m.left - c.m.right, h = c.height - c.m.top - c.m.bottom;
        s.rawLongs[50829] = {c.m.top, c.m.left, c.height - c.m.bottom, c.width - c.m.right};
        // Filled in explicitly so that one sample can be changed. The size and bit depth must be
        // final by now.
        s.samples = DefaultSamples(s);
        const uint32_t top = (1u << c.bits) - 1u;
        // Column 70 lies past the first plane tile edge at 64, and the narrowest case has 96
        // columns after cropping, so it exists in each of them.
        s.samples[size_t(c.m.top) * c.width + c.m.left + 70] = top;  // column 70 of row 0
        std::vector<int> dh(w, 0), dv(h, 0);
        // The column deltas cycle through -2 to 2 and the row deltas through -1 to 1. The periods
        // 5 and 3 differ from the pattern and tile sizes, so a delta taken from the wrong column
        // or row is likely to show.
        for (uint32_t x = 0; x < w; ++x)
            dh[x] = int(x % 5) - 2;
        for (uint32_t y = 0; y < h; ++y)
            dv[y] = int(y % 3) - 1;
        // Together with the row delta of -1 this raises the sample by 31. A 16-bit 65535 would
        // become 65566 and has to stop at 65535. A 12-bit 4095 becomes 4126, which is kept
        // although it exceeds the 12-bit range.
        dh[70] = -30;
        s.rawReals[50715] = std::vector<double>(dh.begin(), dh.end());
        s.rawReals[50716] = std::vector<double>(dv.begin(), dv.end());
        const PixelPlane plane = readImage(s);
        ASSERT_EQ(plane.size, SizeT<int>(int(w), int(h)));
        const unsigned n = slotsOf(c.layout);
        const std::vector<double> want = expected(s, c.layout, c.m, dh, dv, n);
        const std::vector<double> got = samplesOf(plane);
        ASSERT_EQ(got.size(), want.size());
        size_t wrong = 0, first = got.size();
        // The counter rises on a mismatch alone, so the index kept is that of the first wrong
        // sample. The message below splits it into pixel and slot.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != std::min(want[i], 65535.0) && ++wrong == 1)
                first = i;
        EXPECT_EQ(wrong, 0u) << "first at pixel " << first / n << " slot " << first % n;
        // Takes the largest of the pixel's slots because the slot that is filled depends on the
        // layout. Row 0 makes the pixel index equal to the column.
        if (c.bits == 16)
            EXPECT_EQ(*std::max_element(got.begin() + 70 * n, got.begin() + 71 * n), 65535.0);
    }
}

// Worked examples of the delta rule on a flat image of 50s, then the same image stored in tiles of
// 4 x 4, where the last row of tiles is half filled.
TEST(DngReaders, TilesEqualStripsAndTheDeltaExamples)
{
    DngRecipe s;
    s.width = 12;
    s.height = 6;
    s.samples.assign(size_t(s.width) * s.height, 50);
    s.samples[5] = 100;  // column 5, row 0
    s.samples[7] = 3;    // column 7, row 0
    std::vector<double> dh(12, 0.0);
    dh[5] = -3;
    dh[7] = 3;
    s.rawReals[50715] = dh;
    s.rawReals[50716] = {1.0};
    const std::vector<double> strips = samplesOf(readImage(s));
    // 100 - (-3 + 1) is 102. For column 7 the sum is 3 - (3 + 1) = -1, which is floored at 0
    // instead of wrapping round to a large unsigned number.
    EXPECT_EQ(strips[5 * 3 + 1], 102.0);  // green cell of the pattern 0 1 1 2 at (5, 0)
    EXPECT_EQ(strips[7 * 3 + 1], 0.0);
    s.tileWidth = 4;
    s.tileLength = 4;
    EXPECT_EQ(samplesOf(readImage(s)), strips);
}

// Crops a 300 x 270 image by 20 columns and 10 rows, so that the corner where four stored tiles
// meet falls inside the visible picture.
TEST(DngReaders, MarginsOfTenAndTwentyWithLargeTiles)
{
    DngRecipe s;
    s.width = 300;
    s.height = 270;
    s.tileWidth = s.tileLength = 256;
    s.rawLongs[50829] = {10, 20, 270, 300};
    const PixelPlane plane = readImage(s);
    ASSERT_EQ(plane.size, SizeT<int>(280, 260));
    const std::vector<double> got = samplesOf(plane);
    const std::vector<uint32_t> stored = DefaultSamples(s);
    // (235, 245) is stored at (255, 255), the last pixel of the first tile, and (236, 246) at
    // (256, 256), the first pixel of the tile diagonally after it. The other two are the opposite
    // corners of the cropped picture.
    for (auto xy : {std::make_pair(0, 0), std::make_pair(235, 245), std::make_pair(236, 246), std::make_pair(279, 259)}) {
        const int x = xy.first, y = xy.second;
        const uint32_t v = stored[size_t(y + 10) * 300 + x + 20];
        const int slot = int(uint8_t(s.cfa[(y % 2) * 2 + x % 2]));
        EXPECT_EQ(got[(size_t(y) * 280 + x) * 3 + slot], double(v)) << x << "," << y;
    }
}

// Checks literal bit patterns at the edges of both formats: one, zero, the smallest subnormal, and
// for 16 bits also the largest subnormal and infinity. These expectations do not use halfValue,
// which does not treat infinity.
TEST(DngReaders, HalfAndTwentyFourBitFloats)
{
    struct Case {
        unsigned bits;
        uint32_t stored;
        float value;
    } cases[] = {{16, 0x3C00, 1.0f},        {16, 0x0000, 0.0f},
                 {16, 0x0001, std::ldexp(1.0f, -24)}, {16, 0x03FF, std::ldexp(1023.0f, -24)},
                 {16, 0x7C00, INFINITY},    {24, 0x3F0000, 1.0f},
                 {24, 0x000001, std::ldexp(1.0f, -78)}, {24, 0x000000, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        DngRecipe s;
        s.width = 4;
        s.height = 2;
        s.sampleFormat = 3;
        s.bits = c.bits;
        s.samples.assign(8, c.stored);
        const std::vector<double> got = samplesOf(readImage(s));
        // Every listed value, 2^-78 included, is exact in a 32-bit float, so equality needs no
        // tolerance.
        EXPECT_EQ(float(got[0]), c.value);  // red cell at (0, 0)
    }
}

// Truncated pixel data must not stop the metadata from being read. The error belongs to ReadImage.
// Both settings divide the 16 x 16 image into four units, four tiles or four strips of 4 rows.
TEST(DngReaders, DataThatRunsOutIsAReadError)
{
    for (bool tiled : {false, true}) {
        DngRecipe s;
        s.width = 16;
        s.height = 16;
        if (tiled)
            s.tileWidth = s.tileLength = 8;
        else
            s.rowsPerStrip = 4;
        s.cutLastUnit = 10;
        s.rawInIfd0 = true;  // the raw data ends the file
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        l->record->SetCodec();
        PixelPlane plane;
        EXPECT_EQ(errorOf([&] { l->record->ReadImage(plane, nullptr); }), QString("Read error!")) << tiled;
        // An offsets list shorter than the image needs fails the same way.
        auto m = open(s);
        // Shortened after the metadata is read, so the record holds one offset for an image of
        // four units.
        m->record->DataOffsets.resize(1);
        m->record->SetCodec();
        EXPECT_EQ(errorOf([&] { m->record->ReadImage(plane, nullptr); }), QString("Read error!")) << tiled;
    }
}

// Covers the two ways of handling two samples per pixel. A staggered pattern adds them, and the
// plain layout places them side by side as separate columns.
TEST(DngReaders, TwoSamplesSaturateAndSwapPairs)
{
    // Staggered two-sample data sums both samples into one channel.
    DngRecipe s;
    s.width = 8;
    s.height = 4;
    s.spp = 2;
    s.cfaLayout = 2;
    s.cfa = QByteArray("\1\0\1\2", 4);
    s.cfaRows = 1;
    s.cfaCols = 4;
    s.samples.assign(64, 40000);
    const std::vector<double> got = samplesOf(readImage(s));
    // 40000 + 40000 is 80000, which must saturate. Kept modulo 65536 it would be 14464. Slot 1 is
    // read because the pattern starts with code 1.
    EXPECT_EQ(got[1], 65535.0);

    // Dual-sample layout with a 1 x 1 black repeat: columns exchanged in pairs.
    DngRecipe d;
    d.width = 6;
    d.height = 4;
    d.spp = 2;
    d.samples.resize(48);
    for (size_t i = 0; i < d.samples.size(); ++i)
        d.samples[i] = uint32_t(i + 1);
    d.rawLongs[50713] = {1, 1};
    auto l = open(d);
    ASSERT_TRUE(l->ok);
    EXPECT_TRUE(l->record->SwapSamplePairs);
    const std::vector<double> e = samplesOf(readImage(d));
    // Plane column 6 holds what column 7 computed and the other way round.
    auto valueAt = [&](int x) { return *std::max_element(e.begin() + x * 3, e.begin() + x * 3 + 3); };
    EXPECT_EQ(valueAt(6), 8.0);
    EXPECT_EQ(valueAt(7), 7.0);
    // Every size of the layout is doubled, so only a record changed by hand
    // has an odd width: refused rather than a value moved out of its row.
    l->record->ImageWidth -= 1;
    PixelPlane plane;
    EXPECT_EQ(errorOf([&] { l->record->ReadImage(plane, nullptr); }), QString("Damaged file!"));
}

// ---- the record ---------------------------------------------------------------

TEST(DngRecord, RawDirectoryChoice)
{
    DngRecipe base;
    {
        // Default recipe width, which identifies the chosen directory in this test.
        auto l = open(base);  // IFD0 preview (1), raw SubIFD (0)
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->rawWidth, 16u);
    }
    {
        DngRecipe s = base;  // raw in IFD0, a SubIFD of another size
        s.rawInIfd0 = true;
        Dir other;
        // Also marked as type 0, and 8 pixels wide, so a wrong choice would show as a width of 8
        // below.
        other.setLong(254, {0}).setLong(256, {8}).setLong(257, {8}).setLong(273, {8});
        s.extraSubIfds = {other};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->rawWidth, 16u);
    }
    for (uint32_t type : {2u, 4u}) {
        DngRecipe s = base;
        s.rawTags[254] = IfdTag{kLong, {type}, {}};
        auto l = open(s);
        // Type 4 is refused by a false result and not by an exception.
        EXPECT_EQ(l->ok, type == 2) << type;
    }
    {
        DngRecipe s = base;  // no NewSubfileType anywhere
        s.rawTags[254] = IfdTag{kLong, {}, {}};
        s.rawTags.erase(254);
        QByteArray bytes = MakeDng(s);
        Dir raw = RawDirectory(s);
        raw.erase(254);
        // The directories are put together by hand here so that neither of them carries tag 254.
        // IFD0 gets just the version and the colour matrix, with the raw directory below it.
        Dir ifd0;
        ifd0.setBytes(50706, s.version, kByte).set(50721, SRationals(s.colorMatrix1), kSRational);
        ifd0.subIfds = {raw};
        bytes = RawBuild::buildRaw(false, {ifd0});
        // This form of QBuffer works on the given array without copying it, so the array must
        // outlive the buffer.
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        DngFileStruct r(&b);
        EXPECT_FALSE(r.ReadMetaData(PContainerNode()));
    }
}

TEST(DngRecord, BlackLevelsAreaPatternAndSensorKinds)
{
    struct Case {
        // A single level is used for all three channels. Of two levels the first is used for all
        // three, and three are taken one by one.
        std::vector<uint32_t> values;
        std::vector<unsigned short> levels;
    } cases[] = {{{64}, {64, 64, 64}}, {{64, 70}, {64, 64, 64}}, {{64, 70, 80}, {64, 70, 80}}};
    for (const Case& c : cases) {
        DngRecipe s;
        s.rawLongs[50714] = c.values;
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->blackLevels, c.levels);
    }
    {
        DngRecipe s;
        // Setting the size tags directly makes the file declare 6000 x 4000 pixels while the
        // recipe keeps its small sample data. That is enough because nothing here reads the image.
        s.rawTags[256] = IfdTag{kLong, {6000}, {}};
        s.rawTags[257] = IfdTag{kLong, {4000}, {}};
        s.rawLongs[50829] = {0, 0, 4000, 6000};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->ImageWidth, 6000u);
        EXPECT_EQ(l->record->ImageLength, 4000u);
        // The 2 x 2 pattern is repeated until the record's 16 cells are full.
        EXPECT_EQ(l->record->cfaPattern, QByteArray("\0\1\1\2\0\1\1\2\0\1\1\2\0\1\1\2", 16));
        EXPECT_EQ(l->record->mosaicType, 5u);
    }
    {
        DngRecipe s;  // two samples, rectangular: the dual-sample layout
        s.width = 1000;
        s.height = 2;
        s.spp = 2;
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        // Two samples across 1000 columns become 2000 columns of one sample.
        EXPECT_EQ(l->record->rawWidth, 2000u);
        EXPECT_EQ(l->record->SamplesPerPixel, 1u);
        EXPECT_EQ(l->record->mosaicType, 3u);
        // The scales are 1/√2 and √2. Their product is 1 and the vertical one is twice the
        // horizontal, which makes up for the doubled column count without changing the area.
        EXPECT_EQ(l->record->defaultScaleH, 0.70710677f);
        EXPECT_EQ(l->record->defaultScaleV, 1.4142135f);
    }
    {
        DngRecipe s;  // linear raw keeps MosaicType 0
        s.photometric = 34892;
        s.spp = 3;
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->mosaicType, 0u);
    }
    {
        DngRecipe s;  // per-camera margins
        // Produces a model string from which the record derives exactly this cameraId. An empty
        // result would leave the checks below without a meaning, hence the assertion.
        s.model = RawBuild::forgeModel("Cam", 0x3C05E645);
        ASSERT_FALSE(s.model.isEmpty());
        s.rawTags[256] = IfdTag{kLong, {6048}, {}};
        s.rawTags[257] = IfdTag{kLong, {4024}, {}};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->cameraId, 0x3C05E645u);
        EXPECT_EQ(l->record->marginRight, 16u);
        EXPECT_EQ(l->record->marginTop, 0u);
        EXPECT_EQ(l->record->marginBottom, 0u);
    }
    {
        DngRecipe s;  // BitsPerSample 12 without WhiteLevel; a WhiteLevel of 0 is ignored
        s.bits = 12;
        s.rawLongs[50717] = {0};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->whiteLevel, 4095u);
    }
    for (unsigned bits : {16u, 32u}) {
        DngRecipe s;  // floats: white 1 unless the file says otherwise
        s.sampleFormat = 3;
        s.bits = bits;
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->whiteLevel, 1u);
    }
}

TEST(DngRecord, ColourTags)
{
    // A matrix whose largest entry is 1.2 is scaled down to 1, while 0.995 is near enough to 1 to
    // be left as it is. The tolerance of 1e-6 is tight enough to tell 0.995 from a scaled 1.
    for (double k : {0.995, 1.2}) {
        DngRecipe s;
        s.colorMatrix1 = {k, 0, 0, 0, k, 0, 0, 0, k};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_NEAR(l->record->colorMatrix1(1, 1), k == 1.2 ? 1.0 : 0.995, 1e-6) << k;
        EXPECT_EQ(l->record->colorCount, 3u);
    }
    {
        DngRecipe s;  // D65 then A: exchanged with their matrices and maps
        // Codes 21 and 17 are D65 and standard light A. The record wants the lower temperature
        // first, so everything that belongs to the first light has to change places with the
        // second, or matrices and maps would be applied to the wrong light.
        s.ifd0Tags[50778] = IfdTag{kShort, {21}, {}};
        s.ifd0Tags[50779] = IfdTag{kShort, {17}, {}};
        s.ifd0Reals[50722] = {0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5};
        s.ifd0Longs[50937] = {1, 2, 1};
        s.ifd0Reals[50938] = {1, 1, 1, 1, 1, 1};
        s.ifd0Reals[50939] = {2, 1, 1, 2, 1, 1};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->temperature1, 2850.0);
        EXPECT_EQ(l->record->temperature2, 6500.0);
        EXPECT_NEAR(l->record->colorMatrix1(0, 0), 1.0, 1e-6);  // 0.5 normalised
        ASSERT_EQ(l->record->HueSatMapData1.size(), 2u);
        // The shift of 2 was written to the second map and is found in the first after the
        // exchange.
        EXPECT_EQ(l->record->HueSatMapData1[1].hueShift, 2.0f);
        EXPECT_EQ(l->record->HueSatMapData2[1].hueShift, 1.0f);
    }
    {
        DngRecipe s;  // 90 x 30 x 1 with 90 x 29 x 3 values: saturation 0 filled
        s.ifd0Longs[50937] = {90, 30, 1};
        std::vector<double> v;
        // 2,610 triples instead of the 2,700 that 90 x 30 calls for, one missing for each hue. The
        // shift varies with the index, while both scales are constant.
        for (int i = 0; i < 90 * 29; ++i)
            v.insert(v.end(), {double(i % 7), 1.5, 0.75});
        s.ifd0Reals[50938] = v;
        s.ifd0Reals[50939] = std::vector<double>(v.begin(), v.end() - 3);  // short: dropped
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        ASSERT_EQ(l->record->HueSatMapData1.size(), size_t(90 * 30));
        // Saturation runs fastest, so entry 0 is the one filled in and entry 1 is the first triple
        // from the file. The filled entry takes the shift and the saturation scale of its
        // neighbour, but a value scale of 1 rather than 0.75.
        const HSBModify zero = l->record->HueSatMapData1[0], one = l->record->HueSatMapData1[1];
        EXPECT_EQ(zero.hueShift, one.hueShift);
        EXPECT_EQ(zero.satScale, 1.5f);
        EXPECT_EQ(zero.valScale, 1.0f);
        EXPECT_EQ(one.valScale, 0.75f);
        EXPECT_TRUE(l->record->HueSatMapData2.empty());
    }
    {
        DngRecipe s;  // a map with one saturation division is dropped
        s.ifd0Longs[50937] = {2, 1, 1};
        s.ifd0Reals[50938] = {1, 1, 1, 1, 1, 1};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_TRUE(l->record->HueSatMapData1.empty());
    }
    {
        DngRecipe s;
        // ColorimetricReference 1 marks data that is already rendered for output, so neither
        // shadows nor a tone curve is added. The function is compared by address, which works
        // because Get returns a reference to the object the record points to.
        s.ifd0Tags[50879] = IfdTag{kShort, {1}, {}};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_EQ(l->record->Shadows, 0.0);
        EXPECT_EQ(l->record->toneFunction, &raw_1d_identity::Get());
    }
    {
        DngRecipe s;  // an AsShotNeutral with a zero entry counts as absent
        s.ifd0Reals[50728] = {0.5, 0.0, 0.7};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_TRUE(l->record->asShotNeutral.empty());
        EXPECT_TRUE(l->record->UseAutoWhiteBalance);
    }
}

// The same colours, pattern and matrix as the four-colour case of recipeFor, but at the builder's
// default size and with no margins or deltas, for tests of the metadata.
DngRecipe fourColourRecipe()
{
    DngRecipe s;
    s.cfa = QByteArray("\0\1\2\3", 4);
    s.colorMatrix1 = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 0.5, 0};
    s.rawTags[50710] = IfdTag{kByte, {}, QByteArray("\1\3\4\5", 4)};
    return s;
}

TEST(DngRecord, FourColourFiles)
{
    {
        DngRecipe s = fourColourRecipe();
        s.ifd0Reals[50728] = {0.125, 0.25, 0.375, 0.5};
        s.ifd0Reals[50727] = {1, 1, 1, 1};
        // CameraCalibration 4 x 4 with 0 at (0, 0): composes and inverts.
        s.ifd0Reals[50723] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        auto l = open(s);
        ASSERT_TRUE(l->ok);
        EXPECT_TRUE(l->record->fourColor);
        // The middle two values have changed places: the record keeps its four channels in another
        // order than the file's plane list. MappingCases relies on the same exchange when it sends
        // plane 1 to the third channel.
        EXPECT_EQ(l->record->asShotNeutral, (std::vector<double>{0.125, 0.375, 0.25, 0.5}));
        EXPECT_EQ(l->record->cfaPattern.left(4), QByteArray("\0\1\2\3", 4));
        EXPECT_EQ(l->record->colorMatrix1.rows(), 4);
        // The matrix exchanges the first two channels and has determinant -1, so an inverse
        // exists. Elimination that did not swap rows would divide by the 0 in the corner.
        EXPECT_NO_THROW(Inverse(l->record->cameraCalibration1));
        EXPECT_NO_THROW(l->record->SetWhiteXY({0.3457, 0.3585}));
    }
    {
        DngRecipe s = fourColourRecipe();  // a pattern index past CFAPlaneColor
        s.cfa = QByteArray("\0\1\2\4", 4);
        EXPECT_EQ(errorOf([&] { open(s); }), QString("Damaged file!"));
    }
}

// Each case spoils a good recipe in one respect and expects an exact message while the metadata is
// read. A case that is accepted by mistake yields an empty message and fails. The messages
// separate valid but unhandled files from inconsistent ones.
TEST(DngRecord, RefusedBeforeReading)
{
    struct Case {
        const char* what;
        std::function<void(DngRecipe&)> change;
        const char* message;
    };
    // Changes through rawTags alter just the tag, while the recipe's own fields still control how
    // the samples are built. This is how a file can claim 17 bits, or 64-bit floats, over data the
    // builder knows how to write.
    const Case cases[] = {
        {"compression 2", [](DngRecipe& s) { s.rawTags[259] = IfdTag{kShort, {2}, {}}; }, "Unsupported file"},
        {"compression 5", [](DngRecipe& s) { s.rawTags[259] = IfdTag{kShort, {5}, {}}; }, "Unsupported compression: LZW"},
        {"bits 17", [](DngRecipe& s) { s.rawTags[258] = IfdTag{kShort, {17}, {}}; }, "Unsupported file"},
        {"bits 4", [](DngRecipe& s) { s.rawTags[258] = IfdTag{kShort, {4}, {}}; }, "Unsupported file"},
        {"uncompressed 9", [](DngRecipe& s) { s.rawTags[258] = IfdTag{kShort, {9}, {}}; }, "Unsupported file"},
        {"float 64", [](DngRecipe& s) { s.sampleFormat = 3; s.bits = 32; s.rawTags[258] = IfdTag{kShort, {64}, {}}; },
         "Unsupported file"},
        {"float 8", [](DngRecipe& s) { s.sampleFormat = 3; s.bits = 32; s.rawTags[258] = IfdTag{kShort, {8}, {}}; },
         "Unsupported file"},
        {"samples 0", [](DngRecipe& s) { s.rawTags[277] = IfdTag{kShort, {0}, {}}; }, "Damaged file!"},
        {"samples 5", [](DngRecipe& s) { s.rawTags[277] = IfdTag{kShort, {5}, {}}; }, "Unsupported file"},
        {"four samples, three planes", [](DngRecipe& s) { s.spp = 4; s.photometric = 34892; }, "Damaged file!"},
        {"three samples, four planes",
         [](DngRecipe& s) { s = fourColourRecipe(); s.spp = 3; s.photometric = 34892; }, "Damaged file!"},
        {"three samples, mono", [](DngRecipe& s) { s.colorMatrix1.clear(); s.spp = 3; }, "Damaged file!"},
        {"no pattern", [](DngRecipe& s) { s.cfa.clear(); }, "Damaged file!"},
        {"pattern count", [](DngRecipe& s) { s.cfaRows = 3; }, "Damaged file!"},
        {"short 6x6",
         [](DngRecipe& s) {
             // 6 x 6 needs 36 cells and gets 35. Codes 0, 1 and 2 are all present, so the refusal
             // comes from the count and not from a missing colour.
             s.cfaRows = s.cfaCols = 6;
             s.cfa = QByteArray(35, '\1');
             s.cfa[0] = '\0';
             s.cfa[1] = '\2';
         },
         "Damaged file!"},
        // Two cells hold two of the three colours.
        {"repeat 2 x 1", [](DngRecipe& s) { s.cfa = QByteArray("\0\1", 2); s.cfaRows = 2; s.cfaCols = 1; },
         "Damaged file!"},
        {"four colours, repeat 2 x 1",
         [](DngRecipe& s) {
             // Replaces the whole recipe, so it must come before the pattern is changed.
             s = fourColourRecipe();
             s.cfa = QByteArray("\0\1", 2);
             s.cfaRows = 2;
             s.cfaCols = 1;
         },
         "Unsupported file"},
        {"repeat 2 x 4", [](DngRecipe& s) { s.cfa = QByteArray("\0\1\1\2\0\1\1\2", 8); s.cfaCols = 4; },
         "Unsupported file"},
        {"staggered 2 x 2", [](DngRecipe& s) { s.cfaLayout = 2; }, "Unsupported file"},
        {"too wide", [](DngRecipe& s) { s.rawTags[256] = IfdTag{kLong, {262145}, {}}; }, "Image is too large!"},
        {"too many pixels",
         [](DngRecipe& s) {
             // 2^18 in each direction makes 2^36 pixels. The case before this one goes one past
             // that width and leaves the height small.
             s.rawTags[256] = IfdTag{kLong, {262144}, {}};
             s.rawTags[257] = IfdTag{kLong, {262144}, {}};
         },
         "Image is too large!"},
        {"huge tile",
         [](DngRecipe& s) {
             // Selects tiled storage first, so that the builder writes tile tags which the next
             // two lines can override. The claimed tile has 4 x 10^10 pixels, more than 32 bits
             // can count.
             s.tileWidth = s.tileLength = 8;
             s.rawTags[322] = IfdTag{kLong, {200000}, {}};
             s.rawTags[323] = IfdTag{kLong, {200000}, {}};
         },
         "Damaged file!"},
        {"black at white", [](DngRecipe& s) { s.bits = 12; s.rawLongs[50714] = {4095}; }, "Damaged file!"},
        {"NaN colour matrix",
         [](DngRecipe& s) {
             // The builder writes this matrix as rationals, which have no form for NaN. It is
             // cleared and the tag is written as floats instead.
             s.colorMatrix1.clear();
             s.ifd0Tags[50721] = IfdTag{kFloatType, FloatValues({1, 0, 0, 0, NAN, 0, 0, 0, 1}), {}};
         },
         "Damaged file!"},
        {"infinite calibration",
         [](DngRecipe& s) {
             s.ifd0Tags[50723] = IfdTag{kFloatType, FloatValues({1, 0, 0, 0, INFINITY, 0, 0, 0, 1}), {}};
         },
         "Damaged file!"},
        {"singular forward matrix",
         [](DngRecipe& s) { s.ifd0Reals[50964] = {1, -1, 0, 0, 1, 0, 0, 0, 1}; }, "Damaged file!"},
        {"float PackBits", [](DngRecipe& s) { s.sampleFormat = 3; s.bits = 32; s.compression = 32773; },
         "Unsupported file"},
        {"12-bit Deflate", [](DngRecipe& s) { s.bits = 12; s.compression = 8; }, "Unsupported file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DngRecipe s;
        c.change(s);
        EXPECT_EQ(errorOf([&] { open(s); }), QString(c.message));
    }
}

// A pattern of a shape no reader takes is refused as unsupported, unless its
// cells lack one of the three colours: that is damage whatever the shape. The
// record's pattern repeats the cells up to 16 and leaves the rest red, so a
// shape whose size does not divide 16 gains red cells the file never named.
TEST(DngRecord, APatternOfAnyShapeWithoutOneOfItsColoursIsDamaged)
{
    struct Shape {
        uint32_t rows, cols;
    };
    struct Colours {
        const char* what;
        std::vector<char> cycle;  // the cells' codes, repeated over the pattern
        const char* message;
    };
    // These have 6, 6, 9, 3 and 10 cells, none of which divides 16. A 3 x 2 pattern of codes 1 and
    // 2 fills 12 cells and leaves 4 red ones, so a search for red in the record's pattern would
    // wrongly succeed.
    const Shape shapes[] = {{3, 2}, {2, 3}, {3, 3}, {1, 3}, {5, 2}};
    const Colours colours[] = {
        {"all three", {0, 1, 2}, "Unsupported file"},
        {"no red", {1, 2}, "Damaged file!"},
        {"no green", {0, 2}, "Damaged file!"},
        {"no blue", {0, 1}, "Damaged file!"},
    };
    for (const Shape& shape : shapes)
        for (const Colours& c : colours) {
            SCOPED_TRACE(std::to_string(shape.rows) + " x " + std::to_string(shape.cols) + ", " + c.what);
            DngRecipe s;
            s.cfaRows = shape.rows;
            s.cfaCols = shape.cols;
            s.cfa.clear();
            // The smallest shape has three cells, so each cycle fits at least once and the colours
            // left out are the ones its label names.
            for (uint32_t i = 0; i < shape.rows * shape.cols; ++i)
                s.cfa.append(c.cycle[i % c.cycle.size()]);
            EXPECT_EQ(errorOf([&] { open(s); }), QString(c.message));
        }
}

// ---- codec choice ---------------------------------------------------------------

TEST(DngCodecs, ChoiceByCompressionTilesAndVersion)
{
    // Returns the holder and not the codec, so that the record that owns the codec stays alive
    // while the caller examines its type. In the one-line checks below the temporary lasts to the
    // end of the statement.
    auto codecOf = [](DngRecipe s) {
        auto l = open(s);
        EXPECT_TRUE(l->ok);
        l->record->SetCodec();
        return l;
    };
    {
        DngRecipe s;
        s.compression = 7;
        s.tileWidth = s.tileLength = 8;
        auto l = codecOf(s);
        EXPECT_NE(dynamic_cast<Codecs::TileJpegCodec*>(l->record->Codec().get()), nullptr);
        s.tileWidth = s.tileLength = 0;
        auto m = codecOf(s);
        EXPECT_NE(dynamic_cast<Codecs::StripJpegCodec*>(m->record->Codec().get()), nullptr);
    }
    struct Version {
        QByteArray bytes;
        bool flag;
    } versions[] = {{QByteArray("\1\0\0\0", 4), true}, {QByteArray("\1\1\0\0", 4), false},
                    {QByteArray("\1\4\0\0", 4), false}, {QByteArray(), false}};
    for (const Version& v : versions) {
        DngRecipe s;
        s.version = v.bytes;
        EXPECT_EQ(open(s)->record->Category16(), v.flag) << v.bytes.toHex().constData();
    }
    // Expected size of one unpacked row: 4000 x 16 bits is 8000 bytes and 4000 x 12 bits is 6000.
    // In the tiled case the tile's width counts and not the image's, so 250 x 3 x 2 bytes is 1500.
    struct Rows {
        uint32_t width, tile;
        unsigned spp, bits;
        uint64_t bytes;
    } rows[] = {{4000, 0, 1, 16, 8000}, {4000, 0, 1, 12, 6000}, {500, 250, 3, 16, 1500}};
    for (const Rows& r : rows) {
        auto l = open(DngRecipe());
        // These fields are set by hand on an opened record, as the row size is calculated from
        // them alone and no matching file is needed.
        l->record->rawWidth = r.width;
        l->record->TileWidth = l->record->TileLength = r.tile;
        l->record->SamplesPerPixel = r.spp;
        l->record->BitsPerSample = r.bits;
        EXPECT_EQ(l->record->DeflateRowBytes(), r.bytes);
    }
    {
        DngRecipe s;
        s.bits = 12;
        EXPECT_NE(dynamic_cast<Codecs::Raw12Bit*>(codecOf(s)->record->Codec().get()), nullptr);
        s.bits = 10;
        EXPECT_NE(dynamic_cast<Codecs::Dng10Bit*>(codecOf(s)->record->Codec().get()), nullptr);
        s.compression = 32773;
        s.bits = 16;
        EXPECT_NE(dynamic_cast<Codecs::DNGPackBitsCodec*>(codecOf(s)->record->Codec().get()), nullptr);
        s.compression = 8;
        EXPECT_NE(dynamic_cast<Codecs::DNGZipCodec*>(codecOf(s)->record->Codec().get()), nullptr);
    }
    {
        DngRecipe s;  // lossy JPEG tiles, linear raw of 8 bits: a flat picture survives
        s.compression = 34892;
        s.bits = 8;
        s.spp = 3;
        s.photometric = 34892;
        s.width = s.height = 16;
        s.tileWidth = s.tileLength = 16;
        s.samples.assign(16 * 16 * 3, 128);
        auto l = codecOf(s);
        EXPECT_NE(dynamic_cast<Codecs::TileLossyJpegCodec*>(l->record->Codec().get()), nullptr);
        PixelPlane plane;
        l->record->ReadImage(plane, nullptr);
        // Lossy coding may move a value a little even in a flat picture, so a difference of 2 is
        // allowed.
        for (double v : samplesOf(plane))
            EXPECT_NEAR(v, 128.0, 2.0);
    }
}

// ---- opcode lists ---------------------------------------------------------------

namespace {

AnyOp poly(std::vector<double> coefficients)
{
    AnyOp op;
    op.poly.coefficients = std::move(coefficients);
    return op;
}

// An opcode that is not a polynomial, carrying n bytes of parameters. It tests that the parser
// steps over it by that length and finds the next one.
AnyOp other(uint32_t id, uint32_t n)
{
    AnyOp op;
    op.polynomial = false;
    op.other.id = id;
    op.other.n = n;
    return op;
}

// Borrows a record from a default file, since the parser is one of its methods. The record is
// destroyed on return while the list lives on, so the opcodes must not refer back to it.
OpcodeList parse(const QByteArray& bytes, bool fourColor = false)
{
    auto l = open(DngRecipe());
    l->record->fourColor = fourColor;
    return l->record->CreateOpcodeList(bytes);
}

// Gives null for an index past the end or another kind of opcode. Callers assert the list size
// before they use the result.
const MapPolynomial* asPoly(const OpcodeList& list, size_t i)
{
    return i < list.size() ? dynamic_cast<const MapPolynomial*>(list[i].get()) : nullptr;
}

// Fills the channels one after another with 0, 1, 2 up to top and then from 0 again. For float
// planes the values are divided by top to cover 0 to 1. An 8 x 8 plane with top 200 has 192
// samples, so there each value equals its index.
PixelPlane rampPlane(ChannelType type, int width, int height, double top)
{
    PixelPlane plane(ChannelSet::standardChannels(ColorSpace::RGB, true), type, SizeT<int>(width, height));
    const PixelFormat format = plane.pixelFormat(cfColor);
    std::vector<float> f(size_t(width) * height * 3);
    std::vector<uint16_t> u(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const double v = std::fmod(double(i), top + 1);
        f[i] = float(v / top);
        u[i] = uint16_t(v);
    }
    const RectT<int> all(0, 0, width, height);
    if (type == ctFloat)
        setData(plane, all, f.data(), unsigned(width * 12), format);
    else
        setData(plane, all, u.data(), unsigned(width * 6), format);
    return plane;
}

} // namespace

TEST(DngOpcodes, ListParsing)
{
    EXPECT_TRUE(parse(OpcodeListBytes({})).empty());
    {
        // Unknown opcodes are left out of the list, so the two polynomials around them end up at
        // positions 0 and 1.
        const OpcodeList list = parse(OpcodeListBytes({other(9, 12), poly({0.25, 2.0}), other(14, 5), poly({1.0})}));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(asPoly(list, 0)->Coefficients, (std::vector<double>{0.25, 2.0}));
        EXPECT_EQ(asPoly(list, 1)->Coefficients, (std::vector<double>{1.0}));
    }
    {
        AnyOp later = poly({1.0});
        // Version 1.5, newer than the parser takes. The opcode is dropped and the one after it is
        // still read.
        later.poly.version = 0x01050000;
        EXPECT_EQ(parse(OpcodeListBytes({later, poly({2.0})})).size(), 1u);
    }
    {
        const QByteArray whole = OpcodeListBytes({poly({0.5}), poly({0.25})});
        // Cutting 10 bytes removes the last 8-byte coefficient and part of what precedes it. The
        // opcode that was complete before it is kept.
        const OpcodeList list = parse(whole.left(whole.size() - 10));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(asPoly(list, 0)->Coefficients[0], 0.5);
    }
    // The largest value is the hard one, because degree + 1 coefficients would wrap to 0 in 32
    // bits and look like an empty but valid list.
    for (uint32_t degree : {9u, 0xFFFFFFFFu - 1u, 0xFFFFFFFFu}) {
        AnyOp bad = poly({1.0, 1.0});
        bad.poly.degree = degree == 0xFFFFFFFFu ? 0xFFFFFFFEu + 1u : degree;
        // Written with its own N; the next opcode is still found.
        QByteArray bytes = OpcodeListBytes({bad, poly({0.5})});
        if (degree == 0xFFFFFFFFu) {
            // Degree 2^32 - 1 itself: patch the degree field of the first opcode.
            const int at = 4 + 16 + 32;
            // Offset 52 skips the 4-byte count, the 16-byte opcode header and eight 4-byte fields
            // for area, planes and pitches. The degree comes next.
            bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = char(0xFF);
        }
        const OpcodeList list = parse(bytes);
        ASSERT_EQ(list.size(), 1u) << degree;
        EXPECT_EQ(asPoly(list, 0)->Coefficients[0], 0.5);
    }
    {
        // Degree 9 with all ten coefficients: its bytes are whole, its degree
        // is past the limit of 8. Degree 8 with nine is the largest taken.
        AnyOp nine = poly({0.5, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        AnyOp eight = poly({0.25, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        const OpcodeList list = parse(OpcodeListBytes({nine, eight}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(asPoly(list, 0)->Coefficients.size(), 9u);
        EXPECT_EQ(asPoly(list, 0)->Coefficients[0], 0.25);
    }
    // A pitch of 0 would mean no step from row to row, so such an opcode is dropped. 2 is the
    // valid counterpart.
    for (uint32_t pitch : {0u, 2u}) {
        AnyOp op = poly({0.5});
        op.poly.rowPitch = pitch;
        EXPECT_EQ(parse(OpcodeListBytes({op})).size(), pitch ? 1u : 0u);
        // Back to a good row pitch, so that the column pitch alone decides the second result.
        op.poly.rowPitch = 1;
        op.poly.colPitch = pitch;
        EXPECT_EQ(parse(OpcodeListBytes({op})).size(), pitch ? 1u : 0u);
    }
    {
        AnyOp longer = poly({0.5});
        longer.poly.extraBytes = 12;  // resumes after its N, not after its fields
        const OpcodeList list = parse(OpcodeListBytes({longer, poly({0.25})}));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(asPoly(list, 1)->Coefficients[0], 0.25);
    }
    {
        // A huge count drives no allocation; a NaN coefficient reads as 0.
        const OpcodeList list = parse(OpcodeListBytes({poly({NAN, 1.0})}, 0xFFFFFFFF));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(asPoly(list, 0)->Coefficients[0], 0.0);
    }
}

// Scaling to 0..1, evaluating y = x and scaling back must return the same integer. The plane has
// 46,080 samples, more than the longest ramp, so each value from 0 to the white level is tested.
TEST(DngOpcodes, IdentityKeepsEverySixteenBitValue)
{
    for (unsigned white : {4095u, 12345u, 15000u}) {
        PixelPlane plane = rampPlane(ctUInt16, 128, 120, white);
        const std::vector<double> before = samplesOf(plane);
        MapPolynomial op;
        // Much larger than the plane, so the area also has to be limited to the pixels that exist.
        op.Area = RectT<int32_t>(0, 0, 1 << 20, 1 << 20);
        op.Planes = 3;
        op.Coefficients = {0.0, 1.0};
        op.Apply(plane, uint16_t(white));
        EXPECT_EQ(samplesOf(plane), before) << white;
    }
}

TEST(DngOpcodes, MappingCases)
{
    // Each call works on a new ramp, so cases do not affect one another. An untouched sample still
    // equals its index.
    auto apply = [](ChannelType type, const MapPolynomial& op, unsigned white) {
        PixelPlane plane = rampPlane(type, 8, 8, 200);
        op.Apply(plane, uint16_t(white));
        return samplesOf(plane);
    };
    MapPolynomial half;
    half.Area = RectT<int32_t>(0, 0, 100, 100);
    half.Planes = 1;
    half.Coefficients = {0.5};
    std::vector<double> got = apply(ctUInt16, half, 4000);
    // A lone coefficient is a constant, so every mapped sample becomes 0.5 x 4000.
    EXPECT_EQ(got[0], 2000.0);
    EXPECT_EQ(got[1], 1.0);  // green untouched
    got = apply(ctFloat, half, 4000);
    EXPECT_FLOAT_EQ(float(got[3]), 0.5f);

    MapPolynomial clamp = half;
    // Integer results are limited at both ends: 2 x 60000 stops at 65535 and a negative result at
    // 0. Float results are limited at 1, but values below 0 are kept, as -0.2 shows.
    clamp.Coefficients = {2.0};
    EXPECT_EQ(apply(ctUInt16, clamp, 60000)[0], 65535.0);
    clamp.Coefficients = {-1.0};
    EXPECT_EQ(apply(ctUInt16, clamp, 60000)[0], 0.0);
    clamp.Coefficients = {1.3};
    EXPECT_FLOAT_EQ(float(apply(ctFloat, clamp, 1)[0]), 1.0f);
    clamp.Coefficients = {-0.2};
    EXPECT_FLOAT_EQ(float(apply(ctFloat, clamp, 1)[0]), -0.2f);

    MapPolynomial pitch = half;  // rows 4, 6 of an area from row 3
    pitch.Area = RectT<int32_t>(0, 3, 8, 8);
    pitch.RowPitch = 2;
    got = apply(ctUInt16, pitch, 4000);
    // The pitch is counted from row 0 of the plane and not from the top of the area. Counted from
    // the area, rows 3, 5 and 7 would change instead.
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(got[size_t(y) * 8 * 3] == 2000.0, y >= 3 && y % 2 == 0) << y;

    MapPolynomial four = half;  // four colours: plane 1 is the third channel
    four.FourColor = 1;
    four.Plane = 1;
    got = apply(ctUInt16, four, 4000);
    EXPECT_EQ(got[2], 2000.0);
    EXPECT_EQ(got[1], 1.0);

    MapPolynomial past = half;
    past.Plane = 5;
    // A default-built opcode changes nothing, so this gives the plain ramp to compare with. Plane
    // 5 does not exist among three channels, and the opcode must then leave the pixels alone.
    const std::vector<double> untouched = apply(ctUInt16, MapPolynomial(), 1);
    EXPECT_EQ(apply(ctUInt16, past, 4000), untouched);
}

TEST(DngOpcodes, ListsComeFromTheRawDirectory)
{
    DngRecipe s;
    s.rawBlocks[51008] = OpcodeListBytes({poly({0.5})});
    // Three opcodes are written and two are expected, because the one that is not a polynomial is
    // dropped. The second list has no tag in this file and must come out empty.
    s.rawBlocks[51022] = OpcodeListBytes({other(1, 8), poly({0.25}), poly({1.0})});
    auto l = open(s);
    ASSERT_TRUE(l->ok);
    EXPECT_EQ(l->record->OpcodeList1.size(), 1u);
    EXPECT_TRUE(l->record->OpcodeList2.empty());
    EXPECT_EQ(l->record->OpcodeList3.size(), 2u);
}

} // namespace DngRecordTestFile
