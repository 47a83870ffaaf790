/*
 * Finds an interpolation kernel instance by searching a constant table keyed by kernel kind and
 * sample-type codes. Each row carries two function pointers, one per tier, to small adapters that
 * share one signature. A request is packed into a Call, and the adapter restores the typed
 * pointers from its own template arguments before it calls Eval. The table and the adapters must
 * therefore agree on types, which the row macros ensure by deriving codes and adapters from the
 * same macro arguments.
 */
#include "datastorage/processing/simd/IpolEntry.h"

#include "datastorage/processing/simd/IpolKernels.h"

#include <cstdint>
#include <type_traits>

// Only the declarations of IpolKernels.h are seen here: every call below names
// an instance that DataProcessing_ipol3.cpp (scalar tier) or Ipol_sse2_*.cpp
// (vector tier) instantiates explicitly, so nothing of the kernels is compiled
// again.

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

// Any type other than the two integer ones yields -3, so use it with the three sample types only.
template <class T>
constexpr int codeOf()
{
    return std::is_same_v<T, std::uint8_t> ? -1 : std::is_same_v<T, std::uint16_t> ? -2 : -3;
}

// Gives all kernels one argument list, so that a single pointer type can reach them. It borrows
// the size and the buffers and is valid only during the call.
struct Call {
    const Detail::SizeT<int>& size;
    const void* factor;
    void* dst;
    const void* a;
    const void* b;
    const void* t;
};

using Runner = void (*)(const Call&);

// The factor is not read here, so it may be null for this kernel.
template <eInstructionSet IS, class D, class A, class B, class T>
void runIpol(const Call& c)
{
    ipol<IS, void, D, A, B, T>::Eval(c.size, static_cast<D*>(c.dst), static_cast<const A*>(c.a),
                                     static_cast<const B*>(c.b), static_cast<const T*>(c.t));
}

// The factor is dereferenced before the kernel starts, even for an empty block, so it must point
// to a readable sample of type M. The t pointer is not read.
template <eInstructionSet IS, class M, class D, class A, class B>
void runIpolMa(const Call& c)
{
    ipol_ma<IS, void, M, D, A, B>::Eval(c.size, *static_cast<const M*>(c.factor), static_cast<D*>(c.dst),
                                        static_cast<const A*>(c.a), static_cast<const B*>(c.b));
}

// M is not a free choice here: it follows from the three operand types, so a request with another
// factor code finds no row.
template <eInstructionSet IS, class D, class A, class B, class T>
void runIpol3Ma(const Call& c)
{
    using M = IpolWeightType<A, B, T>;
    ipol3_ma<IS, void, M, D, A, B, T>::Eval(c.size, *static_cast<const M*>(c.factor), static_cast<D*>(c.dst),
                                            static_cast<const A*>(c.a), static_cast<const B*>(c.b),
                                            static_cast<const T*>(c.t));
}

struct Row {
    IpolKernel kernel;
    IpolKernelTypes types;  // m 0 for ipol, t 0 for ipol_ma
    Runner scalar;
    Runner vector;
};

// The trailing comma belongs to the row, so that the list macros can place rows one after another
// in the initializer.
#define OMBRI_ROW_IPOL(D, A, B, T)                                                                                     \
    {IpolKernel::Ipol, {0, codeOf<D>(), codeOf<A>(), codeOf<B>(), codeOf<T>()}, &runIpol<isScalar, D, A, B, T>,       \
     &runIpol<isSSE2, D, A, B, T>},
#define OMBRI_ROW_IPOL3_MA(D, A, B, T)                                                                                 \
    {IpolKernel::Ipol3Ma,                                                                                              \
     {codeOf<IpolWeightType<A, B, T>>(), codeOf<D>(), codeOf<A>(), codeOf<B>(), codeOf<T>()},                         \
     &runIpol3Ma<isScalar, D, A, B, T>,                                                                                \
     &runIpol3Ma<isSSE2, D, A, B, T>},
#define OMBRI_ROW_IPOL_MA(M, D, A, B)                                                                                  \
    {IpolKernel::IpolMa, {codeOf<M>(), codeOf<D>(), codeOf<A>(), codeOf<B>(), 0}, &runIpolMa<isScalar, M, D, A, B>,   \
     &runIpolMa<isSSE2, M, D, A, B>},

// Taking both adapters' addresses makes the program need both tiers of each listed instance, so a
// type added to the lists must also be instantiated in both.
const Row kRows[] = {
    OMBRI_IPOL_DESTINATIONS(OMBRI_ROW_IPOL, OMBRI_IPOL_OPERANDS_WITH)
    OMBRI_IPOL_DESTINATIONS(OMBRI_ROW_IPOL3_MA, OMBRI_IPOL_OPERANDS_WITH)
    OMBRI_IPOL_DESTINATIONS(OMBRI_ROW_IPOL_MA, OMBRI_IPOL_MA_TYPES_WITH)
};

#undef OMBRI_ROW_IPOL
#undef OMBRI_ROW_IPOL3_MA
#undef OMBRI_ROW_IPOL_MA

// The field a kernel lacks is skipped, because its 0 in the table equals none of the codes -1 to
// -3. For Ipol, a request with m -3, d -1, a -1, b -2, t -3 matches the row 0, -1, -1, -2, -3; for
// Ipol3Ma m would be compared too.
bool matches(const Row& row, IpolKernel kernel, const IpolKernelTypes& types)
{
    const IpolKernelTypes& r = row.types;
    return row.kernel == kernel && (kernel == IpolKernel::Ipol || r.m == types.m) && r.d == types.d &&
           r.a == types.a && r.b == types.b && (kernel == IpolKernel::IpolMa || r.t == types.t);
}

} // namespace

bool RunIpolKernel(IpolKernel kernel, eInstructionSet tier, const IpolKernelTypes& types,
                   const Detail::SizeT<int>& size, const void* factor, void* dst, const void* a, const void* b,
                   const void* t)
{
    // Has to come before the search: the choice below takes the vector adapter for anything that
    // is not isScalar.
    if (tier != isScalar && tier != isSSE2)
        return false;
    for (const Row& row : kRows) {
        if (matches(row, kernel, types)) {
            (tier == isScalar ? row.scalar : row.vector)(Call{size, factor, dst, a, b, t});
            return true;
        }
    }
    return false;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
