#pragma once
// The registry's entry for Pentax raw format files ("pef"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatPef : public RawFormatEntry {
public:
    FileFormatPef() : RawFormatEntry({"FileFormatPef", "Pentax raw format(*.pef)", "pef", 0, 14}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
