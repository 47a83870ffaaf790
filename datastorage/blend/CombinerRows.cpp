#include "datastorage/blend/CombinerRows.h"

#include <cstdint>

#include "datastorage/blend/BlendSample.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

using namespace Blend;

// Every stage reads n samples of its operand from sample index `at` on.
using LoadColour = void (*)(int n, const void* src, std::ptrdiff_t at, bool inverted, float* dst);
using LoadAlpha = void (*)(int n, const void* src, std::ptrdiff_t at, float opacity, float* dst);
using Store = void (*)(int n, void* dst, const void* x1, std::ptrdiff_t at, const float* co, const float* ao);

template <class S>
void loadColour(int n, const void* src, std::ptrdiff_t at, bool inverted, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    if (inverted) {
        for (int i = 0; i < n; ++i)
            dst[i] = normalisedSample(s[i], true);
    } else {
        for (int i = 0; i < n; ++i)
            dst[i] = normalisedSample(s[i], false);
    }
}

template <class S>
void loadAlpha(int n, const void* src, std::ptrdiff_t at, float, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    for (int i = 0; i < n; ++i)
        dst[i] = sampleCast<float, S>(s[i]);
}

// A top alpha weakened by the opacity.
template <class S>
void loadWeakened(int n, const void* src, std::ptrdiff_t at, float opacity, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    for (int i = 0; i < n; ++i)
        dst[i] = sampleCast<float, S>(s[i]) * opacity;
}

// The division is made only where co < ao, so a NaN composite takes full
// scale; a zero quotient is stored as +0. `dst` may be `x1`: each x1 sample is
// read before its result is written.
template <bool Inverted, class D, class X1>
void store(int n, void* dstBase, const void* x1Base, std::ptrdiff_t at, const float* co, const float* ao)
{
    D* dst = static_cast<D*>(dstBase) + at;
    const X1* x1 = static_cast<const X1*>(x1Base) + at;
    for (int i = 0; i < n; ++i) {
        const float a = ao[i];
        const float c = co[i];
        if (a == 0.0f)
            dst[i] = storeCopy<D>(x1[i], Inverted);
        else if (c < a)
            dst[i] = storeFraction<D>(c / a + 0.0f, Inverted);
        else
            dst[i] = storeFull<D>(Inverted);
    }
}

// Index of a sample-type code: 0 8-bit, 1 16-bit, 2 float.
int slot(int code)
{
    return code == -1 ? 0 : code == -2 ? 1 : 2;
}

const LoadColour kLoadColour[3] = {loadColour<std::uint8_t>, loadColour<std::uint16_t>, loadColour<float>};
const LoadAlpha kLoadAlpha[3] = {loadAlpha<std::uint8_t>, loadAlpha<std::uint16_t>, loadAlpha<float>};
const LoadAlpha kLoadWeakened[3] = {loadWeakened<std::uint8_t>, loadWeakened<std::uint16_t>, loadWeakened<float>};

template <bool Inverted, class D>
constexpr Store storeRow(int x1)
{
    return x1 == 0 ? store<Inverted, D, std::uint8_t> : x1 == 1 ? store<Inverted, D, std::uint16_t> : store<Inverted, D, float>;
}

// [inverted][result][bottom colour]
const Store kStore[2][3][3] = {
    {{storeRow<false, std::uint8_t>(0), storeRow<false, std::uint8_t>(1), storeRow<false, std::uint8_t>(2)},
     {storeRow<false, std::uint16_t>(0), storeRow<false, std::uint16_t>(1), storeRow<false, std::uint16_t>(2)},
     {storeRow<false, float>(0), storeRow<false, float>(1), storeRow<false, float>(2)}},
    {{storeRow<true, std::uint8_t>(0), storeRow<true, std::uint8_t>(1), storeRow<true, std::uint8_t>(2)},
     {storeRow<true, std::uint16_t>(0), storeRow<true, std::uint16_t>(1), storeRow<true, std::uint16_t>(2)},
     {storeRow<true, float>(0), storeRow<true, float>(1), storeRow<true, float>(2)}},
};

} // namespace

void combinerRun(CombinerComposite composite, const CombinerTypes& types, const Detail::SizeT<int>& size,
                 float opacity, bool inverted, void* result, const void* x1, const void* a1, const void* x2,
                 const void* a2)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    // The stages are chosen once per call: the inversion, and whether the top
    // alpha is weakened at all (an opacity of exactly 1 leaves the product out,
    // which gives the same fractions).
    const LoadColour loadX1 = kLoadColour[slot(types.x1)];
    const LoadColour loadX2 = kLoadColour[slot(types.x2)];
    const LoadAlpha loadA1 = kLoadAlpha[slot(types.a1)];
    const LoadAlpha loadA2 = opacity == 1.0f ? kLoadAlpha[slot(types.a2)] : kLoadWeakened[slot(types.a2)];
    const Store storeRun = kStore[inverted ? 1 : 0][slot(types.r)][slot(types.x1)];

    float ab[kCombinerRun], cb[kCombinerRun], as[kCombinerRun], cs[kCombinerRun];
    float co[kCombinerRun], ao[kCombinerRun];
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
        for (int x = 0; x < size.width; x += kCombinerRun) {
            const int n = size.width - x < kCombinerRun ? size.width - x : kCombinerRun;
            const std::ptrdiff_t at = row + x;
            loadA1(n, a1, at, opacity, ab);
            loadA2(n, a2, at, opacity, as);
            loadX1(n, x1, at, inverted, cb);
            loadX2(n, x2, at, inverted, cs);
            composite(n, ab, cb, as, cs, co, ao);
            storeRun(n, result, x1, at, co, ao);
        }
    }
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
