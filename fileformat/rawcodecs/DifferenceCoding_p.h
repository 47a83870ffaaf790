#pragma once
// The JPEG-style signed difference of b bits shared by the Pentax, Samsung and
// Sony Huffman decoders: a value u whose top bit is set is itself, otherwise
// u - (2^b - 1); zero bits give 0.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Codecs {

// Without branches: the sign of a difference is as good as random.
inline int32_t SignedDifference(uint32_t u, int b)
{
    const uint32_t half = (1u << b) >> 1;  // the top bit's value; 0 for b = 0, where u is 0
    const uint32_t low = u < half ? (1u << b) - 1 : 0u;
    return static_cast<int32_t>(u - low);
}

} // namespace Codecs
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
