#pragma once
// The SSSE3 byte-swap kernels, reached only through SwapElementBytes when the
// processor tier allows them. Each handles the whole vectors of its span and
// returns how many elements it swapped; the caller finishes the rest.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {
namespace Simd {

int64_t SwapBytes16_ssse3(unsigned char* data, int64_t count);
int64_t SwapBytes32_ssse3(unsigned char* data, int64_t count);
int64_t SwapBytes64_ssse3(unsigned char* data, int64_t count);

} // namespace Simd
} // namespace FileFormat
} // namespace Document
} // namespace Ombri
