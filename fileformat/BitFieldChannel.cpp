/*
 * Turns rows of 16- or 32-bit pixel words into 8-bit blue, green, red, alpha bytes. A channel's
 * shift and bit count are worked out once from its mask, and the row loop then only masks, shifts
 * and fills each word through expand. The word buffer belongs to the caller, so its storage can
 * carry over from row to row.
 */
#include "fileformat/BitFieldChannel_p.h"

#include <algorithm>
#include <cstring>

#include "fileformat/BaseReadWrite.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

namespace {

// Pixel words are read in pieces of this many, so that the buffer stays small
// whatever row length a caller passes.
constexpr int64_t kPiece = 1024;

} // namespace

BitFieldChannel::BitFieldChannel(uint32_t mask) : m_mask(mask)
{
    // __builtin_clz is undefined for 0, so a zero mask keeps the member defaults. For 0xF800 the
    // top bit is 15, giving shift 8 and 5 bits; for 0x001F it is 4, giving shift -3, which expand
    // takes as a left shift by 3.
    if (mask) {
        m_shift = (31 - __builtin_clz(mask)) - 7;
        m_bits = __builtin_popcount(mask);
    }
}

template <class Word>
int64_t DecodeBitFieldRow(BaseReadWrite& stream, std::vector<Word>& words, const BitFieldChannel& red,
                          const BitFieldChannel& green, const BitFieldChannel& blue, const BitFieldChannel& alpha,
                          unsigned char* row, int length)
{
    if (length <= 0)
        return 0;
    const int64_t pixels = length / 4;
    words.resize(static_cast<size_t>(std::min(pixels, kPiece)));
    int64_t done = 0;
    while (done < pixels) {
        const int64_t want = std::min(pixels - done, kPiece);
        const int64_t got = stream.ReadBuffer(words.data(), want);
        for (int64_t i = 0; i < got; ++i) {
            const uint32_t w = words[static_cast<size_t>(i)];
            unsigned char* p = row + 4 * (done + i);
            p[0] = blue.expand(w);
            p[1] = green.expand(w);
            p[2] = red.expand(w);
            p[3] = alpha.mask() ? alpha.expand(w) : 255;
        }
        // A negative count must not move done backwards, since done also gives the start of the
        // zero fill.
        done += std::max<int64_t>(got, 0);
        if (got < want) {
            std::memset(row + 4 * done, 0, static_cast<size_t>(length - 4 * done));
            return 4 * done;
        }
    }
    // The bytes of a length that is no multiple of 4 hold no pixel.
    std::memset(row + 4 * pixels, 0, static_cast<size_t>(length - 4 * pixels));
    return length;
}

// The template body is in this source file, so another word type needs its own instantiation here
// to link.
template int64_t DecodeBitFieldRow<uint16_t>(BaseReadWrite&, std::vector<uint16_t>&, const BitFieldChannel&,
                                             const BitFieldChannel&, const BitFieldChannel&, const BitFieldChannel&,
                                             unsigned char*, int);
template int64_t DecodeBitFieldRow<uint32_t>(BaseReadWrite&, std::vector<uint32_t>&, const BitFieldChannel&,
                                             const BitFieldChannel&, const BitFieldChannel&, const BitFieldChannel&,
                                             unsigned char*, int);

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
