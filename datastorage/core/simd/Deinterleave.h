#pragma once
// Vector kernel of the byte gather that splits interleaved 8-bit pixels into
// planes (a decoder's RGB rows into the tiles of three channels). Reach it only
// when InstructionTraits::Current() is at least isSSE2.

namespace Ombri {
namespace DataStorage {
namespace Simd {

// dst[i] = src[i * srcStride] for i below `count`, srcStride 2, 3 or 4 (other
// strides convert nothing). Copies the first (count / 16) * 16 bytes, never
// touches the others and returns how many it copied. Reads no byte past
// src[(count - 1) * srcStride] and none before src; any alignment; the buffers
// do not overlap.
int gatherBytes(unsigned char* dst, const unsigned char* src, int count, int srcStride);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
