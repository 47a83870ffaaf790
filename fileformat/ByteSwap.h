#pragma once
// Reverses the byte order of whole elements in place: the conversion of samples
// read from a big-endian file. One scalar loop (the reference) and SSSE3 kernels
// for 2-, 4- and 8-byte elements in simd/, chosen by the processor tier query.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {

// `data`: `count` elements of `size` bytes (1, 2, 3, 4 or 8; a 3-byte element
// swaps its first and third byte), any alignment, owned by the caller. Other
// sizes are left alone.
void SwapElementBytes(unsigned char* data, int64_t count, int size);

// The scalar loop alone, whatever the tier: the reference of the kernels.
void SwapElementBytesScalar(unsigned char* data, int64_t count, int size);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
