#pragma once
// Sample rules of the reduced-size readers: per depth, how a stored sample is
// found in a decoded row, summed under Predictor 2, and converted to the
// plane's sample type.

#include <cstdint>

#include "datastorage/core/Channel.h"

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace ScaledRules {

// 1 to 8 bits into 8-bit samples: packed most significant bit first, scaled as
// floor(v * 255 / (2^Bits - 1)).
template <unsigned Bits> struct Packed {
    using Element = unsigned char;
    using Raw = unsigned;
    using Out = unsigned char;
    static constexpr unsigned kBits = Bits;
    static constexpr DataStorage::ChannelType kType = DataStorage::ctUInt8;
    static constexpr unsigned kMask = (1u << Bits) - 1u;

    // The byte after the sample's first byte is always loaded: buffers carry
    // one spare byte.
    static Raw sample(const Element* row, uint64_t n)
    {
        if (Bits == 8)
            return row[n];
        const uint64_t bit = n * Bits;
        const unsigned offset = unsigned(bit & 7u);
        const unsigned char* p = row + (bit >> 3);
        const unsigned pair = (unsigned(p[0]) << 8) | p[1];
        return (pair >> (16u - offset - Bits)) & kMask;
    }
    static Raw sum(Raw a, Raw b) { return (a + b) & kMask; }
    static Out colour(Raw v) { return static_cast<Out>(v * 255u / kMask); }
    static Out labAB(Raw v) { return static_cast<Out>(colour(v) ^ 0x80u); }
    static Out invert(Out v) { return static_cast<Out>(255u - v); }
    static Out paletteAlpha(Raw v) { return colour(v); }
    static uint64_t index(Raw v) { return v; }
    static Out mapValue(unsigned short v) { return static_cast<Out>(v >> 8); }
    static Out opaque() { return 255; }
};

} // namespace ScaledRules
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
