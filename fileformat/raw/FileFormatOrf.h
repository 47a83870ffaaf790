#pragma once
// The registry's entry for Olympus raw format files ("orf"), developed through
// the raw container frame on an OrfFileStruct.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatOrf : public RawFormatEntry {
public:
    FileFormatOrf() : RawFormatEntry({"FileFormatOrf", "Olympus raw format(*.orf)", "orf", eCapExif, 13, "ORF"}) {}
    bool OpensFiles() const override { return true; }

protected:
    bool TestSignature(QIODevice* device) const override;
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
