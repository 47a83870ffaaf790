#pragma once
// The registry's entry for Sony raw format files ("arw"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatArw : public RawFormatEntry {
public:
    FileFormatArw() : RawFormatEntry({"FileFormatArw", "Sony raw format(*.arw)", "arw", eCapExif, 8}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
