#pragma once
// Sony's 8-bit-per-pixel compression (ARW2): runs of 16 same-colour pixels in
// 128 bits read least significant first (a maximum, a minimum, their positions
// and fourteen 7-bit steps), through a tone curve of 4,096 entries. Two blocks
// cover 32 columns, the even ones first; columns no block covers (the last 30
// or fewer of a row) are written as 0. Rows are not byte-aligned. Data that
// runs out ends the row: DecodeRow returns 16 times the whole blocks completed.
//
// The curve: fewer than six points give the identity; otherwise the points are
// clamped to 0 to 4095 and segment k (0 to 4) appends p(k+1) - p(k) entries,
// each the previous one plus 2^k (nothing when the end lies below the start),
// and the curve is extended with its last value to 4,096 entries.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/LsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class Sony8Bit : public BaseCodec {
public:
    Sony8Bit(BaseReadWrite* stream, std::vector<unsigned int>& points);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

    const std::vector<unsigned short>& Curve() const { return m_curve; }

private:
    ByteSource m_source;
    LsbBitReader m_bits;
    std::vector<unsigned short> m_curve;  // 4,096 entries
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
