#pragma once
// The Normal layer mode as a per-sample operation: a top colour x2 of alpha (or
// mask) a2, weakened by the layer opacity, laid over a bottom colour x1 of alpha
// a1. On normalised samples, with a' = a2 * opacity:
//     ao = (a1 + a') - a1 * a',  result = ((1 - a') * (a1 * x1) + x2 * a') / ao,
// the quotient limited to 1, and x1 itself where ao is 0 (BlendSample.h,
// simd/BlendKernels.h). Operand 0 is the result (type R), 1 is x1, 2 is a1 (the
// type of x1), 3 is x2, 4 is a2; each code is -1 (8-bit), -2 (16-bit) or -3
// (float), and all 81 combinations exist. Made by GetDataProcessing_blend
// (DataProcessingBlendFactory.h) with parameter 1.0, run by the four-operand tile
// driver; the layer combiner passes the bottom colour channel as both result and
// x1.
//
// Two working types, each 16-bit when one of its operands is 16-bit, else 8-bit
// when one is 8-bit, else float: T over x1, x2 and a2, which holds the clamped
// opacity (typedOpacity), and W over x1 and x2.
//
// Per tile part monotoneAction4 settles uniform tiles without reading samples
// and picks one of six evaluation cases for the following eval4:
//   0 general            a' = a2 * parameter per sample     kernel blend_ma
//   1 uniform top alpha  a' = the case-0 weight of the one a2  blend_0_ma
//   2 full opacity       a' = a2 per sample                 blend_0
//   3 opaque bottom at full opacity: a2-weighted mix in W  ipol
//   4 opaque bottom, uniform a2: mix in T by prod(a2, typedOpacity), at full
//     opacity in W by a2, as cases 5 and 3 do per sample     ipol_ma
//   5 opaque bottom: mix in T by prod(a2, typedOpacity) per sample, ipol3_ma
// A uniform top alpha gives exactly what a varying one of the same value gives
// (case 1 against 0 and 2, case 4 against 5 and 3). A part whose width passes
// Simd::useVectorPath runs the vector tier of the case's kernel, others its
// scalar tier: the same samples.
//
// `evalCase` pairs one monotoneAction4 with the following eval4, so an object
// serves one driver run at a time.

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/DataProcessing_ipol3.h"
#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace DataStorage {

template <int R, int X1, int A1, int X2, int A2>
class DataProcessing_blend : public BaseDataProcessing {
    static_assert(X1 == A1, "the bottom colour and alpha share one sample type");

public:
    static constexpr int W = ipol3WorkType(X1, X2);
    static constexpr int T = ipol3WorkType(W, A2);
    using TT = Sample_t<T>;
    using WT = Sample_t<W>;

    enum EvalCase : int {
        General = 0,
        UniformTopAlpha = 1,
        FullOpacity = 2,
        OpaqueBottomFullOpacity = 3,
        OpaqueBottomUniformTopAlpha = 4,
        OpaqueBottom = 5,
    };

    DataProcessing_blend() { parameter = 1.0f; }

    // Stores value unchanged in `parameter`; typedOpacity is value clamped to
    // [0, 1] in T (NaN and -0.0 give +0): integer T rounds value * full to
    // nearest, ties to even.
    void setParameter(float value) override;
    int argumentType(int index) const override;
    // True at a typedOpacity of 0 or full.
    bool isTrivial() const override;
    int monotoneAction4(const void* x1, const void* a1, const void* x2, const void* a2) const override;
    // All buffers in their operand's type, rows 64 samples apart, owned by the
    // driver; result may be x1 (same place). Runs the case in evalCase, then
    // sets it back to General.
    void eval4(void* result, const void* x1, const void* a1, const void* x2, const void* a2,
               const SizeT<int>& size, int tileIndex) const override;

    TT typedOpacity = SampleOf<T>::full;
    mutable int evalCase = General;
};

#define OMBRI_BLEND_EXTERN_A2(R, X1, X2)                                                                               \
    extern template class DataProcessing_blend<R, X1, X1, X2, -1>;                                                     \
    extern template class DataProcessing_blend<R, X1, X1, X2, -2>;                                                     \
    extern template class DataProcessing_blend<R, X1, X1, X2, -3>;
#define OMBRI_BLEND_EXTERN_X2(R, X1)                                                                                   \
    OMBRI_BLEND_EXTERN_A2(R, X1, -1) OMBRI_BLEND_EXTERN_A2(R, X1, -2) OMBRI_BLEND_EXTERN_A2(R, X1, -3)
#define OMBRI_BLEND_EXTERN_X1(R) OMBRI_BLEND_EXTERN_X2(R, -1) OMBRI_BLEND_EXTERN_X2(R, -2) OMBRI_BLEND_EXTERN_X2(R, -3)
OMBRI_BLEND_EXTERN_X1(-1)
OMBRI_BLEND_EXTERN_X1(-2)
OMBRI_BLEND_EXTERN_X1(-3)
#undef OMBRI_BLEND_EXTERN_X1
#undef OMBRI_BLEND_EXTERN_X2
#undef OMBRI_BLEND_EXTERN_A2

} // namespace DataStorage
} // namespace Ombri
