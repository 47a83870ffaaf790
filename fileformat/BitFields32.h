#pragma once
// 32-bit pixels whose channels are given by bit masks (Windows bitmaps with
// bit fields), decoded to 8-bit blue, green,
// red, alpha: each channel expanded from its mask, alpha 255 when the alpha mask
// is 0.
//
// The BMP reader passes the masks it found: in the info header (a 108- or 124-byte
// header holds them) or after a 40-byte header (three masks for compression 3,
// alpha 0; four for compression 6). The stream constructor reads four masks from
// the stream's position, for callers that stand at four masks.

#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/BitFieldChannel_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

class BitFields32 : public BaseCodec {
public:
    // Reads four unsigned 32-bit masks (red, green, blue, alpha) from the stream's
    // position; throws FileFormatError ("Read error!") when they are not there.
    explicit BitFields32(BaseReadWrite* stream);
    BitFields32(BaseReadWrite* stream, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

    // `row`: `length` bytes, owned by the caller, 4 per pixel in the order blue,
    // green, red, alpha. Reads length / 4 pixel words in the stream's byte order.
    // Returns `length`, or, when the data ends first, the bytes of the whole
    // pixels decoded; what is not decoded is zero.
    int64_t DecodeRow(unsigned char* row, int length) override;

    using BaseCodec::DecodeRow;

private:
    BitFieldChannel m_red, m_green, m_blue, m_alpha;
    std::vector<uint32_t> m_words;  // one piece of pixel words
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
