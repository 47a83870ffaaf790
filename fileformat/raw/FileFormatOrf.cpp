/*
 * Recognises an Olympus raw file by its signature and makes a new OrfFileStruct on the device,
 * which then belongs to the caller.
 */
#include "fileformat/raw/FileFormatOrf.h"

#include "fileformat/raw/OrfFileStruct.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

bool FileFormatOrf::TestSignature(QIODevice* device) const
{
    return OrfFileStruct::IsOrf(device);
}

std::unique_ptr<RawFileStruct> FileFormatOrf::CreateStruct(QIODevice* device) const
{
    return std::make_unique<OrfFileStruct>(device);
}

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
