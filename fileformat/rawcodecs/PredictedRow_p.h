#pragma once
// The row loop shared by the Pentax and Samsung Huffman decoders: each sample a
// symbol b (the number of difference bits) and b bits of a signed difference;
// the first two samples of a row add to the vertical predictor pair of the
// row's parity, later ones to the horizontal predictor of their parity.

#include <cstdint>

#include "fileformat/rawcodecs/DifferenceCoding_p.h"
#include "fileformat/rawcodecs/HuffmanDecode_p.h"
#include "fileformat/rawcodecs/MsbBitReader_p.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// One difference; false when the symbol asks for more than `maxBits` bits or a
// bit past the end of the data was used.
[[gnu::always_inline]] inline bool DecodeDifference(MsbBitReader& bits, const HuffmanLookup& lookup, unsigned maxBits, int32_t& diff)
{
    bits.Fill(32);  // a code of up to 16 bits and up to 16 bits of difference (17 after Sony's 15-bit code)
    const unsigned b = lookup.Decode(bits);
    if (b > maxBits)
        return false;
    diff = SignedDifference(bits.Take(static_cast<int>(b)), static_cast<int>(b));
    return !bits.Overrun();
}

// Returns the samples completed. `bits` is best a local copy of the codec's
// reader, so that its state stays in registers.
inline int64_t DecodePredictedRow(MsbBitReader& bits, const HuffmanLookup& lookup, int16_t* pair, uint16_t* samples,
                                  int count, unsigned maxBits)
{
    int16_t h[2] = {0, 0};
    int i = 0;
    int32_t diff = 0;
    for (; i < count && i < 2; ++i) {
        if (!DecodeDifference(bits, lookup, maxBits, diff))
            return i;
        pair[i] = static_cast<int16_t>(pair[i] + diff);
        h[i] = pair[i];
        samples[i] = static_cast<uint16_t>(pair[i]);
    }
    // In pairs, so that the two horizontal predictors stay in registers.
    int16_t h0 = h[0], h1 = h[1];
    for (; i + 1 < count; i += 2) {
        if (!DecodeDifference(bits, lookup, maxBits, diff))
            return i;
        h0 = static_cast<int16_t>(h0 + diff);
        samples[i] = static_cast<uint16_t>(h0);
        if (!DecodeDifference(bits, lookup, maxBits, diff))
            return i + 1;
        h1 = static_cast<int16_t>(h1 + diff);
        samples[i + 1] = static_cast<uint16_t>(h1);
    }
    if (i < count) {
        if (!DecodeDifference(bits, lookup, maxBits, diff))
            return i;
        samples[i] = static_cast<uint16_t>(h0 + diff);
        ++i;
    }
    return i;
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
