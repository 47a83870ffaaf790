#pragma once
// The registry's entry for Samsung raw format files ("srw"): listed, not opened yet.

#include "fileformat/raw/RawFormatEntry.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class FileFormatSRW : public RawFormatEntry {
public:
    FileFormatSRW() : RawFormatEntry({"FileFormatSRW", "Samsung raw format(*.srw)", "srw", 0, 17}) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
