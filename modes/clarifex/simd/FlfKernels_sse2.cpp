// Vector tier of the filter's row kernels: four neighbouring samples a step,
// each lane computed by the scalar rule's operations in the scalar rule's
// order, so the results are the scalar kernels' bit for bit. The samples at the
// ends of a row, whose taps are cut by the border, go through the scalar rule.

#include "modes/clarifex/simd/FlfKernels_p.h"

#include <emmintrin.h>

#include <cstring>
#include <limits>

#define OMBRI_FLF_SSE __attribute__((target("sse2,ssse3")))

namespace Ombri {
namespace Modes {
namespace Simd {

namespace {

// The 5-tap shrink: four outputs o..o+3 from in[2o-2 .. 2o+9].
OMBRI_FLF_SSE void shrinkRowSse2(const float* in, int w, float* out, const float* kernel, int r)
{
    const int w2 = (w + 1) / 2;
    if (r != 2) {
        shrinkRowScalarRange(in, w, out, kernel, r, 0, w2);
        return;
    }
    int o = w2 < 1 ? w2 : 1;
    shrinkRowScalarRange(in, w, out, kernel, r, 0, o);
    // The sum of all five weights, in the scalar rule's order.
    float ws = kernel[0];
    for (int t = 1; t < 5; ++t)
        ws += kernel[t];
    const __m128 k0 = _mm_set1_ps(kernel[0]), k1 = _mm_set1_ps(kernel[1]), k2 = _mm_set1_ps(kernel[2]),
                 k3 = _mm_set1_ps(kernel[3]), k4 = _mm_set1_ps(kernel[4]), vws = _mm_set1_ps(ws);
    for (; o + 3 < w2 && 2 * o + 9 <= w - 1; o += 4) {
        const float* p = in + 2 * o - 2;
        const __m128 a = _mm_loadu_ps(p);      // in[2o-2 .. 2o+1]
        const __m128 b = _mm_loadu_ps(p + 4);  // in[2o+2 .. 2o+5]
        const __m128 c = _mm_loadu_ps(p + 8);  // in[2o+6 .. 2o+9]
        const __m128 e0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));  // in[2o-2+2j]
        const __m128 o0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));  // in[2o-1+2j]
        const __m128 e1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 0, 2, 0));  // in[2o+2+2j]
        const __m128 o1 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 1, 3, 1));  // in[2o+3+2j]
        const __m128 t2 = _mm_shuffle_ps(e0, e1, _MM_SHUFFLE(2, 1, 2, 1)); // in[2o+2j]
        const __m128 t3 = _mm_shuffle_ps(o0, o1, _MM_SHUFFLE(2, 1, 2, 1)); // in[2o+1+2j]
        __m128 acc = _mm_mul_ps(e0, k0);
        acc = _mm_add_ps(acc, _mm_mul_ps(o0, k1));
        acc = _mm_add_ps(acc, _mm_mul_ps(t2, k2));
        acc = _mm_add_ps(acc, _mm_mul_ps(t3, k3));
        acc = _mm_add_ps(acc, _mm_mul_ps(e1, k4));
        _mm_storeu_ps(out + o, _mm_div_ps(acc, vws));
    }
    shrinkRowScalarRange(in, w, out, kernel, r, o, w2);
}

// The 3-phase-tap doubling: outputs 2l .. 2l+7 from in[l-1 .. l+4].
OMBRI_FLF_SSE void expandRowSse2(const float* in, int inW, float* out, int outW, const float* pe, const float* po,
                                 int a)
{
    if (a != 1) {
        expandRowScalarRange(in, inW, out, outW, pe, po, a, 0, inW);
        return;
    }
    int l = inW < 1 ? inW : 1;
    expandRowScalarRange(in, inW, out, outW, pe, po, a, 0, l);
    const float wse = (pe[0] + pe[1]) + pe[2];
    const float wso = (po[0] + po[1]) + po[2];
    const __m128 e0 = _mm_set1_ps(pe[0]), e1 = _mm_set1_ps(pe[1]), e2 = _mm_set1_ps(pe[2]);
    const __m128 p0 = _mm_set1_ps(po[0]), p1 = _mm_set1_ps(po[1]), p2 = _mm_set1_ps(po[2]);
    const __m128 vwe = _mm_set1_ps(wse), vwo = _mm_set1_ps(wso);
    for (; l + 4 <= inW - 1 && 2 * l + 7 <= outW - 1; l += 4) {
        const __m128 x0 = _mm_loadu_ps(in + l - 1);
        const __m128 x1 = _mm_loadu_ps(in + l);
        const __m128 x2 = _mm_loadu_ps(in + l + 1);
        __m128 even = _mm_mul_ps(x0, e0);
        even = _mm_add_ps(even, _mm_mul_ps(x1, e1));
        even = _mm_add_ps(even, _mm_mul_ps(x2, e2));
        even = _mm_div_ps(even, vwe);
        __m128 odd = _mm_mul_ps(x0, p0);
        odd = _mm_add_ps(odd, _mm_mul_ps(x1, p1));
        odd = _mm_add_ps(odd, _mm_mul_ps(x2, p2));
        odd = _mm_div_ps(odd, vwo);
        _mm_storeu_ps(out + 2 * l, _mm_unpacklo_ps(even, odd));
        _mm_storeu_ps(out + 2 * l + 4, _mm_unpackhi_ps(even, odd));
    }
    expandRowScalarRange(in, inW, out, outW, pe, po, a, l, inW);
}

// The weighted sum of a fixed number of rows, unrolled (the shrink's five
// rows and the expansion's three inside the image). Counted with callgrind on
// the 1280 x 1024 preview, one thread: 159 million instructions in this kernel
// with the general loop, 70 million unrolled.
template <int Taps>
OMBRI_FLF_SSE inline int combineFixed(float* out, const float* const* rows, const float* w, __m128 vws, int n)
{
    const float* r[Taps];
    __m128 k[Taps];
    for (int t = 0; t < Taps; ++t) {
        r[t] = rows[t];
        k[t] = _mm_set1_ps(w[t]);
    }
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128 acc = _mm_mul_ps(_mm_loadu_ps(r[0] + x), k[0]);
        for (int t = 1; t < Taps; ++t)
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(r[t] + x), k[t]));
        _mm_storeu_ps(out + x, _mm_div_ps(acc, vws));
    }
    return x;
}

OMBRI_FLF_SSE void combineRowsSse2(float* out, const float* const* rows, const float* w, int taps, float wsum, int n)
{
    const __m128 vws = _mm_set1_ps(wsum);
    int x = 0;
    if (taps == 5)
        x = combineFixed<5>(out, rows, w, vws, n);
    else if (taps == 3)
        x = combineFixed<3>(out, rows, w, vws, n);
    for (; x + 4 <= n; x += 4) {
        __m128 acc = _mm_mul_ps(_mm_loadu_ps(rows[0] + x), _mm_set1_ps(w[0]));
        for (int t = 1; t < taps; ++t)
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(rows[t] + x), _mm_set1_ps(w[t])));
        _mm_storeu_ps(out + x, _mm_div_ps(acc, vws));
    }
    for (; x < n; ++x) {
        float acc = rows[0][x] * w[0];
        for (int t = 1; t < taps; ++t)
            acc += rows[t][x] * w[t];
        out[x] = acc / wsum;
    }
}

OMBRI_FLF_SSE void accumulateRowSse2(float* lout, const float* w, const float* e, const float* g, int n, float level,
                                     float step, float c)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 vlevel = _mm_set1_ps(level), vstep = _mm_set1_ps(step), vc = _mm_set1_ps(c);
    const __m128 one = _mm_set1_ps(1.0f);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 lap = _mm_sub_ps(_mm_loadu_ps(w + x), _mm_loadu_ps(e + x));
        const __m128 v = _mm_andnot_ps(sign, _mm_sub_ps(_mm_loadu_ps(g + x), vlevel));
        const __m128 inside = _mm_cmplt_ps(v, vstep);
        const __m128 add = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, _mm_div_ps(v, vstep)), vc), lap);
        const __m128 old = _mm_loadu_ps(lout + x);
        const __m128 sum = _mm_add_ps(old, add);
        // Samples outside the hat keep their value (no +0 added: -0 stays -0).
        _mm_storeu_ps(lout + x, _mm_or_ps(_mm_and_ps(inside, sum), _mm_andnot_ps(inside, old)));
    }
    for (; x < n; ++x) {
        const float lap = w[x] - e[x];
        const float v = __builtin_fabsf(g[x] - level);
        if (v < step)
            lout[x] += (1.0f - v / step) * c * lap;
    }
}

OMBRI_FLF_SSE void subtractRowSse2(float* out, const float* a, const float* b, int n)
{
    int x = 0;
    for (; x + 4 <= n; x += 4)
        _mm_storeu_ps(out + x, _mm_sub_ps(_mm_loadu_ps(a + x), _mm_loadu_ps(b + x)));
    for (; x < n; ++x)
        out[x] = a[x] - b[x];
}

OMBRI_FLF_SSE void addRowSse2(float* out, const float* a, const float* b, int n)
{
    int x = 0;
    for (; x + 4 <= n; x += 4)
        _mm_storeu_ps(out + x, _mm_add_ps(_mm_loadu_ps(a + x), _mm_loadu_ps(b + x)));
    for (; x < n; ++x)
        out[x] = a[x] + b[x];
}

// The index of four samples at once (the scalar index and lookup took about a
// tenth of the program's instructions on the preview, callgrind): min(1000, f) keeps a NaN f (MINPS gives
// its second operand when one is NaN), max(., 0) turns it and every f <= 0
// into 0, and the truncating conversion does the rest: the scalar rule.
OMBRI_FLF_SSE void remapRowSse2(float* out, const float* in, const float* table, int n)
{
    const __m128 k1000 = _mm_set1_ps(1000.0f), zero = _mm_setzero_ps();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 f = _mm_mul_ps(k1000, _mm_loadu_ps(in + x));
        const __m128i i = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(k1000, f), zero));
        const int i0 = _mm_cvtsi128_si32(i);
        const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
        const int i2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 2));
        const int i3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 3));
        _mm_storeu_ps(out + x, _mm_setr_ps(table[i0], table[i1], table[i2], table[i3]));
    }
    for (; x < n; ++x)
        out[x] = table[remapIndex(in[x])];
}

OMBRI_FLF_SSE void remapRowsSse2(float* const* out, const float* in, const float* const* tables, int count, int n)
{
    const __m128 k1000 = _mm_set1_ps(1000.0f), zero = _mm_setzero_ps();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 f = _mm_mul_ps(k1000, _mm_loadu_ps(in + x));
        const __m128i i = _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(k1000, f), zero));
        const int i0 = _mm_cvtsi128_si32(i);
        const int i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
        const int i2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 2));
        const int i3 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 3));
        for (int b = 0; b < count; ++b) {
            const float* t = tables[b];
            _mm_storeu_ps(out[b] + x, _mm_setr_ps(t[i0], t[i1], t[i2], t[i3]));
        }
    }
    for (; x < n; ++x) {
        const int i = remapIndex(in[x]);
        for (int b = 0; b < count; ++b)
            out[b][x] = tables[b][i];
    }
}

// MINPS and MAXPS give their second operand when one is NaN: a NaN sample
// leaves the lanes' extremes as they are, as the scalar comparisons do.
OMBRI_FLF_SSE void rangeRowSse2(const float* g, int n, float* lo, float* hi)
{
    float l = *lo, h = *hi;
    int x = 0;
    if (n >= 4) {
        __m128 vl = _mm_set1_ps(l), vh = _mm_set1_ps(h);
        for (; x + 4 <= n; x += 4) {
            const __m128 v = _mm_loadu_ps(g + x);
            vl = _mm_min_ps(v, vl);
            vh = _mm_max_ps(v, vh);
        }
        alignas(16) float ls[4], hs[4];
        _mm_store_ps(ls, vl);
        _mm_store_ps(hs, vh);
        for (int i = 0; i < 4; ++i) {
            if (ls[i] < l)
                l = ls[i];
            if (hs[i] > h)
                h = hs[i];
        }
    }
    for (; x < n; ++x) {
        if (g[x] < l)
            l = g[x];
        if (g[x] > h)
            h = g[x];
    }
    *lo = l;
    *hi = h;
}

// DIVPS rounds each lane as DIVSS does; the comparisons are false for NaN, as
// the scalar rule's are, and a lane not above 0 gives bin 0 whatever its
// conversion gave.
OMBRI_FLF_SSE void binRowSse2(int* bins, const float* in, int n, float min, float range)
{
    using Document::Filters::ClarifexStretch::histogramBin;
    using Document::Filters::ClarifexStretch::kBins;
    const __m128 k3000 = _mm_set1_ps(3000.0f), vmin = _mm_set1_ps(min), vrange = _mm_set1_ps(range);
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(static_cast<float>(kBins - 1));
    const __m128i last = _mm_set1_epi32(kBins - 1);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 b = _mm_div_ps(_mm_mul_ps(k3000, _mm_sub_ps(_mm_loadu_ps(in + x), vmin)), vrange);
        const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(b, zero));
        const __m128i high = _mm_castps_si128(_mm_cmpge_ps(b, top));
        const __m128i bin = _mm_or_si128(_mm_and_si128(high, last), _mm_andnot_si128(high, _mm_cvttps_epi32(b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bins + x), _mm_and_si128(positive, bin));
    }
    for (; x < n; ++x)
        bins[x] = histogramBin(in[x], min, range);
}

// Four samples of each channel as floats, in the type's own way.
OMBRI_FLF_SSE inline __m128 floatsOf(const uint8_t* p)
{
    int32_t bytes;
    std::memcpy(&bytes, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero));
}

OMBRI_FLF_SSE inline __m128 floatsOf(const uint16_t* p)
{
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(s, _mm_setzero_si128()));
}

// Float samples: NaN and -inf read as 0, +inf as 1.
OMBRI_FLF_SSE inline __m128 floatsOf(const float* p)
{
    const __m128 s = _mm_loadu_ps(p);
    const __m128 pinf = _mm_cmpeq_ps(s, _mm_set1_ps(std::numeric_limits<float>::infinity()));
    const __m128 none =
        _mm_or_ps(_mm_cmpunord_ps(s, s), _mm_cmpeq_ps(s, _mm_set1_ps(-std::numeric_limits<float>::infinity())));
    return _mm_or_ps(_mm_andnot_ps(_mm_or_ps(none, pinf), s), _mm_and_ps(pinf, _mm_set1_ps(1.0f)));
}

// The luminance rule's products and sums in its order, four pixels a step.
template <class T>
OMBRI_FLF_SSE void luminanceRowSse2(float* out, const T* const* ch, int count, int n)
{
    using Document::Filters::ClarifexSamples::Scale;
    const int c = count < 1 ? 1 : (count > 4 ? 4 : count);
    const __m128 factor = _mm_set1_ps(Scale<T>::factor), e = _mm_set1_ps(Scale<T>::e);
    int x = 0;
    if (c == 3) {
        const __m128 kr = _mm_set1_ps(0.299f), kg = _mm_set1_ps(0.587f), kb = _mm_set1_ps(0.114f);
        for (; x + 4 <= n; x += 4) {
            const __m128 s = _mm_add_ps(_mm_add_ps(_mm_mul_ps(kr, floatsOf(ch[0] + x)), _mm_mul_ps(kg, floatsOf(ch[1] + x))),
                                        _mm_mul_ps(kb, floatsOf(ch[2] + x)));
            _mm_storeu_ps(out + x, _mm_mul_ps(s, factor));
        }
    } else if (c == 4) {
        const __m128 divisor = _mm_set1_ps(Scale<T>::cmykDivisor);
        for (; x + 4 <= n; x += 4) {
            const __m128 inks = _mm_add_ps(_mm_add_ps(_mm_sub_ps(e, floatsOf(ch[0] + x)), _mm_sub_ps(e, floatsOf(ch[1] + x))),
                                           _mm_sub_ps(e, floatsOf(ch[2] + x)));
            const __m128 l = _mm_div_ps(_mm_mul_ps(_mm_sub_ps(e, floatsOf(ch[3] + x)), inks), divisor);
            _mm_storeu_ps(out + x, _mm_mul_ps(l, factor));
        }
    } else if (c == 1) {
        for (; x + 4 <= n; x += 4)
            _mm_storeu_ps(out + x, _mm_mul_ps(floatsOf(ch[0] + x), factor));
    }
    luminanceRowScalarFrom(out, ch, count, x, n);
}

// MAXPS and MINPS give their second operand unless the first is greater
// (less): max(v, floor) is `v > floor ? v : floor`, NaN giving floor, as the
// stretch's own rule.
OMBRI_FLF_SSE void recombineTermsRowSse2(float* y, float* f, const float* lum, const float* flt, int n,
                                         const Document::Filters::ClarifexStretch::Stretch& st)
{
    const __m128 c = _mm_set1_ps(0.01f), vlo = _mm_set1_ps(st.lo), vslope = _mm_set1_ps(st.slope),
                 vfloor = _mm_set1_ps(st.floor), one = _mm_set1_ps(1.0f);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        _mm_storeu_ps(y + x, _mm_add_ps(_mm_loadu_ps(lum + x), c));
        const __m128 v = _mm_add_ps(vfloor, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(flt + x), vlo), vslope));
        _mm_storeu_ps(f + x, _mm_min_ps(_mm_max_ps(v, vfloor), one));
    }
    recombineTermsRowScalarFrom(y, f, lum, flt, x, n, st);
}

// The recombined value d of four samples in sample units (e the full scale),
// from the samples as floats: the scalar rule's divisions and products in its
// order.
OMBRI_FLF_SSE inline __m128 recombinedValue(__m128 v, const float* y, const float* f, __m128 e, bool complement)
{
    if (complement)
        v = _mm_sub_ps(e, v);
    const __m128 ratio = _mm_div_ps(_mm_div_ps(v, e), _mm_loadu_ps(y));
    return _mm_mul_ps(_mm_mul_ps(ratio, _mm_loadu_ps(f)), e);
}

// The integer store of four values: 0 unless above 0 (NaN too), e from e on,
// and between them nearest with ties to even by adding and taking away 2^23,
// as the scalar rule does (the sum has no fraction bits left).
OMBRI_FLF_SSE inline __m128i storedInteger(__m128 d, __m128 e, __m128i top, bool complement)
{
    const __m128 big = _mm_set1_ps(8388608.0f);
    const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(d, _mm_setzero_ps()));
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(d, e));
    const __m128i rounded = _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(d, big), big));
    const __m128i q = _mm_and_si128(positive, _mm_or_si128(_mm_and_si128(high, top), _mm_andnot_si128(high, rounded)));
    return complement ? _mm_sub_epi32(top, q) : q;
}

OMBRI_FLF_SSE void recombineRow8Sse2(uint8_t* dst, const uint8_t* v, const float* y, const float* f, int n,
                                     bool complement)
{
    const __m128 e = _mm_set1_ps(255.0f);
    const __m128i top = _mm_set1_epi32(255), zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
        const __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
        const __m128i w[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                              _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
        __m128i q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = storedInteger(recombinedValue(_mm_cvtepi32_ps(w[i]), y + x + 4 * i, f + x + 4 * i, e, complement),
                                 e, top, complement);
        // 0..255 in every lane: the saturating packs keep the values.
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packed);
    }
    recombineRowScalarFrom(dst, v, y, f, x, n, complement);
}

OMBRI_FLF_SSE void recombineRow16Sse2(uint16_t* dst, const uint16_t* v, const float* y, const float* f, int n,
                                      bool complement)
{
    const __m128 e = _mm_set1_ps(65535.0f);
    const __m128i top = _mm_set1_epi32(65535), zero = _mm_setzero_si128();
    const __m128i bias32 = _mm_set1_epi32(32768);
    const __m128i bias16 = _mm_set1_epi16(static_cast<short>(-32768));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + x));
        const __m128i q0 = storedInteger(
            recombinedValue(_mm_cvtepi32_ps(_mm_unpacklo_epi16(s, zero)), y + x, f + x, e, complement), e, top,
            complement);
        const __m128i q1 = storedInteger(
            recombinedValue(_mm_cvtepi32_ps(_mm_unpackhi_epi16(s, zero)), y + x + 4, f + x + 4, e, complement), e,
            top, complement);
        // 0..65535 to 16 bits without an unsigned pack: shifted into the signed
        // range, packed, and shifted back.
        const __m128i packed =
            _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(q0, bias32), _mm_sub_epi32(q1, bias32)), bias16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packed);
    }
    recombineRowScalarFrom(dst, v, y, f, x, n, complement);
}

// Float samples: NaN and -inf read as 0, +inf as 1; the store clamps to 0..1
// (NaN to 0).
OMBRI_FLF_SSE void recombineRowFloatSse2(float* dst, const float* v, const float* y, const float* f, int n,
                                         bool complement)
{
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128 d = recombinedValue(floatsOf(v + x), y + x, f + x, one, complement);
        const __m128 high = _mm_cmpge_ps(d, one);
        __m128 q = _mm_or_ps(_mm_and_ps(high, one), _mm_andnot_ps(high, d));
        q = _mm_and_ps(_mm_cmpgt_ps(d, zero), q);
        _mm_storeu_ps(dst + x, complement ? _mm_sub_ps(one, q) : q);
    }
    recombineRowScalarFrom(dst, v, y, f, x, n, complement);
}

const FlfKernels kSse2 = {shrinkRowSse2,
                          expandRowSse2,
                          combineRowsSse2,
                          accumulateRowSse2,
                          subtractRowSse2,
                          addRowSse2,
                          remapRowSse2,
                          remapRowsSse2,
                          rangeRowSse2,
                          binRowSse2,
                          luminanceRowSse2<uint8_t>,
                          luminanceRowSse2<uint16_t>,
                          luminanceRowSse2<float>,
                          recombineTermsRowSse2,
                          recombineRow8Sse2,
                          recombineRow16Sse2,
                          recombineRowFloatSse2};

} // namespace

const FlfKernels& sse2FlfKernels()
{
    return kSse2;
}

} // namespace Simd
} // namespace Modes
} // namespace Ombri
