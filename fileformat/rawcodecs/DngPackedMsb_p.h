#pragma once
// N-bit samples packed most significant bit first with no gaps (the 10- and
// 14-bit layouts of uncompressed DNG data). The bits of a partly used byte stay
// in the reader for the next row; Reset clears them, so each tile or strip
// starts on a byte.
#include <cstdint>

#include "fileformat/rawcodecs/ByteSource_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// Decodes up to `count` samples into `out`; returns the samples completed.
template <int N>
int64_t DecodePackedMsb(ByteSource& source, MsbBitReader& bits, uint16_t* out, int count)
{
    static_assert(N > 8 && N <= 16, "two bytes at most per sample");
    // Whole samples that fit in the 56 bits a fill guarantees.
    constexpr int kGroup = 56 / N;
    MsbBitReader r = bits;
    int i = 0;
    // While the source holds the bytes of a whole group no zero bits are taken,
    // so the group needs no check.
    while (count - i >= kGroup && source.Request(16) >= 16) {
        r.Fill(kGroup * N);
        for (int k = 0; k < kGroup; ++k)
            out[i + k] = static_cast<uint16_t>(r.Take(N));
        i += kGroup;
    }
    for (; i < count; ++i) {
        r.Fill(N);
        const uint16_t v = static_cast<uint16_t>(r.Take(N));
        if (r.Overrun())
            break;
        out[i] = v;
    }
    bits.Assign(r);
    bits.Settle();
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
