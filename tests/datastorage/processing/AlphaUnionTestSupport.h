#pragma once
// What the alpha union tests share: the per-sample union written the plain way
// (the reference every result is compared with), a look at the two members of
// the operation's object that its interface does not show (the clamped opacity
// and the pending evaluation case), and a kernel instance run by its tier and
// type codes.

#include <gtest/gtest.h>

#include "datastorage/core/Geometry.h"
#include "datastorage/processing/BaseDataProcessing.h"
#include "datastorage/processing/simd/AlphaUnionEntry.h"
#include "tests/datastorage/processing/CodedSampleSupport.h"

namespace OmbriTest {
namespace AlphaUnion {

// The union of sample av (type a) and sample bv (type b) weakened by the
// opacity, stored into type r; at opacity 0 argument 1 converted into r.
inline Coded::Bits unionOf(int r, int a, Coded::Bits av, int b, Coded::Bits bv, float opacity)
{
    if (opacity == 0.0f)
        return Coded::convert(r, a, av);
    const float an = Coded::normalised(a, av);
    const float c = Coded::normalised(b, bv) * opacity;
    return Coded::store(r, (an + c) - c * an);
}

// Pointers into an alpha union object; null when it is not of the class of the
// codes asked for.
struct BlendState {
    const float* opacity = nullptr;
    int* evalCase = nullptr;
    bool found() const { return opacity != nullptr; }
};

// The state of `op` seen as DataProcessing_alpha_blend<c.r, c.a, c.b>.
BlendState stateOf(const Ombri::DataStorage::BaseDataProcessing& op, const Coded::Codes& c);

// Whether this processor can run the vector tier of the kernels.
inline bool processorRunsKernels()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

// Runs the kernel instance of `tier` for the codes c (destination c.r, operands
// c.a and c.b): the plain union when `withOpacity` is false. Fails the test when
// the library has no such instance.
inline void runKernel(Ombri::DataStorage::Simd::eInstructionSet tier, const Coded::Codes& c, bool withOpacity,
                      float opacity, const Ombri::SizeT<int>& size, void* dst, const void* a, const void* b)
{
    ASSERT_TRUE(Ombri::DataStorage::Simd::runAlphaUnionKernel(tier, c.r, c.a, c.b, withOpacity, opacity, size, dst,
                                                              a, b))
        << "no kernel instance for tier " << int(tier) << ", " << Coded::nameOf(c);
}

} // namespace AlphaUnion
} // namespace OmbriTest
