// The full-size readers of 1 to 8 bits per sample over stripped images: files
// built from known samples in both byte orders, every codec, contiguous and
// separate planes, with and without an extra sample and the horizontal
// predictor, checked pixel by pixel against a reference computed here, the
// preview against the image at every step, and rows worked out by hand.

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/tiff/TiffFileStruct.h"
#include "fileformat/tiff/TiffLZWCodec.h"
#include "fileformat/tiff/TiffPackBitsCodec.h"
#include "fileformat/tiff/TiffZipCodec.h"
#include "TiffBuilder.h"
#include "../StreamTestSupport.h"

namespace TiffLowBitReaderTestFile {

using namespace Ombri::DataStorage;
using namespace Ombri::Document::FileFormat;
using namespace Ombri::Document::FileFormat::Codecs;
using OmbriTest::Bytes;
using OmbriTest::errorOf;
using OmbriTest::Ifd;
using OmbriTest::TiffFile;
using Ombri::RectT;

namespace {

// The order counts: the value indexes kCompression and is also produced by Kind(seed % 4), so a
// new codec needs a place in both.
enum class Kind { None, PackBits, Zip, Lzw };

// Values of the Compression tag (259) in the order of Kind: 1 for None, 32773 for PackBits, 8 for
// Zip, 5 for Lzw.
const uint32_t kCompression[] = {1, 32773, 8, 5};

std::shared_ptr<TiffCodec> makeCodec(Kind kind, TiffFileStruct* tiff)
{
    // None falls to default and gets the base class TiffCodec, which serves here as the codec for
    // uncompressed data.
    switch (kind) {
    case Kind::PackBits: return std::make_shared<TiffPackBitsCodec>(tiff);
    case Kind::Zip: return std::make_shared<TiffZipCodec>(tiff);
    case Kind::Lzw: return std::make_shared<TiffLZWCodec>(tiff);
    default: return std::make_shared<TiffCodec>(tiff);
    }
}

// One strip of rows through the codec's own encoder.
Bytes encodeStrip(Kind kind, const std::vector<Bytes>& rows)
{
    Bytes out;
    // Without compression a strip is just its rows joined end to end, each already padded to whole
    // bytes by pack().
    if (kind == Kind::None) {
        for (const Bytes& r : rows)
            out.insert(out.end(), r.begin(), r.end());
        return out;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadWrite);
    TiffFileStruct tiff(&buffer, TiffFileStruct::LittleEndian);
    // Fixed dimensions, not those of the case being built: the real row count goes in through
    // PreEncodeStrip and the row length with each WriteEncoded.
    tiff.ImageWidth = 16;
    tiff.ImageLength = 4;
    tiff.RowsPerStrip = 4;
    auto codec = makeCodec(kind, &tiff);
    tiff.SetCodec(codec);
    codec->PreEncodeStrip(unsigned(rows.size()));
    for (const Bytes& r : rows)
        tiff.WriteEncoded(r.data(), unsigned(r.size()));
    // Flush before copying, so that what the codec still holds back reaches `data` and the strip
    // is complete.
    codec->FlushData();
    return OmbriTest::toBytes(data);
}

// Packs samples of `bits` most significant bit first into whole bytes.
Bytes pack(const std::vector<unsigned>& samples, unsigned bits)
{
    // Rounded up to whole bytes with the unused low bits left 0: 13 samples of 3 bits are 39 bits,
    // so 5 bytes with one padding bit.
    Bytes out((samples.size() * bits + 7) / 8, 0);
    // The bit position runs on from sample to sample, so a sample may straddle two bytes. The
    // 3-bit samples 0, 1, 2 give 000 001 010, whose first eight bits are 0x05.
    size_t bit = 0;
    for (unsigned v : samples) {
        for (unsigned b = 0; b < bits; ++b, ++bit) {
            if ((v >> (bits - 1 - b)) & 1u)
                out[bit / 8] |= static_cast<unsigned char>(0x80u >> (bit % 8));
        }
    }
    return out;
}

using Member = void (TiffFileStruct::*)(ColorSpace, PixelPlane&, PixelPlane&, unsigned, ProgressData*);
// Indexed directly by bits per sample, 1 to 8; the null entry takes the place of depth 0.
const Member kMembers[] = {nullptr,
                           &TiffFileStruct::ReadImage1Bit,
                           &TiffFileStruct::ReadImage2Bit,
                           &TiffFileStruct::ReadImage3Bit,
                           &TiffFileStruct::ReadImage4Bit,
                           &TiffFileStruct::ReadImage5Bit,
                           &TiffFileStruct::ReadImage6Bit,
                           &TiffFileStruct::ReadImage7Bit,
                           &TiffFileStruct::ReadImage8Bit};

// A stripped image described by its decoded samples (S per pixel, before the
// predictor's differencing).
struct ReadCase {
    uint32_t width = 13, height = 10;
    // `samples` counts everything stored per pixel, the extra sample and undeclared ones included;
    // `planar` 1 is contiguous and 2 is separate planes, as in the file's tag.
    unsigned samples = 1, bits = 8, planar = 1, photometric = 1;
    ColorSpace layout = ColorSpace::Gray;
    uint32_t rowsPerStrip = 4;
    // `extra` declares the sample right after the colours as Alpha; it does not add one, so
    // `samples` must already count it.
    bool extra = false, predictor = false;
    Kind kind = Kind::None;
    bool bigEndian = false;
    std::vector<unsigned> values;  // y, x, sample

    unsigned colours() const
    {
        // RGB and Lab share the last branch with 3. A stored sample beyond these colours is Alpha
        // when `extra` is set and otherwise plays no part in the expected pixel.
        return layout == ColorSpace::Gray ? 1 : layout == ColorSpace::CMYK ? 4 : 3;
    }
    unsigned at(uint32_t x, uint32_t y, unsigned c) const
    {
        // `values` is interleaved even when the file uses separate planes; only storedRow() splits
        // the planes apart.
        return values[(size_t(y) * width + x) * samples + c];
    }
    void randomValues(unsigned seed)
    {
        // Width, height, samples and bits must be set before this call, since they fix the size
        // and the mask. The generator's sequence is fixed by the C++ standard, so a seed gives the
        // same image on each run and a failure can be repeated.
        std::mt19937 rng(seed);
        values.resize(size_t(width) * height * samples);
        for (unsigned& v : values)
            v = rng() & ((1u << bits) - 1u);
    }
    // The stored row: plane `p` only when planar, differenced with the predictor.
    Bytes storedRow(uint32_t y, unsigned p) const
    {
        const unsigned mask = (1u << bits) - 1u;
        std::vector<unsigned> row;
        for (uint32_t x = 0; x < width; ++x) {
            for (unsigned c = 0; c < samples; ++c) {
                // With contiguous samples `p` is ignored and the row carries all samples of each
                // pixel.
                if (planar == 2 && c != p)
                    continue;
                unsigned v = at(x, y, c);
                // The difference is taken to the same sample of the pixel to the left, modulo
                // 2^bits; the first pixel is stored whole. The 4-bit samples 15, 14, 13 become 15,
                // 15, 15, because 14 - 15 wraps to 15. at() supplies undifferenced values, so
                // differences do not build on each other.
                if (predictor && x > 0)
                    v = (v - at(x - 1, y, c)) & mask;
                row.push_back(v);
            }
        }
        return pack(row, bits);
    }
    // The file; `strips` receives the encoded strips in file order.
    QByteArray build(std::vector<Bytes>* strips = nullptr) const
    {
        std::vector<Bytes> encoded;
        // Separate planes include one for the extra sample, so the strip count is a multiple of
        // `samples`, not of colours().
        const unsigned planes = planar == 2 ? samples : 1;
        for (unsigned p = 0; p < planes; ++p) {
            // All strips of one plane come before the next plane, the order that the offsets of a
            // planar TIFF follow. The last strip of a plane may be shorter: 10 rows at 4 per strip
            // give 4, 4 and 2.
            for (uint32_t y0 = 0; y0 < height; y0 += rowsPerStrip) {
                std::vector<Bytes> rows;
                for (uint32_t y = y0; y < std::min(height, y0 + rowsPerStrip); ++y)
                    rows.push_back(storedRow(y, p));
                encoded.push_back(encodeStrip(kind, rows));
            }
        }
        std::vector<uint32_t> offsets, counts;
        // Strip data starts at a fixed position behind the header and directory, so the offsets
        // are known before the directory that holds them is built.
        uint32_t at = 4096;
        for (const Bytes& s : encoded) {
            offsets.push_back(at);
            counts.push_back(uint32_t(s.size()));
            at += uint32_t(s.size());
        }
        Ifd d = Ifd::strips(width, height, samples, bits, rowsPerStrip, planar);
        // 262 is PhotometricInterpretation and 259 Compression; below, 273 is StripOffsets, 279
        // StripByteCounts, 338 ExtraSamples (2: unassociated alpha) and 317 Predictor (2:
        // horizontal differencing).
        d.set(262, {photometric}).set(259, {kCompression[int(kind)]});
        d.setLong(273, offsets).setLong(279, counts);
        if (extra)
            d.set(338, {2});
        if (predictor)
            d.set(317, {2});
        QByteArray file = OmbriTest::buildTiff(bigEndian, {d});
        // A directory longer than this would be cut by the resize below, and the strips would no
        // longer sit at their offsets.
        EXPECT_LE(file.size(), 4096);
        file.resize(4096);
        for (const Bytes& s : encoded)
            file.append(reinterpret_cast<const char*>(s.data()), int(s.size()));
        if (strips)
            *strips = encoded;
        return file;
    }
    // The expected 8-bit pixel (colours, then Alpha).
    std::vector<unsigned char> expected(uint32_t x, uint32_t y) const
    {
        std::vector<unsigned char> px;
        const unsigned maxValue = (1u << bits) - 1u;
        for (unsigned c = 0; c < colours(); ++c) {
            // Scaling truncates: the 3-bit value 1 gives 255 / 7 = 36. The reference must round
            // the same way as the reader, since the comparison is exact.
            unsigned v = at(x, y, c) * 255u / maxValue;
            // TIFF stores a and b of CIELab as signed numbers; flipping the top bit moves their
            // zero to 128.
            if (layout == ColorSpace::Lab && (c == 1 || c == 2))
                v ^= 0x80;
            // White-is-zero is inverted after scaling, and the order shows: the 3-bit value 1
            // gives 255 - 36 = 219, while inverting first would give 6 * 255 / 7 = 218. Alpha is
            // not inverted.
            if (photometric == 0 && c == 0)
                v = 255 - v;
            px.push_back(static_cast<unsigned char>(v));
        }
        px.push_back(static_cast<unsigned char>(extra ? at(x, y, colours()) * 255u / maxValue : 255));
        return px;
    }
};

// The file opened with its codec, and the read's outcome.
struct Read {
    explicit Read(const QByteArray& bytes, Kind kind) : file(bytes)
    {
        // The codec can only be set once the directory has been parsed. When parsing fails `ok`
        // stays false, and callers must check it before run().
        ok = file.read();
        if (ok)
            file.tiff->SetCodec(makeCodec(kind, file.tiff.get()));
    }
    std::string run(const ReadCase& s, unsigned previewSize, ProgressData* progress = nullptr)
    {
        // Only the depth and the layout come from `s`; everything else the reader takes from the
        // parsed file. The result is empty on success and the error's text otherwise, while
        // `image` keeps whatever was written before the failure.
        return errorOf([&] {
            (file.tiff.get()->*kMembers[s.bits])(s.layout, image, preview, previewSize, progress);
        });
    }
    TiffFile file;
    bool ok = false;
    PixelPlane image, preview;
};

// Every pixel of the plane, colours then Alpha.
std::vector<unsigned char> pixelsOf(const PixelPlane& plane)
{
    // The format covers all channels, so each pixel takes colours() + 1 bytes with Alpha last, and
    // rows follow each other without padding.
    const PixelFormat f = plane.pixelFormat(cfAll);
    std::vector<unsigned char> out(size_t(plane.size.width) * plane.size.height * f.count);
    getData(plane, RectT<int>(plane.size), out.data(), unsigned(plane.size.width * f.count), f);
    return out;
}

// Compares rows [0, rows) with the reference and the rest with `rest` (every
// sample, Alpha included).
void expectImage(const ReadCase& s, const PixelPlane& image, uint32_t rows, int rest = -1)
{
    ASSERT_EQ(image.size.width, int(s.width));
    ASSERT_EQ(image.size.height, int(s.height));
    const std::vector<unsigned char> got = pixelsOf(image);
    const unsigned n = s.colours() + 1;
    int bad = 0;
    for (uint32_t y = 0; y < s.height; ++y) {
        for (uint32_t x = 0; x < s.width; ++x) {
            const unsigned char* px = &got[(size_t(y) * s.width + x) * n];
            // The default `rest` of -1 becomes 255 in the cast; it matters only when `rows` is
            // less than the height.
            const std::vector<unsigned char> want =
                y < rows ? s.expected(x, y) : std::vector<unsigned char>(n, static_cast<unsigned char>(rest));
            for (unsigned c = 0; c < n; ++c) {
                // `bad` grows only on a mismatch, because && stops before it otherwise. The first
                // four are printed, and the check at the end reports the total, so a broken reader
                // does not flood the log.
                if (px[c] != want[c] && ++bad < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " entry " << c << ": " << int(px[c])
                                  << " != " << int(want[c]);
            }
        }
    }
    EXPECT_EQ(bad, 0);
}

// The preview holds image pixel (i * step, j * step) at (i, j).
void expectPreview(const PixelPlane& image, const PixelPlane& preview, unsigned step)
{
    const int w = image.size.width, h = image.size.height;
    // Sizes round up so that the last partial step still gets a pixel: width 37 at step 4 gives 10
    // columns, the last one sampling x = 36.
    ASSERT_EQ(preview.size.width, int((w + step - 1) / step));
    ASSERT_EQ(preview.size.height, int((h + step - 1) / step));
    const std::vector<unsigned char> big = pixelsOf(image), small = pixelsOf(preview);
    const size_t n = big.size() / (size_t(w) * h);
    int bad = 0;
    for (int j = 0; j < preview.size.height; ++j)
        for (int i = 0; i < preview.size.width; ++i)
            for (size_t c = 0; c < n; ++c)
                bad += small[(size_t(j) * preview.size.width + i) * n + c] !=
                       big[(size_t(j) * step * w + size_t(i) * step) * n + c];
    EXPECT_EQ(bad, 0);
}

// The parameter is true for big-endian files.
class TiffLowBitReader : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(TiffLowBitReader, EveryDepthLayoutAndCodecMatchesTheReference)
{
    struct Layout {
        ColorSpace layout;
        unsigned photometric, samples;
        bool extra;
    };
    // The layouts with more samples than needed matter: RGB with 4 samples and no declared extra
    // must ignore the fourth and give Alpha 255, and RGB with 5 must take Alpha from the fourth
    // and ignore the fifth.
    const Layout layouts[] = {
        {ColorSpace::Gray, 1, 1, false}, {ColorSpace::Gray, 0, 2, true}, {ColorSpace::RGB, 2, 3, false},
        {ColorSpace::RGB, 2, 4, true},   {ColorSpace::RGB, 2, 4, false}, {ColorSpace::CMYK, 5, 4, false},
        {ColorSpace::Lab, 8, 3, false},  {ColorSpace::RGB, 2, 5, true},
    };
    unsigned seed = 1;
    for (unsigned bits = 1; bits <= 8; ++bits) {
        for (const Layout& l : layouts) {
            for (unsigned planar = 1; planar <= 2; ++planar) {
                for (bool predictor : {false, true}) {
                    ReadCase s;
                    s.bits = bits;
                    s.layout = l.layout;
                    s.photometric = l.photometric;
                    s.samples = l.samples;
                    s.extra = l.extra;
                    s.planar = planar;
                    s.predictor = predictor;
                    s.bigEndian = GetParam();
                    // Codec, strip height and sample values all derive from the one seed, which
                    // therefore may only advance in the randomValues() call. The first case, seed
                    // 1, uses PackBits with 2 rows per strip.
                    s.kind = Kind(seed % 4);
                    s.rowsPerStrip = 1 + seed % 5;
                    s.randomValues(seed++);
                    SCOPED_TRACE(testing::Message() << "bits " << bits << " layout " << int(l.layout) << " samples "
                                                    << l.samples << " planar " << planar << " predictor "
                                                    << predictor << " codec " << int(s.kind));
                    Read r(s.build(), s.kind);
                    ASSERT_TRUE(r.ok);
                    // 1000 is far above the 13 x 10 image, so the step is 1 and the preview must
                    // equal the image.
                    ASSERT_EQ(r.run(s, 1000), "");
                    expectImage(s, r.image, s.height);
                    expectPreview(r.image, r.preview, 1);
                }
            }
        }
    }
}

TEST_P(TiffLowBitReader, PreviewStepsSampleTheImage)
{
    const struct {
        unsigned previewSize, step;
    } cases[] = {{1000, 1}, {18, 2}, {9, 4}, {4, 8}, {0, 8}};
    for (unsigned planar = 1; planar <= 2; ++planar) {
        for (const auto& c : cases) {
            ReadCase s;
            s.width = 37;
            s.height = 21;
            s.bits = 5;
            s.layout = ColorSpace::RGB;
            s.photometric = 2;
            s.samples = 4;
            s.extra = true;
            s.planar = planar;
            // Strips of 3 rows do not line up with the steps, so sampled rows fall at different
            // places in their strips: at step 4, rows 0, 4 and 8 are the first, second and third
            // of theirs.
            s.rowsPerStrip = 3;
            s.kind = Kind::Lzw;
            s.bigEndian = GetParam();
            s.randomValues(c.previewSize + planar);
            SCOPED_TRACE(testing::Message() << "preview size " << c.previewSize << " planar " << planar);
            EXPECT_EQ(TiffFileStruct::PreviewStep(s.width, s.height, c.previewSize), c.step);
            Read r(s.build(), s.kind);
            ASSERT_TRUE(r.ok);
            ASSERT_EQ(r.run(s, c.previewSize), "");
            expectImage(s, r.image, s.height);
            expectPreview(r.image, r.preview, c.step);
        }
    }
}

TEST(TiffLowBitReaderStep, StepTable)
{
    // Each expected step is the largest of 1, 2, 4 and 8 that keeps the longer side divided by it
    // at or above the size: 4000 / 4 = 1000 passes for 512 but 4000 / 8 = 500 does not. 1024 and
    // 1023 sit on either side of the change to step 2.
    const struct {
        uint32_t w, h;
        unsigned size, step;
    } cases[] = {{4000, 3000, 512, 4}, {5000, 100, 512, 8}, {20000, 20000, 512, 8}, {1024, 10, 512, 2},
                 {1023, 1023, 512, 1}, {600, 600, 512, 1},  {9, 9, 0, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(TiffFileStruct::PreviewStep(c.w, c.h, c.size), c.step) << c.w << " x " << c.h;
}

// Single rows given as stored bytes, with the 8-bit values worked out by hand.
TEST_P(TiffLowBitReader, RowsWorkedOutByHand)
{
    // The bytes are read from the top bit down: 0xA5 0xC0 at 1 bit is 10100101 11, and the
    // remaining six bits are padding. With the predictor, sums wrap at the sample's depth before
    // scaling: at 8 bits 200 + 100 gives 44, and at 4 bits 15 + 1 gives 0.
    const struct {
        unsigned bits, photometric;
        bool predictor;
        Bytes row;
        std::vector<unsigned char> want;
    } cases[] = {
        {1, 1, false, {0xA5, 0xC0}, {255, 0, 255, 0, 0, 255, 0, 255, 255, 255}},
        {1, 0, false, {0xA5, 0xC0}, {0, 255, 0, 255, 255, 0, 255, 0, 0, 0}},
        {1, 1, true, {0xD0}, {255, 0, 0, 255}},
        {2, 1, false, {0x1B}, {0, 85, 170, 255}},
        {3, 1, false, {0x05, 0x39, 0x77}, {0, 36, 72, 109, 145, 182, 218, 255}},
        {4, 1, false, {0x3C}, {51, 204}},
        {4, 1, true, {0xFF, 0xF0}, {255, 238, 221}},
        {4, 1, true, {0xF1}, {255, 0}},
        {5, 1, false, {0x00, 0x44, 0x3E, 0xFB, 0xF0}, {0, 8, 16, 24, 238, 246, 255, 131}},
        {6, 1, false, {0x83, 0xE0}, {129, 250}},
        {7, 1, false, {0x81, 0xFB, 0xF8}, {128, 252, 255}},
        {8, 1, true, {200, 100}, {200, 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " row " << OmbriTest::hex(c.row.data(), c.row.size()));
        // The width comes from the expected values, as the byte count cannot tell padding bits
        // from samples.
        const uint32_t width = uint32_t(c.want.size());
        Ifd d = Ifd::strips(width, 2, 1, c.bits, 1, 1).set(262, {c.photometric}).set(317, {c.predictor ? 2u : 1u});
        // One row per strip, so the two rows need two offsets.
        d.setLong(273, {4096, uint32_t(4096 + c.row.size())});
        QByteArray file = OmbriTest::buildTiff(GetParam(), {d});
        file.resize(4096);
        // The second row repeats the first: sums and bit positions restart per row.
        for (int i = 0; i < 2; ++i)
            file.append(reinterpret_cast<const char*>(c.row.data()), int(c.row.size()));
        Read r(file, Kind::None);
        ASSERT_TRUE(r.ok);
        // Only the depth is set; the default Gray layout fits, and run() takes nothing else from
        // the case.
        ReadCase s;
        s.bits = c.bits;
        ASSERT_EQ(r.run(s, 1000), "");
        const std::vector<unsigned char> got = pixelsOf(r.image);
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                EXPECT_EQ(int(got[(y * width + x) * 2]), int(c.want[x])) << x << "," << y;
                EXPECT_EQ(int(got[(y * width + x) * 2 + 1]), 255);
            }
    }
}

// ImageLength 10, RowsPerStrip 4, RGB in separate planes: each pass opens its
// own three strips, in file order, and progress counts every row of every pass.
TEST_P(TiffLowBitReader, SeparatePlanesOpenStripsInPassOrder)
{
    ReadCase s;
    s.width = 6;
    s.height = 10;
    s.bits = 8;
    s.samples = 3;
    s.layout = ColorSpace::RGB;
    s.photometric = 2;
    s.planar = 2;
    s.rowsPerStrip = 4;
    s.bigEndian = GetParam();
    s.randomValues(7);
    Read r(s.build(), Kind::None);
    ASSERT_TRUE(r.ok);
    ProgressData progress(true);
    ASSERT_EQ(r.run(s, 1000, &progress), "");
    expectImage(s, r.image, s.height);
    // Three planes of three strips make 9; the last strip opened holds only rows 8 and 9, hence
    // the count of 2. Progress is 3 passes of 10 rows.
    EXPECT_EQ(r.file.tiff->StripIndex, 9u);
    EXPECT_EQ(r.file.tiff->StripRowCount, 2u);
    EXPECT_EQ(progress.total, 30);
    EXPECT_EQ(progress.done.load(), 30);
}

// A strip cut short, a damaged strip, an offset past the file: "Read error!",
// the rows before the failing one kept, Alpha not filled, the stage closed.
TEST_P(TiffLowBitReader, ShortAndDamagedStripsFail)
{
    for (Kind kind : {Kind::None, Kind::PackBits, Kind::Zip, Kind::Lzw}) {
        ReadCase s;
        s.width = 16;
        s.height = 12;
        s.bits = 8;
        s.samples = 3;
        s.layout = ColorSpace::RGB;
        s.photometric = 2;
        s.rowsPerStrip = 4;
        s.kind = kind;
        s.bigEndian = GetParam();
        s.randomValues(11);
        std::vector<Bytes> strips;
        QByteArray file = s.build(&strips);
        // The strips are at the end of the file, so chopping removes data from the last one only,
        // while its offset and byte count still describe it whole.
        SCOPED_TRACE(testing::Message() << "codec " << int(kind));
        // The last strip (rows 8 to 11) loses its tail.
        file.chop(int(strips.back().size() / 2));
        {
            Read r(file, kind);
            ASSERT_TRUE(r.ok);
            ProgressData progress;
            EXPECT_EQ(r.run(s, 1000, &progress), "Read error!");
            EXPECT_EQ(progress.total, 0);  // the stage was closed
            const std::vector<unsigned char> got = pixelsOf(r.image);
            // Rows 0 to 7 as stored, Alpha never filled.
            for (uint32_t y = 0; y < 8; ++y)
                for (uint32_t x = 0; x < s.width; ++x) {
                    const auto want = s.expected(x, y);
                    for (unsigned c = 0; c < 3; ++c)
                        ASSERT_EQ(got[(y * s.width + x) * 4 + c], want[c]);
                    // Alpha is 0 here and not 255, because filling it comes after the colour rows
                    // have all been read.
                    ASSERT_EQ(got[(y * s.width + x) * 4 + 3], 0);
                }
        }
        // Uncompressed samples have no invalid bytes, so noise there would only be a different
        // image; these two codecs have a structure that noise breaks.
        if (kind == Kind::Zip || kind == Kind::Lzw) {
            // The second strip's data overwritten with noise.
            QByteArray damaged = s.build();
            // The strips lie back to back from 4096, so the second starts after the encoded size
            // of the first. The noise keeps that strip's length, leaving the directory and the
            // third strip intact.
            const int second = 4096 + int(strips[0].size());
            for (int i = 0; i < int(strips[1].size()); ++i)
                damaged[second + i] = char(0xFF - i * 37);
            Read r(damaged, kind);
            ASSERT_TRUE(r.ok);
            const std::string e = r.run(s, 1000);
            if (kind == Kind::Lzw)
                EXPECT_EQ(e, "Read error!");
            else
                EXPECT_FALSE(e.empty());  // zlib's own message
        }
    }
}

TEST_P(TiffLowBitReader, DirectoriesThatDoNotCoverTheReadAreRefused)
{
    ReadCase s;
    s.bits = 4;
    s.samples = 3;
    s.layout = ColorSpace::RGB;
    s.photometric = 2;
    s.rowsPerStrip = 2;
    s.bigEndian = GetParam();
    s.randomValues(3);
    const QByteArray good = s.build();
    // `change` runs on the structure after a successful parse, so the refusal has to come from the
    // read itself and not from parsing.
    struct Case {
        const char* name;
        std::function<void(TiffFileStruct&)> change;
        ColorSpace layout;
    };
    // The CMYK case alters nothing in the file: asking for 4 channels where 3 samples are stored
    // is enough. In the last case 13 pixels of 0xFFFFFFFF samples at 4 bits need about 28 GB per
    // row, a size that wraps in 32-bit arithmetic.
    const Case cases[] = {
        {"too few offsets", [](TiffFileStruct& t) { t.StripOffsets.pop_back(); }, ColorSpace::RGB},
        {"offset past the file", [](TiffFileStruct& t) { t.StripOffsets.back() = 0x7FFFFFF0u; }, ColorSpace::RGB},
        {"fewer samples than channels", [](TiffFileStruct& t) { (void)t; }, ColorSpace::CMYK},
        {"another depth", [](TiffFileStruct& t) { t.BitsPerSample = 5; }, ColorSpace::RGB},
        {"tiled", [](TiffFileStruct& t) { t.Tiled = true; }, ColorSpace::RGB},
        {"tiled with an empty tile", [](TiffFileStruct& t) { t.Tiled = true; t.TileWidth = 16; }, ColorSpace::RGB},
        {"palette read as Gray", [](TiffFileStruct& t) { t.PhotometricInterpretation = 3; }, ColorSpace::Gray},
        {"huge rows", [](TiffFileStruct& t) { t.SamplesPerPixel = 0xFFFFFFFFu; }, ColorSpace::RGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read r(good, Kind::None);
        ASSERT_TRUE(r.ok);
        c.change(*r.file.tiff);
        // The copy keeps bits = 4, so the 4-bit reader is the one called even where the directory
        // now says 5.
        ReadCase t = s;
        t.layout = c.layout;
        EXPECT_EQ(r.run(t, 1000), "Read error!");
    }
}

// Cancelling is noticed after a row is written, the last row included.
TEST_P(TiffLowBitReader, CancelBetweenRows)
{
    ReadCase s;
    s.width = 9;
    s.height = 5;
    s.bits = 8;
    s.bigEndian = GetParam();
    s.randomValues(5);
    Read r(s.build(), Kind::None);
    ASSERT_TRUE(r.ok);
    ProgressData progress;
    // Set before the read starts, yet row 0 is still expected, since the flag is looked at only
    // after a row has been written.
    progress.cancel = true;
    EXPECT_EQ(r.run(s, 1000, &progress), "Canceled by user");
    EXPECT_EQ(progress.total, 0);
    // Row 0 written, Alpha not filled, the other rows untouched.
    const std::vector<unsigned char> got = pixelsOf(r.image);
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x) {
            // Gray has two entries per pixel, the value and then Alpha. Rows after the first must
            // read 0, which also shows that the plane starts out cleared.
            EXPECT_EQ(got[(y * s.width + x) * 2], y == 0 ? s.expected(x, y)[0] : 0) << x << "," << y;
            EXPECT_EQ(got[(y * s.width + x) * 2 + 1], 0);
        }
}

// The suite runs once per byte order, named after the marks that open a TIFF file: II for
// little-endian and MM for big-endian.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffLowBitReader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "MM" : "II"; });

} // namespace TiffLowBitReaderTestFile
