#pragma once
// The registry's entry for Canon raw format files ("crw"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatCRW : public RawFormatEntry {
public:
    FileFormatCRW() : RawFormatEntry({"FileFormatCRW", "Canon raw format(*.crw)", "crw", 0, 9}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
