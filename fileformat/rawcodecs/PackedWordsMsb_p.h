#pragma once
// The MSB-first word unpacking of Packed12BitR and Packed14BitR.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct PackedWordsMsbState {
    uint32_t word = 0;  // the current word
    int unread = 0;     // its low bits not used yet
};

constexpr bool LittleEndianHost()
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return false;
#else
    return true;
#endif
}

// A 32-bit word from memory in the given byte order.
inline uint32_t LoadWord32(const unsigned char* p, bool bigEndian)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return bigEndian ? __builtin_bswap32(w) : w;
#else
    return bigEndian ? w : __builtin_bswap32(w);
#endif
}

// Whole groups of 32 / gcd(32, K) words (8 samples of 12 bits in 3 words, 16
// of 14 bits in 7), straight from the block to the output. A group starts and
// ends on a word boundary, where the carry holds no unread bits, so the words
// are read exactly when one sample at a time would read them.
template <int K>
int DecodePackedGroupsMsb(ByteSource& source, bool bigEndian, uint16_t* out, int groups, uint32_t& lastWord)
{
    constexpr int kWords = K == 12 ? 3 : 7;
    constexpr int kSamples = kWords * 32 / K;
    constexpr uint32_t mask = (1u << K) - 1;
    const size_t avail = source.Request(std::min<size_t>(ByteSource::kMaxRequest, size_t(groups) * kWords * 4));
    const int n = std::min<int>(groups, static_cast<int>(avail / (kWords * 4)));
    const unsigned char* p = source.Data();
    for (int g = 0; g < n; ++g, p += kWords * 4, out += kSamples) {
        uint64_t w[kWords + 1];
        for (int k = 0; k < kWords; ++k)
            w[k] = LoadWord32(p + 4 * k, bigEndian);
        w[kWords] = 0;
        // Four samples to one 64-bit store (sample m in bits 16 m of the host's order).
        for (int m = 0; m < kSamples; m += 4) {
            uint64_t four = 0;
            for (int e = 0; e < 4; ++e) {
                const int at = (m + e) * K;  // first bit of the sample, counted from the group's top
                const int q = at / 32, r = at % 32;
                const uint64_t pair = w[q] << 32 | w[q + 1];
                four |= ((pair >> (64 - r - K)) & mask) << (LittleEndianHost() ? 16 * e : 48 - 16 * e);
            }
            std::memcpy(out + m, &four, 8);
        }
        lastWord = static_cast<uint32_t>(w[kWords - 1]);
    }
    source.Consume(size_t(n) * kWords * 4);
    return n;
}

// Writes up to `count` samples of K bits to `out` (16-bit, contiguous,
// caller-owned); returns the samples completed before a word could not be read.
template <int K>
int64_t DecodePackedWordsMsb(ByteSource& source, bool bigEndian, PackedWordsMsbState& st, uint16_t* out, int count)
{
    constexpr uint32_t mask = (1u << K) - 1;
    constexpr int kGroup = K == 12 ? 8 : 16;
    uint32_t b = st.word;
    int n = st.unread;
    int i = 0;
    while (i < count) {
        if (n == 0 && count - i >= kGroup) {
            const int done = DecodePackedGroupsMsb<K>(source, bigEndian, out + i, (count - i) / kGroup, b);
            if (done) {
                i += done * kGroup;
                continue;
            }
        }
        const int rest = n - K;
        if (rest >= 0) {
            out[i++] = static_cast<uint16_t>((b >> rest) & mask);
            n = rest;
            continue;
        }
        uint32_t w = 0;
        if (!source.Word32(bigEndian, w))
            break;
        // (B << (K - n)) with n = 0 shifts the old word's used bits out above the mask.
        const uint32_t high = static_cast<uint32_t>((uint64_t(b) << (K - n)) & mask);
        out[i++] = static_cast<uint16_t>((high + (w >> (32 + rest))) & mask);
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
