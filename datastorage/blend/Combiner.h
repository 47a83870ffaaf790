#pragma once
// The kernel of the separable blend modes: one frame for all fourteen modes,
//     Simd::Combiner<IS, Fn, void, D, X1, A1, X2, A2>::Eval(size, opacity, inverted,
//                                                         result, x1, a1, x2, a2)
// with Fn a mode functor of BlendModes.h and D, X1, A1, X2, A2 the sample types
// (std::uint8_t, std::uint16_t, float) of the result, bottom colour, bottom
// alpha, top colour and top alpha.
//
// Per sample, in single precision:
//   ab = a1 as a fraction; as = a2 as a fraction times the opacity (left out at
//        an opacity of exactly 1, which gives the same values);
//   ao = (ab + as) - ab*as;
//   where ao is 0 (either sign; a NaN is not 0) the bottom colour x1, copied into
//        D as sampleCast converts;
//   else cb and cs, the colours as fractions (from their complements in their own
//        types when `inverted`), co = Fn::co(ab, cb, as, cs), and the store of
//        co / ao + 0 where co < ao, else full scale (so a NaN composite gives
//        full scale); saturating as sampleCast converts;
//   the stored sample is complemented in D when `inverted` (the copy is made of
//        the complemented bottom colour and complemented back).
//
// Buffers: each pointer is the first sample of a block inside a 64x64 tile
// buffer of its own type, rows kTilePitch (64) samples apart; the caller keeps
// ownership. A block is `size.height` rows of `size.width` samples (a width of
// 64*h with height 1 stands for h whole tile rows); nothing is written outside
// it and nothing at all when the width or the height is not positive. `result`
// may be `x1` (same type, same place): every operand of a sample is read before
// the sample is written.
//
// The scalar tier (isScalar) is the reference: it is always built. The vector
// tier (isSSE2, Fn a mode functor of that tier) stores the same bits for every
// input, at any width and height: per run the whole groups of 16 go through the
// vector stages, where Fn::co runs over four lanes at a time, and the rest
// through the scalar ones. The caller makes sure the processor runs it
// (Simd::useVectorPath). It sets no rounding mode: both tiers round in the
// current one.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "datastorage/blend/CombinerRows.h"
#include "datastorage/blend/simd/CombinerLanes.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

template <eInstructionSet IS, class Fn, class Tag, class D, class X1, class A1, class X2, class A2>
struct Combiner;

// The sample-type code of a sample type.
template <class S>
constexpr int combinerCode()
{
    return std::is_same<S, std::uint8_t>::value ? -1 : std::is_same<S, std::uint16_t>::value ? -2 : -3;
}

// The mode's stage of the scalar tier: ao and co for a run of fractions.
template <class Fn>
void combinerComposite(int n, const float* ab, const float* cb, const float* as, const float* cs, float* co,
                       float* ao)
{
    for (int i = 0; i < n; ++i) {
        ao[i] = (ab[i] + as[i]) - ab[i] * as[i];
        co[i] = Fn::template co<float>(ab[i], cb[i], as[i], cs[i]);
    }
}

template <class Fn, class D, class X1, class A1, class X2, class A2>
struct Combiner<isScalar, Fn, void, D, X1, A1, X2, A2> {
    // The walk, the conversions and the store are shared by all modes and
    // types (CombinerRows.h); only the composite is the mode's.
    static void Eval(const Detail::SizeT<int>& size, float opacity, bool inverted, D* result, const X1* x1,
                     const A1* a1, const X2* x2, const A2* a2)
    {
        static constexpr CombinerTypes types{combinerCode<D>(), combinerCode<X1>(), combinerCode<A1>(),
                                             combinerCode<X2>(), combinerCode<A2>()};
        combinerRun(&combinerComposite<Fn>, nullptr, types, size, opacity, inverted, result, x1, a1, x2, a2);
    }
};

// The scalar functor of the mode of a functor of any tier.
template <class Fn>
struct ScalarFnOf;
template <template <eInstructionSet> class Mode, eInstructionSet IS>
struct ScalarFnOf<Mode<IS>> {
    using type = Mode<isScalar>;
};

template <class Fn, class D, class X1, class A1, class X2, class A2>
struct Combiner<isSSE2, Fn, void, D, X1, A1, X2, A2> {
    // The same walk and stages as the scalar tier, with the vector stages for
    // whole groups; the rest of a run takes the mode's scalar composite.
    static void Eval(const Detail::SizeT<int>& size, float opacity, bool inverted, D* result, const X1* x1,
                     const A1* a1, const X2* x2, const A2* a2)
    {
        static constexpr CombinerTypes types{combinerCode<D>(), combinerCode<X1>(), combinerCode<A1>(),
                                             combinerCode<X2>(), combinerCode<A2>()};
        combinerRun(&combinerComposite<typename ScalarFnOf<Fn>::type>, &Vec::combinerCompositeLanes<Fn>, types,
                    size, opacity, inverted, result, x1, a1, x2, a2);
    }
};

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
