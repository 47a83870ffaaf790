#pragma once
// The shared frame of the TIFF-like camera raw structures: a TIFF directory
// reader (TagsFileStruct) that is also the development state of one raw image
// (CameraSensor). A container derives from it and supplies its own metadata
// step, decoder choice, mosaic reader and previews; the frame gives the output
// size and resolution fields, the strip cursor, the checks of the sensor
// geometry, the mosaic reader's common parts, the "STD" container and the
// embedded JPEG preview rule.
//
// Untrusted input: ReadMetaData of a container ends with CheckGeometry, so no
// buffer is ever sized from a width, height, margin or bit depth that has not
// been checked; the readers fail with "Read error!" when the data runs out.

#include <QIODevice>
#include <QList>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"
#include "fileformat/ImageInfoStruct.h"
#include "fileformat/PContainerNode.h"
#include "fileformat/ProgressHelper.h"
#include "fileformat/rawdev/CameraSensor.h"
#include "fileformat/tiffmeta/TagsFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

struct CameraMatrixTable;
class DeviceBytes;

class RawFileStruct : public TagsFileStruct, public CameraSensor {
public:
    // Sensor sides and pixel count a file may declare.
    static constexpr uint32_t kMaxSide = 262144;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 31;

    // Reads the header's byte-order mark: neither "II" nor "MM" (or no device)
    // throws `constructorError`. The stream is left at position 0.
    RawFileStruct(QIODevice* device, const char* constructorError);
    // For a container without a byte-order mark: the stream reads in `order`
    // ("II" or "MM") and stands at position 0; no device throws
    // `constructorError`.
    RawFileStruct(QIODevice* device, const char* constructorError, unsigned short order);
    ~RawFileStruct() override;

    // The container's steps, in the order of a pixel load.
    using BaseReadWrite::SetCodec;
    virtual void SetCodec() = 0;
    // The full-size mosaic: a 16-bit RGB-and-alpha plane of the output size.
    virtual void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) = 0;
    virtual void SetMatrix() = 0;
    virtual bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                               DataStorage::ProgressData* progress) = 0;
    virtual std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) = 0;

    // The demosaic step of a pixel load: `weight` sets the load's progress
    // weight of the step that follows. The frame's is one Bayer step of 0.45.
    virtual void DeMosaicPlane(DataStorage::PixelPlane& plane, const std::function<void(double)>& weight,
                               DataStorage::ProgressData* progress);
    // The output size "/STD" reports without a pixel load: the frame's swaps
    // width and height for an orientation above 4.
    virtual void PrepareStdSize();

    void AddStdContainer(PContainerNode root);
    // Runs ReadMetaData on a fresh tree; false leaves `info` untouched.
    virtual bool GetImageInfo(ImageInfoStruct& info);

    // Refuses with "Image is too large!" a sensor of a side above kMaxSide or
    // more than kMaxPixels, with "Damaged file!" a side of 0, margins that
    // leave less than 2 x 2 active pixels and a sample depth outside 1 to 16;
    // then sets the output size.
    void CheckGeometry();
    // "Damaged file!" when there is no strip to read from.
    void CheckStrips() const;

    // Decodes the next sensor row into `row` (rawWidth samples): seeks to the
    // next strip when the current one is done. False when the seek fails, the
    // strips have run out or the row comes short.
    bool NextRow(uint16_t* row, bool resetAtStrip);

    // The embedded-JPEG preview rule: the largest reduction of 8, 4 or 2 that
    // keeps the larger side at or above `size`, turned by the orientation.
    // `sizeTest`: a JPEG whose larger side is below `size` is passed over.
    // False when the JPEG cannot be read.
    bool DecodeJpegPreview(const QByteArray& jpeg, DataStorage::PixelPlane& plane, unsigned int size,
                           bool sizeTest, DataStorage::ProgressData* progress);
    bool DecodeJpegPreviewAt(uint64_t offset, DataStorage::PixelPlane& plane, unsigned int size,
                             DataStorage::ProgressData* progress);
    // Width and height from a JPEG's header; false when it cannot be read.
    static bool JpegSize(const QByteArray& jpeg, SizeT<int>& size);
    bool JpegSizeAt(uint64_t offset, SizeT<int>& size);

    // Makes, models and the camera key from IFD0's "Make", "Model", "Artist"
    // and "Copyright"; "Orientation" and, with `resolution`, the resolutions.
    void ReadIfd0Texts(const PContainerNode& ifd0, bool resolution);
    // Exposure, f-number, focal length and aperture from "EXIF"; with `iso`
    // also "ISOSpeedRatings".
    void ReadExif(const PContainerNode& root, bool iso);
    // The matrices of the camera key from `table`, the default matrix otherwise.
    void SetMatrixFrom(const CameraMatrixTable& table);

    // The common parts of a mosaic reader. Begin: the plane (RGB and alpha,
    // 16-bit, `width` x `height`) swapped into the caller's, the colour
    // functor's pattern and three zeroed histograms. WriteRow: `pixels` holds
    // `width` interleaved RGB triples (16-bit, 6 bytes a pixel, caller-owned),
    // written as row y. Finish: the black levels when none are known, and the
    // automatic white balance, from the histograms.
    void BeginMosaic(DataStorage::PixelPlane& plane, uint32_t width, uint32_t height, bool alpha);
    void WriteRow(DataStorage::PixelPlane& plane, uint32_t y, const std::vector<uint16_t>& pixels);
    void FinishMosaic(uint64_t pixels);

    // The full-size read of a reader whose rows come through NextRow, into
    // the plane of BeginMosaic by MosaicBands: marginTop rows passed over
    // (a missing one is "Damaged file!" with `damagedMargin`, else "Read
    // error!"), then the output rows, plain samples read by the workers
    // themselves; FinishMosaic at the end. `rowLength`: samples of a band's
    // row buffer (rawWidth, or one more for codecs that write a spare).
    void ReadRowBands(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, size_t rowLength,
                      bool resetAtStrip, bool damagedMargin);

    // The fast way of a plain mosaic into the plane of BeginMosaic, for a
    // pattern of two columns (SensorColor): the reader fills one row buffer of
    // samples a row; the rows gather in bands of one tile height, and each
    // band is written tile by tile into the three colour channels, every tile
    // written whole (no copy of the blank tile, no interleaved pixel row), the
    // histograms counted on the way. The plane, the histograms and the
    // samples that land are those of WriteRow with the same rows.
    //
    // Threads: with `mosaicThreads` above 0 finished bands are written by
    // that many worker threads, in pieces of whole tile columns taken by
    // whichever thread is free, while the reader decodes the next band (and
    // writes pieces itself when it would otherwise wait for a buffer); each
    // thread counts into its own histograms, summed by value ranges at the
    // end. The workers are started by the constructor and joined by the last
    // row's Done or the destructor, so none outlives the read, also when the
    // reader throws. A worker's exception is thrown by the next band's Done.
    // Pieces are different tiles: no two threads open the same tile. The
    // result is the one-thread result.
    //
    // Plain rows: when every row is plain 16-bit samples at a known place of
    // the file and the file can be read at offsets from any thread
    // (DeviceBytes), each worker reads whole bands itself, so that the
    // samples are not copied through the reading thread, which then only
    // opens tiles, hands bands over and counts progress (ReadPlain). Without
    // workers the rows are read through Row and Done as before.
    struct PlainRows {
        const DeviceBytes* bytes = nullptr;
        // Output row y lies at byte offsets[y], rowSamples samples long.
        std::vector<uint64_t> offsets;
        size_t rowSamples = 0;
        // The samples are in the other byte order than the processor's.
        bool swap = false;
    };
    class MosaicBands {
    public:
        // `rowLength` samples a row buffer, output pixel x of a row is sample
        // `first` + x of its buffer (first + width <= rowLength). Row buffers
        // start zeroed. With `plain` (which outlives the bands) and workers,
        // the bands are read by ReadPlain alone.
        MosaicBands(RawFileStruct& raw, DataStorage::PixelPlane& plane, size_t rowLength, size_t first,
                    const PlainRows* plain = nullptr);
        ~MosaicBands();
        MosaicBands(const MosaicBands&) = delete;
        MosaicBands& operator=(const MosaicBands&) = delete;
        // The buffer for output row y; rows are filled in order from 0, and the
        // buffer stays valid until Done(y). After the last row's Done every
        // band's buffer is free again.
        uint16_t* Row(uint32_t y) { return m_current + size_t(y & (kBand - 1)) * m_rowLength; }
        // Row y holds its samples: the band is written (or handed to a worker)
        // when y ends it or is the plane's last row, and the histograms are
        // complete when the last row's Done returns.
        void Done(uint32_t y);
        // The worker threads of this read (0: all on the calling thread).
        unsigned Threads() const;
        // Whether the rows are read by ReadPlain (plain rows and workers).
        bool ReadsPlain() const;
        // Reads and writes every band of the plain rows, one progress step a
        // row; "Read error!" when a row is not all in the file.
        void ReadPlain(ProgressHelper& helper);

    private:
        static constexpr uint32_t kBand = 64;
        // The most workers kAutomaticThreads starts.
        static constexpr unsigned kMostWorkers = 3;
        // The most for plain rows, where no reader holds the workers back.
        static constexpr unsigned kMostPlainWorkers = 7;
        struct Workers;
        using OpenTile = std::optional<DataStorage::DataChannel::TileReadWrite>;
        // Writes tile columns fromTile to toTile - 1 of the band of rows top to
        // top + rows - 1 from `band`; counts[c] and counts[3 + c] are the two
        // sets of counters of colour c. `opened`: the three channels' tiles of
        // each of these columns, open for a whole-tile write, closed when
        // written; the rows are then all counted before the first tile is
        // written. Without, each tile is opened here and its rows counted just
        // before it is written.
        // `stride`: samples from one row of `band` to the next. `chunk`
        // (without `opened`): the rows are counted ahead so many tiles at a
        // time; 0 counts each tile just before it is written.
        void writeBand(const uint16_t* band, size_t stride, uint32_t top, uint32_t rows, uint32_t fromTile,
                       uint32_t toTile, unsigned* const counts[6], OpenTile* opened, uint32_t chunk = 0) const;
        void startWorkers(unsigned count, const PlainRows* plain);

        RawFileStruct& m_raw;
        DataStorage::DataChannel* m_channels[3];
        uint32_t m_width;
        uint32_t m_height;
        size_t m_rowLength;
        size_t m_first;
        std::vector<uint16_t> m_band;
        uint16_t* m_current;
        // The second set of counters, added to the histograms after the last row.
        std::vector<unsigned> m_spare;
        // The channel of each cell of the pattern's 8 rows of 2 columns, above
        // blue clamped to blue as the row writers do.
        uint8_t m_colour[16];
        std::unique_ptr<Workers> m_workers;
    };

    // Worker threads of MosaicBands: kAutomaticThreads takes one less than
    // the processors the process may run on, at most 3 (7 for plain rows),
    // and none when that gives fewer than 2 or the plane is a single band; 0
    // writes every band on the reading thread. Never more than the plane has
    // tile columns (bands, for plain rows).
    static constexpr unsigned kAutomaticThreads = ~0u;
    unsigned mosaicThreads = kAutomaticThreads;

    // ---- own fields, first of every structure
    uint32_t outputWidth = 0;
    uint32_t outputHeight = 0;
    double xResolution = 72.0;
    double yResolution = 72.0;
    uint32_t resolutionUnit = 2;

    // ---- the strip cursor
    uint32_t compression = 0;
    uint32_t stripIndex = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t rowsInStrip = 0;
    std::vector<uint64_t> stripOffsets;

    // The byte offsets of the next `rows` rows of `rowBytes` bytes as NextRow
    // would read them from the strip cursor's present state (the cursor
    // itself stays), and whether all of them lie whole in the file.
    bool NextRowOffsets(uint32_t rows, uint64_t rowBytes, std::vector<uint64_t>& offsets);

    // Whether the codec reads plain samples of the stream's byte order.
    bool PlainCodec() const;
    // The plain rows of a reader that reads rows of `rowSamples` samples
    // through the strip cursor as NextRow does: `skip` rows passed over,
    // then `rows` output rows, then `after` rows that must be there too.
    // True when they can be read at offsets: the codec reads plain samples,
    // the mosaic may have workers, `bytes` reads the device at offsets and
    // every row lies whole in the file. `bytes` outlives `plain`.
    bool PlainRowsFor(uint32_t skip, uint32_t rows, uint32_t after, size_t rowSamples, const DeviceBytes& bytes,
                      PlainRows& plain);

    // Whether the container holds a data node of the name, and its first value.
    static bool HasValue(const PContainerNode& c, const char* name);
    static QVariant FirstValue(const PContainerNode& c, const char* name);

protected:
    [[noreturn]] static void damaged();
    [[noreturn]] static void readError();
    // "Image is too large!": a size past the limits of untrusted input.
    [[noreturn]] static void tooLarge();
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
