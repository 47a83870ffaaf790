#pragma once
// Alpha union of two coverage channels, sample by sample:
//     result = (a' + c) - c * a',  c = b' * opacity,
// a' and b' the samples of argument 1 (type A) and argument 2 (type B) as
// fractions of their full value, in single precision; the union of coverage a
// with coverage b weakened by the opacity. Operand 0 is the result (type R);
// each code is -1 (8-bit), -2 (16-bit) or -3 (float), and all 27 combinations
// exist. Made by GetDataProcessing_alpha_blend (parameter 1.0) and run with the
// two-operand tile driver.
//
// The union is stored into R with the saturating sample conversion (below 0
// gives 0, above 1 the maximum, NaN 0). An opacity of 0 leaves argument 1 as it
// is: evaluation then copies it, converted as the driver converts, so nothing of
// an invisible argument 2 (not even a NaN) reaches the result.
//
// Every uniform-tile decision gives exactly what evaluation gives: a copy of an
// argument is answered only where the arithmetic provably returns that argument,
// and the evaluation cases differ only in what they compute once per part.
// Parts whose width allows it (Simd::useVectorPath) are computed by the vector
// kernels alpha_blend and alpha_blend_ma (simd/AlphaUnionKernels.h), which give
// the scalar loops' values bit for bit, for every case with a varying argument.
// `evalCase` pairs one monotoneAction2 with the following eval2, so an object
// serves one driver run at a time.

#include "datastorage/processing/BaseDataProcessing.h"

namespace Ombri {
namespace DataStorage {

template <int R, int A, int B>
class DataProcessing_alpha_blend : public BaseDataProcessing {
public:
    DataProcessing_alpha_blend() { parameter = 1.0f; }

    // Stores value unchanged in `parameter`; `opacity` is value clamped to [0, 1]
    // (NaN and -0.0 give +0).
    void setParameter(float value) override;
    int argumentType(int index) const override;
    // True at opacity 0 or 1.
    bool isTrivial() const override;
    int monotoneAction2(const void* a, const void* b) const override;
    // All buffers in their operand's type, rows 64 samples apart, owned by the
    // driver; result may alias argument 1.
    void eval2(void* result, const void* a, const void* b, const SizeT<int>& size, int tileIndex) const override;

    // Evaluation cases; they differ only in what is computed once per part.
    enum EvalCase : int {
        General = 0,          // c per sample from b
        UniformSecond = 1,    // argument 2 uniform: c once from its first sample
        FullOpacity = 2,      // opacity 1: c = b'
        BothUniform = 3,      // one sample, filled by the driver
        UniformZeroFirst = 4, // argument 1 uniform 0: a' once from its first sample
    };

    float opacity = 1.0f;
    mutable int evalCase = General;
};

#define OMBRI_ALPHA_BLEND_EXTERN_R(R)                                                                                  \
    extern template class DataProcessing_alpha_blend<R, -1, -1>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -1, -2>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -1, -3>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -2, -1>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -2, -2>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -2, -3>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -3, -1>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -3, -2>;                                                       \
    extern template class DataProcessing_alpha_blend<R, -3, -3>;
OMBRI_ALPHA_BLEND_EXTERN_R(-1)
OMBRI_ALPHA_BLEND_EXTERN_R(-2)
OMBRI_ALPHA_BLEND_EXTERN_R(-3)
#undef OMBRI_ALPHA_BLEND_EXTERN_R

} // namespace DataStorage
} // namespace Ombri
