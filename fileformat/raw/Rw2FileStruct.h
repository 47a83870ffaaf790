#pragma once
// The Panasonic raw structure (RW2, also .raw and .rwl): a TIFF-like file with
// the magic number 85 whose IFD0 mixes TIFF tags with Panasonic's own
// low-numbered ones (sensor size and borders, levels, colour pattern, sample
// coding). Samples come in strips through the Panasonic decoders; the preview
// is the embedded "JpgFromRaw" JPEG or else a half-size development of the raw
// data, one pixel per 2 x 2 cell.

#include "fileformat/raw/RawFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class Rw2FileStruct : public RawFileStruct {
public:
    explicit Rw2FileStruct(QIODevice* device);
    ~Rw2FileStruct() override;

    // The first four bytes are "IIU\0" or "MM\0U".
    static bool IsRw2(QIODevice* device);
    // The name of a Panasonic tag of IFD0; empty for the others.
    static QByteArray PanasonicTagName(unsigned int tag);

    bool ReadMetaData(PContainerNode root) override;
    void SetDescription(PDataNode node) override;

    void SetCodec() override;
    void ReadMosaic(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) override;
    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One RGB pixel per 2 x 2 sensor cell: a plane of half the output size.
    void ReadScaledImage(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    void SetMatrix() override;
    // The embedded JPEG at any size; without one (or when it fails) the
    // half-size development, which throws when the data runs out.
    bool LoadThumbnail(PContainerNode root, DataStorage::PixelPlane& plane, unsigned int size,
                       DataStorage::ProgressData* progress) override;
    std::list<SizeT<int>> GetSizesOfImages(PContainerNode root) override;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
