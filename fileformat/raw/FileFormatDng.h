#pragma once
// The registry's entry for Adobe Digital Negative files ("dng"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatDng : public RawFormatEntry {
public:
    FileFormatDng() : RawFormatEntry({"FileFormatDng", "Adobe Digital Negative(*.dng)", "dng", eCapExif, 7}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
