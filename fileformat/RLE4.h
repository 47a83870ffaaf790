#pragma once
// Run-length encoded 4-bit palette indices of Windows bitmaps (compression 2):
// decodes rows of packed nibbles, the first index of each byte in its high half.
//
// The codes are those of RLE8 counted in nibbles: a run (count, byte) repeats
// the byte's high and low nibble alternately; an absolute run of n nibbles takes
// ceil(n / 2) bytes padded to an even count. The same guarantees hold: nothing
// outside the row is written, nothing of it is left unwritten, a row closed by an
// end of line or of bitmap or filled by its codes is complete, and only data that
// runs out gives a short count (whole bytes filled).

#include "fileformat/BaseCodec.h"
#include "fileformat/RleCodeReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class RLE4 : public BaseCodec {
public:
    explicit RLE4(BaseReadWrite* stream) : BaseCodec(stream), m_codes(stream) {}

    // `row`: `length` bytes of packed 4-bit indices, owned by the caller.
    int64_t DecodeRow(unsigned char* row, int length) override;

    using BaseCodec::DecodeRow;

private:
    RleCodeReader m_codes;
    int64_t m_skip = 0;  // zero nibbles a delta still asks for, carried into later rows
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
