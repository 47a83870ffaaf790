#pragma once
// The arithmetic type on which the mode functors of BlendModes.h run in the
// combiner's vector tier: four single-precision lanes with the operators the
// functors use (+ - * /, ordered comparisons giving lane masks, pick as a
// bitwise select, squareRoot as a correctly rounded square root, construction
// from a number). Every lane gets exactly the bits of the scalar operation:
// each operator is the one IEEE operation the scalar code performs, in the
// order the functor writes it, and a comparison is false in a lane where a NaN
// takes part, as the scalar comparison is.
//
// SSE2 only, and no target attribute: SSE2 is the x86-64 baseline, so these
// inline into the functors (which carry no attribute); with the attribute the
// functors could not inline them and every operator would be a call.

#include <emmintrin.h>

#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

// All-ones lanes where a comparison holds, all-zero lanes elsewhere.
struct LaneMask {
    __m128 m;
};

struct FloatLanes {
    __m128 v;

    FloatLanes() = default;
    explicit FloatLanes(__m128 x) : v(x) {}
    // The same value in every lane (T(1), T(0), T(16) in the functors).
    explicit FloatLanes(float x) : v(_mm_set1_ps(x)) {}

    static FloatLanes load(const float* p) { return FloatLanes(_mm_load_ps(p)); }
    void store(float* p) const { _mm_store_ps(p, v); }
};

inline FloatLanes operator+(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_add_ps(a.v, b.v)); }
inline FloatLanes operator-(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_sub_ps(a.v, b.v)); }
inline FloatLanes operator*(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_mul_ps(a.v, b.v)); }
inline FloatLanes operator/(FloatLanes a, FloatLanes b) { return FloatLanes(_mm_div_ps(a.v, b.v)); }

inline LaneMask operator<(FloatLanes a, FloatLanes b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline LaneMask operator<=(FloatLanes a, FloatLanes b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline LaneMask operator>(FloatLanes a, FloatLanes b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline LaneMask operator>=(FloatLanes a, FloatLanes b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline LaneMask operator==(FloatLanes a, FloatLanes b) { return {_mm_cmpeq_ps(a.v, b.v)}; }

// a in the lanes where c holds, b elsewhere: the bits of the chosen operand,
// as the scalar pick returns it.
inline FloatLanes pick(LaneMask c, FloatLanes a, FloatLanes b)
{
    return FloatLanes(_mm_or_ps(_mm_and_ps(c.m, a.v), _mm_andnot_ps(c.m, b.v)));
}

inline FloatLanes squareRoot(FloatLanes x) { return FloatLanes(_mm_sqrt_ps(x.v)); }

// The mode's stage of the vector tier: ao and co for n fractions, n a multiple
// of 4, every buffer 16-byte aligned. ao as resultAlpha forms it.
template <class Fn>
void combinerCompositeLanes(int n, const float* ab, const float* cb, const float* as, const float* cs, float* co,
                            float* ao)
{
    for (int i = 0; i < n; i += 4) {
        const FloatLanes b = FloatLanes::load(ab + i);
        const FloatLanes s = FloatLanes::load(as + i);
        ((b + s) - b * s).store(ao + i);
        Fn::template co<FloatLanes>(b, FloatLanes::load(cb + i), s, FloatLanes::load(cs + i)).store(co + i);
    }
}

} // namespace Vec
} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
