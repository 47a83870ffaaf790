// The directory fields of a TIFF container: defaults, refusals, inference, the
// choice of the main directory and the reset between directories, over files
// built in both byte orders.

#include <gtest/gtest.h>

#include <QBuffer>

#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "../StreamTestSupport.h"
#include "TiffBuilder.h"

namespace TiffDirectoryTableTestFile {

using namespace Ombri::Document::FileFormat;
using Ombri::DataStorage::ColorSpace;
using OmbriTest::buildTiff;
using OmbriTest::errorOf;
using OmbriTest::Ifd;
using OmbriTest::TiffFile;

namespace {

// Builds small TIFF files in memory from Ifd tag lists and checks what TiffFileStruct makes of
// their directories. The bool parameter picks the byte order handed to buildTiff, so each TEST_P
// runs once per order. Most tests change a few tags of a base Ifd and pass it to a helper: good()
// expects success and returns the parsed fields, refused() expects a plain false, and error()
// returns the exception's message. The fixture keeps one file at a time, so a reference from
// good() is valid only until the next helper call. Tests that need several directories or the
// container tree build their own TiffFile.
class TiffDirectory : public ::testing::TestWithParam<bool> {
protected:
    // Reads a one-directory file; `ok` gets ReadMetaData's result and the
    // returned text the message of any exception.
    std::string read(const Ifd& d, TiffFile*& out, bool* ok = nullptr)
    {
        file = std::make_unique<TiffFile>(buildTiff(GetParam(), {d}));
        out = file.get();
        // Stays false when read() throws, because the assignment in the lambda is then never
        // reached.
        bool r = false;
        const std::string e = errorOf([&] { r = file->read(); });
        if (ok)
            *ok = r;
        return e;
    }
    // Reads and expects success.
    TiffFileStruct& good(const Ifd& d)
    {
        TiffFile* f = nullptr;
        bool ok = false;
        const std::string e = read(d, f, &ok);
        // EXPECT rather than ASSERT, since a function that returns a value cannot use the fatal
        // form; a failed read is reported and the test goes on with whatever fields were set.
        EXPECT_EQ(e, "");
        EXPECT_TRUE(ok);
        return *f->tiff;
    }
    // Reads and expects a refusal without a message.
    void refused(const Ifd& d)
    {
        TiffFile* f = nullptr;
        bool ok = true;
        // Both checks are needed: the empty message rules out an exception, and the false result
        // rules out success.
        EXPECT_EQ(read(d, f, &ok), "");
        EXPECT_FALSE(ok);
    }
    // The result of read() is dropped here; a file that is accepted or quietly refused gives an
    // empty string, so comparing with a message still fails.
    std::string error(const Ifd& d)
    {
        TiffFile* f = nullptr;
        return read(d, f);
    }
    // Owns the file behind the references that good() returns; each read replaces it and destroys
    // the one before.
    std::unique_ptr<TiffFile> file;
};

// The base case of most tests: one 8-bit sample per pixel in strips, with photometric 1 (black is
// zero). Tests override or erase single tags by number.
Ifd gray(uint32_t w = 10, uint32_t h = 8)
{
    return Ifd::strips(w, h, 1, 8).set(262, {1});
}

} // namespace

TEST_P(TiffDirectory, MissingSizesAndEmptyDirectory)
{
    Ifd noWidth = gray();
    // Width, length and strip offsets are all gone, yet the width message is expected, so the
    // width has to be checked before the other two.
    noWidth.erase(256).erase(257).erase(273);
    EXPECT_EQ(error(noWidth), "Image width is zero!");
    Ifd noLength = gray();
    noLength.erase(257);
    EXPECT_EQ(error(noLength), "Image height is zero!");
    TiffFile f(buildTiff(GetParam(), {gray()}));
    // An empty node is refused by the return value, not by an exception; the file itself is never
    // read here.
    EXPECT_FALSE(f.tiff->SetDirectory(PContainerNode(), 1));
}

TEST_P(TiffDirectory, CompressionNamesAndNumbers)
{
    const struct {
        uint32_t value;
        const char* message;
    } cases[] = {
        {32947, "Unsupported compression: Kodak DCS"}, {9, "Unsupported compression: 9"},
        {34925, "Unsupported compression: LZMA"},      {32766, "Unsupported compression: NeXT"},
        {32895, "Unsupported compression: IT8 CT w/padding"}, {34712, "Unsupported compression: JP2000"},
        {0, "Unsupported compression: 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error(gray().set(259, {c.value})), c.message) << c.value;
    for (uint32_t ok : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 32771u, 32773u, 32809u, 32946u, 34676u, 34677u}) {
        Ifd d = gray().set(259, {ok});
        // These two codes are tried with photometric 32844 in place of the 1 that gray() sets.
        if (ok == 34676 || ok == 34677)
            d.set(262, {32844});
        EXPECT_EQ(good(d).Compression, ok);
    }
}

TEST_P(TiffDirectory, BitDepth)
{
    EXPECT_EQ(error(gray().set(258, {0})), "Invalid bit depth!");
    // Together with the 64 accepted below, this fixes the allowed range at 1 to 64 bits.
    EXPECT_EQ(error(gray().set(258, {65})), "Invalid bit depth!");
    EXPECT_EQ(good(Ifd::strips(4, 4, 3, 8).set(262, {2})).BitsPerSample, 8u);
    EXPECT_EQ(good(gray().set(258, {64})).BitsPerSample, 64u);
    Ifd none = gray();
    // Without the tag the depth is 1, TIFF's default, and not the 8 that gray() had set.
    none.erase(258);
    EXPECT_EQ(good(none).BitsPerSample, 1u);
}

TEST_P(TiffDirectory, NoOffsetsIsRefused)
{
    Ifd d = gray();
    d.erase(273);
    // Unlike a missing width or height, missing offsets give a plain false without a message.
    refused(d);
}

TEST_P(TiffDirectory, PhotometricInference)
{
    // 768 values are three channels of 256 entries, a full palette for 8-bit samples.
    const std::vector<uint32_t> colorMap(768, 7);
    // Tag 262 is not set for these cases, so the value must come from the samples left after the
    // extra ones: 1 gives 0, or 3 with a colour map; 3 gives 2 (RGB); 4 gives 5 (CMYK). Four
    // samples with one extra leave 3, hence RGB, while 2 or 5 without extras fit nothing and are
    // refused.
    struct Case {
        unsigned samples;
        bool map;
        std::vector<uint32_t> extra;
        int expected;  // -1: refused
    } cases[] = {
        {1, false, {}, 0}, {1, true, {}, 3}, {2, false, {}, -1}, {2, false, {2}, 0}, {2, true, {1}, 3},
        {3, false, {}, 2}, {4, false, {}, 5}, {4, false, {2}, 2}, {5, false, {}, -1},
    };
    for (const Case& c : cases) {
        Ifd d = Ifd::strips(4, 4, c.samples, 8);
        if (c.map)
            d.set(320, colorMap);
        if (!c.extra.empty())
            d.set(338, c.extra);
        if (c.expected < 0) {
            refused(d);
        } else {
            EXPECT_EQ(good(d).PhotometricInterpretation, uint32_t(c.expected)) << c.samples;
        }
    }
    for (uint32_t v : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 9u, 10u, 32803u, 32844u, 32845u}) {
        Ifd d = gray().set(262, {v});
        if (v == 3)
            d.set(320, colorMap);  // a palette image needs its palette
        EXPECT_EQ(good(d).PhotometricInterpretation, v);
    }
    refused(gray().set(262, {3}));
    refused(gray().set(262, {3}).set(320, {1, 2}));  // too few values for one entry
    for (uint32_t v : {7u, 11u, 32846u})
        refused(gray().set(262, {v}));
    // YCbCr is tried apart from the list above: one 16-bit sample is refused, three samples of 8
    // or 12 bits are accepted.
    refused(gray().set(262, {6}).set(258, {16}));
    EXPECT_EQ(good(Ifd::strips(4, 4, 3, 8).set(262, {6})).PhotometricInterpretation, 6u);
    EXPECT_EQ(good(Ifd::strips(4, 4, 3, 12).set(262, {6})).PhotometricInterpretation, 6u);
}

TEST_P(TiffDirectory, YCbCrSubSampling)
{
    const Ifd ycc = Ifd::strips(8, 8, 3, 8).set(262, {6});
    // Accepted pairs use 1, 2 or 4 and never have a vertical factor above the horizontal one, so
    // (1, 2) fails while (2, 1) passes. The tag must also hold exactly two values.
    const struct {
        std::vector<uint32_t> values;
        int h, v;  // -1: refused
    } cases[] = {
        {{2, 1}, 2, 1}, {{4, 4}, 4, 4}, {{1, 1}, 1, 1}, {{4, 2}, 4, 2},
        {{1, 2}, -1, -1}, {{3, 3}, -1, -1}, {{2}, -1, -1}, {{2, 2, 2}, -1, -1}, {{0, 0}, -1, -1},
    };
    for (const auto& c : cases) {
        Ifd d = ycc;
        d.set(530, c.values);
        if (c.h < 0) {
            refused(d);
            continue;
        }
        TiffFileStruct& t = good(d);
        EXPECT_EQ(t.YCbCrSubSampling[0], c.h);
        EXPECT_EQ(t.YCbCrSubSampling[1], c.v);
    }
    // Without the tag YCbCr takes TIFF's default of halving both ways; other
    // photometric values keep (1, 1).
    TiffFileStruct& absent = good(ycc);
    EXPECT_EQ(absent.YCbCrSubSampling[0], 2);
    EXPECT_EQ(absent.YCbCrSubSampling[1], 2);
    // This call replaces the fixture's file, so `absent` must not be used from here on.
    TiffFileStruct& rgb = good(Ifd::strips(8, 8, 3, 8).set(262, {2}));
    EXPECT_EQ(rgb.YCbCrSubSampling[0], 1);
    EXPECT_EQ(rgb.YCbCrSubSampling[1], 1);
}

TEST_P(TiffDirectory, OutOfRangeValuesKeepDefaults)
{
    // Each value lies just past the highest one its tag defines, for example 9 where orientation
    // ends at 8. Such values are ignored, not refused, and the defaults checked below stay.
    TiffFileStruct& t = good(gray().set(274, {9}).set(266, {3}).set(317, {4}).set(339, {7}).set(296, {4}).set(332, {3}));
    EXPECT_EQ(t.Orientation, 1u);
    EXPECT_EQ(t.FillOrder, 1u);
    EXPECT_EQ(t.Predictor, 1u);
    EXPECT_EQ(t.SampleFormat, 1u);
    EXPECT_EQ(t.ResolutionUnit, 2);
    EXPECT_EQ(t.InkSet, 1u);
    // Zero is below the range, which starts at 1.
    EXPECT_EQ(good(gray().set(274, {0})).Orientation, 1u);
    // The counterpart with values inside the ranges, which shows that the defaults above did not
    // come from tags being skipped altogether.
    TiffFileStruct& u = good(gray().set(274, {8}).set(266, {2}).set(317, {2}).set(339, {2}).set(296, {3}));
    EXPECT_EQ(u.Orientation, 8u);
    EXPECT_EQ(u.FillOrder, 2u);
    EXPECT_EQ(u.Predictor, 2u);
    EXPECT_EQ(u.SampleFormat, 2u);
    EXPECT_EQ(u.ResolutionUnit, 3);
}

TEST_P(TiffDirectory, UnsupportedSampleCodings)
{
    // 5 and 6 are defined sample formats (complex numbers), so they raise an error, whereas the
    // undefined 7 falls back to 1 in the test above.
    EXPECT_EQ(error(gray().set(339, {5})), "Unsupported sample format!");
    EXPECT_EQ(error(gray().set(339, {6})), "Unsupported sample format!");
    // Predictor 3 is for floating-point data: it fails with the default sample format and with
    // format 2, and passes below with 32-bit samples of format 3.
    EXPECT_EQ(error(gray().set(317, {3})), "Unsupported predictor!");
    EXPECT_EQ(error(gray().set(317, {3}).set(339, {2})), "Unsupported predictor!");
    TiffFileStruct& f = good(gray().set(258, {32}).set(339, {3}).set(317, {3}));
    EXPECT_EQ(f.Predictor, 3u);
}

TEST_P(TiffDirectory, ExtraSamplesAndColorMap)
{
    TiffFileStruct& t = good(Ifd::strips(4, 4, 4, 8).set(262, {2}).set(338, {1, 5, 2}));
    // The unknown value 5 is dropped and the order of the others is kept, so the list is shorter
    // than the tag.
    EXPECT_EQ(t.ExtraSamples, (std::vector<uint32_t>{1, 2}));

    std::vector<uint32_t> map(768);
    // Every entry gets its own value, so a mix-up of channels would show; the largest, 767 * 80 =
    // 61360, still fits in 16 bits.
    for (uint32_t i = 0; i < 768; ++i)
        map[i] = i * 80;
    TiffFileStruct& p = good(gray().set(262, {3}).set(320, map));
    ASSERT_EQ(p.ColorMap.size(), 256u);
    EXPECT_EQ(p.ColorMap[1].red, 80);
    // The tag stores all reds, then all greens, then all blues, so green of entry 1 is value 257,
    // or 20560, and blue is value 513, or 41040.
    EXPECT_EQ(p.ColorMap[1].green, (256 + 1) * 80);
    EXPECT_EQ(p.ColorMap[1].blue, uint16_t((512 + 1) * 80));
    // A map that is too short is dropped when the image is not a palette image; with photometric 3
    // the same map is refused.
    EXPECT_TRUE(good(gray().set(320, {1, 2})).ColorMap.empty());
}

TEST_P(TiffDirectory, ImageLimits)
{
    // 262145 is one above the longest side allowed, 2^18.
    EXPECT_EQ(error(gray(262145, 1)), "Image is too large!");
    EXPECT_EQ(error(gray(1, 262145)), "Image is too large!");
    EXPECT_EQ(error(gray(65536, 32769)), "Image is too large!");  // above 2^31 pixels
    // Both limits are inclusive: 262144 is the longest side, and 262144 * 8192 is exactly 2^31
    // pixels.
    EXPECT_EQ(good(gray(262144, 8192)).ImageWidth, 262144u);
}

TEST_P(TiffDirectory, HostileSamplesAndTiles)
{
    refused(gray().set(277, {0}));
    // Tile sizes obey the same limits as images. 65536 x 65536 has valid sides but 2^32 pixels and
    // is refused, while 262144 x 8192 is exactly 2^31 and passes. Zero is refused in each
    // dimension, depth included.
    const struct {
        uint32_t tw, tl, td;
        bool ok;
    } cases[] = {
        {16, 16, 1, true},       {0, 16, 1, false},     {16, 0, 1, false},      {16, 16, 0, false},
        {262145, 16, 1, false},  {16, 262145, 1, false}, {65536, 65536, 1, false}, {16, 16, 262145, false},
        {262144, 8192, 1, true},
    };
    for (const auto& c : cases) {
        Ifd d = Ifd::tiles(64, 64, 16, 16).set(262, {1});
        d.setLong(322, {c.tw}).setLong(323, {c.tl}).setLong(32998, {c.td});
        if (c.ok) {
            TiffFileStruct& t = good(d);
            EXPECT_TRUE(t.Tiled);
            EXPECT_EQ(t.TileWidth, c.tw);
            EXPECT_EQ(t.TileDepth, c.td);
        } else {
            refused(d);
        }
    }
    // Only one tile size: not tiled.
    Ifd half = gray();
    // The zero width does no harm here, since without tag 323 the file is read as strips.
    half.setLong(322, {0});
    EXPECT_FALSE(good(half).Tiled);
}

TEST_P(TiffDirectory, RowsPerStripOutsideTheImageMeansOneStrip)
{
    // For 8 rows, 0 and 9 are outside the image, and 0xFFFFFFFF is TIFF's default, meaning a
    // single strip; all three become 8.
    for (uint32_t rps : {0u, 9u, 0xFFFFFFFFu}) {
        TiffFileStruct& t = good(gray(10, 8).setLong(278, {rps}));
        EXPECT_EQ(t.RowsPerStrip, 8u) << rps;
        EXPECT_EQ(t.BlockCount(), 1u);
    }
    Ifd none = gray(10, 8);
    none.erase(278);
    EXPECT_EQ(good(none).RowsPerStrip, 8u);
}

TEST_P(TiffDirectory, StripAndTileLayouts)
{
    // Rows are rounded up to whole bytes and blocks to whole strips or tiles: 10 one-bit pixels
    // take 2 bytes, and 7 rows in strips of 2 make 4 blocks. With separate planes a row holds one
    // sample per pixel and the blocks multiply by the samples, so 4 * 3 = 12. For tiles the row is
    // as wide as the tile: 16 * 3 = 48 bytes, and 40 x 20 needs 3 * 2 = 6 tiles.
    const struct {
        Ifd d;
        bool tiled;
        uint64_t rowBytes, blockRows, blocks;
    } cases[] = {
        {Ifd::strips(10, 7, 3, 8, 2, 1), false, 30, 2, 4},
        {Ifd::strips(10, 7, 3, 8, 2, 2), false, 10, 2, 12},
        {Ifd::strips(10, 7, 1, 1, 3, 1), false, 2, 3, 3},
        {Ifd::strips(9, 7, 3, 16, 7, 1), false, 54, 7, 1},
        {Ifd::tiles(40, 20, 16, 16, 3, 8, 1), true, 48, 16, 6},
        {Ifd::tiles(40, 20, 16, 16, 4, 16, 2), true, 32, 16, 24},
    };
    for (const auto& c : cases) {
        Ifd d = c.d;
        TiffFileStruct& t = good(d);
        EXPECT_EQ(t.Tiled, c.tiled);
        EXPECT_EQ(t.RowBytes(), c.rowBytes);
        EXPECT_EQ(t.BlockRows(), c.blockRows);
        EXPECT_EQ(t.BlockCount(), c.blocks);
        EXPECT_EQ(t.StripOffsets.size(), c.blocks);
        EXPECT_EQ(t.StripByteCounts.size(), c.blocks);
    }
}

TEST_P(TiffDirectory, MainDirectoryChoice)
{
    // Reduced IFD0 with the full image as a SubIFD.
    Ifd reduced = gray(4, 4).setLong(254, {1});
    reduced.subIfds.push_back(gray(40, 30).setLong(254, {0}));
    {
        TiffFile f(buildTiff(GetParam(), {reduced}));
        ASSERT_TRUE(f.read());
        EXPECT_EQ(f.tiff->ImageWidth, 40u);
    }
    // IFD0 without NewSubfileType is passed over for IFD1 with it.
    {
        TiffFile f(buildTiff(GetParam(), {gray(4, 4), gray(50, 20).setLong(254, {0})}));
        ASSERT_TRUE(f.read());
        EXPECT_EQ(f.tiff->ImageWidth, 50u);
    }
    // No directory says: IFD0.
    {
        TiffFile f(buildTiff(GetParam(), {gray(6, 4), gray(50, 20)}));
        ASSERT_TRUE(f.read());
        EXPECT_EQ(f.tiff->ImageWidth, 6u);
    }
    // A mask (bit 2) with a mask SubIFD is passed over.
    {
        Ifd mask = gray(4, 4).setLong(254, {4});
        // Value 5 is mask plus reduced (4 + 1), so neither IFD0 nor its SubIFD qualifies. IFD1 has
        // value 2, one page of several, which sets neither bit and is chosen.
        mask.subIfds.push_back(gray(8, 8).setLong(254, {5}));
        TiffFile f(buildTiff(GetParam(), {mask, gray(60, 20).setLong(254, {2})}));
        ASSERT_TRUE(f.read());
        EXPECT_EQ(f.tiff->ImageWidth, 60u);
        EXPECT_EQ(f.tiff->StripIndex, 0u);
    }
}

TEST_P(TiffDirectory, EachDirectoryStartsFromItsDefaults)
{
    // The main directory fills many fields that the thumbnail leaves out, so a value carried over
    // from one to the other would show.
    Ifd main = gray(40, 30).setLong(254, {0}).set(338, {2}).set(262, {6}).set(258, {8});
    main.set(277, {3}).setBytes(347, QByteArray("\xFF\xD8\xFF\xD9", 4)).set(530, {2, 1}).set(320, std::vector<uint32_t>(6, 1));
    main.set(274, {6});
    Ifd thumb = gray(4, 3).setLong(254, {1});
    // Without its own byte counts, the thumbnail would show those of the main directory if the
    // list were not cleared.
    thumb.erase(279);
    TiffFile f(buildTiff(GetParam(), {main, thumb}));
    ASSERT_TRUE(f.read());
    EXPECT_EQ(f.tiff->JPEGTables.size(), 4);
    EXPECT_EQ(f.tiff->StripByteCounts.size(), 1u);
    EXPECT_EQ(f.tiff->ExtraSamples.size(), 1u);

    const PContainerNode ifd1 = f.root.FindContainer("/TMP/IFD1");
    // The second argument is the orientation to use when the directory has no tag 274; the
    // thumbnail has none, so 3 is expected below, neither the main image's 6 nor the default 1.
    ASSERT_TRUE(f.tiff->SetDirectory(ifd1, 3));
    EXPECT_EQ(f.tiff->ImageWidth, 4u);
    EXPECT_TRUE(f.tiff->JPEGTables.isEmpty());
    EXPECT_TRUE(f.tiff->StripByteCounts.empty());
    EXPECT_TRUE(f.tiff->ExtraSamples.empty());
    EXPECT_TRUE(f.tiff->ColorMap.empty());
    EXPECT_EQ(f.tiff->Orientation, 3u);
    EXPECT_EQ(f.tiff->SamplesPerPixel, 1u);
    EXPECT_EQ(f.tiff->YCbCrSubSampling[0], 1);
    EXPECT_EQ(f.tiff->PhotometricInterpretation, 1u);
}

TEST_P(TiffDirectory, ColorSpaceTable)
{
    // ColorSpace::None is not a refusal, as good() still expects those files to be read. Palette
    // images count as RGB, and so does YCbCr with compression 1 or 7 but not 8. For 32844 the
    // sample count decides: one is Gray, three are RGB.
    const struct {
        uint32_t photometric, compression, samples;
        ColorSpace space;
    } cases[] = {
        {0, 1, 1, ColorSpace::Gray},  {1, 1, 1, ColorSpace::Gray},    {4, 1, 1, ColorSpace::Gray},
        {2, 1, 3, ColorSpace::RGB},   {3, 1, 1, ColorSpace::RGB},     {32845, 34677, 3, ColorSpace::RGB},
        {5, 1, 4, ColorSpace::CMYK},  {6, 1, 3, ColorSpace::RGB},     {6, 7, 3, ColorSpace::RGB},
        {6, 8, 3, ColorSpace::None},  {8, 1, 3, ColorSpace::Lab},     {32844, 34676, 1, ColorSpace::Gray},
        {32844, 34676, 3, ColorSpace::RGB}, {9, 1, 3, ColorSpace::None}, {32803, 1, 1, ColorSpace::None},
    };
    for (const auto& c : cases) {
        Ifd d = Ifd::strips(4, 4, c.samples, 8).set(262, {c.photometric}).set(259, {c.compression});
        if (c.photometric == 3)
            d.set(320, std::vector<uint32_t>(768, 7));
        TiffFileStruct& t = good(d);
        EXPECT_EQ(t.DirectoryColorSpace(), c.space) << c.photometric << " " << c.compression;
    }
}

TEST_P(TiffDirectory, ImageInfoTurnsWithOrientation)
{
    const QByteArray bytes = buildTiff(GetParam(), {Ifd::strips(400, 300, 3, 16).set(262, {2}).set(274, {6})});
    // QBuffer needs a pointer to a non-const array that outlives it; the buffer in turn is
    // declared before `t` so that it is destroyed after it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct t(&buffer);
    ImageInfoStruct info;
    // No metadata read comes first: GetImageInfo is called directly on the new object.
    ASSERT_TRUE(t.GetImageInfo(info));
    // Orientation 6 is a quarter turn, so the stored 400 x 300 is reported as 300 x 400.
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 400);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.samplesPerPixel, 3);
    EXPECT_EQ(info.colorSpace, int(ColorSpace::RGB));
}

TEST_P(TiffDirectory, StdContainer)
{
    // The spaces and the closing NUL must be gone from the Make value read back below.
    Ifd d = gray(40, 30).setBytes(271, QByteArray(" Maker \0", 8), OmbriTest::kAscii).setBytes(315, QByteArray("Ann\0", 4), OmbriTest::kAscii);
    // Each rational is a numerator and a denominator, so {300, 1} reads as 300.0.
    d.set(282, {300, 1}, OmbriTest::kRational).set(283, {150, 1}, OmbriTest::kRational).set(296, {3});
    TiffFile f(buildTiff(GetParam(), {d}));
    ASSERT_TRUE(f.read());
    EXPECT_DOUBLE_EQ(f.tiff->XResolution, 300.0);
    // The STD nodes are built from the directory already read, so this has to follow read().
    f.tiff->AddStdContainer(f.root);
    const PContainerNode std = f.root.GetSubContainer(QByteArray("STD"));
    EXPECT_DOUBLE_EQ(std.GetDataNode(QByteArray("YResolution")).GetValue(0).toDouble(), 150.0);
    EXPECT_EQ(std.GetDataNode(QByteArray("ResolutionUnit")).GetValue(0).toInt(), 3);
    EXPECT_EQ(std.GetDataNode(QByteArray("Width")).GetValue(0).toUInt(), 40u);
    EXPECT_EQ(std.GetDataNode(QByteArray("Make")).GetValue(0).toString(), QStringLiteral("Maker"));
    EXPECT_EQ(std.GetDataNode(QByteArray("Author")).GetValue(0).toString(), QStringLiteral("Ann"));
    // The file has no model tag, so the node has to be empty.
    EXPECT_TRUE(std.GetDataNode(QByteArray("Model")).IsEmpty());
    EXPECT_EQ(f.root.FindContainer("/TMP/FileHints").GetDataNode(QByteArray("FileFormat")).GetValue(0).toString(),
              QStringLiteral("TIFF"));
}

// A plain TEST, since no file is built and the byte order parameter would change nothing. Both
// constructors must throw on a null device.
TEST(TiffDirectoryDevice, NullDeviceIsRefused)
{
    EXPECT_EQ(errorOf([] { TiffFileStruct t(nullptr); }), "Can not create TiffFileStruct!");
    EXPECT_EQ(errorOf([] { TiffFileStruct t(nullptr, BaseReadWrite::BigEndian); }), "Can not create TiffFileStruct!");
}

// The suffixes are the byte order marks that open a TIFF file: II for little-endian (false) and MM
// for big-endian (true).
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffDirectory, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MM" : "II"; });

} // namespace TiffDirectoryTableTestFile
