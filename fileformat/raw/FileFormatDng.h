#pragma once
// The registry's entry for Adobe Digital Negative files ("dng"). It only reads:
// a file is DNG when IFD0 of a classic TIFF header carries the DNGVersion tag;
// the load develops the raw image through the DNG file record (opcode lists,
// linearisation, the white measured from the image, white balance, demosaic by
// layout, pixel-aspect scaling, rotation, camera colour to linear ProPhoto RGB
// with the profile's maps, tone curve, sRGB) into 16-bit RGBA. Every operation
// works on a record of its own; a matrix that cannot be inverted ends it with
// "Damaged file!".

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatDng : public RawFormatEntry {
public:
    FileFormatDng() : RawFormatEntry({"FileFormatDng", "Adobe Digital Negative(*.dng)", "dng", eCapExif, 7, "DNG"}) {}

    bool OpensFiles() const override { return true; }
    bool CanLoadFile(QIODevice* device) const override;
    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                   shared_ptr<MetaData>& metadata, QImage* thumbnail,
                   DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool GetImageInfo(QIODevice* device, ImageInfoStruct& info) const override;
    std::list<SizeT<int>> GetThumbnailSizes(QIODevice* device) const override;
    bool LoadThumbnail(QIODevice* device, QImage& image, unsigned size,
                       DataStorage::ProgressData* progress) const override;
    bool LoadRawData(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                     shared_ptr<MetaData>& metadata, DataStorage::ProgressData* progress) const override;

    // The size of the thumbnail a full load renders.
    static constexpr unsigned RawThumbnailSize = 160;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
