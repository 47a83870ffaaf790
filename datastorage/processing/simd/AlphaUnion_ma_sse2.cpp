// Vector tier of the alpha union with an opacity (alpha_blend_ma of
// AlphaUnionKernels.h): 16 samples a step, every step equal to the scalar rule;
// the opacity is spread over a vector once per call. The row frame and its
// schedule are in AlphaUnionVector_p.h.

#include "datastorage/processing/simd/AlphaUnionKernels.h"
#include "datastorage/processing/simd/AlphaUnionVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

template <typename D, typename A, typename B>
OMBRI_ARITH_SSE void alpha_blend_ma<isSSE2, void, float, D, A, B>::Eval(const Detail::SizeT<int>& size,
                                                                        float opacity, D* dst, const A* a,
                                                                        const B* b)
{
    Vec::unionBlock(size, Weakened{opacity}, dst, a, b);
}

#define OMBRI_INSTANTIATE(D, A, B) template struct alpha_blend_ma<isSSE2, void, float, D, A, B>;
OMBRI_SAMPLE_TRIPLES(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
