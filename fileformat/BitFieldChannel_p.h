#pragma once
// One colour channel of a bit-field pixel: its mask within the pixel word and
// the expansion of the masked bits to an 8-bit sample. The channel's top bit
// lands on bit 7; the bits below are filled by repeating the channel's bits
// downward, so that a channel's maximum becomes 255 and its zero stays 0.

#include <cstdint>
#include <vector>

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

namespace Codecs {

class BitFieldChannel {
public:
    BitFieldChannel() = default;
    explicit BitFieldChannel(uint32_t mask);

    uint32_t mask() const { return m_mask; }
    int shift() const { return m_shift; }

    // The 8-bit sample of `word`; 0 for a zero mask.
    unsigned char expand(uint32_t word) const
    {
        uint32_t v = word & m_mask;
        v = m_shift >= 0 ? v >> m_shift : v << -m_shift;
        v &= 0xFF;
        switch (m_bits) {
        case 1:
            v |= v >> 1;
            v |= v >> 2;
            v |= v >> 4;
            break;
        case 2:
            v |= v >> 2;
            v |= v >> 4;
            break;
        case 3:
            v |= v >> 3;
            v |= (v >> 6) & 3;
            break;
        case 4:
            v |= v >> 4;
            break;
        case 5:
            v |= v >> 5;
            break;
        case 6:
            v |= (v >> 6) & 3;
            break;
        case 7:
            v |= v >> 7;
            break;
        default:  // 0 bits give 0; 8 or more keep their top eight
            break;
        }
        return static_cast<unsigned char>(v);
    }

private:
    uint32_t m_mask = 0;
    int m_shift = -8;  // highest set bit of the mask minus 7; -8 for a zero mask
    int m_bits = 0;    // set bits of the mask
};

// Decodes one row of `length` bytes (4 per pixel: blue, green, red, alpha) from
// length / 4 pixel words of the stream, read in pieces through `words`. Returns
// `length`, or, when the data ends first, the bytes of the whole pixels decoded;
// what is not decoded is zero. Alpha is 255 where its mask is 0.
template <class Word>
int64_t DecodeBitFieldRow(BaseReadWrite& stream, std::vector<Word>& words, const BitFieldChannel& red,
                          const BitFieldChannel& green, const BitFieldChannel& blue, const BitFieldChannel& alpha,
                          unsigned char* row, int length);

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
