#pragma once
// The registry's entry for Panasonic raw format files ("rw2", "raw", "rwl"),
// developed through the raw container frame on an Rw2FileStruct.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatRw2 : public RawFormatEntry {
public:
    FileFormatRw2()
        : RawFormatEntry({"FileFormatRw2", "Panasonic raw format(*.rw2 *.raw *.rwl)", "rw2", eCapExif, 16, "RW2"})
    {
    }
    bool OpensFiles() const override { return true; }

protected:
    bool TestSignature(QIODevice* device) const override;
    std::unique_ptr<RawFileStruct> CreateStruct(QIODevice* device) const override;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
