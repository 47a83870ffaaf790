#pragma once
// Run-length encoded 8-bit palette indices of Windows bitmaps (compression 1):
// decodes rows and encodes them.
//
// Codes: a pair (count > 0, value) is a run; (0, 0) ends a line, (0, 1) the
// bitmap, (0, 2, dx, dy) moves dx samples right and dy rows down, (0, n >= 3)
// starts n literal bytes padded to an even count.
//
// Decoding never writes outside the row and leaves none of it unwritten: what the
// codes do not fill is zero. A row closed by an end of line or of bitmap, or
// filled by its codes, is complete and DecodeRow returns its length; after an end
// of bitmap every further row is zero and complete. Only data that runs out gives
// a short count (the bytes filled before it ended).

#include "fileformat/BaseCodec.h"
#include "fileformat/RleCodeReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class RLE8 : public BaseCodec {
public:
    explicit RLE8(BaseReadWrite* stream) : BaseCodec(stream), m_codes(stream) {}

    // `row`: `length` bytes, one palette index each, owned by the caller.
    int64_t DecodeRow(unsigned char* row, int length) override;
    // Writes one row and its end of line; the end of bitmap is the caller's.
    // Returns the bytes written.
    int64_t EncodeRow(const unsigned char* row, int length) override;

    using BaseCodec::DecodeRow;
    using BaseCodec::EncodeRow;

private:
    RleCodeReader m_codes;
    int64_t m_skip = 0;  // zero bytes a delta still asks for, carried into later rows
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
