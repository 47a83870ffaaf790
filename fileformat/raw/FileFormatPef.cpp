/*
 * Recognises a Pentax raw file through PefFileStruct's own test and makes a new PefFileStruct on
 * the device, owned by the caller.
 */
#include "fileformat/raw/FileFormatPef.h"

#include "fileformat/raw/PefFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool FileFormatPef::TestSignature(QIODevice* device) const
{
    return PefFileStruct::IsPef(device);
}

std::unique_ptr<RawFileStruct> FileFormatPef::CreateStruct(QIODevice* device) const
{
    return std::make_unique<PefFileStruct>(device);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
