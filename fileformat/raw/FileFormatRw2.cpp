/*
 * Recognises a Panasonic raw file through Rw2FileStruct's own test and makes a new Rw2FileStruct
 * on the device, owned by the caller.
 */
#include "fileformat/raw/FileFormatRw2.h"

#include "fileformat/raw/Rw2FileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool FileFormatRw2::TestSignature(QIODevice* device) const
{
    return Rw2FileStruct::IsRw2(device);
}

std::unique_ptr<RawFileStruct> FileFormatRw2::CreateStruct(QIODevice* device) const
{
    return std::make_unique<Rw2FileStruct>(device);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
