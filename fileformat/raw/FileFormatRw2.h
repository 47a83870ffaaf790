#pragma once
// The registry's entry for Panasonic raw format files ("rw2"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatRw2 : public RawFormatEntry {
public:
    FileFormatRw2() : RawFormatEntry({"FileFormatRw2", "Panasonic raw format(*.rw2 *.raw *.rwl)", "rw2", eCapExif, 16}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
