/*
 * Plain C++ row kernels and the choice between them and the vector tier. Callers take a table of
 * function pointers from currentFlfKernels or flfKernels and run each pass row by row through it,
 * on buffers they own. The two range functions are visible outside this unit because the vector
 * tier also runs them for row ends and for tap counts it has no loop for. A change to the
 * arithmetic or its order here must be made in the vector kernels too, or the tiers stop agreeing
 * bit for bit.
 */
#include "modes/clarifex/simd/FlfKernels.h"

#include "datastorage/core/simd/InstructionTraits.h"
#include "modes/clarifex/simd/FlfKernels_p.h"

#include <algorithm>
#include <cmath>

namespace Ombri {
namespace Modes {
namespace Simd {

using DataStorage::Simd::InstructionTraits;

// Computes outputs o0..o1-1 only, so a row can be split between callers. o1 may be at most (w + 1)
// / 2, which keeps the centre 2o inside the row.
void shrinkRowScalarRange(const float* in, int w, float* out, const float* kernel, int r, int o0, int o1)
{
    for (int o = o0; o < o1; ++o) {
        const int c = 2 * o;
        // The taps are cut at the borders: with w = 5 and r = 2, o = 0 reads in[0..2] with
        // kernel[2..4], and o = 2 reads in[2..4] with kernel[0..2].
        const int x0 = std::max(0, c - r);
        const int x1 = std::min(c + r, w - 1);
        // The sum starts from the first product, not from 0, as in the vector loop; adding to +0
        // would turn a -0 into +0.
        float acc = in[x0] * kernel[x0 - c + r];
        float ws = kernel[x0 - c + r];
        for (int x = x0 + 1; x <= x1; ++x) {
            acc += in[x] * kernel[x - c + r];
            ws += kernel[x - c + r];
        }
        // Dividing by the weights actually used keeps a constant row constant, up to rounding,
        // where taps are cut.
        out[o] = acc / ws;
    }
}

// Each input l yields the output pair 2l and 2l + 1, so separate ranges of l never write the same
// output.
void expandRowScalarRange(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a,
                          int l0, int l1)
{
    for (int l = l0; l < l1; ++l) {
        const int m0 = std::max(0, l - a);
        const int m1 = std::min(inW - 1, l + a);
        if (2 * l < outW) {
            float acc = in[m0] * pe[m0 - l + a];
            float ws = pe[m0 - l + a];
            for (int m = m0 + 1; m <= m1; ++m) {
                acc += in[m] * pe[m - l + a];
                ws += pe[m - l + a];
            }
            out[2 * l] = acc / ws;
        }
        // With an odd outW the last pair is half: inW = 3 and outW = 5 write out[4] for l = 2 and
        // skip out[5].
        if (2 * l + 1 < outW) {
            float acc = in[m0] * po[m0 - l + a];
            float ws = po[m0 - l + a];
            for (int m = m0 + 1; m <= m1; ++m) {
                acc += in[m] * po[m - l + a];
                ws += po[m - l + a];
            }
            out[2 * l + 1] = acc / ws;
        }
    }
}

namespace {

void shrinkRowScalar(const float* in, int w, float* out, const float* kernel, int r)
{
    shrinkRowScalarRange(in, w, out, kernel, r, 0, (w + 1) / 2);
}

void expandRowScalar(const float* in, int inW, float* out, int outW, const float* pe, const float* po, int a)
{
    expandRowScalarRange(in, inW, out, outW, pe, po, a, 0, inW);
}

void combineRowsScalar(float* out, const float* const* rows, const float* w, int taps, float wsum, int n)
{
    for (int x = 0; x < n; ++x) {
        // Row 0 is read unconditionally, so taps must be at least 1.
        float acc = rows[0][x] * w[0];
        for (int t = 1; t < taps; ++t)
            acc += rows[t][x] * w[t];
        out[x] = acc / wsum;
    }
}

void accumulateRowScalar(float* lout, const float* w, const float* e, const float* g, int n, float level, float step,
                         float c)
{
    for (int x = 0; x < n; ++x) {
        const float lap = w[x] - e[x];
        const float v = std::fabs(g[x] - level);
        // v is never negative, so a step of 0 changes nothing and never reaches the division. With
        // level 0.5, step 0.1 and g = 0.525 the weight is 0.75. A NaN fails the test and leaves
        // lout as it was.
        if (v < step)
            lout[x] += (1.0f - v / step) * c * lap;
    }
}

void subtractRowScalar(float* out, const float* a, const float* b, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = a[x] - b[x];
}

void addRowScalar(float* out, const float* a, const float* b, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = a[x] + b[x];
}

void remapRowScalar(float* out, const float* in, const float* table, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = table[remapIndex(in[x])];
}

void remapRowsScalar(float* const* out, const float* in, const float* const* tables, int count, int n)
{
    for (int x = 0; x < n; ++x) {
        const int i = remapIndex(in[x]);
        for (int b = 0; b < count; ++b)
            out[b][x] = tables[b][i];
    }
}

void rangeRowScalar(const float* g, int n, float* lo, float* hi)
{
    // In locals: through the pointers every sample would store and reload them.
    float l = *lo, h = *hi;
    // The caller seeds *lo and *hi; an empty row leaves them unchanged.
    for (int x = 0; x < n; ++x) {
        if (g[x] < l)
            l = g[x];
        // Not an else: from seeds lo = 1 and hi = 0, a sample of 0.5 must set both.
        if (g[x] > h)
            h = g[x];
    }
    *lo = l;
    *hi = h;
}

void binRowScalar(int* bins, const float* in, int n, float min, float range)
{
    for (int x = 0; x < n; ++x)
        bins[x] = Document::Filters::ClarifexStretch::histogramBin(in[x], min, range);
}

template <class T>
void luminanceRowScalar(float* out, const T* const* ch, int count, int n)
{
    luminanceRowScalarFrom(out, ch, count, 0, n);
}

void recombineTermsRowScalar(float* y, float* f, const float* lum, const float* flt, int n,
                             const Document::Filters::ClarifexStretch::Stretch& st)
{
    recombineTermsRowScalarFrom(y, f, lum, flt, 0, n, st);
}

template <class T>
void recombineRowScalar(T* dst, const T* v, const float* y, const float* f, int n, bool complement)
{
    recombineRowScalarFrom(dst, v, y, f, 0, n, complement);
}

// Filled by position, so the order must follow the fields of FlfKernels. The subtract, add and
// single-table remap kernels share one signature, and swapping them would still compile.
const FlfKernels kScalar = {shrinkRowScalar,
                            expandRowScalar,
                            combineRowsScalar,
                            accumulateRowScalar,
                            subtractRowScalar,
                            addRowScalar,
                            remapRowScalar,
                            remapRowsScalar,
                            rangeRowScalar,
                            binRowScalar,
                            luminanceRowScalar<uint8_t>,
                            luminanceRowScalar<uint16_t>,
                            luminanceRowScalar<float>,
                            recombineTermsRowScalar,
                            recombineRowScalar<uint8_t>,
                            recombineRowScalar<uint16_t>,
                            recombineRowScalar<float>};

} // namespace

// The reference is to a constant table that lives as long as the program, so callers may keep it.
const FlfKernels& flfKernels(int tier)
{
    return tier == DataStorage::Simd::isSSE2 ? sse2FlfKernels() : kScalar;
}

const FlfKernels& currentFlfKernels()
{
    return flfKernels(InstructionTraits::Current());
}

} // namespace Simd
} // namespace Modes
} // namespace Ombri
