#pragma once
// Inside datastorage/processing/simd only: the vector tier of the interpolation kernels
// (IpolKernels.h), shared by Ipol_sse2_u8.cpp, Ipol_sse2_u16.cpp and
// Ipol_sse2_f32.cpp, which instantiate it for one destination type each. Every
// function is compiled for SSSE3 through its target attribute; include this
// header only from kernel translation units, whose entry points are reached
// through InstructionTraits::Current().
//
// Each step gives, lane by lane, exactly the value of the scalar rule it stands
// for (ipolScale, ipolMix of IpolKernels.h; conversions are the Cvt steps of
// ArithVector_p.h, equal to sampleCast); no step divides.
//
// Schedule: per row, whole groups of 16 through the vector steps, the rest of
// the row (widths that are not a multiple of 16) by the scalar rule. When every
// pointer is 16-byte aligned, loads are aligned and results are streamed past
// the cache, then fenced; rows 64 samples apart keep that alignment for the
// whole block. This follows the arithmetic kernels (Arith_sse2.cpp), whose
// measurement chose streaming for whole-channel passes. bench_ipol (medians of
// 5, shared machine) finds the same trade here: for 8-bit results streaming
// costs up to 1.5x the time of ordinary stores (ipol_ma u8, 1200 against 800 ns
// per tile when walking 256 tiles), for float results it saves up to 30%.

#include "datastorage/processing/simd/ArithVector_p.h"
#include "datastorage/processing/simd/IpolKernels.h"

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <tmmintrin.h>

// The steps of one group are forced inline: left to its heuristics the compiler
// keeps the 16-bit interpolation out of line in some loops and passes its
// vectors through memory (twice the time per tile in bench_ipol).
#define OMBRI_IPOL_STEP OMBRI_ARITH_SSE __attribute__((always_inline)) inline

namespace Ombri {
namespace DataStorage {
namespace Simd {
namespace Vec {

// ---- Factor lanes ---------------------------------------------------------------------

// A factor and its complement (1 - t) laid out as the interpolation of the
// working type X consumes them, for 16 samples.
template <class X>
struct Weight;

// 8-bit: the even-numbered and the odd-numbered samples, each in eight 16-bit
// lanes, so that every product and sum fits 16 bits.
template <>
struct Weight<uint8_t> {
    __m128i te, ue, to, uo;

    using Opacity = __m128i;  // op in eight 16-bit lanes
    OMBRI_IPOL_STEP static Opacity broadcast(uint8_t op) { return _mm_set1_epi16(op); }

    OMBRI_IPOL_STEP static Weight fromSplit(__m128i even, __m128i odd)
    {
        const __m128i full = _mm_set1_epi16(255);
        return {even, _mm_sub_epi16(full, even), odd, _mm_sub_epi16(full, odd)};
    }
    OMBRI_IPOL_STEP static Weight uniform(uint8_t q)
    {
        const __m128i v = _mm_set1_epi16(q);
        return fromSplit(v, v);
    }
    OMBRI_IPOL_STEP static Weight of(const Pack<uint8_t>& t)
    {
        return fromSplit(_mm_and_si128(t.v, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(t.v, 8));
    }
    // ipolScale(op, t): (op * t + 127) / 255 with op * t <= 65025.
    OMBRI_IPOL_STEP static Weight scaled(Opacity op, const Pack<uint8_t>& t)
    {
        const __m128i even = _mm_mullo_epi16(op, _mm_and_si128(t.v, _mm_set1_epi16(0x00FF)));
        const __m128i odd = _mm_mullo_epi16(op, _mm_srli_epi16(t.v, 8));
        return fromSplit(Lanes<MulOp>::div255(even), Lanes<MulOp>::div255(odd));
    }
};

// 16-bit: two vectors of eight samples; the complement is the bitwise one.
template <>
struct Weight<uint16_t> {
    __m128i t[2], u[2];

    using Opacity = __m128i;
    OMBRI_IPOL_STEP static Opacity broadcast(uint16_t op) { return _mm_set1_epi16(static_cast<short>(op)); }

    OMBRI_IPOL_STEP static Weight of(const Pack<uint16_t>& p)
    {
        const __m128i ones = _mm_set1_epi32(-1);
        return {{p.v[0], p.v[1]}, {_mm_xor_si128(p.v[0], ones), _mm_xor_si128(p.v[1], ones)}};
    }
    OMBRI_IPOL_STEP static Weight uniform(uint16_t q)
    {
        const __m128i v = _mm_set1_epi16(static_cast<short>(q));
        return of(Pack<uint16_t>{{v, v}});
    }
    // ipolScale(op, t): (op * t + 32767) / 65535.
    OMBRI_IPOL_STEP static Weight scaled(Opacity op, const Pack<uint16_t>& t)
    {
        return of(Pack<uint16_t>{{Lanes<MulOp>::mul16(op, t.v[0]), Lanes<MulOp>::mul16(op, t.v[1])}});
    }
};

// Float: four vectors of four samples.
template <>
struct Weight<float> {
    __m128 t[4], u[4];

    using Opacity = __m128;
    OMBRI_IPOL_STEP static Opacity broadcast(float op) { return _mm_set1_ps(op); }

    OMBRI_IPOL_STEP static Weight of(const Pack<float>& p)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        Weight w;
        for (int i = 0; i < 4; ++i) {
            w.t[i] = p.v[i];
            w.u[i] = _mm_sub_ps(one, p.v[i]);
        }
        return w;
    }
    OMBRI_IPOL_STEP static Weight uniform(float q)
    {
        const __m128 v = _mm_set1_ps(q);
        return of(Pack<float>{{v, v, v, v}});
    }
    // ipolScale(op, t): op * t + 0.
    OMBRI_IPOL_STEP static Weight scaled(Opacity op, const Pack<float>& t)
    {
        const __m128 zero = _mm_setzero_ps();
        Pack<float> c;
        for (int i = 0; i < 4; ++i)
            c.v[i] = _mm_add_ps(_mm_mul_ps(op, t.v[i]), zero);
        return of(c);
    }
};

// ---- Interpolation (ipolMix) ----------------------------------------------------------

// (b * t + a * (255 - t) + 127) / 255 on the even and the odd bytes; the sum of
// the products is at most 65025, so the rounding term cannot saturate.
OMBRI_IPOL_STEP Pack<uint8_t> mix(const Pack<uint8_t>& a, const Pack<uint8_t>& b, const Weight<uint8_t>& w)
{
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i se = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(b.v, lowByte), w.te),
                                     _mm_mullo_epi16(_mm_and_si128(a.v, lowByte), w.ue));
    const __m128i so =
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(b.v, 8), w.to), _mm_mullo_epi16(_mm_srli_epi16(a.v, 8), w.uo));
    return {_mm_or_si128(Lanes<MulOp>::div255(se), _mm_slli_epi16(Lanes<MulOp>::div255(so), 8))};
}

// (b * t + a * (65535 - t) + 32767) / 65535 for eight 16-bit lanes: the 32-bit
// products from their low and high halves; their sum is at most 65535^2, the
// range of div65535.
OMBRI_IPOL_STEP __m128i mix16(__m128i a, __m128i b, __m128i t, __m128i u)
{
    const __m128i btLo = _mm_mullo_epi16(b, t);
    const __m128i btHi = _mm_mulhi_epu16(b, t);
    const __m128i auLo = _mm_mullo_epi16(a, u);
    const __m128i auHi = _mm_mulhi_epu16(a, u);
    const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(btLo, btHi), _mm_unpacklo_epi16(auLo, auHi));
    const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(btLo, btHi), _mm_unpackhi_epi16(auLo, auHi));
    return packU32ToU16(Lanes<MulOp>::div65535(lo), Lanes<MulOp>::div65535(hi));
}

OMBRI_IPOL_STEP Pack<uint16_t> mix(const Pack<uint16_t>& a, const Pack<uint16_t>& b,
                                          const Weight<uint16_t>& w)
{
    return {{mix16(a.v[0], b.v[0], w.t[0], w.u[0]), mix16(a.v[1], b.v[1], w.t[1], w.u[1])}};
}

// (t * b + (1 - t) * a) + 0, each step rounded as the scalar rule rounds it.
OMBRI_IPOL_STEP Pack<float> mix(const Pack<float>& a, const Pack<float>& b, const Weight<float>& w)
{
    const __m128 zero = _mm_setzero_ps();
    Pack<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w.t[i], b.v[i]), _mm_mul_ps(w.u[i], a.v[i])), zero);
    return r;
}

// ---- The frame ------------------------------------------------------------------------

// Body::group<Io>(i) computes the 16 samples from offset i (all loads before
// the store), Body::sample(i) one sample by the scalar rule.
template <class Io, class Body>
OMBRI_ARITH_SSE inline void ipolRows(const Detail::SizeT<int>& size, const Body& body)
{
    const int whole = size.width & ~(kGroup - 1);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        int x = 0;
        for (; x < whole; x += kGroup)
            body.template group<Io>(row + x);
        for (; x < size.width; ++x)
            body.sample(row + x);
    }
}

// `streamable`: every pointer 16-byte aligned and the destination none of the
// operands. In place (the normal blend runs its opaque-bottom cases over the
// bottom colour) a streamed store into the line that the next load reads stalls
// that load: bench_normal_blend measured a 6000x4000 8-bit composite over an
// opaque bottom at 598 ms streamed, 63 ms with ordinary stores and 255 ms on the
// scalar loops (shared machine, best of 3); in place therefore takes the loop
// with ordinary stores.
template <class Body>
OMBRI_ARITH_SSE inline void ipolBlock(const Detail::SizeT<int>& size, const Body& body, bool streamable)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    if (streamable) {
        ipolRows<StreamingIo>(size, body);
        // Streaming stores are weakly ordered: make them visible before the
        // tile can reach another thread.
        _mm_sfence();
    } else {
        ipolRows<UnalignedIo>(size, body);
    }
}

inline bool inPlace(const void* dst, const void* a, const void* b)
{
    return dst == a || dst == b;
}

template <class D, class A, class B, class T>
struct IpolBody {
    using X = WorkType<A, B>;
    D* dst;
    const A* a;
    const B* b;
    const T* t;

    template <class Io>
    OMBRI_IPOL_STEP void group(std::ptrdiff_t i) const
    {
        const Pack<X> xa = Cvt<X, A>::run(load<Io>(a + i));
        const Pack<X> xb = Cvt<X, B>::run(load<Io>(b + i));
        const Weight<X> w = Weight<X>::of(Cvt<X, T>::run(load<Io>(t + i)));
        store<Io>(dst + i, Cvt<D, X>::run(mix(xa, xb, w)));
    }
    void sample(std::ptrdiff_t i) const { dst[i] = ipolSample<D>(a[i], b[i], t[i]); }
};

template <class M, class D, class A, class B>
struct IpolUniformBody {
    Weight<M> w;
    M q;
    D* dst;
    const A* a;
    const B* b;

    template <class Io>
    OMBRI_IPOL_STEP void group(std::ptrdiff_t i) const
    {
        const Pack<M> xa = Cvt<M, A>::run(load<Io>(a + i));
        const Pack<M> xb = Cvt<M, B>::run(load<Io>(b + i));
        store<Io>(dst + i, Cvt<D, M>::run(mix(xa, xb, w)));
    }
    void sample(std::ptrdiff_t i) const { dst[i] = ipolUniformSample<D>(q, a[i], b[i]); }
};

template <class M, class D, class A, class B, class T>
struct IpolWeightedBody {
    typename Weight<M>::Opacity opv;
    M op;
    D* dst;
    const A* a;
    const B* b;
    const T* t;

    template <class Io>
    OMBRI_IPOL_STEP void group(std::ptrdiff_t i) const
    {
        const Pack<M> xa = Cvt<M, A>::run(load<Io>(a + i));
        const Pack<M> xb = Cvt<M, B>::run(load<Io>(b + i));
        const Weight<M> w = Weight<M>::scaled(opv, Cvt<M, T>::run(load<Io>(t + i)));
        store<Io>(dst + i, Cvt<D, M>::run(mix(xa, xb, w)));
    }
    void sample(std::ptrdiff_t i) const { dst[i] = ipolWeightedSample<D>(op, a[i], b[i], t[i]); }
};

} // namespace Vec

// ---- The vector tier ------------------------------------------------------------------

template <typename D, typename A, typename B, typename T>
OMBRI_ARITH_SSE void ipol<isSSE2, void, D, A, B, T>::Eval(const Detail::SizeT<int>& size, D* dst, const A* a,
                                                          const B* b, const T* t)
{
    using namespace Vec;
    const IpolBody<D, A, B, T> body{dst, a, b, t};
    ipolBlock(size, body, aligned16(dst) && aligned16(a) && aligned16(b) && aligned16(t) && !inPlace(dst, a, b));
}

template <typename M, typename D, typename A, typename B>
OMBRI_ARITH_SSE void ipol_ma<isSSE2, void, M, D, A, B>::Eval(const Detail::SizeT<int>& size, M q, D* dst,
                                                             const A* a, const B* b)
{
    using namespace Vec;
    static_assert(std::is_same_v<WorkType<WorkType<A, B>, M>, M>, "the factor type must hold a and b");
    const IpolUniformBody<M, D, A, B> body{Weight<M>::uniform(q), q, dst, a, b};
    ipolBlock(size, body, aligned16(dst) && aligned16(a) && aligned16(b) && !inPlace(dst, a, b));
}

template <typename M, typename D, typename A, typename B, typename T>
OMBRI_ARITH_SSE void ipol3_ma<isSSE2, void, M, D, A, B, T>::Eval(const Detail::SizeT<int>& size, M op, D* dst,
                                                                 const A* a, const B* b, const T* t)
{
    using namespace Vec;
    static_assert(std::is_same_v<IpolWeightType<A, B, T>, M>, "the opacity type is the weight type of a, b, t");
    const IpolWeightedBody<M, D, A, B, T> body{Weight<M>::broadcast(op), op, dst, a, b, t};
    ipolBlock(size, body, aligned16(dst) && aligned16(a) && aligned16(b) && aligned16(t) && !inPlace(dst, a, b));
}

// Instantiates the vector tier of every kernel with destination type D.
#define OMBRI_IPOL_SSE2_IPOL(D, A, B, T) template struct ipol<isSSE2, void, D, A, B, T>;
#define OMBRI_IPOL_SSE2_IPOL3_MA(D, A, B, T) template struct ipol3_ma<isSSE2, void, IpolWeightType<A, B, T>, D, A, B, T>;
#define OMBRI_IPOL_SSE2_IPOL_MA(M, D, A, B) template struct ipol_ma<isSSE2, void, M, D, A, B>;
#define OMBRI_IPOL_SSE2_INSTANCES(D)                                                                                   \
    OMBRI_IPOL_OPERANDS_WITH(OMBRI_IPOL_SSE2_IPOL, D)                                                                  \
    OMBRI_IPOL_OPERANDS_WITH(OMBRI_IPOL_SSE2_IPOL3_MA, D)                                                              \
    OMBRI_IPOL_MA_TYPES_WITH(OMBRI_IPOL_SSE2_IPOL_MA, D)

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
