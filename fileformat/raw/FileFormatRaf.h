#pragma once
// The registry's entry for Fujifilm raw format files ("raf"), developed
// through the raw container frame on a RafFileStruct. A file whose RAF header
// cannot be read fails the pixel, metadata and raw-data loads with "Read
// error!".

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatRaf : public RawFormatEntry {
public:
    FileFormatRaf() : RawFormatEntry({"FileFormatRaf", "Fujifilm raw format(*.raf)", "raf", eCapExif, 15, "RAF"}) {}
    bool OpensFiles() const override { return true; }

    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                   shared_ptr<MetaData>& metadata, QImage* thumbnail,
                   DataStorage::ProgressData* progress) const override;
    bool LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const override;
    bool LoadRawData(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                     shared_ptr<MetaData>& metadata, DataStorage::ProgressData* progress) const override;

protected:
    bool TestSignature(QIODevice* device) const override;
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override;

private:
    // False when the device is a RAF file whose header does not read.
    bool headerFails(QIODevice* device) const;
    // A load's start: clears the last error; true, with "Read error!", when
    // the device is a RAF file whose header does not read.
    bool refusedByHeader(QIODevice* device) const;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
