#pragma once
// The registry's entry for Canon raw format files ("cr2"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatCr2 : public RawFormatEntry {
public:
    FileFormatCr2() : RawFormatEntry({"FileFormatCr2", "Canon raw format(*.cr2)", "cr2", eCapExif, 10}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
