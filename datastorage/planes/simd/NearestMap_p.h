#pragma once
// Inside datastorage only: the nearest-neighbour position map of the Nearest
// resampling method, with a scalar loop and a four-wide SSE2 loop that give the
// same indices for every input.
//
// Destination position j (relative to the destination rectangle) takes the source
// position u = (float(j) + 0.5) * scale - 0.5, rounded half away from zero in
// single precision; the index is clamped to [0, srcLength - 1], which changes
// nothing for lengths below 2^22 and keeps the index inside the source rectangle
// where single precision cannot resolve the positions.

namespace Ombri {
namespace DataStorage {

// out: `count` ints the caller owns; out[i] is the index of position first + i.
// first >= 0 and first + count - 1 must be an int, scale finite and positive,
// srcLength at least 1.
void nearestIndicesScalar(int* out, int first, int count, float scale, int srcLength);

// The SSE2 loop: fills the first (count / 4) * 4 entries exactly as the scalar
// loop would and returns how many it filled (0 where SSE2 is not available).
int nearestIndicesVector(int* out, int first, int count, float scale, int srcLength);

// The vector loop for the leading multiple of 4 when the processor tier allows
// it, the scalar loop for the rest.
void nearestIndices(int* out, int first, int count, float scale, int srcLength);

} // namespace DataStorage
} // namespace Ombri
