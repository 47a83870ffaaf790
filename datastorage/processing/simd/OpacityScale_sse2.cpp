// Vector tier of the opacity scaling (mul_ma of ArithKernels.h): 16 samples a
// step, every step equal to the scalar rule.
//
// The factor is converted once per call: for an integer source it is repeated
// in every lane, so that the scaled sample is the two-operand product of the
// source and the factor (MulOp); a float source is multiplied by m itself.
// Schedule as in Arith_sse2.cpp: whole groups of 16, the rest of a row by the
// scalar rule, aligned blocks streamed past the cache.

#include "datastorage/processing/simd/ArithKernels.h"
#include "datastorage/processing/simd/ArithVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

using namespace Vec;

// The factor in the source's arithmetic, in every lane of a pack.
OMBRI_ARITH_SSE inline Pack<uint8_t> factorPack(uint8_t k, float)
{
    return {_mm_set1_epi8(static_cast<char>(k))};
}

OMBRI_ARITH_SSE inline Pack<uint16_t> factorPack(uint16_t k, float)
{
    const __m128i v = _mm_set1_epi16(static_cast<short>(k));
    return {{v, v}};
}

OMBRI_ARITH_SSE inline Pack<float> factorPack(float, float m)
{
    const __m128 v = _mm_set1_ps(m);
    return {{v, v, v, v}};
}

OMBRI_ARITH_SSE inline Pack<uint8_t> scale(const Pack<uint8_t>& s, const Pack<uint8_t>& k)
{
    return Lanes<MulOp>::apply(s, k);
}

OMBRI_ARITH_SSE inline Pack<uint16_t> scale(const Pack<uint16_t>& s, const Pack<uint16_t>& k)
{
    return Lanes<MulOp>::apply(s, k);
}

// s * m alone: a product of -0.0 stays -0.0, as in the scalar rule.
OMBRI_ARITH_SSE inline Pack<float> scale(const Pack<float>& s, const Pack<float>& m)
{
    Pack<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_mul_ps(s.v[i], m.v[i]);
    return r;
}

template <class Io, class D, class S>
OMBRI_ARITH_SSE inline void rows(const Detail::SizeT<int>& size, float m, D* dst, const S* src)
{
    const S factor = opacityFactor<S>(m);
    const Pack<S> factors = factorPack(factor, m);
    const int whole = size.width & ~(kGroup - 1);
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * kTilePitch;
        int x = 0;
        for (; x < whole; x += kGroup)
            store<Io>(dst + row + x, Cvt<D, S>::run(scale(load<Io>(src + row + x), factors)));
        for (; x < size.width; ++x)
            dst[row + x] = scaleSample<D>(src[row + x], factor, m);
    }
}

} // namespace

template <typename D, typename S>
OMBRI_ARITH_SSE void mul_ma<isSSE2, void, float, D, S>::Eval(const Detail::SizeT<int>& size, float m, D* dst,
                                                             const S* src)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    if (aligned16(dst) && aligned16(src)) {
        rows<StreamingIo>(size, m, dst, src);
        // Streaming stores are weakly ordered: make them visible before the
        // tile can reach another thread.
        _mm_sfence();
    } else {
        rows<UnalignedIo>(size, m, dst, src);
    }
}

#define OMBRI_INSTANTIATE(D, S) template struct mul_ma<isSSE2, void, float, D, S>;
OMBRI_SAMPLE_PAIRS(OMBRI_INSTANTIATE)
#undef OMBRI_INSTANTIATE

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
