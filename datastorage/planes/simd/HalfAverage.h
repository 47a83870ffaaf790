#pragma once
// Vector kernels of the 2:1 averaging reduction of one whole 64x64 tile:
// destination sample (X, Y) = (tl + tr + bl + br + 2) >> 2 of the source block
// (2X..2X+1, 2Y..2Y+1), exactly as the scalar loop computes it.
// src: 64x64 samples, row pitch 64; dst: 32x32 samples written with row pitch 64
// (one quadrant of a destination tile). Both buffers belong to the caller.
// Reached only when the processor tier is 1.

#include <cstdint>

namespace Ombri {
namespace DataStorage {
namespace Simd {

void halfAverageTileU8(uint8_t* dst, const uint8_t* src);
void halfAverageTileU16(uint16_t* dst, const uint16_t* src);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
