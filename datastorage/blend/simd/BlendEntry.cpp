// The run-time choice of one Normal blend kernel instance (BlendEntry.h). It
// names the instances that Blend*_sse2_*.cpp and DataProcessing_blend_*.cpp
// instantiate and compiles none of them again: BlendKernels.h only declares the
// kernels.

#include "datastorage/blend/simd/BlendEntry.h"

#include "datastorage/blend/simd/BlendKernels.h"

#include <cstdint>

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

template <eInstructionSet IS, class R, class X1, class X2, class A2>
void runInstance(NormalBlendKernel kernel, const Detail::SizeT<int>& size, float scalar, void* dst, const void* x1,
                 const void* a1, const void* x2, const void* a2)
{
    R* d = static_cast<R*>(dst);
    const X1* p1 = static_cast<const X1*>(x1);
    const X1* q1 = static_cast<const X1*>(a1);
    const X2* p2 = static_cast<const X2*>(x2);
    const A2* q2 = static_cast<const A2*>(a2);
    switch (kernel) {
    case NormalBlendKernel::Full: blend_0<IS, void, R, X1, X1, X2, A2>::Eval(size, d, p1, q1, p2, q2); break;
    case NormalBlendKernel::Opacity:
        blend_ma<IS, void, float, R, X1, X1, X2, A2>::Eval(size, scalar, d, p1, q1, p2, q2);
        break;
    case NormalBlendKernel::Constant:
        blend_0_ma<IS, void, float, R, X1, X1, X2, A2>::Eval(size, scalar, d, p1, q1, p2, q2);
        break;
    }
}

using Runner = void (*)(NormalBlendKernel, const Detail::SizeT<int>&, float, void*, const void*, const void*,
                        const void*, const void*);

// The instances of one tier, in the order of OMBRI_BLEND_OPERANDS_WITH: the index
// of (r, x1, x2, a2) is 27 * (-1 - r) + 9 * (-1 - x1) + 3 * (-1 - x2) + (-1 - a2).
template <eInstructionSet IS>
struct Instances {
#define OMBRI_RUNNER(R, X1, X2, A2) &runInstance<IS, R, X1, X2, A2>,
    static constexpr Runner table[81] = {OMBRI_BLEND_OPERANDS_WITH(OMBRI_RUNNER, std::uint8_t)
                                             OMBRI_BLEND_OPERANDS_WITH(OMBRI_RUNNER, std::uint16_t)
                                                 OMBRI_BLEND_OPERANDS_WITH(OMBRI_RUNNER, float)};
#undef OMBRI_RUNNER
};

bool isSampleCode(int code)
{
    return code == -1 || code == -2 || code == -3;
}

} // namespace

bool runNormalBlendKernel(NormalBlendKernel kernel, eInstructionSet tier, const NormalBlendTypes& types,
                          const Detail::SizeT<int>& size, float scalar, void* dst, const void* x1, const void* a1,
                          const void* x2, const void* a2)
{
    if (!isSampleCode(types.r) || !isSampleCode(types.x1) || !isSampleCode(types.x2) || !isSampleCode(types.a2))
        return false;
    if (kernel != NormalBlendKernel::Full && kernel != NormalBlendKernel::Opacity &&
        kernel != NormalBlendKernel::Constant)
        return false;
    const int index = 27 * (-1 - types.r) + 9 * (-1 - types.x1) + 3 * (-1 - types.x2) + (-1 - types.a2);
    switch (tier) {
    case isScalar: Instances<isScalar>::table[index](kernel, size, scalar, dst, x1, a1, x2, a2); return true;
    case isSSE2: Instances<isSSE2>::table[index](kernel, size, scalar, dst, x1, a1, x2, a2); return true;
    }
    return false;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
