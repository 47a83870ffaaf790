// The vector stages of the combiner's walk (CombinerStages_p.h): 16 samples a
// step, each lane the bits of the scalar stage of CombinerRows.cpp. Compiled
// once per sample type, not per mode: the walk runs them for all fourteen.

#include "datastorage/blend/CombinerStages_p.h"

#include <cstdint>

#include "datastorage/blend/simd/BlendVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

using namespace Vec;

// The complement of a sample in its own type: 255 - v and 65535 - v as the
// bitwise complement, 1 - v as one rounded subtraction.
OMBRI_ARITH_SSE inline Pack<std::uint8_t> complement(const Pack<std::uint8_t>& p)
{
    return {_mm_xor_si128(p.v, _mm_set1_epi32(-1))};
}

OMBRI_ARITH_SSE inline Pack<std::uint16_t> complement(const Pack<std::uint16_t>& p)
{
    const __m128i ones = _mm_set1_epi32(-1);
    return {{_mm_xor_si128(p.v[0], ones), _mm_xor_si128(p.v[1], ones)}};
}

OMBRI_ARITH_SSE inline Pack<float> complement(const Pack<float>& p)
{
    const __m128 one = _mm_set1_ps(1.0f);
    return {{_mm_sub_ps(one, p.v[0]), _mm_sub_ps(one, p.v[1]), _mm_sub_ps(one, p.v[2]), _mm_sub_ps(one, p.v[3])}};
}

template <bool Inverted, class P>
OMBRI_ARITH_SSE inline P complementIf(const P& p)
{
    return Inverted ? complement(p) : p;
}

// The run's fraction buffers are 16-byte aligned.
OMBRI_ARITH_SSE inline void putFractions(float* dst, const Pack<float>& f)
{
    for (int k = 0; k < 4; ++k)
        _mm_store_ps(dst + 4 * k, f.v[k]);
}

template <class S, bool Inverted>
OMBRI_ARITH_SSE void loadColour(int n, const void* src, std::ptrdiff_t at, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    for (int i = 0; i < n; i += kGroup)
        putFractions(dst + i, Cvt<float, S>::run(complementIf<Inverted>(load<UnalignedIo>(s + i))));
}

template <class S>
OMBRI_ARITH_SSE void loadAlpha(int n, const void* src, std::ptrdiff_t at, float, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    for (int i = 0; i < n; i += kGroup)
        putFractions(dst + i, Cvt<float, S>::run(load<UnalignedIo>(s + i)));
}

template <class S>
OMBRI_ARITH_SSE void loadWeakened(int n, const void* src, std::ptrdiff_t at, float opacity, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    const __m128 o = _mm_set1_ps(opacity);
    for (int i = 0; i < n; i += kGroup) {
        Pack<float> f = Cvt<float, S>::run(load<UnalignedIo>(s + i));
        for (int k = 0; k < 4; ++k)
            f.v[k] = _mm_mul_ps(f.v[k], o);
        putFractions(dst + i, f);
    }
}

// Per group: the quotient where co < ao, 1 elsewhere (unpremultiplyLanes), into
// D; the lanes where ao is 0 take the bottom colour (of its complement when
// inverted) converted into D; then the whole group is complemented in D when
// inverted. The bottom colour is read before the group is written, so `dst`
// may be `x1`, and only where a lane needs it.
template <bool Inverted, class D, class X1>
OMBRI_ARITH_SSE void storeResults(int n, void* dstBase, const void* x1Base, std::ptrdiff_t at, const float* co,
                           const float* ao)
{
    D* dst = static_cast<D*>(dstBase) + at;
    const X1* x1 = static_cast<const X1*>(x1Base) + at;
    const __m128 zero = _mm_setzero_ps();
    for (int i = 0; i < n; i += kGroup) {
        ZeroLanes z;
        z.bits = 0;
        Pack<float> r;
        for (int k = 0; k < 4; ++k) {
            const __m128 a = _mm_load_ps(ao + i + 4 * k);
            z.mask[k] = _mm_cmpeq_ps(a, zero);
            z.bits |= _mm_movemask_ps(z.mask[k]) << (4 * k);
            r.v[k] = unpremultiplyLanes(_mm_load_ps(co + i + 4 * k), a);
        }
        Pack<D> out = Cvt<D, float>::run(r);
        if (z.bits != 0)
            out = mergeZeroLanes(z, Cvt<D, X1>::run(complementIf<Inverted>(load<UnalignedIo>(x1 + i))), out);
        store<UnalignedIo>(dst + i, complementIf<Inverted>(out));
    }
}

template <bool Inverted, class D>
constexpr CombinerStore storeRow(int x1)
{
    return x1 == 0   ? storeResults<Inverted, D, std::uint8_t>
           : x1 == 1 ? storeResults<Inverted, D, std::uint16_t>
                     : storeResults<Inverted, D, float>;
}

const CombinerStages kVectorStages = {
    {{loadColour<std::uint8_t, false>, loadColour<std::uint16_t, false>, loadColour<float, false>},
     {loadColour<std::uint8_t, true>, loadColour<std::uint16_t, true>, loadColour<float, true>}},
    {loadAlpha<std::uint8_t>, loadAlpha<std::uint16_t>, loadAlpha<float>},
    {loadWeakened<std::uint8_t>, loadWeakened<std::uint16_t>, loadWeakened<float>},
    {{{storeRow<false, std::uint8_t>(0), storeRow<false, std::uint8_t>(1), storeRow<false, std::uint8_t>(2)},
      {storeRow<false, std::uint16_t>(0), storeRow<false, std::uint16_t>(1), storeRow<false, std::uint16_t>(2)},
      {storeRow<false, float>(0), storeRow<false, float>(1), storeRow<false, float>(2)}},
     {{storeRow<true, std::uint8_t>(0), storeRow<true, std::uint8_t>(1), storeRow<true, std::uint8_t>(2)},
      {storeRow<true, std::uint16_t>(0), storeRow<true, std::uint16_t>(1), storeRow<true, std::uint16_t>(2)},
      {storeRow<true, float>(0), storeRow<true, float>(1), storeRow<true, float>(2)}}},
};

} // namespace

const CombinerStages& combinerVectorStages()
{
    return kVectorStages;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
