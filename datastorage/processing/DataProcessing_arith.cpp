#include "datastorage/processing/DataProcessing_arith.h"

#include "datastorage/processing/SampleCast.h"
#include "datastorage/processing/simd/ArithKernels.h"

#include <cmath>
#include <type_traits>

namespace Ombri {
namespace DataStorage {

// ---- Scalar tier of the kernels: the reference of the vector tier ---------------------

namespace Simd {

namespace {

template <class Op, class R, class A, class B>
void scalarRows(const Detail::SizeT<int>& size, R* r, const A* a, const B* b)
{
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        for (int x = 0; x < size.width; ++x)
            r[row + x] = evalSample<Op, R>(a[row + x], b[row + x]);
    }
}

} // namespace

template <typename R, typename A, typename B>
void mul<isScalar, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a, const B* b)
{
    scalarRows<MulOp>(size, result, a, b);
}

template <typename R, typename A, typename B>
void add<isScalar, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a, const B* b)
{
    scalarRows<AddOp>(size, result, a, b);
}

template <typename R, typename A, typename B>
void sub<isScalar, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a, const B* b)
{
    scalarRows<SubOp>(size, result, a, b);
}

template <typename D, typename S>
void mul_ma<isScalar, void, float, D, S>::Eval(const Detail::SizeT<int>& size, float m, D* dst, const S* src)
{
    const S factor = opacityFactor<S>(m);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        for (int x = 0; x < size.width; ++x)
            dst[row + x] = scaleSample<D>(src[row + x], factor, m);
    }
}

#define OMBRI_INSTANTIATE(R, A, B)                                                                                     \
    template struct mul<isScalar, void, R, A, B>;                                                                      \
    template struct add<isScalar, void, R, A, B>;                                                                      \
    template struct sub<isScalar, void, R, A, B>;
OMBRI_SAMPLE_TRIPLES(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

#define OMBRI_INSTANTIATE(D, S) template struct mul_ma<isScalar, void, float, D, S>;
OMBRI_SAMPLE_PAIRS(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd

// ---- The operations -------------------------------------------------------------------

namespace {

template <int R, int A, int B>
int argumentTypeOf(int index)
{
    switch (index) {
    case 0: return R;
    case 1: return A;
    case 2: return B;
    default: return 0;
    }
}

// The kernel of one family for the part: vector tier where the width allows it.
template <template <Simd::eInstructionSet, typename, typename, typename, typename> class Kernel, int R, int A,
          int B>
void evalPart(void* result, const void* a, const void* b, const SizeT<int>& size)
{
    using RT = Sample_t<R>;
    using AT = Sample_t<A>;
    using BT = Sample_t<B>;
    RT* r = static_cast<RT*>(result);
    const AT* pa = static_cast<const AT*>(a);
    const BT* pb = static_cast<const BT*>(b);
    if (Simd::useVectorPath(size.width))
        Kernel<Simd::isSSE2, void, RT, AT, BT>::Eval(size, r, pa, pb);
    else
        Kernel<Simd::isScalar, void, RT, AT, BT>::Eval(size, r, pa, pb);
}

template <int Code>
bool isZeroAt(const void* u)
{
    return u != nullptr && isZeroSample(*static_cast<const Sample_t<Code>*>(u));
}

// The driver copies an operand converted straight into R (convertMemory). For a
// sum or difference with a zero partner that equals evaluation when the
// operand's way through the working type W loses nothing on the way to R:
// - W is an integer type: adding or subtracting 0 changes nothing, so copying
//   is exact when the operand is already of type W, or R is W, or an 8-bit
//   operand goes through 16 bits back to 8 bits (v * 257 then (x + 127) / 257).
//   An 8-bit operand through 16 bits into float is not exact (float(v * 257)
//   times 1/65535 differs from float(v) times 1/255 for some v), nor is a float
//   operand quantised to one integer type and converted into another;
// - W is float (both operands float): x + 0.0 turns -0.0 into +0.0, so only an
//   integer result, which cannot tell them apart, is exact.
template <int R, int A, int B, int C>
constexpr bool copyWithZeroPartnerIsExact()
{
    using W = Simd::WorkType<Sample_t<A>, Sample_t<B>>;
    using RT = Sample_t<R>;
    using CT = Sample_t<C>;
    if constexpr (std::is_same_v<W, float>)
        return !std::is_same_v<RT, float>;
    else
        return std::is_same_v<CT, W> || std::is_same_v<RT, W> ||
               (std::is_same_v<CT, std::uint8_t> && std::is_same_v<RT, std::uint8_t>);
}

// A product with a uniform zero operand Z: copying Z gives 0 converted into R.
// Evaluation gives 0 in an integer working type, whatever the partner; in a float
// working type 0 * NaN and 0 * inf are NaN, which only an integer result turns
// into 0. A float result of an integer working type is +0.0, so a -0.0 operand is
// not copied into it.
template <int R, int A, int B, int Z>
bool copyOfZeroFactorIsExact(const void* z)
{
    using W = Simd::WorkType<Sample_t<A>, Sample_t<B>>;
    if constexpr (R != -3)
        return true;
    else if constexpr (std::is_same_v<W, float>)
        return false;
    else if constexpr (Z == -3)
        return !std::signbit(*static_cast<const float*>(z));
    else
        return true;
}

} // namespace

// -- multiply

template <int R, int A, int B>
int DataProcessing_mul<R, A, B>::argumentType(int index) const
{
    return argumentTypeOf<R, A, B>(index);
}

template <int R, int A, int B>
int DataProcessing_mul<R, A, B>::monotoneAction2(const void* a, const void* b) const
{
    if (isZeroAt<A>(a) && copyOfZeroFactorIsExact<R, A, B, A>(a))
        return 1;
    if (isZeroAt<B>(b) && copyOfZeroFactorIsExact<R, A, B, B>(b))
        return 2;
    return (a && b) ? FillOneSample : Evaluate;
}

template <int R, int A, int B>
void DataProcessing_mul<R, A, B>::eval2(void* result, const void* a, const void* b, const SizeT<int>& size,
                                        int) const
{
    evalPart<Simd::mul, R, A, B>(result, a, b, size);
}

// -- add

template <int R, int A, int B>
int DataProcessing_add<R, A, B>::argumentType(int index) const
{
    return argumentTypeOf<R, A, B>(index);
}

template <int R, int A, int B>
int DataProcessing_add<R, A, B>::monotoneAction2(const void* a, const void* b) const
{
    if (copyWithZeroPartnerIsExact<R, A, B, B>() && isZeroAt<A>(a))
        return 2;
    if (copyWithZeroPartnerIsExact<R, A, B, A>() && isZeroAt<B>(b))
        return 1;
    return (a && b) ? FillOneSample : Evaluate;
}

template <int R, int A, int B>
void DataProcessing_add<R, A, B>::eval2(void* result, const void* a, const void* b, const SizeT<int>& size,
                                        int) const
{
    evalPart<Simd::add, R, A, B>(result, a, b, size);
}

// -- subtract (a uniform zero A gives no shortcut: 0 - b is not b)

template <int R, int A, int B>
int DataProcessing_sub<R, A, B>::argumentType(int index) const
{
    return argumentTypeOf<R, A, B>(index);
}

template <int R, int A, int B>
int DataProcessing_sub<R, A, B>::monotoneAction2(const void* a, const void* b) const
{
    if (copyWithZeroPartnerIsExact<R, A, B, A>() && isZeroAt<B>(b))
        return 1;
    return (a && b) ? FillOneSample : Evaluate;
}

template <int R, int A, int B>
void DataProcessing_sub<R, A, B>::eval2(void* result, const void* a, const void* b, const SizeT<int>& size,
                                        int) const
{
    evalPart<Simd::sub, R, A, B>(result, a, b, size);
}

#define OMBRI_ARITH_INSTANCE(R, A, B)                                                                                  \
    template class DataProcessing_mul<R, A, B>;                                                                        \
    template class DataProcessing_add<R, A, B>;                                                                        \
    template class DataProcessing_sub<R, A, B>;
#define OMBRI_ARITH_INSTANCE_R(R)                                                                                      \
    OMBRI_ARITH_INSTANCE(R, -1, -1)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -1, -2)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -1, -3)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -2, -1)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -2, -2)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -2, -3)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -3, -1)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -3, -2)                                                                                    \
    OMBRI_ARITH_INSTANCE(R, -3, -3)
OMBRI_ARITH_INSTANCE_R(-1)
OMBRI_ARITH_INSTANCE_R(-2)
OMBRI_ARITH_INSTANCE_R(-3)
#undef OMBRI_ARITH_INSTANCE_R
#undef OMBRI_ARITH_INSTANCE

} // namespace DataStorage
} // namespace Ombri
