#pragma once
// Inside datastorage/processing/simd only: the vector steps of the alpha union
// (AlphaUnionKernels.h) on packs of 16 samples, built on the packs, loads,
// stores and exact conversions of ArithVector_p.h. Every function is compiled
// for SSSE3 through its target attribute; include this header only from kernel
// translation units, whose entry points are reached through
// InstructionTraits::Current().
//
// Each step gives, lane by lane, exactly the value of the scalar rule it stands
// for: the same single-precision operations on the same operands in the same
// order (a product is commutative in IEEE arithmetic, so v * a' and a' * v agree
// bit for bit, NaN payloads apart).

#include "datastorage/processing/simd/AlphaUnionKernels.h"
#include "datastorage/processing/simd/ArithVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

// The vector forms of the weakening formulas of AlphaUnionKernels.h. The
// opacity is spread over the four lanes once per call.
struct FullCoverageLanes {
    explicit FullCoverageLanes(const FullCoverage&) {}
    OMBRI_ARITH_SSE inline __m128 weaken(__m128 b) const { return b; }
};

struct WeakenedLanes {
    OMBRI_ARITH_SSE explicit WeakenedLanes(const Weakened& f) : opacity(_mm_set1_ps(f.opacity)) {}
    OMBRI_ARITH_SSE inline __m128 weaken(__m128 b) const { return _mm_mul_ps(b, opacity); }
    __m128 opacity;
};

template <class Formula>
struct LanesOf;
template <>
struct LanesOf<FullCoverage> {
    using type = FullCoverageLanes;
};
template <>
struct LanesOf<Weakened> {
    using type = WeakenedLanes;
};

// unionOf on four lanes: s = a + v, p = v * a, r = s - p.
OMBRI_ARITH_SSE inline __m128 unionLanes(__m128 a, __m128 v)
{
    return _mm_sub_ps(_mm_add_ps(a, v), _mm_mul_ps(v, a));
}

// The union of 16 samples of A and B, as floats.
template <class L>
OMBRI_ARITH_SSE inline Pack<float> unionPack(const Pack<float>& a, const Pack<float>& b, const L& lanes)
{
    Pack<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = unionLanes(a.v[i], lanes.weaken(b.v[i]));
    return r;
}

// ---- The row frame of both families ---------------------------------------------------
//
// Algorithm: both operands into float packs (Cvt of ArithVector_p.h, exactly
// sampleCast), the second weakened by the formula, the union on four vectors of
// four lanes, the result into D by Cvt (saturating, nearest even).
// Schedule: per row, whole groups of 16 through the vector steps, the rest of
// the row (widths that are not a multiple of 16) by the scalar rule. When every
// pointer is 16-byte aligned, loads are aligned and results are streamed past
// the cache, followed by one store fence; rows 64 samples apart keep that
// alignment for the whole block.
// Except in place (the destination is one of the operands, as the layer
// combiner runs it): a streamed store into the cache line that the next load
// reads stalls that load. Measured with bench_alpha_union (64x64 tiles, median
// of 3 runs, shared machine): all-8-bit in place took 25 us per tile with
// streaming stores against 21 us for the scalar loop and 3.3 us for the vector
// steps with ordinary stores; so in place stores stay ordinary.

template <class Io, class Formula, class D, class A, class B>
OMBRI_ARITH_SSE inline void unionRows(const Detail::SizeT<int>& size, const Formula& f, D* dst, const A* a, const B* b)
{
    const typename LanesOf<Formula>::type lanes(f);
    const int whole = size.width & ~(kGroup - 1);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        int x = 0;
        for (; x < whole; x += kGroup) {
            const Pack<float> fa = Cvt<float, A>::run(load<Io>(a + row + x));
            const Pack<float> fb = Cvt<float, B>::run(load<Io>(b + row + x));
            store<Io>(dst + row + x, Cvt<D, float>::run(unionPack(fa, fb, lanes)));
        }
        for (; x < size.width; ++x)
            dst[row + x] = unionSample<D>(a[row + x], b[row + x], f);
    }
}

template <class Formula, class D, class A, class B>
OMBRI_ARITH_SSE inline void unionBlock(const Detail::SizeT<int>& size, const Formula& f, D* dst, const A* a, const B* b)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    const bool inPlace = static_cast<const void*>(dst) == a || static_cast<const void*>(dst) == b;
    if (aligned16(dst) && aligned16(a) && aligned16(b) && !inPlace) {
        unionRows<StreamingIo>(size, f, dst, a, b);
        // Streaming stores are weakly ordered: make them visible before the
        // tile can reach another thread.
        _mm_sfence();
    } else if (aligned16(dst) && aligned16(a) && aligned16(b)) {
        unionRows<AlignedIo>(size, f, dst, a, b);
    } else {
        unionRows<UnalignedIo>(size, f, dst, a, b);
    }
}

} // namespace Vec
} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
