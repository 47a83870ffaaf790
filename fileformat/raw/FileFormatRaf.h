#pragma once
// The registry's entry for Fujifilm raw format files ("raf"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatRaf : public RawFormatEntry {
public:
    FileFormatRaf() : RawFormatEntry({"FileFormatRaf", "Fujifilm raw format(*.raf)", "raf", eCapExif, 15}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
