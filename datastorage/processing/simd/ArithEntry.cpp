/*
 * Turns run-time sample-type codes into template arguments and calls the matching kernel instance.
 * Nested generic lambdas each receive a zero value of one sample type, and decltype of that value
 * fixes the type for the call inside. The two-operand path then switches on the operation and
 * after that on the tier, while opacity scaling switches on the tier alone. Untyped pointers are
 * cast only once the types are settled.
 */
#include "datastorage/processing/simd/ArithEntry.h"

#include "datastorage/processing/simd/ArithKernels.h"

#include <cstdint>

namespace Ombri {
namespace DataStorage {
namespace Simd {

// Only names the instances that DataProcessing_arith.cpp (scalar tier),
// Arith_sse2.cpp and OpacityScale_sse2.cpp (vector tier) build: the kernels'
// bodies are not visible here, so nothing is instantiated again.

namespace {

// Calls f with a value of the sample type of `code`; nothing for another code.
template <class F>
void withSampleType(int code, F&& f)
{
    switch (code) {
    case -1: f(std::uint8_t{}); break;
    case -2: f(std::uint16_t{}); break;
    case -3: f(float{}); break;
    default: break;
    }
}

// The tier is a template argument and so has to be a constant, which is why each case spells out
// its own call. An unlisted tier leaves the buffers untouched and gives false.
template <template <eInstructionSet, typename, typename, typename, typename> class Kernel, class R, class A,
          class B>
bool runTier(int tier, const Detail::SizeT<int>& size, void* result, const void* first, const void* second)
{
    R* r = static_cast<R*>(result);
    const A* a = static_cast<const A*>(first);
    const B* b = static_cast<const B*>(second);
    switch (tier) {
    case isScalar: Kernel<isScalar, void, R, A, B>::Eval(size, r, a, b); return true;
    case isSSE2: Kernel<isSSE2, void, R, A, B>::Eval(size, r, a, b); return true;
    default: return false;
    }
}

template <class R, class A, class B>
bool runKernel(ArithKernel kernel, int tier, const Detail::SizeT<int>& size, void* result, const void* first,
               const void* second)
{
    switch (kernel) {
    case ArithKernel::Mul: return runTier<mul, R, A, B>(tier, size, result, first, second);
    case ArithKernel::Add: return runTier<add, R, A, B>(tier, size, result, first, second);
    case ArithKernel::Sub: return runTier<sub, R, A, B>(tier, size, result, first, second);
    }
    // Reached only by an enum value outside the three operations, for instance one cast from an
    // int.
    return false;
}

} // namespace

bool RunArithKernel(ArithKernel kernel, int tier, int r, int a, int b, const Detail::SizeT<int>& size,
                    void* result, const void* first, const void* second)
{
    bool ran = false;
    // An unknown code at any level ends the nesting without a call, so ran stays false. Codes -3,
    // -1, -2 give R float, A uint8_t, B uint16_t. All three types are compiled at each level
    // whatever the codes are, so 27 combinations, times 3 operations and 2 tiers, must exist at
    // link time.
    withSampleType(r, [&](auto rt) {
        withSampleType(a, [&](auto at) {
            withSampleType(b, [&](auto bt) {
                using R = decltype(rt);
                using A = decltype(at);
                using B = decltype(bt);
                ran = runKernel<R, A, B>(kernel, tier, size, result, first, second);
            });
        });
    });
    return ran;
}

bool RunOpacityScaleKernel(int tier, int d, int s, const Detail::SizeT<int>& size, float m, void* dst,
                           const void* src)
{
    bool ran = false;
    withSampleType(d, [&](auto dt) {
        withSampleType(s, [&](auto st) {
            using D = decltype(dt);
            using S = decltype(st);
            D* out = static_cast<D*>(dst);
            const S* in = static_cast<const S*>(src);
            // Valid type codes are not enough to report success: ran is set beside each call, so
            // an unlisted tier still returns false.
            switch (tier) {
            case isScalar: mul_ma<isScalar, void, float, D, S>::Eval(size, m, out, in); ran = true; break;
            case isSSE2: mul_ma<isSSE2, void, float, D, S>::Eval(size, m, out, in); ran = true; break;
            default: break;
            }
        });
    });
    return ran;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
