#pragma once
// The Olympus raw structure (ORF): a TIFF-like file with its own header word
// ("IIRO", "MMOR", or "IIRS", "MMSR" for the alternative 12-bit packing) whose
// IFD0 holds the sensor image in strips, progressive or as two interlaced
// fields, and whose EXIF maker note (long "OLYMPUS" header with its own byte
// order and offsets from the note, or short "OLYMP" header with file offsets)
// holds white balance, black levels, the preview JPEG and seven
// sub-directories. Samples come as 16-bit words, 12-bit words or byte groups,
// the packed layout with filler bytes, or Olympus compression. Without a large
// enough preview JPEG the preview is a half-size development, one pixel per
// 2 x 2 cell.

#include "fileformat/raw/RawFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class OrfFileStruct : public RawFileStruct {
public:
    explicit OrfFileStruct(QIODevice* device);
    ~OrfFileStruct() override;

    // The first four bytes are "IIRO", "MMOR", "IIRS" or "MMSR".
    static bool IsOrf(QIODevice* device);

    bool ReadMetaData(PContainerNode root) override;
    void ReadMakerNote(PContainerNode root, unsigned int offset, unsigned int length,
                       std::set<unsigned int>* visited) override;
    virtual void SetMakerNoteDescription(PDataNode node);

    void SetCodec() override;
    void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    // Progressive and field-interlaced full-size readers.
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // Half-size readers of the preview: one RGB pixel per 2 x 2 cell, the later
    // sample of a colour replacing the earlier one.
    void ReadReducedImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void ReadReducedImage2(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;
    // The maker note's "ThumbnailImage" when its larger side reaches `size`,
    // else the half-size development from the first strip.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress) override;
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) override;

    // Focal range and widest apertures of a lens key; empty when not known.
    static QList<float> GetLensType(unsigned char first, unsigned char second, unsigned char third);

    // The names of the main directory's and the sub-directories' tags.
    static QByteArray MakerNoteTagName(unsigned int tag);
    void SetEquipmentDescription(PDataNode node);
    void SetCameraSettingsDescription(PDataNode node);
    void SetRawDevelopmentDescription(PDataNode node);
    void SetRawDevelopment2Description(PDataNode node);
    void SetImageProcessingDescription(PDataNode node);
    void SetFocusInfoDescription(PDataNode node);
    void SetRawInfoDescription(PDataNode node);

    // ---- own fields
    bool compressedMark = false;   // long maker-note header; kept for 16-bit data only
    bool packedLayout = false;     // one strip of 12-bit samples with filler bytes
    bool standardSignature = false;
    uint32_t photometricInterpretation = 1;  // 2: interlaced fields
    int32_t fieldGap = 0;          // rows between the even and the odd field
    bool oddLength = false;        // "ImageLength" was odd: the last row is not stored
    bool cfaKnown = false;

private:
    // Reads the sub-directory at `position` into the sub-container `name`.
    void readSubDirectory(PContainerNode note, const char* name, unsigned int position, int base,
                          void (OrfFileStruct::*describe)(PDataNode));
    // The next sensor row (`index` counts from 0): false when the data runs
    // out, except within the row that rounding the height up added, which then
    // reads as 0.
    bool sensorRow(uint16_t* row, uint32_t index);
    void seekFirstStrip();
    void startReduced(DataStorage::PixelPlane& plane);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
