#pragma once
// N-bit samples packed most significant bit first with no gaps (the 10- and
// 14-bit layouts of uncompressed DNG data). The bits of a partly used byte stay
// in the state for the next row; Reset clears them, so each tile or strip
// starts on a byte. A byte is taken only when a sample needs its bits, so the
// stream position after a row is that of reading byte by byte.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct PackedMsbState {
    uint32_t buffer = 0;  // the held bits in the low `held` bits
    uint32_t held = 0;
};

namespace PackedMsb {

inline uint64_t loadBigEndian64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Four samples from the N / 2 bytes at p (five for 10 bits, seven for 14),
// through one 8-byte load: the caller guarantees 8 readable bytes.
template <int N>
inline void group(const unsigned char* p, uint16_t* out)
{
    const uint64_t v = loadBigEndian64(p);
    constexpr uint64_t mask = (1u << N) - 1;
    out[0] = uint16_t((v >> (64 - N)) & mask);
    out[1] = uint16_t((v >> (64 - 2 * N)) & mask);
    out[2] = uint16_t((v >> (64 - 3 * N)) & mask);
    out[3] = uint16_t((v >> (64 - 4 * N)) & mask);
}

} // namespace PackedMsb

// Decodes up to `count` samples into `out`; returns the samples completed.
template <int N>
int64_t DecodePackedMsb(ByteSource& source, PackedMsbState& state, uint16_t* out, int count)
{
    constexpr uint32_t kMask = (1u << N) - 1;
    constexpr size_t kGroupBytes = N / 2;
    uint32_t buffer = state.buffer, held = state.held;
    int i = 0;
    while (i < count) {
        // On a byte boundary whole groups of four come straight from the bytes.
        if (held == 0 && count - i >= 4) {
            const size_t avail = source.Request(ByteSource::kMaxRequest);
            // Each group loads 8 bytes.
            const size_t groups = avail < 8 ? 0 : std::min(size_t(count - i) / 4, (avail - 8) / kGroupBytes + 1);
            if (groups) {
                const unsigned char* p = source.Data();
                for (size_t g = 0; g < groups; ++g)
                    PackedMsb::group<N>(p + g * kGroupBytes, out + i + 4 * g);
                source.Consume(groups * kGroupBytes);
                i += int(4 * groups);
                continue;
            }
        }
        bool ended = false;
        while (held < uint32_t(N)) {
            unsigned char b;
            if (!source.Next(b)) {
                ended = true;
                break;
            }
            buffer = (buffer << 8) | b;
            held += 8;
        }
        if (ended)
            break;
        held -= N;
        out[i++] = uint16_t((buffer >> held) & kMask);
        buffer &= (1u << held) - 1;
    }
    state.buffer = buffer;
    state.held = held;
    source.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
