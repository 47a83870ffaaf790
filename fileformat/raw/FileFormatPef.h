#pragma once
// The registry's entry for Pentax raw format files ("pef"), developed through
// the raw container frame on a PefFileStruct.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatPef : public RawFormatEntry {
public:
    FileFormatPef() : RawFormatEntry({"FileFormatPef", "Pentax raw format(*.pef)", "pef", 0, 14, "PEF"}) {}
    bool OpensFiles() const override { return true; }

protected:
    bool TestSignature(QIODevice* device) const override;
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
