#pragma once
// The Fujifilm raw structure (RAF): a fixed big-endian header that points to
// an embedded JPEG preview (whose EXIF names the camera and the shot), the RAF
// directory (sensor geometry, colour pattern, white balance) and one or two
// sensor frames, each of which may start with a small TIFF structure of its
// own. The sensor comes in four layouts (diagonal, EXR, 6x6, Bayer) and its
// samples plain, packed, summed or compressed; each layout has its reader and
// its demosaic, the diagonal ones turned back by 45 degrees.
//
// Untrusted input: header offsets are file positions, checked when they are
// sought; sizes, margins and the doubled widths of the interleaved and EXR
// layouts are checked before any buffer is sized, the stripes of compressed
// data against the row before they are read; every reader fails with
// "Read error!" when the data runs out.

#include <QByteArray>

#include <set>

#include "fileformat/raw/RawFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class RafFileStruct : public RawFileStruct {
public:
    explicit RafFileStruct(QIODevice* device);
    ~RafFileStruct() override;

    // The first eight bytes are "FUJIFILM" (peeked, the position stays).
    static bool IsRaf(QIODevice* device);

    // The header fields and the data byte order; false when they cannot be
    // read. The stream position stays.
    bool ReadHeader();
    bool ReadMetaData(PContainerNode root) override;

    // The RAF directory at `offset` into "/TMP/MakerNote"; the other
    // arguments are not used. Never throws: a damaged entry ends the reading
    // and keeps the entries before it.
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length,
                       std::set<unsigned int>* visited) override;
    // One directory entry at the current position into `node`; the stream
    // ends at the next entry. Throws FileFormatError.
    void GetTag(PDataNode node, int);
    void SetDescription(PDataNode node) override;
    virtual void SetMakerNoteDescription(PDataNode node);

    void SetCodec() override;
    // The reader of the layout.
    void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    // Diagonal layout, two sensor rows per plane row.
    void ReadFujiImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Diagonal layout, one sensor row per plane row.
    void ReadFujiImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // EXR: the two frames in alternate plane columns.
    void ReadFujiImageEXR(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The vertical stripes of the 6x6 and the Bayer layouts.
    void ReadFujiImage6x6(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The colour pattern in sensor coordinates, before the shift to the crop.
    QByteArray RawCFAPattern() const { return rawCfaPattern; }

    void SetMatrix() override;
    void DeMosaicPlane(DataStorage::PixelPlane& plane, const std::function<void(double)>& weight,
                       DataStorage::ProgressData* progress) override;
    void PrepareStdSize() override;
    bool GetImageInfo(ImageInfoStruct& info) override;
    // The EXIF thumbnail when it is large enough, else the main JPEG.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress) override;
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) override;

    // ---- own fields
    std::vector<uint32_t> segmentWidths;
    uint32_t jpegOffset = 0;
    uint32_t jpegLength = 0;
    uint32_t directoryOffset = 0;
    uint32_t headerValue120 = 0;
    uint64_t cfaOffset = 0;   // 64 bits: a sensor-area offset plus its base
    uint32_t cfaLength = 0;
    uint64_t cfaOffset2 = 0;
    uint32_t cfaLength2 = 0;
    uint16_t dataByteOrder = LittleEndian;
    bool interleavedRows = false;
    bool diagonalLayout = false;
    bool packedData = false;
    bool rotatedSensor = false;
    bool packedFlag = true;
    bool compressedData = false;
    QByteArray rawCfaPattern;

private:
    class OrderGuard;
    // The developed size the layout's turns give the output size.
    void predictedSize(uint32_t& width, uint32_t& height) const;
    void readSensorArea(PContainerNode root, uint64_t offset);
    void shiftDiagonalPattern(uint32_t rows, uint32_t columns);
    // Decodes the next `count` samples of the strip walk into `row`.
    bool nextRow(uint16_t* row, uint32_t count);
    void skipRows(uint16_t* row, uint32_t count, uint32_t rows);
    void readStripes(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress, bool sixBySix);
    // The Bayer reader of a single stripe holding the crop, in bands of rows.
    void readBayerBands(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void finishReader(uint32_t t0, uint32_t t1, uint32_t t2);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
