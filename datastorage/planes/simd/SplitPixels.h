#pragma once
// Vector kernel that splits a block of interleaved 8-bit pixels (a decoder's RGB
// or CMYK rows) into the tiles of the channels in one pass: each source byte is
// loaded once for all channels, where a gather per channel reads the block once
// per channel. Reach it only when InstructionTraits::Current() is at least isSSE2.

#include <cstddef>

namespace Ombri {
namespace DataStorage {
namespace Simd {

// For each row y below `height` and each byte k of the pixel whose dst[k] is not
// null: dst[k][y * dstRow + x] = src[y * srcRow + x * stride + k], x from 0 to
// the returned count. `stride` is 3 or 4 (other strides convert nothing); `span`
// (1 to stride) is one past the last byte k with a destination. Converts the same
// leading multiple of 16 pixels in every row and returns it; never touches the
// other destination bytes. Reads only src[y * srcRow, y * srcRow + (width - 1) *
// stride + span) of each row; any alignment; the buffers do not overlap.
int splitPixelBytes(unsigned char* const dst[4], size_t dstRow, const unsigned char* src, size_t srcRow,
                    int width, int height, int stride, int span);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
