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
        const float hp = (fine - wide) * amount + 0.5f;
        const float v = hp < 0.5f ? src * (2.0f * hp) : (1.0f - src) * ((1.0f - hp) * -2.0f) + 1.0f;
        // A NaN overlay (from a source that was not finite) counts as 0, not
        // as white.
        if (!(v > 0.0f))
            return 0.0f;
        if (v >= 1.0f)
            return 1.0f;
        const float y = m_curves.tone(v);
        if (!(y > 0.0f))
            return 0.0f;
        return y < 1.0f ? y : 1.0f;
    }

    const float amount;
    const float shadows;
    const float highlights;

private:
    // Built once per operation object: every eval3 call would build the same.
    const FastClxCurves m_curves;
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
