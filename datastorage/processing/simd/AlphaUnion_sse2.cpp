// Vector tier of the plain alpha union (alpha_blend of AlphaUnionKernels.h):
// 16 samples a step, every step equal to the scalar rule. The row frame and its
// schedule are in AlphaUnionVector_p.h; the kernels with an opacity are in
// AlphaUnion_ma_sse2.cpp (two files so that they compile in parallel).

#include "datastorage/processing/simd/AlphaUnionKernels.h"
#include "datastorage/processing/simd/AlphaUnionVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

template <typename D, typename A, typename B>
OMBRI_ARITH_SSE void alpha_blend<isSSE2, void, D, A, B>::Eval(const Detail::SizeT<int>& size, D* dst, const A* a,
                                                              const B* b)
{
    Vec::unionBlock(size, FullCoverage{}, dst, a, b);
}

#define OMBRI_INSTANTIATE(D, A, B) template struct alpha_blend<isSSE2, void, D, A, B>;
OMBRI_SAMPLE_TRIPLES(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
