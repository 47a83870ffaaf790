#pragma once
// Three-operand interpolation: the result moves argument A towards argument B by
// the factor T weakened by an opacity,
//     result = t' * B + (1 - t') * A,  t' = T * opacity,
// T and the opacity read as fractions of their full scale. Operand 0 is the
// result (type R), 1 is A, 2 is B, 3 is T; each code is -1 (8-bit), -2 (16-bit)
// or -3 (float), and all 81 combinations exist. Made by GetDataProcessing_ipol3
// (parameter 1.0) and run with the three-operand tile driver.
//
// Two working types, each 16-bit when one of its operands is 16-bit, else 8-bit
// when one is 8-bit, else float: W over A, B and T, which holds the opacity, and
// V over A and B alone. At full opacity the factor is T converted to V and the
// interpolation runs in V; below it the factor T * opacity is formed in W and the
// interpolation runs in W. The result is converted to R with the saturating
// sample conversion (below 0 gives 0, above 1 the maximum, NaN 0). At opacity 0
// the result is A, converted as the driver converts.
//
// The result depends only on the samples and the opacity: the evaluation cases
// chosen by monotoneAction3 lift a uniform factor out of the loop but compute the
// same values, and a copy of A or B is answered only where it provably equals
// evaluation. `evalCase` pairs one monotoneAction3 with the following eval3, so an
// object serves one driver run at a time.

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/SampleCast.h"

namespace Ombri {
namespace DataStorage {

// The working type of two sample-type codes: 16-bit wins over 8-bit, and any
// integer type over float.
constexpr int ipol3WorkType(int x, int y)
{
    return (x == -2 || y == -2) ? -2 : (x == -1 || y == -1) ? -1 : -3;
}

template <int R, int A, int B, int T>
class DataProcessing_ipol3 : public BaseDataProcessing {
public:
    static constexpr int V = ipol3WorkType(A, B);
    static constexpr int W = ipol3WorkType(V, T);
    using WT = Sample_t<W>;

    DataProcessing_ipol3() { parameter = 1.0f; }

    // Stores value unchanged in `parameter`; `opacity` is value clamped to [0, 1]
    // (NaN gives 0) in W: integer W rounds value * full to nearest, ties to even;
    // float W keeps it, -0.0 as +0.
    void setParameter(float value) override;
    int argumentType(int index) const override;
    // True at opacity 0 or at W's full scale.
    bool isTrivial() const override;
    int monotoneAction3(const void* a, const void* b, const void* t) const override;
    // All buffers in their operand's type, rows 64 samples apart, owned by the
    // driver; result may alias A or B (same place). A part whose width passes
    // Simd::useVectorPath runs the vector tier of the kernels ipol, ipol_ma and
    // ipol3_ma (simd/IpolKernels.h), others their scalar tier: the same values.
    void eval3(void* result, const void* a, const void* b, const void* t, const SizeT<int>& size,
               int tileIndex) const override;

    enum EvalCase : int {
        General = 0,        // factor per sample
        FullOpacity = 1,    // factor per sample, opacity at full scale
        UniformFactor = 2,  // T uniform: factor once from its first sample
    };

    WT opacity = SampleOf<W>::full;
    mutable int evalCase = General;
};

#define OMBRI_IPOL3_EXTERN_T(R, A, B)                                                                                  \
    extern template class DataProcessing_ipol3<R, A, B, -1>;                                                           \
    extern template class DataProcessing_ipol3<R, A, B, -2>;                                                           \
    extern template class DataProcessing_ipol3<R, A, B, -3>;
#define OMBRI_IPOL3_EXTERN_B(R, A)                                                                                     \
    OMBRI_IPOL3_EXTERN_T(R, A, -1) OMBRI_IPOL3_EXTERN_T(R, A, -2) OMBRI_IPOL3_EXTERN_T(R, A, -3)
#define OMBRI_IPOL3_EXTERN_A(R) OMBRI_IPOL3_EXTERN_B(R, -1) OMBRI_IPOL3_EXTERN_B(R, -2) OMBRI_IPOL3_EXTERN_B(R, -3)
OMBRI_IPOL3_EXTERN_A(-1)
OMBRI_IPOL3_EXTERN_A(-2)
OMBRI_IPOL3_EXTERN_A(-3)
#undef OMBRI_IPOL3_EXTERN_A
#undef OMBRI_IPOL3_EXTERN_B
#undef OMBRI_IPOL3_EXTERN_T

} // namespace DataStorage
} // namespace Ombri
