#include "fileformat/raw/RawFormatEntry.h"

#include <QCoreApplication>

namespace Ombri {
namespace Document {
namespace FileFormat {

bool RawFormatEntry::CanLoadFile(QIODevice* device) const
{
    const bool readable = device && (device->isReadable() || device->open(QIODevice::ReadOnly));
    if (!readable)
        SetLastError(QCoreApplication::translate("FileFormat", "Can not open file"));
    else
        BadFileFormat();
    return false;
}

bool RawFormatEntry::LoadPlane(QIODevice* device, DataStorage::PixelPlane&, ProfilePtr&, shared_ptr<MetaData>&,
                               QImage*, DataStorage::ProgressData*) const
{
    return CanLoadFile(device);
}

bool RawFormatEntry::LoadMetaInfo(QIODevice* device, shared_ptr<MetaData>&) const
{
    return CanLoadFile(device);
}

bool RawFormatEntry::GetImageInfo(QIODevice* device, ImageInfoStruct&) const
{
    return CanLoadFile(device);
}

std::list<SizeT<int>> RawFormatEntry::GetThumbnailSizes(QIODevice* device) const
{
    CanLoadFile(device);
    return {};
}

bool RawFormatEntry::LoadThumbnail(QIODevice* device, QImage&, unsigned, DataStorage::ProgressData*) const
{
    return CanLoadFile(device);
}

bool RawFormatEntry::LoadRawData(QIODevice* device, DataStorage::PixelPlane&, ProfilePtr&, shared_ptr<MetaData>&,
                                 DataStorage::ProgressData*) const
{
    return CanLoadFile(device);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
