#pragma once
// The vector tier of the fast converters (cmm/cFastProcessing.h): tetrahedral
// interpolation of a block of pixels whose cells are already looked up, on a
// copy of the grid with four entries a node, giving exactly what
// cIpol3D::EvalTetrahedral16 gives.

#include <cstdint>

namespace Ombri {
namespace CMM {
namespace Simd {

// Pixels of one block: at most this many, their cells in groups of eight.
constexpr int kTetraBlock = 32;

// The cells of a block of pixels: for pixel k and axis c (0 the slowest),
// cells[c][k] holds the offset (in entries) of the pixel's lower node along the
// axis in its low 32 bits and the 16-bit fraction towards the upper node in its
// high 32 bits; origins[k] is the sum of the three offsets, the pixel's lower
// node. Entries past the block's count up to the next multiple of eight must
// be readable (any value).
struct sTetraCells {
    uint64_t cells[3][kTetraBlock];
    uint32_t origins[kTetraBlock];
};

// The grid: `nodes` with four entries a node, each the grid's value less
// 0x8000 (its top bit flipped); `orderSteps[code]`, for the
// order code of a pixel's fractions (bit 0: x >= y, bit 1: y >= z, bit 2:
// x >= z, with x, y, z the fractions along axes 0, 1, 2), the steps in
// entries to the second corner of its tetrahedron (low 32 bits) and to the
// third (high 32 bits); `all` the step to the opposite corner. A step from the
// last node along an axis may leave the grid: `nodes` must be readable there
// (such a corner always has weight 0).
struct sTetraGrid {
    const uint16_t* nodes;
    const uint64_t* orderSteps;
    int32_t all;
};

// Interpolates `count` (at most kTetraBlock) pixels and writes their first
// `outputs` (3 or 4) values as 8-bit (`outBytes` 1, the engine's rounding) or
// 16-bit samples to `out`, one pixel every `outSamples` samples; other samples
// are left alone, except that with 3 outputs and `outSamples` of 4 or more the
// fourth sample of a pixel may be overwritten. With `alpha` (samples of the
// output's size, pixel k's at alpha[k * alphaStride]) the sample after the
// outputs is copied from there; without, the caller writes it after. The
// caller keeps every buffer. SSSE3.
void TetrahedralBlock_SSSE3(const sTetraGrid& grid, const sTetraCells& cells, int count, int outputs, int outBytes,
                            void* out, int outSamples, const void* alpha, int alphaStride);

} // namespace Simd
} // namespace CMM
} // namespace Ombri
