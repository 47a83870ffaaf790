#include "cmm/cFastProcessing.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "cmm/PixelFormatWord.h"
#include "cmm/PixelPacking.h"
#include "cmm/simd/TetrahedralBlock.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace CMM {

namespace {

namespace W = PixelFormatWord;
using Conv = Detail::sCommonConv;

// ---- Arithmetic ----------------------------------------------------------------
// Each step is the engine's own (cIpol3D, cLinearIpol1D, cMatrixShaper), written
// inline so that a pixel runs without calls; the tests hold them to the generic
// loop byte for byte. A floor division of a signed value by 65536 is an
// arithmetic shift by 16.

// LerpFixed.
inline int32_t Lerp(int32_t r, int32_t a, int32_t b)
{
    return a + static_cast<int32_t>((static_cast<int64_t>(r) * (b - a) + 0x8000) >> 16);
}

// WidenTo1516 of a sample times a last index of at most 0xFFFF: the product,
// the sum and the result all fit 32 unsigned bits.
inline uint32_t Widen(uint32_t p)
{
    return p + (p + 0x7FFF) / 0xFFFF;
}

// cLinearIpol1D::Eval016 (tables of at most 65536 entries).
inline uint16_t CurveAt(const cLinearIpol1D& params, const uint16_t* table, uint16_t v)
{
    if (params.gridPoints <= 0)
        return v;
    if (v == 0xFFFF || params.maxIndex == 0)
        return table[params.maxIndex];
    const uint32_t pos = Widen(uint32_t(v) * uint32_t(params.maxIndex));
    const int32_t k = static_cast<int32_t>(pos >> 16);
    const int32_t r = static_cast<int32_t>(pos & 0xFFFF);
    return static_cast<uint16_t>(Lerp(r, table[k], table[k + 1]));
}

// cIpol3D::Locate, as a step along one axis of `stride` entries.
inline cFastProcessing::sAxisStep AxisStep(const cIpol3D& grid, int32_t stride, uint16_t v)
{
    const uint32_t f = Widen(uint32_t(v) * uint32_t(grid.maxIndex));
    const int32_t lower = static_cast<int32_t>(f >> 16);
    const int32_t up = int32_t(lower < grid.maxIndex);
    return {lower * stride, up * stride, static_cast<int32_t>(f & 0xFFFF)};
}

// The order of the three fractions, largest first, from the three comparisons
// x >= y (bit 0), y >= z (bit 1) and x >= z (bit 2). Where fractions are equal
// either order spans the same value (the middle vertex cancels), so ties need
// not follow the engine's sequence of tests. Codes 3 and 4 cannot occur.
constexpr uint8_t kOrder[8][3] = {{2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {0, 1, 2},
                                  {2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};

// cIpol3D::EvalTetrahedral16 on three located inputs.
template <int N>
__attribute__((always_inline)) inline void Tetrahedral(const uint16_t* table, const cFastProcessing::sAxisStep& x,
                                                       const cFastProcessing::sAxisStep& y,
                                                       const cFastProcessing::sAxisStep& z, uint16_t* out)
{
    const int32_t r[3] = {x.fraction, y.fraction, z.fraction};
    const int32_t d[3] = {x.step, y.step, z.step};
    const int code = int(r[0] >= r[1]) | (int(r[1] >= r[2]) << 1) | (int(r[0] >= r[2]) << 2);
    const uint8_t* o = kOrder[code];
    const int32_t r1 = r[o[0]];
    const int32_t r2 = r[o[1]];
    const int32_t r3 = r[o[2]];
    const uint16_t* p0 = table + (x.offset + y.offset + z.offset);
    const uint16_t* p1 = p0 + d[o[0]];
    const uint16_t* p2 = p1 + d[o[1]];
    const uint16_t* p3 = p0 + (d[0] + d[1] + d[2]);
    for (int c = 0; c < N; ++c) {
        const int64_t a = p0[c];
        const int64_t s = r1 * (p1[c] - a) + r2 * (int64_t(p2[c]) - p1[c]) + r3 * (int64_t(p3[c]) - p2[c]);
        const int64_t v = a + (s + 0x7FFF) / 0xFFFF;
        out[c] = static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(v, 0), 0xFFFF));
    }
}

// mat33fixed_t * vec3fixed_t, one row.
inline int32_t MatrixRow(const int32_t* row, const int32_t* v)
{
    const int64_t sum = static_cast<int64_t>(row[0]) * v[0] + static_cast<int64_t>(row[1]) * v[1]
        + static_cast<int64_t>(row[2]) * v[2] + 0x8000;
    const int64_t q = sum >> 16;
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(q, INT32_MIN), INT32_MAX));
}

// NarrowFrom1516.
inline uint16_t Narrow(int64_t x)
{
    const int64_t r = x - ((x + 0x7FFF) >> 16);
    return static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(r, 0), 0xFFFF));
}

// cMatrixShaper::Eval_NonePCS from the 15.16 values after the input curves to
// the 16-bit values before the output curves.
inline void ShaperToNarrow(const cMatrixShaper& m, const int32_t* in, uint16_t* out)
{
    int32_t v[3] = {in[0], in[1], in[2]};
    if (m.flags & HasMatrix) {
        const int32_t w[3] = {v[0], v[1], v[2]};
        for (int i = 0; i < 3; ++i)
            v[i] = MatrixRow(m.matrix.m[i], w);
    }
    for (int i = 0; i < 3; ++i)
        out[i] = Narrow(v[i]);
}

// The rest of Eval_NonePCS: the output curve of channel `i`.
inline uint16_t ShaperOutput(const cMatrixShaper& m, int i, uint16_t narrow)
{
    return (m.flags & HasCurves) ? CurveAt(m.curveParams, m.curves[i].data(), narrow) : narrow;
}

// The shaper's first step for one input value: the input curve's value widened
// to 15.16, as the shaper does, so that its top 0xFFFF is 1.0.
inline int32_t ShaperInput(const cMatrixShaper& m, int channel, uint16_t v)
{
    if (m.flags & HasInputCurves)
        return static_cast<int32_t>(Widen(CurveAt(m.inputCurveParams, m.inputCurves[channel].data(), v)));
    return static_cast<int32_t>(Widen(v));
}

// ---- Samples ----------------------------------------------------------------------

inline uint16_t ToWorking(uint8_t x)
{
    return Conv::toWorking(x);
}
inline uint16_t ToWorking(uint16_t x)
{
    return Conv::toWorking(x);
}
template <class T>
inline T FromWorking(uint16_t v)
{
    T x;
    Conv::fromWorking(v, x);
    return x;
}

// ---- Schedules ---------------------------------------------------------------------
// One loop per pixel pair; the alpha test is loop-invariant.

template <int N, class In, class Out>
void RunTetrahedral(const cFastProcessing& self, const void* input, void* output, int count)
{
    const cLUT& lut = *self.lut;
    const uint16_t* table = lut.gridTable.data();
    const cIpol3D& grid = lut.grid;
    const int inSamples = 3 + (self.inputAlpha ? 1 : 0);
    const int outSamples = N + (self.outputAlpha ? 1 : 0);
    const auto* s = static_cast<const In*>(input);
    auto* d = static_cast<Out*>(output);
    uint16_t o[4];
    for (int i = 0; i < count; ++i, s += inSamples, d += outSamples) {
        if constexpr (sizeof(In) == 1) {
            Tetrahedral<N>(table, self.axes[0][s[0]], self.axes[1][s[1]], self.axes[2][s[2]], o);
        } else {
            uint16_t v[3] = {ToWorking(s[0]), ToWorking(s[1]), ToWorking(s[2])};
            if (self.inputCurves)
                for (int c = 0; c < 3; ++c)
                    v[c] = CurveAt(lut.inParams, lut.inCurves[c].table.data(), v[c]);
            Tetrahedral<N>(table, AxisStep(grid, grid.strides[2], v[0]), AxisStep(grid, grid.strides[1], v[1]),
                           AxisStep(grid, grid.strides[0], v[2]), o);
        }
        for (int c = 0; c < N; ++c)
            d[c] = FromWorking<Out>(o[c]);
        if (self.outputAlpha)
            d[N] = FromWorking<Out>(self.inputAlpha ? ToWorking(s[3]) : uint16_t(0xFFFF));
    }
}

// The vector tier: a block of pixels is looked up, then ordered and
// interpolated together (cmm/simd/TetrahedralBlock.h). A pixel's place along
// an axis is one 64-bit value, the offset of the lower node in grid4 (low
// half) and the fraction (high half): looked up for 8-bit input and for 16-bit
// input behind input curves, worked out for 16-bit input on a bare grid.
// Measured on random RGBA (bench_cmm_convert, CPU time on a busy machine, best
// of several): 8-bit to CMYKA 36 Mpix/s, to RGBA 33, 16-bit RGB to RGB 22,
// against 26, 25 and 15 with the fractions ordered pixel by pixel through a
// table in memory and the 16-bit curves interpolated per pixel (about 60
// instructions a pixel against 85). Later, weighing the corners with signed
// multiply-adds on a grid copy held less 0x8000 and narrowing pixels in pairs
// took 8-bit RGBA from 111 to 98 instructions a pixel (callgrind) and, best of
// ten on a quiet machine, 8-bit to RGBA from 59 to 69 Mpix/s, to CMYKA 60 to
// 69, 16-bit RGB 47 to 50. Then the division finished two pixels at once in
// 16-bit lanes, the kernel copied the alpha, and the prefetches of the corner
// lines went (the grid copy stays in the second-level cache; on random pixels
// they cost more than they saved): 74 instructions a pixel, 8-bit to RGBA
// about 88 Mpix/s, to CMYKA 89, 16-bit RGB 54.
template <class In, class Out>
void RunTetrahedralVector(const cFastProcessing& self, const void* input, void* output, int count)
{
    const cIpol3D& grid = self.lut->grid;
    const int outputs = self.lut->outputCount;
    const int inSamples = 3 + (self.inputAlpha ? 1 : 0);
    const int outSamples = outputs + (self.outputAlpha ? 1 : 0);
    const auto* s = static_cast<const In*>(input);
    auto* d = static_cast<Out*>(output);
    const uint64_t* cells8 = self.cells8.data();
    const uint32_t* cells16 = self.cells16.data();
    const bool curveCells = !self.cells16.empty();
    const int32_t* strides = self.grid4Strides;
    const Simd::sTetraGrid setup{self.grid4.data(), self.orderSteps, strides[0] + strides[1] + strides[2]};
    Simd::sTetraCells block{};
    for (int start = 0; start < count; start += Simd::kTetraBlock) {
        const int n = std::min(Simd::kTetraBlock, count - start);
        const In* ps = s;
#pragma GCC unroll 4
        for (int k = 0; k < n; ++k, ps += inSamples) {
            uint64_t a, b, c;
            if constexpr (sizeof(In) == 1) {
                a = cells8[ps[0]];
                b = cells8[256 + ps[1]];
                c = cells8[512 + ps[2]];
            } else if (curveCells) {
                const uint32_t ca = cells16[ps[0]], cb = cells16[65536 + ps[1]], cc = cells16[131072 + ps[2]];
                a = uint64_t((ca >> 16) * uint32_t(strides[0])) | (uint64_t(ca & 0xFFFF) << 32);
                b = uint64_t((cb >> 16) * uint32_t(strides[1])) | (uint64_t(cb & 0xFFFF) << 32);
                c = uint64_t((cc >> 16) * uint32_t(strides[2])) | (uint64_t(cc & 0xFFFF) << 32);
            } else {
                const cFastProcessing::sAxisStep sa = AxisStep(grid, strides[0], ps[0]);
                const cFastProcessing::sAxisStep sb = AxisStep(grid, strides[1], ps[1]);
                const cFastProcessing::sAxisStep sc = AxisStep(grid, strides[2], ps[2]);
                a = uint64_t(uint32_t(sa.offset)) | (uint64_t(uint32_t(sa.fraction)) << 32);
                b = uint64_t(uint32_t(sb.offset)) | (uint64_t(uint32_t(sb.fraction)) << 32);
                c = uint64_t(uint32_t(sc.offset)) | (uint64_t(uint32_t(sc.fraction)) << 32);
            }
            block.cells[0][k] = a;
            block.cells[1][k] = b;
            block.cells[2][k] = c;
            block.origins[k] = uint32_t(a + b + c);
        }
        // Alpha of the input's sample size is copied by the kernel itself.
        if constexpr (sizeof(In) == sizeof(Out)) {
            if (self.outputAlpha && self.inputAlpha) {
                Simd::TetrahedralBlock_SSSE3(setup, block, n, outputs, int(sizeof(Out)), d, outSamples, s + 3,
                                             inSamples);
                s += n * inSamples;
                d += n * outSamples;
                continue;
            }
        }
        Simd::TetrahedralBlock_SSSE3(setup, block, n, outputs, int(sizeof(Out)), d, outSamples, nullptr, 0);
        if (self.outputAlpha) {
            for (int k = 0; k < n; ++k) {
                Out& alpha = d[k * outSamples + outputs];
                alpha = FromWorking<Out>(self.inputAlpha ? ToWorking(s[k * inSamples + 3]) : uint16_t(0xFFFF));
            }
        }
        s += n * inSamples;
        d += n * outSamples;
    }
}

template <class In, class Out>
void RunMatrixShaper(const cFastProcessing& self, const void* input, void* output, int count)
{
    const cMatrixShaper& m = *self.shaper;
    const int inSamples = 3 + (self.inputAlpha ? 1 : 0);
    const int outSamples = 3 + (self.outputAlpha ? 1 : 0);
    const auto* s = static_cast<const In*>(input);
    auto* d = static_cast<Out*>(output);
    uint16_t o[3];
    const bool terms = !self.shaperTerms[0].empty();
    for (int i = 0; i < count; ++i, s += inSamples, d += outSamples) {
        if (terms) {
            // The matrix rows summed from each input's share: the same integer
            // sums in another order.
            const int64_t* t0 = &self.shaperTerms[0][size_t(s[0]) * 3];
            const int64_t* t1 = &self.shaperTerms[1][size_t(s[1]) * 3];
            const int64_t* t2 = &self.shaperTerms[2][size_t(s[2]) * 3];
            for (int c = 0; c < 3; ++c) {
                const int64_t q = (t0[c] + t1[c] + t2[c] + 0x8000) >> 16;
                const int64_t v = std::min<int64_t>(std::max<int64_t>(q, INT32_MIN), INT32_MAX);
                o[c] = Narrow(v);
            }
        } else {
            int32_t v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = ShaperInput(m, c, ToWorking(s[c]));
            ShaperToNarrow(m, v, o);
        }
        for (int c = 0; c < 3; ++c)
            d[c] = FromWorking<Out>(ShaperOutput(m, c, o[c]));
        if (self.outputAlpha)
            d[3] = FromWorking<Out>(self.inputAlpha ? ToWorking(s[3]) : uint16_t(0xFFFF));
    }
}

template <class In, class Out>
cFastProcessing::Runner TetrahedralRunner(int outputs, bool vector)
{
    if (vector)
        return &RunTetrahedralVector<In, Out>;
    return outputs == 3 ? &RunTetrahedral<3, In, Out> : &RunTetrahedral<4, In, Out>;
}

template <class In>
cFastProcessing::Runner RunnerFor(bool tetrahedral, int outputs, int outBytes, bool vector)
{
    if (tetrahedral)
        return outBytes == 1 ? TetrahedralRunner<In, uint8_t>(outputs, vector)
                             : TetrahedralRunner<In, uint16_t>(outputs, vector);
    return outBytes == 1 ? &RunMatrixShaper<In, uint8_t> : &RunMatrixShaper<In, uint16_t>;
}

// Whether `word` is one of the words served: the colour space with its own
// channel count, 8 or 16 bits, at most one extra (the alpha), standard order.
bool IsServed(unsigned word, int space, int channels)
{
    const int bytes = W::sampleBytes(word);
    const int extras = W::extraChannels(word);
    return W::colorSpaceCode(word) == space && W::colorChannels(word) == channels && (bytes == 1 || bytes == 2)
        && extras <= 1 && word == W::make(space, channels, extras, bytes);
}

// The LUT a precalculated routine evaluates when it is a tetrahedral grid of
// three inputs, bare or behind input curves, and nothing else; null otherwise.
const cLUT* TetrahedralLUT(const cXForm& x, bool& inputCurves)
{
    const cLUT& link = x.deviceLink;
    if (link.inputCount != 3 || link.clutEvaluator != &cIpol3D::EvalTetrahedral16 || !link.IsComplete())
        return nullptr;
    if (x.routine == &cXForm::DoPrecalcTetra16) {
        inputCurves = false;
        return &link;
    }
    if (x.routine != &cXForm::DoPrecalc)
        return nullptr;
    if (link.evaluator == &cLUT::EvalLUT_CLUT) {
        inputCurves = false;
        return &link;
    }
    const bool curvesThenGrid = link.evaluator == &cLUT::EvalLUT_TL1_CLUT
        || link.evaluator == &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 3)>
        || link.evaluator == &cLUT::EvalLUT_TL1_CLUT_XX<Channels2Type(3, 4)>;
    if (!curvesThenGrid)
        return nullptr;
    inputCurves = true;
    return &link;
}

} // namespace

SmartPtr<cProcessing> cFastProcessing::Create(const cXForm::ptr_t& x)
{
    if (!x || !x->IsValid())
        return {};
    const unsigned in = x->inputFormat;
    const unsigned out = x->outputFormat;
    if (!IsServed(in, CMM_RGB, 3))
        return {};
    const int outputs = W::colorChannels(out);
    if (!IsServed(out, CMM_RGB, 3) && !IsServed(out, CMM_CMYK, 4))
        return {};

    SmartPtr<cFastProcessing> p(new cFastProcessing);
    p->transformRef = x;
    p->inputAlpha = W::extraChannels(in) == 1;
    p->outputAlpha = W::extraChannels(out) == 1;
    const bool bytesIn = W::sampleBytes(in) == 1;

    bool curves = false;
    if (const cLUT* lut = TetrahedralLUT(*x, curves)) {
        if (lut->outputCount != outputs || lut->inParams.maxIndex > 0xFFFF)
            return {};
        p->lut = lut;
        p->inputCurves = curves;
        const bool vector = DataStorage::Simd::InstructionTraits::Current() >= DataStorage::Simd::isSSE2;
        int32_t strides[3] = {lut->grid.strides[2], lut->grid.strides[1], lut->grid.strides[0]};
        if (vector) {
            // The same nodes with four entries each, then padding of one step
            // along every axis (read past the last node with weight 0 only).
            const size_t nodes = lut->gridTable.size() / size_t(outputs);
            for (int c = 0; c < 3; ++c)
                strides[c] = strides[c] / outputs * 4;
            std::copy_n(strides, 3, p->grid4Strides);
            p->grid4.assign(nodes * 4 + size_t(strides[0] + strides[1] + strides[2]), 0);
            // Each entry less 0x8000 (the top bit flipped), as the
            // interpolation's signed multiply-adds take them.
            for (size_t n = 0; n < nodes; ++n)
                for (int c = 0; c < outputs; ++c)
                    p->grid4[n * 4 + size_t(c)] = uint16_t(lut->gridTable[n * size_t(outputs) + size_t(c)] ^ 0x8000);
            for (int code = 0; code < 8; ++code) {
                const uint8_t* o = kOrder[code];
                const uint32_t step1 = uint32_t(strides[o[0]]);
                const uint32_t step2 = step1 + uint32_t(strides[o[1]]);
                p->orderSteps[code] = uint64_t(step1) | (uint64_t(step2) << 32);
            }
            if (bytesIn) {
                p->cells8.resize(3 * 256);
                for (int c = 0; c < 3; ++c)
                    for (int v = 0; v < 256; ++v) {
                        uint16_t w = ToWorking(uint8_t(v));
                        if (curves)
                            w = CurveAt(lut->inParams, lut->inCurves[c].table.data(), w);
                        const sAxisStep a = AxisStep(lut->grid, strides[c], w);
                        p->cells8[size_t(c) * 256 + size_t(v)] =
                            uint64_t(uint32_t(a.offset)) | (uint64_t(uint32_t(a.fraction)) << 32);
                    }
            } else if (curves) {
                // Curve and cell of every 16-bit value: a third of the time of
                // a pixel went to the three curve interpolations.
                p->cells16.resize(3 * 65536);
                for (int c = 0; c < 3; ++c)
                    for (int v = 0; v < 65536; ++v) {
                        const uint16_t w = CurveAt(lut->inParams, lut->inCurves[c].table.data(), uint16_t(v));
                        const sAxisStep a = AxisStep(lut->grid, 1, w);
                        p->cells16[size_t(c) * 65536 + size_t(v)] = (uint32_t(a.offset) << 16) | uint32_t(a.fraction);
                    }
            }
        } else if (bytesIn) {
            // The grid's last input varies fastest: input c steps by strides[2 - c].
            for (int c = 0; c < 3; ++c) {
                p->axes[c].resize(256);
                for (int v = 0; v < 256; ++v) {
                    uint16_t w = ToWorking(uint8_t(v));
                    if (curves)
                        w = CurveAt(lut->inParams, lut->inCurves[c].table.data(), w);
                    p->axes[c][size_t(v)] = AxisStep(lut->grid, strides[c], w);
                }
            }
        }
        p->runner = bytesIn ? RunnerFor<uint8_t>(true, outputs, W::sampleBytes(out), vector)
                            : RunnerFor<uint16_t>(true, outputs, W::sampleBytes(out), vector);
        return SmartPtr<cProcessing>(p);
    }

    const cMatrixShaper& m = x->fusedShaper;
    const MtxShaperFlags both = MtxShaperFlags(ToPCS) | FromPCS;
    if (x->routine == &cXForm::DoMatrixShaper && m.evaluator && (m.flags & both) == both && outputs == 3
        && m.inputCurveParams.maxIndex <= 0xFFFF && m.curveParams.maxIndex <= 0xFFFF) {
        p->shaper = &m;
        if (bytesIn && (m.flags & HasMatrix))
            for (int c = 0; c < 3; ++c) {
                p->shaperTerms[c].resize(256 * 3);
                for (int v = 0; v < 256; ++v) {
                    const int64_t value = ShaperInput(m, c, ToWorking(uint8_t(v)));
                    for (int row = 0; row < 3; ++row)
                        p->shaperTerms[c][size_t(v) * 3 + size_t(row)] = int64_t(m.matrix.m[row][c]) * value;
                }
            }
        p->runner = bytesIn ? RunnerFor<uint8_t>(false, 3, W::sampleBytes(out), false)
                            : RunnerFor<uint16_t>(false, 3, W::sampleBytes(out), false);
        return SmartPtr<cProcessing>(p);
    }
    return {};
}

void cFastProcessing::DoTransform(const void* input, void* output, int count) const
{
    if (count > 0)
        runner(*this, input, output, count);
}

} // namespace CMM
} // namespace Ombri
