#pragma once
// The 12-bit byte-group unpacking of Raw12Bit, Raw12BitR, PackedRaw and
// Nikon12Bit: three bytes give two samples, in phase 0 two bytes are read and
// the first sample emitted, in phase 1 one byte and the second sample. With
// byte skipping, the byte read when the byte counter is 15 modulo 16 is dropped
// and the next one used in its place. The state lives for the whole codec:
// rows need not end on a group.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fileformat/rawcodecs/ByteSource_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

struct ByteGroupState {
    int phase = 0;
    unsigned saved = 0;     // b1 of the pending group
    uint64_t counter = 0;   // bytes taken from the stream since creation
};

// `Reversed`: s0 = (b1 & 0x0F) << 8 | b0, s1 = b2 << 4 | b1 >> 4; otherwise
// s0 = b0 << 4 | b1 >> 4, s1 = (b1 & 0x0F) << 8 | b2.
template <bool Reversed, bool SkipSixteenth>
class ByteGroups12 {
public:
    // Writes up to `count` samples to `out` (16-bit, contiguous, caller-owned);
    // returns the samples completed before the data ended.
    static int64_t Decode(ByteSource& source, ByteGroupState& st, uint16_t* out, int count)
    {
        int i = 0;
        while (i < count) {
            if (st.phase == 0 && count - i >= 2) {
                const int done = fast(source, st, out + i, (count - i) / 2);
                if (done) {
                    i += 2 * done;
                    continue;
                }
            }
            unsigned char b = 0;
            if (st.phase == 0) {
                unsigned char b1 = 0;
                if (!get(source, st, b) || !get(source, st, b1))
                    return i;
                out[i++] = Reversed ? static_cast<uint16_t>((b1 & 0x0F) << 8 | b) : static_cast<uint16_t>(b << 4 | b1 >> 4);
                st.saved = b1;
                st.phase = 1;
            } else {
                if (!get(source, st, b))
                    return i;
                const unsigned b1 = st.saved;
                out[i++] = Reversed ? static_cast<uint16_t>(b << 4 | b1 >> 4) : static_cast<uint16_t>((b1 & 0x0F) << 8 | b);
                st.phase = 0;
            }
        }
        return i;
    }

private:
    static bool get(ByteSource& source, ByteGroupState& st, unsigned char& b)
    {
        if (SkipSixteenth && (st.counter & 15) == 15) {
            unsigned char dropped;
            if (!source.Next(dropped))
                return false;
            ++st.counter;
        }
        if (!source.Next(b))
            return false;
        ++st.counter;
        return true;
    }

    static void group(const unsigned char* p, uint16_t* out)
    {
        const unsigned b0 = p[0], b1 = p[1], b2 = p[2];
        if (Reversed) {
            out[0] = static_cast<uint16_t>((b1 & 0x0F) << 8 | b0);
            out[1] = static_cast<uint16_t>(b2 << 4 | b1 >> 4);
        } else {
            out[0] = static_cast<uint16_t>(b0 << 4 | b1 >> 4);
            out[1] = static_cast<uint16_t>((b1 & 0x0F) << 8 | b2);
        }
    }

    static void quad(const unsigned char* p, uint16_t* out)
    {
        uint64_t x;
        std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (!Reversed)
            x = __builtin_bswap64(x);
#else
        if (Reversed)
            x = __builtin_bswap64(x);
#endif
        uint64_t s[4];
        if (Reversed) {
            // Byte 0 lowest: the samples are the 12-bit fields from the bottom up.
            s[0] = x & 0xFFF;
            s[1] = (x >> 12) & 0xFFF;
            s[2] = (x >> 24) & 0xFFF;
            s[3] = (x >> 36) & 0xFFF;
        } else {
            // Byte 0 highest: the samples are the 12-bit fields from the top down.
            s[0] = x >> 52;
            s[1] = (x >> 40) & 0xFFF;
            s[2] = (x >> 28) & 0xFFF;
            s[3] = (x >> 16) & 0xFFF;
        }
        // One 64-bit store of the four samples.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        const uint64_t four = s[0] << 48 | s[1] << 32 | s[2] << 16 | s[3];
#else
        const uint64_t four = s[0] | s[1] << 16 | s[2] << 32 | s[3] << 48;
#endif
        std::memcpy(out, &four, 8);
    }

    // Whole groups straight from the block, in phase 0; returns the groups done.
    static int fast(ByteSource& source, ByteGroupState& st, uint16_t* out, int pairs)
    {
        const size_t want = std::min<size_t>(ByteSource::kMaxRequest, size_t(pairs) * 3 + 2);
        const size_t avail = source.Request(want);
        const unsigned char* p = source.Data();
        size_t used = 0;
        int done = 0;
        if (!SkipSixteenth) {
            const int g = static_cast<int>(std::min<size_t>(avail / 3, size_t(pairs)));
            int k = 0;
            // Four samples from six bytes through one 8-byte load while 8 bytes are there.
            for (; k + 1 < g && 3 * size_t(k) + 8 <= avail; k += 2)
                quad(p + 3 * k, out + 2 * k);
            for (; k < g; ++k)
                group(p + 3 * k, out + 2 * k);
            used = 3 * size_t(g);
            done = g;
        } else {
            unsigned c = static_cast<unsigned>(st.counter & 15);
            while (done < pairs) {
                if (c == 15) {
                    if (avail - used < 4)
                        break;
                    ++used;  // the dropped byte
                    c = 0;
                }
                if (c % 3 != 0)
                    break;
                if (c == 0 && pairs - done >= 5 && avail - used >= 15) {
                    // The 15 bytes before a dropped one: ten samples.
                    quad(p + used, out + 2 * done);
                    quad(p + used + 6, out + 2 * done + 4);
                    group(p + used + 12, out + 2 * done + 8);
                    used += 15;
                    c = 15;
                    done += 5;
                    continue;
                }
                const int g = static_cast<int>(std::min<size_t>({size_t(15 - c) / 3, size_t(pairs - done), (avail - used) / 3}));
                if (g == 0)
                    break;
                for (int k = 0; k < g; ++k)
                    group(p + used + 3 * k, out + 2 * (done + k));
                used += 3 * size_t(g);
                c += 3 * unsigned(g);
                done += g;
            }
            st.counter += used;
        }
        source.Consume(used);
        return done;
    }
};

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
