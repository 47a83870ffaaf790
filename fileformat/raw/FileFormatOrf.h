#pragma once
// The registry's entry for Olympus raw format files ("orf"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatOrf : public RawFormatEntry {
public:
    FileFormatOrf() : RawFormatEntry({"FileFormatOrf", "Olympus raw format(*.orf)", "orf", eCapExif, 13}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
