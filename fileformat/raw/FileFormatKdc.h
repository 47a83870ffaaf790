#pragma once
// The registry's entry for Kodak raw format files ("kdc"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatKdc : public RawFormatEntry {
public:
    FileFormatKdc() : RawFormatEntry({"FileFormatKdc", "Kodak raw format(*.kdc)", "kdc", 0, 11}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
