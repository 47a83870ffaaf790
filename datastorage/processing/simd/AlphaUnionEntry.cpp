// The run-time choice of one alpha union kernel instance (AlphaUnionEntry.h). It
// names the instances that AlphaUnion_sse2.cpp, AlphaUnion_ma_sse2.cpp and
// DataProcessing_alpha_blend.cpp instantiate and compiles none of them again:
// AlphaUnionKernels.h only declares the kernels.

#include "datastorage/processing/simd/AlphaUnionEntry.h"

#include <cstdint>

#include "datastorage/processing/simd/AlphaUnionKernels.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

template <eInstructionSet IS, class D, class A, class B>
void runInstance(bool withOpacity, float opacity, const Detail::SizeT<int>& size, void* dst, const void* a,
                 const void* b)
{
    D* d = static_cast<D*>(dst);
    const A* pa = static_cast<const A*>(a);
    const B* pb = static_cast<const B*>(b);
    if (withOpacity)
        alpha_blend_ma<IS, void, float, D, A, B>::Eval(size, opacity, d, pa, pb);
    else
        alpha_blend<IS, void, D, A, B>::Eval(size, d, pa, pb);
}

using Runner = void (*)(bool, float, const Detail::SizeT<int>&, void*, const void*, const void*);

// The instances of one tier, in the order of OMBRI_SAMPLE_TRIPLES: the index of
// (d, a, b) is 9 * (-1 - d) + 3 * (-1 - a) + (-1 - b).
template <eInstructionSet IS>
struct Instances {
#define OMBRI_RUNNER(D, A, B) &runInstance<IS, D, A, B>,
    static constexpr Runner table[27] = {OMBRI_SAMPLE_TRIPLES(OMBRI_RUNNER)};
#undef OMBRI_RUNNER
};

bool isSampleCode(int code)
{
    return code == -1 || code == -2 || code == -3;
}

} // namespace

bool runAlphaUnionKernel(eInstructionSet tier, int d, int a, int b, bool withOpacity, float opacity,
                         const Detail::SizeT<int>& size, void* dst, const void* pa, const void* pb)
{
    if (!isSampleCode(d) || !isSampleCode(a) || !isSampleCode(b))
        return false;
    const int index = 9 * (-1 - d) + 3 * (-1 - a) + (-1 - b);
    switch (tier) {
    case isScalar: Instances<isScalar>::table[index](withOpacity, opacity, size, dst, pa, pb); return true;
    case isSSE2: Instances<isSSE2>::table[index](withOpacity, opacity, size, dst, pa, pb); return true;
    }
    return false;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
