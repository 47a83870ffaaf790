#pragma once
// The part of the combiner (Combiner.h) that is the same for every mode and
// type combination, on both tiers: the walk over rows and runs, reading the
// operands into fractions and storing the composites. Only the composite of a
// run is the mode's; it is passed in as a function. Everything here is compiled
// once, so a mode's 81 type combinations each add a single call.

#include <cstddef>

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

// Samples per run: the fraction buffers of one run live on the stack.
constexpr int kCombinerRun = 256;

// ao[i] and co[i] for i < n from the fractions ab, cb, as, cs.
using CombinerComposite = void (*)(int n, const float* ab, const float* cb, const float* as, const float* cs,
                                   float* co, float* ao);

// The sample-type codes (-1 8-bit, -2 16-bit, -3 float) of result, bottom
// colour, bottom alpha, top colour and top alpha.
struct CombinerTypes {
    int r, x1, a1, x2, a2;
};

// Runs the combiner over a block: pointers and layout as Combiner.h states,
// each pointer of the sample type its code names. `composite` is the mode's
// scalar stage. `vectorComposite` is null on the scalar tier; on the vector
// tier it is the mode's stage over four-lane fractions, and every run is taken
// in whole groups of 16 by the vector stages, its rest by the scalar ones (the
// caller makes sure the processor runs the vector tier).
void combinerRun(CombinerComposite composite, CombinerComposite vectorComposite, const CombinerTypes& types,
                 const Detail::SizeT<int>& size, float opacity, bool inverted, void* result, const void* x1,
                 const void* a1, const void* x2, const void* a2);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
