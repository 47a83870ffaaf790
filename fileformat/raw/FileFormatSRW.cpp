/*
 * Recognises a Samsung raw file through SrwFileStruct's own test and makes a new SrwFileStruct on
 * the device, owned by the caller.
 */
#include "fileformat/raw/FileFormatSRW.h"

#include "fileformat/raw/SrwFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool FileFormatSRW::TestSignature(QIODevice* device) const
{
    return SrwFileStruct::IsSrw(device);
}

std::unique_ptr<RawFileStruct> FileFormatSRW::CreateStruct(QIODevice* device) const
{
    return std::make_unique<SrwFileStruct>(device);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
