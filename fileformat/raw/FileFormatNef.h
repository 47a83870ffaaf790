#pragma once
// The registry's entry for Nikon raw format files ("nef"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatNef : public RawFormatEntry {
public:
    FileFormatNef() : RawFormatEntry({"FileFormatNef", "Nikon raw format(*.nef *.nrw)", "nef", eCapExif, 12}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
