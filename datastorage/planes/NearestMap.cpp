/*
 * Maps a run of destination positions to the source samples nearest their pixel centres, clamped
 * to the source. With SSE2 or better a vector routine fills the leading part, and the scalar loop
 * finishes the run.
 */
#include "datastorage/planes/simd/NearestMap_p.h"

#include <cstdint>

#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {

void nearestIndicesScalar(int* out, int first, int count, float scale, int srcLength)
{
    const int64_t last = int64_t(srcLength) - 1;
    for (int i = 0; i < count; ++i) {
        const float u = (float(first + i) + 0.5f) * scale - 0.5f;
        // Halves round away from zero: position 3 at scale 2 gives u = 6.5, r = 7 and index 7.
        const float r = u + (u < 0.0f ? -0.5f : 0.5f);
        // u >= -0.5, so r lies in [-1, 2^32): the 64-bit truncation is exact.
        int64_t index = int64_t(r);
        index = index < 0 ? 0 : index;
        index = index > last ? last : index;
        out[i] = int(index);
    }
}

void nearestIndices(int* out, int first, int count, float scale, int srcLength)
{
    int done = 0;
    if (Simd::InstructionTraits::Current() >= Simd::isSSE2)
        done = nearestIndicesVector(out, first, count, scale, srcLength);
    nearestIndicesScalar(out + done, first + done, count - done, scale, srcLength);
}

} // namespace DataStorage
} // namespace Ombri
