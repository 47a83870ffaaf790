#pragma once
// The JPEG-style signed difference of b bits shared by the Pentax, Samsung and
// Sony Huffman decoders: a value u whose top bit is set is itself, otherwise
// u - (2^b - 1); zero bits give 0.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

inline int32_t SignedDifference(uint32_t u, int b)
{
    if (b == 0)
        return 0;
    if ((u >> (b - 1)) & 1)
        return static_cast<int32_t>(u);
    return static_cast<int32_t>(u) - static_cast<int32_t>((1u << b) - 1);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
