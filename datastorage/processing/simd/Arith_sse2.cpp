// Vector tier of the two-operand sample arithmetic (mul, add, sub of
// ArithKernels.h): 16 samples a step, every step equal to the scalar rule.
//
// Schedule: per row, whole groups of 16 through the vector steps, the rest of
// the row (widths that are not a multiple of 16) by the scalar rule. When every
// pointer is 16-byte aligned, loads are aligned and results are streamed past
// the cache; rows 64 samples apart keep that alignment for the whole block.
// Measured with bench_arith (64x64 tiles, median of 3 runs, shared machine):
// with one tile kept in cache the streaming path takes 1.1-1.3x the time of
// the path with ordinary stores; walking 256 tiles per operand (4-16 MB) it
// breaks even for integer results and saves up to 40% for float results.
// A pass over a whole channel touches each tile once, the second case; so
// aligned blocks stream.

#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/processing/simd/ArithVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

using namespace Vec;

template <class Op, class Io, class R, class A, class B>
OMBRI_ARITH_SSE inline void rows(const Detail::SizeT<int>& size, R* r, const A* a, const B* b)
{
    using W = WorkType<A, B>;
    const int whole = size.width & ~(kGroup - 1);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        int x = 0;
        for (; x < whole; x += kGroup) {
            const Pack<W> wa = Cvt<W, A>::run(load<Io>(a + row + x));
            const Pack<W> wb = Cvt<W, B>::run(load<Io>(b + row + x));
            store<Io>(r + row + x, Cvt<R, W>::run(Lanes<Op>::apply(wa, wb)));
        }
        for (; x < size.width; ++x)
            r[row + x] = evalSample<Op, R>(a[row + x], b[row + x]);
    }
}

template <class Op, class R, class A, class B>
OMBRI_ARITH_SSE void vectorRows(const Detail::SizeT<int>& size, R* r, const A* a, const B* b)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    if (aligned16(r) && aligned16(a) && aligned16(b)) {
        rows<Op, StreamingIo>(size, r, a, b);
        // Streaming stores are weakly ordered: make them visible before the
        // tile can reach another thread.
        _mm_sfence();
    } else {
        rows<Op, UnalignedIo>(size, r, a, b);
    }
}

} // namespace

template <typename R, typename A, typename B>
OMBRI_ARITH_SSE void mul<isSSE2, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a,
                                                      const B* b)
{
    vectorRows<MulOp>(size, result, a, b);
}

template <typename R, typename A, typename B>
OMBRI_ARITH_SSE void add<isSSE2, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a,
                                                      const B* b)
{
    vectorRows<AddOp>(size, result, a, b);
}

template <typename R, typename A, typename B>
OMBRI_ARITH_SSE void sub<isSSE2, void, R, A, B>::Eval(const Detail::SizeT<int>& size, R* result, const A* a,
                                                      const B* b)
{
    vectorRows<SubOp>(size, result, a, b);
}

#define OMBRI_INSTANTIATE(R, A, B)                                                                                     \
    template struct mul<isSSE2, void, R, A, B>;                                                                        \
    template struct add<isSSE2, void, R, A, B>;                                                                        \
    template struct sub<isSSE2, void, R, A, B>;
OMBRI_SAMPLE_TRIPLES(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
