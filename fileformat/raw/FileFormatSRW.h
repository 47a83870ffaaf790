#pragma once
// The registry's entry for Samsung raw format files ("srw"), developed through
// the raw container frame on an SrwFileStruct.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatSRW : public RawFormatEntry {
public:
    FileFormatSRW() : RawFormatEntry({"FileFormatSRW", "Samsung raw format(*.srw)", "srw", 0, 17, "SRW"}) {}
    bool OpensFiles() const override { return true; }

protected:
    bool TestSignature(QIODevice* device) const override;
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
