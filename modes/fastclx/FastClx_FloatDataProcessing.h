#pragma once
// The per-sample operation of the Prepress mode on float tiles: result =
// tone(overlay(src, high-pass)), with the high-pass (fine - wide) * amount +
// 0.5. Arguments in driver order: 1 the fine blur, 2 the wide blur, 3 the
// source. Three uniform argument tiles give a uniform result tile (the base's
// uniform-tile rule).

#include "datastorage/processing/BaseDataProcessing.h"
#include "modes/fastclx/HalfCurve.h"

namespace Ombri {
namespace Document {
namespace Filters {

class FastClx_FloatDataProcessing : public DataStorage::BaseDataProcessing {
public:
    FastClx_FloatDataProcessing(float amountValue, float shadowsValue, float highlightsValue);

    int argumentType(int index) const override;
    bool isTrivial() const override;
    // result, fine, wide, src: float samples, rows 64 samples apart (tile
    // buffers owned by the driver); result may alias an argument.
    void eval3(void* result, const void* a1, const void* a2, const void* a3, const SizeT<int>& size,
               int tileIndex) const override;

    // One sample, the formula written out; eval3 applies it to every sample.
    float sample(float fine, float wide, float src) const
    {
        return m_curves.identity ? overlaid(fine, wide, src) : toned(fine, wide, src);
    }

    const float amount;
    const float shadows;
    const float highlights;

private:
    // eval3's row on the vector tier: sample() for each of n samples.
    void rowSse2(float* out, const float* fine, const float* wide, const float* src, int n) const;

    float overlay(float fine, float wide, float src) const
    {
        const float hp = (fine - wide) * amount + 0.5f;
        return hp < 0.5f ? src * (2.0f * hp) : (1.0f - src) * ((1.0f - hp) * -2.0f) + 1.0f;
    }
    // The overlay clamped to 0..1; a NaN overlay (from a source that was not
    // finite) counts as 0, not as white.
    float overlaid(float fine, float wide, float src) const
    {
        const float v = overlay(fine, wide, src);
        return !(v > 0.0f) ? 0.0f : (v < 1.0f ? v : 1.0f);
    }
    // Overlay and curve; values at or beyond 0 and 1 skip the curve. Selects
    // only, so that the loop of eval3 becomes vector code.
    float toned(float fine, float wide, float src) const
    {
        const float v = overlay(fine, wide, src);
        const bool low = !(v > 0.0f);
        const bool high = v >= 1.0f;
        const float inside = low ? 0.0f : (high ? 1.0f : v);
        const float y = m_curves.toneFast(inside);
        const float clamped = !(y > 0.0f) ? 0.0f : (y < 1.0f ? y : 1.0f);
        return low ? 0.0f : (high ? 1.0f : clamped);
    }

    // Built once per operation object: every eval3 call would build the same.
    const FastClxCurves m_curves;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
