#pragma once
// Panasonic's RW2 compression: bits taken downwards from 16 KiB blocks read
// whole (0x4000 - split bytes into the block from the split offset, then split
// bytes to its start), in 14-sample groups with a shift per three samples and a
// predictor and non-zero marker per column parity. The bit position, the shift
// and the block carry over from row to row; every row starts a new group.
//
// The codec remembers which block bytes the file provided: the first sample that
// needs another ends the row (DecodeRow returns the samples completed), so a
// truncated file never decodes old bytes again.

#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PanasonicCodec : public BaseCodec {
public:
    // `split` is limited to 0x4000.
    PanasonicCodec(BaseReadWrite* stream, unsigned split);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    // Reads the next block: 0x4000 - split bytes to the split offset, then split to the start.
    void refill();
    bool provided(unsigned byte) const
    {
        return byte >= 0x4000 || (byte >= m_split && byte < m_split + m_firstPart) || byte < m_secondPart;
    }

    std::vector<unsigned char> m_block;  // 0x4000 bytes and two that stay 0
    unsigned m_split;
    unsigned m_firstPart = 0;   // bytes read to the split offset
    unsigned m_secondPart = 0;  // bytes read to the start
    unsigned m_position = 0;    // bit position, counting down modulo 0x20000
    unsigned m_shift = 0;
    bool m_whole = false;       // the file provided every byte of the block
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
