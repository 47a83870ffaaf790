#pragma once
// The TIFF container: one object over one device reads the file's directory tree
// (through TagsFileStruct), chooses the directory of the main image and copies
// that directory's image-describing tags into plain fields. The pixel readers,
// the codecs and the writer work from these fields; the object is also the byte
// stream its codecs read from and write to.
//
// Untrusted input: SetDirectory refuses what no reader can serve (sizes beyond
// the image limits, zero samples, zero or oversized tiles, unknown photometric
// values) before anything is sized from the fields, and every field starts from
// its default in each call, so one directory's tables never leak into another's.

#include <cstdint>
#include <vector>

#include <QByteArray>

#include "datastorage/core/Channel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/SmartPtr.h"
#include "fileformat/ImageInfoStruct.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/rawdev/ColorTriples.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

class QIODevice;

namespace Ombri {
namespace CMM {
class cProfile;
}
namespace DataStorage {
class PixelPlane;
class ProgressData;
}
namespace Document {
namespace FileFormat {

class FileSaveOptionsTiff;

// TIFF's PlanarConfiguration values.
enum TIFFPlanarConfiguration : unsigned { TiffPlanarContiguous = 1, TiffPlanarSeparate = 2 };

class TiffFileStruct : public TagsFileStruct {
public:
    // Reader: the byte order comes from the header. Throws FileFormatError
    // "Can not create TiffFileStruct!" for a null device.
    explicit TiffFileStruct(QIODevice* device);
    // Writer: big-endian when `order` is 0x4D4D, else little-endian.
    TiffFileStruct(QIODevice* device, unsigned short order);
    ~TiffFileStruct() override;

    // Reads the tree into `root` and sets the main directory (StripIndex 0).
    // False when the tag engine fails or SetDirectory refuses the directory;
    // SetDirectory's exceptions pass through.
    bool ReadMetaData(PContainerNode root) override;

    // Fills the fields from `directory`, each starting from its default. False
    // for an empty container and for the refusals without a message (no
    // offsets, bad sampling, photometric, samples or tiles); throws
    // FileFormatError for a zero or oversized size, an unsupported compression,
    // a bad bit depth and an unsupported sample coding.
    bool SetDirectory(const PContainerNode& directory, unsigned defaultOrientation);

    // "STD" summary (resolution, size, make, model, author, copyright) and the
    // file hint "TIFF".
    void AddStdContainer(PContainerNode root);
    // The profile of the first directory; false without one or when it does not
    // load (then `profile` is null).
    bool LoadICCProfile(const PContainerNode& root, SmartPtr<CMM::cProfile>& profile);
    bool GetImageInfo(ImageInfoStruct& info);

    // The directory's colour space (None when no reader serves it).
    DataStorage::ColorSpace DirectoryColorSpace() const;

    // Bytes of one stored row of a strip or tile (one plane when planar), and of
    // a whole strip or tile, in 64 bits: the fields are bounded by SetDirectory,
    // these never overflow.
    uint64_t RowBytes() const;
    uint64_t BlockRows() const;  // TileLength when tiled, else the rows of a strip
    uint64_t BlockBytes() const;
    // Strips or tiles the image needs (per plane when planar, times the planes).
    uint64_t BlockCount() const;
    // Bytes the uncompressed codec reads from the file for `rows` rows of
    // `width` pixels at the start of a strip or tile, given their stored size
    // `plainBytes`: that size, except for YCbCr, whose codec reads whole
    // subsampled MCU rows (far fewer bytes than the RGB rows it delivers).
    uint64_t UncompressedLoadBytes(uint64_t width, uint64_t rows, uint64_t plainBytes) const;

    // Full-size readers, one member per stored sample type: replace `image`
    // (W x H) and `preview` (reduced by the step PreviewStep chooses), read
    // every strip or tile of the directory in file order through the current
    // codec and fill both planes in one pass; palette images become RGB; Alpha
    // comes from the first extra sample, or is made opaque when ExtraSamples is
    // empty. `layout` is the colour space the caller derived from Photometric.
    // Planes: 8-bit for 1 to 8 bits, 16-bit for 9 to 16-bit integers, float
    // for the rest. Throws FileFormatError "Read error!" (a chunk that cannot be
    // positioned or decodes short, or a directory whose samples, offsets or
    // buffer sizes do not cover the read) and "Canceled by user".
    void ReadImage1Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage2Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage3Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage4Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage5Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage6Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage7Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage8Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage9Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                       unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage10Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage11Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage12Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage13Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage14Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage15Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                        unsigned previewSize, DataStorage::ProgressData* progress);
    // Also LogL and LogLuv (their codecs deliver 16-bit samples), whatever
    // BitsPerSample records.
    void ReadImage16BitInt(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                           unsigned previewSize, DataStorage::ProgressData* progress);
    // IEEE half floats.
    void ReadImage16BitFloat(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                             unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage24BitInt(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                           unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage24BitFloat(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                             unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage32BitInt(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                           unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage32BitFloat(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                             unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage64BitInt(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                           unsigned previewSize, DataStorage::ProgressData* progress);
    void ReadImage64BitFloat(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview,
                             unsigned previewSize, DataStorage::ProgressData* progress);

    // Reduced-size readers: replace `plane` by the image reduced by `step`
    // (ceil(W / step) x ceil(H / step)), pixel (X, Y) being image pixel
    // (X * step, Y * step); strips or tiles, chunky or planar, palettes, the
    // first extra sample as Alpha (opaque when ExtraSamples is empty). At step
    // 1 the plane equals the full-size reader's image, at the preview's step
    // its preview. Throws FileFormatError "Read error!" (a directory that does
    // not cover the read, a chunk that cannot be positioned or decodes short)
    // and "Canceled by user".
#define OMBRI_TIFF_SCALED_DECL(name)                                                                               \
    void ReadScaledImage##name(DataStorage::ColorSpace layout, DataStorage::PixelPlane& plane, unsigned step,     \
                               DataStorage::ProgressData* progress);
    OMBRI_TIFF_SCALED_DECL(1Bit)
    OMBRI_TIFF_SCALED_DECL(2Bit)
    OMBRI_TIFF_SCALED_DECL(3Bit)
    OMBRI_TIFF_SCALED_DECL(4Bit)
    OMBRI_TIFF_SCALED_DECL(5Bit)
    OMBRI_TIFF_SCALED_DECL(6Bit)
    OMBRI_TIFF_SCALED_DECL(7Bit)
    OMBRI_TIFF_SCALED_DECL(8Bit)
    OMBRI_TIFF_SCALED_DECL(9Bit)
    OMBRI_TIFF_SCALED_DECL(10Bit)
    OMBRI_TIFF_SCALED_DECL(11Bit)
    OMBRI_TIFF_SCALED_DECL(12Bit)
    OMBRI_TIFF_SCALED_DECL(13Bit)
    OMBRI_TIFF_SCALED_DECL(14Bit)
    OMBRI_TIFF_SCALED_DECL(15Bit)
    OMBRI_TIFF_SCALED_DECL(16BitInt)
    OMBRI_TIFF_SCALED_DECL(16BitFloat)
    OMBRI_TIFF_SCALED_DECL(24BitInt)
    OMBRI_TIFF_SCALED_DECL(24BitFloat)
    OMBRI_TIFF_SCALED_DECL(32BitInt)
    OMBRI_TIFF_SCALED_DECL(32BitFloat)
    OMBRI_TIFF_SCALED_DECL(64BitInt)
    OMBRI_TIFF_SCALED_DECL(64BitFloat)
#undef OMBRI_TIFF_SCALED_DECL

    // 8, 4 or 2 when the longer side divided by it still reaches `previewSize`,
    // else 1.
    static unsigned PreviewStep(uint32_t width, uint32_t height, unsigned previewSize);

    // ---- codec choice and reading ------------------------------------------

    using BaseReadWrite::SetCodec;
    // Installs the decoder the current directory's Compression names (the slot
    // keeps its codec for a compression without one).
    void SetCodec();
    // The current directory at full size into `image` and reduced into `preview`
    // (PreviewStep against `previewSize`), then turned by Orientation. Throws
    // "Unsupported color space!", "Unsupported bit depth!" before reading, and
    // the readers' errors.
    void ReadImage(DataStorage::PixelPlane& image, DataStorage::PixelPlane& preview, unsigned previewSize,
                   DataStorage::ProgressData* progress);
    // The current directory at 1/step of its size (step 1: full size), turned
    // by Orientation.
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned step, DataStorage::ProgressData* progress);
    // The smallest listed image of a kind in `kindMask` whose larger side
    // reaches `minSize` (else the first listed one), decoded into `plane`.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned kindMask, unsigned minSize,
                       DataStorage::ProgressData* progress);

    // ---- writing ------------------------------------------------------------

    // Writes the whole file (header, IFD0 with the image, its metadata and
    // profile, IFD1 with an RGB thumbnail) through this stream, which must stand
    // at the start of an empty device. Throws FileFormatError on any failure,
    // among them an offset that would pass 4 GiB and a profile that cannot be
    // serialised.
    void WriteData(const FileSaveOptionsTiff& options, DataStorage::ProgressData* progress);
    // Writes `directory` at the end of the stream, then the plane as strips (or
    // tiles) through the installed codec, then patches the offsets and byte
    // counts. `nextPosition` receives where the directory's link lies.
    void WriteImage(const PContainerNode& directory, const DataStorage::PixelPlane& plane, bool alpha,
                    TIFFPlanarConfiguration planar, unsigned rowsPerStrip, unsigned& nextPosition,
                    DataStorage::ProgressData* progress);
    void WriteImage(const PContainerNode& directory, const DataStorage::PixelPlane& plane, bool alpha,
                    TIFFPlanarConfiguration planar, const SizeT<int>& tileSize, unsigned& nextPosition,
                    DataStorage::ProgressData* progress);

    // The pixel writers: append each piece's offset and byte count to
    // StripOffsets and StripByteCounts. Lab a and b go out signed (integers
    // with the top bit toggled, floats less 0.5); floats are clamped to [0, 1]
    // with NaN as 0.
    void WriteStrips32BitFloat(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                               unsigned rowsPerStrip, DataStorage::ProgressData* progress);
    void WriteStrips16BitLab(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                             unsigned rowsPerStrip, DataStorage::ProgressData* progress);
    void WriteStrips16Bit(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                          unsigned rowsPerStrip, DataStorage::ProgressData* progress);
    void WriteStrips8BitLab(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                            unsigned rowsPerStrip, DataStorage::ProgressData* progress);
    void WriteStrips8Bit(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                         unsigned rowsPerStrip, DataStorage::ProgressData* progress);
    void WriteTiles32BitFloat(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                              const SizeT<int>& tileSize, DataStorage::ProgressData* progress);
    void WriteTiles16BitLab(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                            const SizeT<int>& tileSize, DataStorage::ProgressData* progress);
    void WriteTiles16Bit(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                         const SizeT<int>& tileSize, DataStorage::ProgressData* progress);
    void WriteTiles8BitLab(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                           const SizeT<int>& tileSize, DataStorage::ProgressData* progress);
    void WriteTiles8Bit(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                        const SizeT<int>& tileSize, DataStorage::ProgressData* progress);

    // The largest file offset a classic TIFF can hold.
    static constexpr uint64_t kMaxClassicOffset = 0xFFFFFFFFu;

    int Width() const { return int(ImageWidth); }
    int Height() const { return int(ImageLength); }

    uint32_t ImageWidth = 0;
    uint32_t ImageLength = 0;
    uint32_t Compression = 1;
    uint32_t SamplesPerPixel = 1;
    uint32_t PhotometricInterpretation = 2;
    uint32_t SampleFormat = 1;
    uint32_t Predictor = 1;
    uint32_t TileWidth = 0;
    uint32_t TileLength = 0;
    uint32_t StripIndex = 0;       // the next entry of StripOffsets a reader opens
    uint32_t RowsPerStrip = 0;
    int32_t StripRow = 0;
    std::vector<uint32_t> StripOffsets;
    std::vector<uint32_t> StripByteCounts;
    uint32_t Orientation = 1;
    uint32_t StripRowCount = 0;   // rows a reader has taken from its current strip
    uint32_t BitsPerSample = 1;
    uint32_t TileDepth = 1;
    std::vector<uint32_t> ExtraSamples;
    uint32_t PlanarConfiguration = 1;
    uint32_t InkSet = 1;
    uint16_t YCbCrSubSampling[2] = {1, 1};
    uint32_t T4Options = 0;
    uint32_t FillOrder = 1;
    bool Tiled = false;
    DataStorage::ColorSpace WriteColorSpace = DataStorage::ColorSpace::None;
    std::vector<RGBstruct<unsigned short>> ColorMap;
    QByteArray JPEGTables;
    std::vector<uint32_t> JPEGQTables;
    std::vector<uint32_t> JPEGDCTables;
    std::vector<uint32_t> JPEGACTables;
    uint32_t JPEGRestartInterval = 0;  // old-style strips without SOI: MCUs per restart interval
    double XResolution = 72.0;
    double YResolution = 72.0;
    uint16_t ResolutionUnit = 2;

private:
    template <typename Sample, int Kind>
    void writePieces(const DataStorage::PixelPlane& plane, bool alpha, TIFFPlanarConfiguration planar,
                     unsigned rowsPerStrip, const SizeT<int>& tileSize, bool tiled, DataStorage::ProgressData* progress);
    // The frame of both WriteImage forms: the directory with `pieces`
    // placeholder offsets and counts, the pieces (`writePieces`), the patch.
    template <class WritePieces>
    void writeImageFrame(const PContainerNode& directory, const char* offsetsName, const char* countsName,
                         uint64_t pieces, unsigned& nextPosition, WritePieces writePieces);
    void checkOffset();
};

// Sample n of a row of N-bit samples packed most significant bit first (N =
// 15, 13, 11, 9).
unsigned UnpackSample15(const std::vector<unsigned char>& row, unsigned n);
unsigned UnpackSample13(const std::vector<unsigned char>& row, unsigned n);
unsigned UnpackSample11(const std::vector<unsigned char>& row, unsigned n);
unsigned UnpackSample9(const std::vector<unsigned char>& row, unsigned n);

// The name used in "Unsupported compression: %1" for the schemes known by
// name; empty for the others.
QString TiffCompressionName(uint32_t compression);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
