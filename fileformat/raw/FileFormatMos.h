#pragma once
// The registry's entry for Mamiya RAW format files ("mos"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatMos : public RawFormatEntry {
public:
    FileFormatMos() : RawFormatEntry({"FileFormatMos", "Mamiya RAW format(*.mos)", "mos", eCapExif, 18}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
