#include "datastorage/blend/CombinerRows.h"

#include <cstdint>

#include "datastorage/blend/BlendSample.h"
#include "datastorage/blend/CombinerStages_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

using namespace Blend;

template <class S, bool Inverted>
void loadColour(int n, const void* src, std::ptrdiff_t at, float* dst)
{
    const S* s = static_cast<const S*>(src) + at;
    for (int i = 0; i < n; ++i)
        dst[i] = normalisedSample(s[i], Inverted);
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

template <bool Inverted, class D>
constexpr CombinerStore storeRow(int x1)
{
    return x1 == 0 ? store<Inverted, D, std::uint8_t> : x1 == 1 ? store<Inverted, D, std::uint16_t> : store<Inverted, D, float>;
}

const CombinerStages kScalarStages = {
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

// Index of a sample-type code: 0 8-bit, 1 16-bit, 2 float.
int slot(int code)
{
    return code == -1 ? 0 : code == -2 ? 1 : 2;
}

// The stages of one call: chosen once, by the types, the inversion and whether
// the top alpha is weakened at all (an opacity of exactly 1 leaves the product
// out, which gives the same fractions, on both tiers alike).
struct Chosen {
    CombinerLoadColour loadX1, loadX2;
    CombinerLoadAlpha loadA1, loadA2;
    CombinerStore store;

    Chosen(const CombinerStages& s, const CombinerTypes& types, float opacity, bool inverted)
        : loadX1(s.loadColour[inverted ? 1 : 0][slot(types.x1)]),
          loadX2(s.loadColour[inverted ? 1 : 0][slot(types.x2)]), loadA1(s.loadAlpha[slot(types.a1)]),
          loadA2(opacity == 1.0f ? s.loadAlpha[slot(types.a2)] : s.loadWeakened[slot(types.a2)]),
          store(s.store[inverted ? 1 : 0][slot(types.r)][slot(types.x1)])
    {
    }
};

} // namespace

const CombinerStages& combinerScalarStages()
{
    return kScalarStages;
}

void combinerRun(CombinerComposite composite, CombinerComposite vectorComposite, const CombinerTypes& types,
                 const Detail::SizeT<int>& size, float opacity, bool inverted, void* result, const void* x1,
                 const void* a1, const void* x2, const void* a2)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    const Chosen scalar(combinerScalarStages(), types, opacity, inverted);
    const Chosen vector(vectorComposite ? combinerVectorStages() : combinerScalarStages(), types, opacity, inverted);
    // Samples of a run taken by the vector stages: whole groups of 16.
    const int groupMask = vectorComposite ? ~15 : 0;

    alignas(16) float ab[kCombinerRun], cb[kCombinerRun], as[kCombinerRun], cs[kCombinerRun];
    alignas(16) float co[kCombinerRun], ao[kCombinerRun];
    for (int y = 0; y < size.height; ++y) {
        const std::ptrdiff_t row = std::ptrdiff_t(y) * 64;
        for (int x = 0; x < size.width; x += kCombinerRun) {
            const int n = size.width - x < kCombinerRun ? size.width - x : kCombinerRun;
            const std::ptrdiff_t at = row + x;
            const int v = n & groupMask;
            if (v > 0) {
                vector.loadA1(v, a1, at, opacity, ab);
                vector.loadA2(v, a2, at, opacity, as);
                vector.loadX1(v, x1, at, cb);
                vector.loadX2(v, x2, at, cs);
                vectorComposite(v, ab, cb, as, cs, co, ao);
                vector.store(v, result, x1, at, co, ao);
            }
            if (v < n) {
                const int k = n - v;
                scalar.loadA1(k, a1, at + v, opacity, ab + v);
                scalar.loadA2(k, a2, at + v, opacity, as + v);
                scalar.loadX1(k, x1, at + v, cb + v);
                scalar.loadX2(k, x2, at + v, cs + v);
                composite(k, ab + v, cb + v, as + v, cs + v, co + v, ao + v);
                scalar.store(k, result, x1, at + v, co + v, ao + v);
            }
        }
    }
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
