#include "modes/fastclx/FastClx_FloatDataProcessing.h"

#include "datastorage/core/Channel.h"

namespace Ombri {
namespace Document {
namespace Filters {

FastClx_FloatDataProcessing::FastClx_FloatDataProcessing(float amountValue, float shadowsValue,
                                                         float highlightsValue)
    : amount(amountValue),
      shadows(shadowsValue),
      highlights(highlightsValue),
      m_curves(amountValue, shadowsValue, highlightsValue)
{
}

int FastClx_FloatDataProcessing::argumentType(int index) const
{
    return index >= 0 && index <= 3 ? DataStorage::ctFloat : 0;
}

bool FastClx_FloatDataProcessing::isTrivial() const
{
    return false;
}

void FastClx_FloatDataProcessing::eval3(void* result, const void* a1, const void* a2, const void* a3,
                                        const SizeT<int>& size, int tileIndex) const
{
    (void)tileIndex;
    float* out = static_cast<float*>(result);
    const float* fine = static_cast<const float*>(a1);
    const float* wide = static_cast<const float*>(a2);
    const float* src = static_cast<const float*>(a3);
    for (int y = 0; y < size.height; ++y) {
        const int row = y * 64;
        for (int x = 0; x < size.width; ++x)
            out[row + x] = sample(fine[row + x], wide[row + x], src[row + x]);
    }
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
