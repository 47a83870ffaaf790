// The pixel half of the TIFF writer: one directory with its strips or tiles.
// The directory is written first with placeholder offsets and byte counts of
// the right size, the pieces follow back to back through the installed codec,
// and the real offsets and counts are patched in at the end.
//
// Samples are converted on the way: Lab a and b into TIFF's signed form (the
// plane keeps neutral in the middle of the unsigned range), floats clamped to
// [0, 1]. Edge tiles are written whole; their outside repeats the last real
// column and row, so that a lossy codec's blocks see no false edge and the
// others compress the padding to almost nothing.

#include "fileformat/tiff/TiffFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "fileformat/FileFormatError.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/tiff/TiffCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using namespace DataStorage;

namespace {

// Kind is a template argument of writePieces, so whether a and b need converting is known at
// compile time.
enum SampleKind { kPlain = 0, kLab = 1 };

// Rows read from the plane at once for strips: far fewer tile look-ups than
// one transfer per row, still a small buffer.
constexpr int kBandRows = 64;

// Ties each stored sample type to the channel type requested from the plane and to its two
// conversions. The primary template stays undefined, so writePieces with another sample type does
// not compile.
template <typename T> struct Convert;

template <> struct Convert<uint8_t> {
    static constexpr ChannelType type = ctUInt8;
    static uint8_t plain(uint8_t v) { return v; }
    // Flipping the top bit subtracts 128 modulo 256, which moves neutral from the middle to 0: 128
    // becomes 0, 255 becomes 127, and 0 becomes 0x80, which reads as -128.
    static uint8_t signedChroma(uint8_t v) { return uint8_t(v ^ 0x80u); }
};

template <> struct Convert<uint16_t> {
    static constexpr ChannelType type = ctUInt16;
    static uint16_t plain(uint16_t v) { return v; }
    // The same shift at 16 bits: 0x8000 becomes 0 and 0xFFFF becomes 0x7FFF, the largest positive
    // value.
    static uint16_t signedChroma(uint16_t v) { return uint16_t(v ^ 0x8000u); }
};

template <> struct Convert<float> {
    static constexpr ChannelType type = ctFloat;
    static float plain(float v)
    {
        // Written as a negation because a comparison with NaN is false, so NaN falls into this
        // branch and is stored as 0.
        if (!(v > 0.0f))  // NaN too
            return 0.0f;
        return v > 1.0f ? 1.0f : v;
    }
    // The readers take float a and b as signed values around 0.
    static float signedChroma(float v) { return plain(v) - 0.5f; }
};

template <typename T> int64_t writeRow(BaseReadWrite& stream, const T* row, size_t count)
{
    return stream.WriteEncoded(row, unsigned(count));
}

// Null when the installed codec is not a TiffCodec; writePieces then skips the PreEncode calls but
// still flushes through Codec().
Codecs::TiffCodec* tiffCodec(BaseReadWrite& stream)
{
    return dynamic_cast<Codecs::TiffCodec*>(stream.Codec().get());
}

// The pixel format of what is written: the colour channels, then alpha.
PixelFormat writtenFormat(const PixelPlane& plane, bool alpha, ChannelType type)
{
    PixelFormat format(plane.channelSet(cfColor), type);
    if (alpha)
        format.addChannel(Channel::Alpha, type);
    return format;
}

} // namespace

void TiffFileStruct::checkOffset()
{
    // Offsets and byte counts are 32-bit: a file that would pass that fails
    // here rather than being written with offsets that wrapped around.
    if (uint64_t(Position()) > kMaxClassicOffset)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "The file would be larger than 4 GiB, the limit of TIFF!"));
}

// Writes the pieces of one image from the current position on and records each start and length in
// StripOffsets and StripByteCounts, which writeImageFrame patches into the directory afterwards.
// Tiles use the same two lists. Pieces come out pass by pass, then top to bottom, then left to
// right, the order TIFF expects of its offset lists.
template <typename Sample, int Kind>
void TiffFileStruct::writePieces(const PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                                 unsigned rowsPerStrip, const SizeT<int>& tileSize, bool tiled,
                                 ProgressData* progress)
{
    using C = Convert<Sample>;
    // The plane is asked for samples already in the stored type and channel order, so only the
    // clamp and the Lab conversion remain to be done here.
    const PixelFormat format = writtenFormat(plane, alpha, C::type);
    const size_t spp = size_t(format.count);
    const int width = plane.size.width;
    const int height = plane.size.height;
    const bool separate = planar == TiffPlanarSeparate;
    // Separate planes are written one channel per pass: RGB with alpha takes four passes, each
    // over the whole image. Interleaved data takes one.
    const size_t passes = separate ? spp : 1;
    Codecs::TiffCodec* codec = tiffCodec(*this);

    // Which samples of a pixel carry a and b.
    auto chroma = [&](size_t k) { return Kind == kLab && (k == 1 || k == 2); };
    // k is the sample's index within the pixel. The separate layout hands in its pass number, so a
    // and b are still recognised when each fills a plane of its own.
    auto convert = [&](Sample v, size_t k) { return chroma(k) ? C::signedChroma(v) : C::plain(v); };

    ProgressHelper steps(progress);
    if (!tiled) {
        // A zero would keep the strip loop from advancing; WriteImage applies the same minimum
        // when it counts the pieces.
        const unsigned rps = std::max(1u, rowsPerStrip);
        steps.SetTotal(int(std::min<int64_t>(int64_t(height) * int64_t(passes), INT32_MAX)));
        const int band = int(std::min<unsigned>(rps, unsigned(kBandRows)));
        // The input holds whole pixels even for separate planes, since each pass reads all
        // channels and picks one. The output is one row of what is really written.
        std::vector<Sample> input(size_t(width) * spp * size_t(band));
        std::vector<Sample> output(size_t(width) * (separate ? 1 : spp));
        for (size_t pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; y += int(rps)) {
                // The last strip may be short: 1000 rows at 64 per strip give 15 full strips and
                // one of 40.
                const int rows = int(std::min<int64_t>(rps, height - y));
                // The directory has been saved by now, so this changes only the member, which
                // follows the strip in hand and ends at the height of the last one.
                RowsPerStrip = unsigned(rows);
                checkOffset();
                const uint64_t start = uint64_t(Position());
                StripOffsets.push_back(uint32_t(start));
                // Has to come before the first row: TiffJpegCodec, for one, writes its header and
                // resets its predictors here.
                if (codec)
                    codec->PreEncodeStrip(unsigned(rows));
                int bandTop = y, inBand = 0;
                for (int r = y; r < y + rows; ++r) {
                    // Loads the next band once r passes the loaded one; inBand starts at 0 so that
                    // the first row of a strip loads too. Bands are cut at the strip's end: 100
                    // rows per strip are read as 64 and 36.
                    if (r >= bandTop + inBand) {
                        bandTop = r;
                        inBand = std::min(band, y + rows - r);
                        getData(plane, RectT<int>(0, r, width, r + inBand), input.data(),
                                unsigned(size_t(width) * spp * sizeof(Sample)), format);
                    }
                    const Sample* in = input.data() + size_t(r - bandTop) * size_t(width) * spp;
                    if (separate) {
                        for (int x = 0; x < width; ++x)
                            output[size_t(x)] = convert(in[size_t(x) * spp + pass], pass);
                    } else {
                        for (int x = 0; x < width; ++x)
                            for (size_t k = 0; k < spp; ++k)
                                output[size_t(x) * spp + k] = convert(in[size_t(x) * spp + k], k);
                    }
                    writeRow(*this, output.data(), output.size());
                    steps.NextStep();
                }
                // Whatever the codec still holds belongs to this piece, so it has to reach the
                // stream before the position is read for the byte count.
                Codec()->FlushData();
                // The check before the strip covered its start; this one covers its length, before
                // the count is cut to 32 bits.
                checkOffset();
                StripByteCounts.push_back(uint32_t(uint64_t(Position()) - start));
            }
        }
        return;
    }

    // A zero size would divide by zero below and keep the loops from advancing; WriteImage uses
    // the same minimum.
    const int tw = std::max(1, tileSize.width);
    const int th = std::max(1, tileSize.height);
    // Rounded up, so that a partial tile at the edge counts: 1000 pixels in tiles of 256 make 4.
    const int across = int((int64_t(width) + tw - 1) / tw);
    const int down = int((int64_t(height) + th - 1) / th);
    steps.SetTotal(int(std::min<int64_t>(int64_t(across) * down * int64_t(passes), INT32_MAX)));
    std::vector<Sample> input(size_t(tw) * size_t(th) * spp);
    std::vector<Sample> output(size_t(tw) * size_t(th) * (separate ? 1 : spp));
    // The stride is that of a whole tile even where only part of it is real, so the rows of an
    // edge tile already lie where the padding expects them.
    const unsigned stride = unsigned(size_t(tw) * spp * sizeof(Sample));
    for (size_t pass = 0; pass < passes; ++pass) {
        for (int top = 0; top < height; top += th) {
            for (int left = 0; left < width; left += tw) {
                checkOffset();
                const uint64_t start = uint64_t(Position());
                StripOffsets.push_back(uint32_t(start));
                if (codec)
                    codec->PreEncodeTile(unsigned(tw), unsigned(th));
                // With width 1000 and tiles of 256 the last tile starts at 768 and has 232 real
                // columns. The loop conditions keep both real sizes at 1 or more, which the
                // padding relies on when it copies from realW - 1 and realH - 1.
                const int realW = std::min(tw, width - left);
                const int realH = std::min(th, height - top);
                getData(plane, RectT<int>(left, top, left + realW, top + realH), input.data(), stride, format);
                // The outside repeats the last real column, then the last real row.
                for (int r = 0; r < realH; ++r) {
                    Sample* row = input.data() + size_t(r) * size_t(tw) * spp;
                    for (int x = realW; x < tw; ++x)
                        std::memcpy(row + size_t(x) * spp, row + size_t(realW - 1) * spp, spp * sizeof(Sample));
                }
                // Runs after the columns are padded, so the row it copies is already complete to
                // the tile's full width.
                for (int r = realH; r < th; ++r)
                    std::memcpy(input.data() + size_t(r) * size_t(tw) * spp,
                                input.data() + size_t(realH - 1) * size_t(tw) * spp, size_t(tw) * spp * sizeof(Sample));
                // Conversion comes after the padding, so a repeated pixel gets the same stored
                // value as the one it copies.
                const size_t pixels = size_t(tw) * size_t(th);
                if (separate) {
                    for (size_t i = 0; i < pixels; ++i)
                        output[i] = convert(input[i * spp + pass], pass);
                } else {
                    for (size_t i = 0; i < pixels; ++i)
                        for (size_t k = 0; k < spp; ++k)
                            output[i * spp + k] = convert(input[i * spp + k], k);
                }
                writeRow(*this, output.data(), output.size());
                Codec()->FlushData();
                checkOffset();
                StripByteCounts.push_back(uint32_t(uint64_t(Position()) - start));
                steps.NextStep();
            }
        }
    }
}

#define OMBRI_TIFF_STRIPS(Name, Sample, Kind)                                                                     \
    void TiffFileStruct::Name(const PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,              \
                              unsigned rowsPerStrip, ProgressData* progress)                                     \
    {                                                                                                            \
        writePieces<Sample, Kind>(plane, alpha, planar, rowsPerStrip, SizeT<int>(), false, progress);           \
    }
#define OMBRI_TIFF_TILES(Name, Sample, Kind)                                                                      \
    void TiffFileStruct::Name(const PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,              \
                              const SizeT<int>& tileSize, ProgressData* progress)                                \
    {                                                                                                            \
        writePieces<Sample, Kind>(plane, alpha, planar, 0, tileSize, true, progress);                           \
    }

// Float has one member for both cases and decides on Lab here, whereas the integer types have
// separate Lab members picked by chooseWriter.
void TiffFileStruct::WriteStrips32BitFloat(const PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                                           unsigned rowsPerStrip, ProgressData* progress)
{
    if (plane.channelSet(cfColor).colorSpace() == ColorSpace::Lab)
        writePieces<float, kLab>(plane, alpha, planar, rowsPerStrip, SizeT<int>(), false, progress);
    else
        writePieces<float, kPlain>(plane, alpha, planar, rowsPerStrip, SizeT<int>(), false, progress);
}

OMBRI_TIFF_STRIPS(WriteStrips16BitLab, uint16_t, kLab)
OMBRI_TIFF_STRIPS(WriteStrips16Bit, uint16_t, kPlain)
OMBRI_TIFF_STRIPS(WriteStrips8BitLab, uint8_t, kLab)
OMBRI_TIFF_STRIPS(WriteStrips8Bit, uint8_t, kPlain)
void TiffFileStruct::WriteTiles32BitFloat(const PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                                          const SizeT<int>& tileSize, ProgressData* progress)
{
    if (plane.channelSet(cfColor).colorSpace() == ColorSpace::Lab)
        writePieces<float, kLab>(plane, alpha, planar, 0, tileSize, true, progress);
    else
        writePieces<float, kPlain>(plane, alpha, planar, 0, tileSize, true, progress);
}

OMBRI_TIFF_TILES(WriteTiles16BitLab, uint16_t, kLab)
OMBRI_TIFF_TILES(WriteTiles16Bit, uint16_t, kPlain)
OMBRI_TIFF_TILES(WriteTiles8BitLab, uint8_t, kLab)
OMBRI_TIFF_TILES(WriteTiles8Bit, uint8_t, kPlain)

#undef OMBRI_TIFF_STRIPS
#undef OMBRI_TIFF_TILES

namespace {

// Which member writes the plane: by sample type, Lab or not.
enum class Writer { Float, U16Lab, U16, U8Lab, U8 };

// Goes by the plane's own channel type. Double is stored as 32-bit float, and a type not named
// here is stored in 8 bits; the conversion happens when writePieces reads the plane in the chosen
// format.
Writer chooseWriter(const PixelPlane& plane)
{
    const ChannelType type = plane.colorChannelType();
    const bool lab = plane.channelSet(cfColor).colorSpace() == ColorSpace::Lab;
    if (type == ctFloat || type == ctDouble)
        return Writer::Float;
    if (type == ctUInt16)
        return lab ? Writer::U16Lab : Writer::U16;
    return lab ? Writer::U8Lab : Writer::U8;
}

// Adds one zero per piece to each list, so that the saved directory has its final size and the
// values can be overwritten in place.
void addPlaceholders(const PContainerNode& directory, const char* offsetsName, const char* countsName, uint64_t pieces)
{
    PContainerNode d = directory;
    PDataNode offsets, counts;
    offsets.SetName(offsetsName);
    counts.SetName(countsName);
    for (uint64_t i = 0; i < pieces; ++i) {
        offsets.AddValue(0u);
        counts.AddValue(0u);
    }
    d.AddNode(offsets);
    d.AddNode(counts);
}

} // namespace

// The steps that strips and tiles share: save the directory with placeholders, append the pieces,
// then go back and patch both lists. The callback must push exactly as many entries as pieces
// says; more would overwrite what follows the lists in the file, and fewer would leave zeros in
// the directory.
template <class WritePieces>
void TiffFileStruct::writeImageFrame(const PContainerNode& directory, const char* offsetsName,
                                     const char* countsName, uint64_t pieces, unsigned& nextPosition,
                                     WritePieces writePieces)
{
    addPlaceholders(directory, offsetsName, countsName, pieces);
    unsigned offsetsAt = 0, countsAt = 0;
    checkOffset();
    std::vector<unsigned int> relocated;
    // offsetsAt and countsAt come back as the file positions of the two value lists, which the
    // patching below seeks to. A result of 0 is treated as a failed write.
    if (SaveTiffIfd(directory, *this, relocated, nextPosition, offsetsAt, countsAt) == 0)
        FileFormatError::raise(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    // The pieces go to the end of the file, whatever position saving the directory left behind.
    Seek(uint64_t(Size()));
    // Both lists are members and outlive one image, so entries of an earlier one must go before
    // this one's are collected.
    StripOffsets.clear();
    StripByteCounts.clear();
    writePieces();
    Seek(offsetsAt);
    for (uint32_t v : StripOffsets)
        WriteLong(v);
    Seek(countsAt);
    for (uint32_t v : StripByteCounts)
        WriteLong(v);
    // Back to the end, so that what is written next does not land on the lists just patched or on
    // the image.
    Seek(uint64_t(Size()));
}

// The caller's directory has to describe the same strip layout already, since only the offsets and
// byte counts are added here.
void TiffFileStruct::WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
                                TIFFPlanarConfiguration planar, unsigned rowsPerStrip, unsigned& nextPosition,
                                ProgressData* progress)
{
    const uint64_t spp = uint64_t(plane.channelSet(cfColor).size()) + (alpha ? 1 : 0);
    const unsigned rps = std::max(1u, rowsPerStrip);
    // Strips per plane, rounded up, times the planes: 1000 rows at 64 per strip give 16 strips, or
    // 48 for separate RGB. The loops of writePieces must arrive at the same number.
    const uint64_t pieces =
        (uint64_t(plane.size.height) + rps - 1) / rps * (planar == TiffPlanarSeparate ? spp : 1);
    writeImageFrame(directory, "StripOffsets", "StripByteCounts", pieces, nextPosition, [&] {
        switch (chooseWriter(plane)) {
        case Writer::Float: WriteStrips32BitFloat(plane, alpha, planar, rps, progress); break;
        case Writer::U16Lab: WriteStrips16BitLab(plane, alpha, planar, rps, progress); break;
        case Writer::U16: WriteStrips16Bit(plane, alpha, planar, rps, progress); break;
        case Writer::U8Lab: WriteStrips8BitLab(plane, alpha, planar, rps, progress); break;
        case Writer::U8: WriteStrips8Bit(plane, alpha, planar, rps, progress); break;
        }
    });
}

void TiffFileStruct::WriteImage(const PContainerNode& directory, const PixelPlane& plane, bool alpha,
                                TIFFPlanarConfiguration planar, const SizeT<int>& tileSize, unsigned& nextPosition,
                                ProgressData* progress)
{
    const uint64_t spp = uint64_t(plane.channelSet(cfColor).size()) + (alpha ? 1 : 0);
    const uint64_t tw = uint64_t(std::max(1, tileSize.width));
    const uint64_t th = uint64_t(std::max(1, tileSize.height));
    // Tiles across times tiles down, both rounded up, times the planes: 1000 x 700 in tiles of 256
    // gives 4 x 3 = 12, or 48 with four separate planes.
    const uint64_t pieces = (uint64_t(plane.size.width) + tw - 1) / tw * ((uint64_t(plane.size.height) + th - 1) / th) *
                            (planar == TiffPlanarSeparate ? spp : 1);
    // Tiles have directory names of their own but fill the same StripOffsets and StripByteCounts
    // members.
    writeImageFrame(directory, "TileOffsets", "TileByteCounts", pieces, nextPosition, [&] {
        switch (chooseWriter(plane)) {
        case Writer::Float: WriteTiles32BitFloat(plane, alpha, planar, tileSize, progress); break;
        case Writer::U16Lab: WriteTiles16BitLab(plane, alpha, planar, tileSize, progress); break;
        case Writer::U16: WriteTiles16Bit(plane, alpha, planar, tileSize, progress); break;
        case Writer::U8Lab: WriteTiles8BitLab(plane, alpha, planar, tileSize, progress); break;
        case Writer::U8: WriteTiles8Bit(plane, alpha, planar, tileSize, progress); break;
        }
    });
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
