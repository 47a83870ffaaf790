#pragma once
// Masked copy: the source's samples where the mask holds, the result left as it
// was elsewhere.
//     DataProcessing_copy_if<Pred, R, A, M>  copies where Pred holds for the mask
//     DataProcessing_copy_not_zero<R, A, M>  copies where the mask is not zero
// Operand 0 is the result (type R), operand 1 the source (A), operand 2 the mask
// (M); each code is -1 (8-bit), -2 (16-bit) or -3 (float). The copied sample is
// the source converted into R exactly as convertMemory converts it (sampleCast),
// so the driver's copy of a uniform-mask part gives the same samples. There is no
// vector path; the parameter is stored and never read; no per-call state.

#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/SampleCast.h"

#include <cstddef>

namespace Ombri {
namespace DataStorage {

// The mask test of the masked copy: an integer mask counts when it is not 0; a
// float mask counts unless it compares equal to 0.0 (-0.0 does not count; NaN
// and every other value, however small, do).
struct internalFuncNotZero {
    template <class T>
    bool operator()(T mask) const
    {
        return !(mask == T(0));
    }
};

template <class Pred, int R, int A, int M>
class DataProcessing_copy_if : public BaseDataProcessing {
public:
    using ResultSample = Sample_t<R>;
    using SourceSample = Sample_t<A>;
    using MaskSample = Sample_t<M>;

    int argumentType(int index) const override
    {
        switch (index) {
        case 0: return R;
        case 1: return A;
        case 2: return M;
        default: return 0;
        }
    }

    // Only the mask decides: a uniform mask that holds copies the source (code 1),
    // one that does not leaves the result alone; the source is never looked at.
    int monotoneAction2(const void*, const void* mask) const override
    {
        if (!mask)
            return Evaluate;
        return Pred()(*static_cast<const MaskSample*>(mask)) ? 1 : KeepResult;
    }

    // result: R samples, source: A samples, mask: M samples, each at the part's
    // first sample with rows 64 samples apart; the driver owns all three buffers.
    // Samples beyond the width of a row are never touched.
    void eval2(void* result, const void* source, const void* mask, const SizeT<int>& size, int) const override
    {
        constexpr std::ptrdiff_t kPitch = 64;
        ResultSample* r = static_cast<ResultSample*>(result);
        const SourceSample* s = static_cast<const SourceSample*>(source);
        const MaskSample* m = static_cast<const MaskSample*>(mask);
        const Pred holds;
        for (int y = 0; y < size.height; ++y) {
            const std::ptrdiff_t row = std::ptrdiff_t(y) * kPitch;
            for (int x = 0; x < size.width; ++x) {
                if (holds(m[row + x]))
                    r[row + x] = sampleCast<ResultSample, SourceSample>(s[row + x]);
            }
        }
    }
};

template <int R, int A, int M>
class DataProcessing_copy_not_zero : public DataProcessing_copy_if<internalFuncNotZero, R, A, M> {
};

// The 27 instances of the masked copy live in DataProcessing_masked_copy.cpp.
#define OMBRI_COPY_EXTERN(R, A, M)                                                                                     \
    extern template class DataProcessing_copy_if<internalFuncNotZero, R, A, M>;                                        \
    extern template class DataProcessing_copy_not_zero<R, A, M>;
#define OMBRI_COPY_EXTERN_R(R)                                                                                         \
    OMBRI_COPY_EXTERN(R, -1, -1)                                                                                       \
    OMBRI_COPY_EXTERN(R, -1, -2)                                                                                       \
    OMBRI_COPY_EXTERN(R, -1, -3)                                                                                       \
    OMBRI_COPY_EXTERN(R, -2, -1)                                                                                       \
    OMBRI_COPY_EXTERN(R, -2, -2)                                                                                       \
    OMBRI_COPY_EXTERN(R, -2, -3)                                                                                       \
    OMBRI_COPY_EXTERN(R, -3, -1)                                                                                       \
    OMBRI_COPY_EXTERN(R, -3, -2)                                                                                       \
    OMBRI_COPY_EXTERN(R, -3, -3)
OMBRI_COPY_EXTERN_R(-1)
OMBRI_COPY_EXTERN_R(-2)
OMBRI_COPY_EXTERN_R(-3)
#undef OMBRI_COPY_EXTERN_R
#undef OMBRI_COPY_EXTERN

} // namespace DataStorage
} // namespace Ombri
