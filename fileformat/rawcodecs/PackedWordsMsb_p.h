#pragma once
// The MSB-first word unpacking of Packed12BitR and Packed14BitR.

#include <cstdint>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct PackedWordsMsbState {
    uint32_t word = 0;  // the current word
    int unread = 0;     // its low bits not used yet
};

// Writes up to `count` samples of K bits to `out` (16-bit, contiguous,
// caller-owned); returns the samples completed before a word could not be read.
template <int K>
int64_t DecodePackedWordsMsb(ByteSource& source, bool bigEndian, PackedWordsMsbState& st, uint16_t* out, int count)
{
    constexpr uint32_t mask = (1u << K) - 1;
    uint32_t b = st.word;
    int n = st.unread;
    int i = 0;
    for (; i < count; ++i) {
        const int rest = n - K;
        if (rest >= 0) {
            out[i] = static_cast<uint16_t>((b >> rest) & mask);
            n = rest;
            continue;
        }
        uint32_t w = 0;
        if (!source.Word32(bigEndian, w))
            break;
        // (B << (K - n)) with n = 0 shifts the old word's used bits out above the mask.
        const uint32_t high = static_cast<uint32_t>((uint64_t(b) << (K - n)) & mask);
        out[i] = static_cast<uint16_t>((high + (w >> (32 + rest))) & mask);
        b = w;
        n = rest + 32;
    }
    st.word = b;
    st.unread = n;
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
