/*
 * Ties the RAF reader to the raw container frame and puts a header test in front of the pixel,
 * metadata and raw-data loads. Each load asks refusedByHeader first and goes on to the base class
 * only when the header did not fail.
 */
#include "fileformat/raw/FileFormatRaf.h"

#include <QCoreApplication>

#include "fileformat/raw/RafFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool FileFormatRaf::TestSignature(QIODevice* device) const
{
    return RafFileStruct::IsRaf(device);
}

std::unique_ptr<RawFileStruct> FileFormatRaf::CreateStruct(QIODevice* device) const
{
    // The result is not looked at here: LoadPlane and LoadRawData have tested the header before
    // they hand over.
    auto raf = std::make_unique<RafFileStruct>(device);
    raf->ReadHeader();
    return raf;
}

bool FileFormatRaf::headerFails(QIODevice* device) const
{
    if (!device || !device->isReadable() || !RafFileStruct::IsRaf(device))
        return false;
    // An exception is no verdict on the header, so it gives false and leaves the outcome to the
    // base class.
    try {
        RafFileStruct raf(device);
        return !raf.ReadHeader();
    } catch (...) {
        return false;
    }
}

bool FileFormatRaf::refusedByHeader(QIODevice* device) const
{
    // Cleared first, so that no message of an earlier operation outlives this one.
    SetLastError(QString());
    if (!CanLoadFile(device) || !headerFails(device))
        return false;
    SetLastError(QCoreApplication::translate("FileFormat", "Read error!"));
    return true;
}

bool FileFormatRaf::LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                              shared_ptr<MetaData>& metadata, QImage* thumbnail,
                              DataStorage::ProgressData* progress) const
{
    if (refusedByHeader(device))
        return false;
    return RawFormatEntry::LoadPlane(device, plane, profile, metadata, thumbnail, progress);
}

bool FileFormatRaf::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>& metadata) const
{
    // With no metadata object to fill, the header test is skipped.
    if (!metadata.isNull() && refusedByHeader(device))
        return false;
    return RawFormatEntry::LoadMetaInfo(device, metadata);
}

bool FileFormatRaf::LoadRawData(QIODevice* device, DataStorage::PixelPlane& plane, ProfilePtr& profile,
                                shared_ptr<MetaData>& metadata, DataStorage::ProgressData* progress) const
{
    if (refusedByHeader(device))
        return false;
    return RawFormatEntry::LoadRawData(device, plane, profile, metadata, progress);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
