/*
 * Scales coverage samples by a weight taken from pixel brightness: zero outside a to d, rising
 * from a to b, full from b to c, falling from c to d. The factory picks a class by sample type and
 * operand count, and its constructor converts the range to that type's scale. The decide functions
 * settle uniform tiles without per-pixel work; for the rest, the eval functions pass a brightness
 * function to weigh, which runs the loop. 8-bit samples use a table filled by the constructor,
 * while the other types compute each weight.
 */
#include "document/BlendIf.h"

namespace Ombri {
namespace Document {
namespace Detail {

namespace {

// Row starts are this far apart even when fewer samples are processed: x 3 in row 2 is index 131.
constexpr int kRowPitch = 64;

// ---------------------------------------------------------------------------
// Arithmetic: the weight of one range applied to one coverage sample.

// Integer samples: the weights and the product are exact in unsigned 32 bits
// ((v - a) * 65535 and w * m + 32767 both stay below 2^32; neither fits a signed int).
template <class S, std::uint32_t Full>
struct IntegerWeight {
    // Rise and Fall say whether a differs from b and c from d. A false flag removes its branch,
    // which would otherwise divide by zero.
    template <bool Rise, bool Fall>
    static S apply(S m, S v, S a, S b, S c, S d)
    {
        constexpr std::uint32_t half = Full / 2;
        if (v < a || v > d)
            return 0;
        if (Rise && v <= b) {
            // The weight is truncated and the product rounded. In 8 bits with a 50, b 100,
            // brightness 75 and coverage 200, the weight is 6375 / 50 = 127 and the result (25400
            // + 127) / 255 = 100. At b the weight is exactly Full, so the ramp meets the plateau
            // without a step.
            const std::uint32_t w = (std::uint32_t(v - a) * Full) / std::uint32_t(b - a);
            return static_cast<S>((w * m + half) / Full);
        }
        if (Fall && v >= c) {
            // Subtracting the truncated part rounds this weight up: with c 200, d 240 and
            // brightness 230 it is 255 - 191 = 64. At d it reaches 0.
            const std::uint32_t w = Full - (std::uint32_t(v - c) * Full) / std::uint32_t(d - c);
            return static_cast<S>((w * m + half) / Full);
        }
        return m;
    }
};

// Float samples: written as comparisons that a NaN brightness passes, so such a
// pixel keeps its coverage.
struct FloatWeight {
    template <bool Rise, bool Fall>
    static float apply(float m, float v, float a, float b, float c, float d)
    {
        // A NaN brightness makes this test and both ramp tests false, so control reaches the last
        // return.
        if (a > v || d < v)
            return 0.0f;
        if (Rise && v <= b)
            return m * ((v - a) / (b - a));
        if (Fall && v >= c)
            return m * (1.0f - (v - c) / (d - c));
        return m;
    }
};

template <int T>
using WeightOf = std::conditional_t<T == -1, IntegerWeight<std::uint8_t, 255u>,
                                    std::conditional_t<T == -2, IntegerWeight<std::uint16_t, 65535u>, FloatWeight>>;

// Brightness of one pixel.
template <class S>
S meanOf3(S x, S y, S z)
{
    if constexpr (std::is_floating_point<S>::value)
        return (x + y + z) / 3.0f;
    else
        return static_cast<S>((std::uint32_t(x) + y + z) / 3u);
}

template <class S>
S cmykBrightness(S c, S m, S y, S k)
{
    if constexpr (std::is_floating_point<S>::value) {
        float v = k - (c + m + y) / 3.0f;
        // Float samples can lie outside 0 to 1, so both ends are limited; a NaN fails both tests
        // and is returned as it is.
        if (v < 0.0f)
            v = 0.0f;
        if (v > 1.0f)
            v = 1.0f;
        return v;
    } else {
        // Signed, because the mean can exceed black: black 50 less a mean of 60 gives -10, stored
        // as 0. No upper limit is needed, as the result cannot exceed black.
        const std::int32_t v = std::int32_t(k) - std::int32_t((std::uint32_t(c) + m + y) / 3u);
        return static_cast<S>(v < 0 ? 0 : v);
    }
}

// ---------------------------------------------------------------------------
// Schedule: one loop per combination of edges present, rows 64 samples apart
// (a full-width part arrives as one row).

template <int T, bool Rise, bool Fall, class Bright>
void weighRun(const DP_BlendIf<T>& op, BlendIfSample<T>* out, const BlendIfSample<T>* coverage,
              const SizeT<int>& size, Bright bright)
{
    for (int y = 0; y < size.height; ++y) {
        const int row = y * kRowPitch;
        for (int x = 0; x < size.width; ++x) {
            const int i = row + x;
            // Each output depends only on inputs at the same index, so the result may be written
            // over the coverage.
            out[i] = WeightOf<T>::template apply<Rise, Fall>(coverage[i], bright(i), op.a, op.b, op.c, op.d);
        }
    }
}

// 8-bit: the weight comes from the table; (w * m + 127) / 255 gives 0 for w = 0
// and m itself for w = 255, so one product serves all four cases.
template <class Bright>
void weighRun8(const std::uint8_t* weight, std::uint8_t* out, const std::uint8_t* coverage, const SizeT<int>& size,
               Bright bright)
{
    for (int y = 0; y < size.height; ++y) {
        const int row = y * kRowPitch;
        for (int x = 0; x < size.width; ++x) {
            const int i = row + x;
            // The brightness is used directly as the table index, which an 8-bit value cannot
            // overrun. A weight of 127 on coverage 200 gives 100, the same as the direct formula.
            out[i] = static_cast<std::uint8_t>((std::uint32_t(weight[bright(i)]) * coverage[i] + 127u) / 255u);
        }
    }
}

template <int T, class Bright>
void weigh(const DP_BlendIf<T>& op, void* result, const void* coverage, const SizeT<int>& size, Bright bright)
{
    using S = BlendIfSample<T>;
    auto* out = static_cast<S*>(result);
    const auto* m = static_cast<const S*>(coverage);
    if constexpr (T == -1) {
        weighRun8(op.weight8.data(), out, m, size, bright);
        return;
    }
    // Equal edges mean a hard limit instead of a ramp: with a and b both 0, black pixels keep
    // their full coverage. The choice is made once per call, so the loops do not repeat it for
    // each pixel.
    const bool rise = op.a != op.b;
    const bool fall = op.c != op.d;
    if (rise && fall)
        weighRun<T, true, true>(op, out, m, size, bright);
    else if (rise)
        weighRun<T, true, false>(op, out, m, size, bright);
    else if (fall)
        weighRun<T, false, true>(op, out, m, size, bright);
    else
        weighRun<T, false, false>(op, out, m, size, bright);
}

template <int T>
BlendIfSample<T> threshold(std::uint8_t byte)
{
    if constexpr (T == -1)
        return byte;
    else if constexpr (T == -2)
        return static_cast<std::uint16_t>(byte * 257u);
    else
        return static_cast<float>(byte) * (1.0f / 255.0f);
}

} // namespace

template <int T>
DP_BlendIf<T>::DP_BlendIf(const LayerCombinerFilter::sParam& range)
    : a(threshold<T>(range.a)), b(threshold<T>(range.b)), c(threshold<T>(range.c)), d(threshold<T>(range.d))
{
    if constexpr (T == -1) {
        // The weight of each brightness is the new coverage of a full coverage.
        const bool rise = a != b, fall = c != d;
        // Applying the formula to coverage 255 returns the weight itself, since (w * 255 + 127) /
        // 255 is w. The table therefore loses no precision against computing each pixel.
        for (int v = 0; v < 256; ++v) {
            const auto s = static_cast<std::uint8_t>(v);
            if (rise && fall)
                weight8[size_t(v)] = IntegerWeight<std::uint8_t, 255u>::apply<true, true>(255, s, a, b, c, d);
            else if (rise)
                weight8[size_t(v)] = IntegerWeight<std::uint8_t, 255u>::apply<true, false>(255, s, a, b, c, d);
            else if (fall)
                weight8[size_t(v)] = IntegerWeight<std::uint8_t, 255u>::apply<false, true>(255, s, a, b, c, d);
            else
                weight8[size_t(v)] = IntegerWeight<std::uint8_t, 255u>::apply<false, false>(255, s, a, b, c, d);
        }
    }
}

template <int T>
int DP_BlendIf<T>::argumentType(int) const
{
    return T;
}

template <int T>
bool DP_BlendIf<T>::isTrivial() const
{
    return false;
}

template <int T>
int DP_BlendIf<T>::decide(const void* coverage, bool allUniform) const
{
    // Tested before the uniform case because zero coverage stays zero under every weight; the
    // brightness operands need not be uniform for this shortcut.
    if (coverage && *static_cast<const Sample*>(coverage) == Sample(0))
        return 1;
    return allUniform ? FillOneSample : Evaluate;
}

template <int T>
int DP_BlendIf<T>::monotoneAction2(const void* u1, const void* u2) const
{
    // A null pointer counts as an operand that is not uniform, so one null is enough to prevent
    // the single-sample fill.
    return decide(u1, u1 && u2);
}

template <int T>
void DP_BlendIf<T>::eval2(void* result, const void* a1, const void* a2, const SizeT<int>& size, int) const
{
    const auto* v = static_cast<const Sample*>(a2);
    // The brightness function receives the coverage index, so every operand must share the same
    // row pitch.
    weigh<T>(*this, result, a1, size, [v](int i) { return v[i]; });
}

template <int T>
int DP_BlendIf_RGB<T>::monotoneAction4(const void* u1, const void* u2, const void* u3, const void* u4) const
{
    // The explicit this is required: decide belongs to a base class that depends on T, and an
    // unqualified name would not be found there.
    return this->decide(u1, u1 && u2 && u3 && u4);
}

template <int T>
void DP_BlendIf_RGB<T>::eval4(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                              const SizeT<int>& size, int) const
{
    using S = BlendIfSample<T>;
    const auto* r = static_cast<const S*>(a2);
    const auto* g = static_cast<const S*>(a3);
    const auto* b = static_cast<const S*>(a4);
    weigh<T>(*this, result, a1, size, [r, g, b](int i) { return meanOf3<S>(r[i], g[i], b[i]); });
}

template <int T>
int DP_BlendIf_CMYK<T>::monotoneAction5(const void* u1, const void* u2, const void* u3, const void* u4,
                                        const void* u5) const
{
    return this->decide(u1, u1 && u2 && u3 && u4 && u5);
}

template <int T>
void DP_BlendIf_CMYK<T>::eval5(void* result, const void* a1, const void* a2, const void* a3, const void* a4,
                               const void* a5, const SizeT<int>& size, int) const
{
    using S = BlendIfSample<T>;
    const auto* c = static_cast<const S*>(a2);
    const auto* m = static_cast<const S*>(a3);
    const auto* y = static_cast<const S*>(a4);
    const auto* k = static_cast<const S*>(a5);
    // Black must stay the last operand, as it is the one the mean of the others is subtracted
    // from.
    weigh<T>(*this, result, a1, size, [c, m, y, k](int i) { return cmykBrightness<S>(c[i], m[i], y[i], k[i]); });
}

// The member definitions are visible only here while the header declares these instances extern,
// so a further sample type needs an entry in both places and a case in the factory.
template class DP_BlendIf<-1>;
template class DP_BlendIf<-2>;
template class DP_BlendIf<-3>;
template class DP_BlendIf_RGB<-1>;
template class DP_BlendIf_RGB<-2>;
template class DP_BlendIf_RGB<-3>;
template class DP_BlendIf_CMYK<-1>;
template class DP_BlendIf_CMYK<-2>;
template class DP_BlendIf_CMYK<-3>;

namespace {

template <int T>
SmartPtr<DataStorage::BaseDataProcessing> makeBlendIf(int operands, const LayerCombinerFilter::sParam& range)
{
    // The count includes the coverage, so 4 means coverage plus three brightness channels.
    switch (operands) {
    case 2:
        return SmartPtr<DataStorage::BaseDataProcessing>(new DP_BlendIf<T>(range));
    case 4:
        return SmartPtr<DataStorage::BaseDataProcessing>(new DP_BlendIf_RGB<T>(range));
    case 5:
        return SmartPtr<DataStorage::BaseDataProcessing>(new DP_BlendIf_CMYK<T>(range));
    default:
        return SmartPtr<DataStorage::BaseDataProcessing>();
    }
}

} // namespace

SmartPtr<DataStorage::BaseDataProcessing> GetDataProcessing_blend_if(int type, int operands,
                                                                     const LayerCombinerFilter::sParam& range)
{
    // Turns the run-time type into the template argument, which has to be a compile-time constant.
    switch (type) {
    case -1:
        return makeBlendIf<-1>(operands, range);
    case -2:
        return makeBlendIf<-2>(operands, range);
    case -3:
        return makeBlendIf<-3>(operands, range);
    default:
        return SmartPtr<DataStorage::BaseDataProcessing>();
    }
}

} // namespace Detail
} // namespace Document
} // namespace Ombri
