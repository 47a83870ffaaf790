#pragma once
// Inside datastorage/blend only: the stages of the combiner's walk
// (CombinerRows.cpp), one table per tier. A stage handles n consecutive samples
// of a run from sample index `at` of its operand buffer on, and the run's
// fractions at the start of its float buffers. The walk picks the stages once
// per call; only the composite (Combiner.h) is the mode's.
//
// The scalar table takes any n. The vector table (simd/CombinerStages_sse2.cpp)
// takes n a multiple of 16 and float buffers that are 16-byte aligned (the
// operand buffers need no alignment), and gives every sample the bits of the
// scalar stage.

#include <cstddef>

namespace Ombri {
namespace DataStorage {
namespace Simd {

// n colour fractions, from the complements when the stage is the inverted one.
using CombinerLoadColour = void (*)(int n, const void* src, std::ptrdiff_t at, float* dst);
// n alpha fractions, weakened by the opacity where the stage is the weakening one.
using CombinerLoadAlpha = void (*)(int n, const void* src, std::ptrdiff_t at, float opacity, float* dst);
// n results from co and ao: the quotient where co < ao, full scale elsewhere,
// the bottom colour x1 where ao is 0. `dst` may be `x1`.
using CombinerStore = void (*)(int n, void* dst, const void* x1, std::ptrdiff_t at, const float* co,
                               const float* ao);

// Indices: inversion 0 or 1; sample-type slots 0 8-bit, 1 16-bit, 2 float.
struct CombinerStages {
    CombinerLoadColour loadColour[2][3];   // [inverted][type]
    CombinerLoadAlpha loadAlpha[3];        // [type]
    CombinerLoadAlpha loadWeakened[3];     // [type]
    CombinerStore store[2][3][3];          // [inverted][result type][bottom colour type]
};

const CombinerStages& combinerScalarStages();
const CombinerStages& combinerVectorStages();

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
