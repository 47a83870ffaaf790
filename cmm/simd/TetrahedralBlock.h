#pragma once
// The vector tier of the fast converters (cmm/cFastProcessing.h): tetrahedral
// interpolation of a block of pixels whose cells are already found, on a copy
// of the grid with four entries a node, giving exactly what
// cIpol3D::EvalTetrahedral16 gives.

#include <cstdint>

namespace Ombri {
namespace CMM {
namespace Simd {

// One pixel's cell: its lower node, the offsets (in entries) of the three
// further corners of its tetrahedron, and the weights of the four corners as
// four 16-bit fields from the lowest: w0 = 0xFFFF - r1, w1 = r1 - r2,
// w2 = r2 - r3, w3 = r3, with r1 >= r2 >= r3 the fractions in decreasing order.
struct sTetraPlan {
    const uint16_t* p0;
    int32_t step1;
    int32_t step2;
    int32_t all;
    uint64_t weights;
};

// Interpolates `count` planned pixels and writes their first `outputs` (3 or 4)
// values as 8-bit (`outBytes` 1, the engine's rounding) or 16-bit samples to
// `out`, one pixel every `outSamples` samples; other samples are left alone.
// The caller keeps every buffer. SSE2.
void TetrahedralBlock_SSE2(const sTetraPlan* plans, int count, int outputs, int outBytes, void* out,
                           int outSamples);

} // namespace Simd
} // namespace CMM
} // namespace Ombri
