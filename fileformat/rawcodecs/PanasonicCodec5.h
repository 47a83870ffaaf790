#pragma once
// Panasonic's packed layout of newer RW2 files: 16-byte blocks taken in order
// from 16 KiB buffers read whole with the split 0x2008; a block gives 9 samples
// of 14 bits or 10 of 12 bits. Other bit depths decode nothing (DecodeRow
// returns 0). A row that is not a whole number of blocks takes its last block
// whole and drops the samples it does not need; the byte position carries over.
//
// The codec remembers which buffer bytes the file provided: the first sample
// that needs another ends the row (DecodeRow returns the samples completed).

#include <vector>

#include "fileformat/BaseCodec.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class PanasonicCodec5 : public BaseCodec {
public:
    // `bits` is limited to 16.
    PanasonicCodec5(BaseReadWrite* stream, unsigned bits);

    // `samples`: `count` 16-bit samples, contiguous, owned by the caller.
    int64_t DecodeRow(uint16_t* samples, int count) override;
    using BaseCodec::DecodeRow;

private:
    bool provided(unsigned byte) const
    {
        return (byte >= kSplit && byte < kSplit + m_firstPart) || byte < m_secondPart;
    }

    static constexpr unsigned kBlock = 0x4000;
    static constexpr unsigned kSplit = 0x2008;

    std::vector<unsigned char> m_buffer;
    unsigned m_bits;
    unsigned m_position = 0;
    unsigned m_firstPart = 0;
    unsigned m_secondPart = 0;
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
