#pragma once
// The per-pixel tone correction of the Smart Correction mode on the processor:
// every pixel of a rectangle is lifted in its shadows and pulled down in its
// highlights by the amounts of its colour class, steered by the mean luminance
// of its neighbourhood (Y0, the average-luminance channel), in Gray, RGB and
// Lab with 8-bit, 16-bit and float samples.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace Document {
namespace Filters {

// One pair of amounts, the panel's percentages / 100; 0 or less switches its
// half of the correction off.
struct SL_Param {
    float nShadowAmount = 0.0f;
    float nLightAmount = 0.0f;
};
static_assert(sizeof(SL_Param) == 8, "the pairs go to the GPU as they are");

// Seven pairs in colour-class order; the six hues and grey.
constexpr int HueCount = 7;
constexpr int ColorCount = 6;
constexpr int ColorGray = 6;
constexpr float DL = 0.4f;
constexpr float ShadowWidth = 0.25f;
// The float nearest 2 pi; every hue is scaled by it.
constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterPi = 0.785398163f;

// Corrects the pixels of `rect` (clipped to the plane) in place. Gray uses
// pair 6 on every pixel; Lab (L written) and RGB use pair 0 when isCustom is
// false and otherwise the pair mixed from the pixel's hue and saturation.
// Throws std::logic_error "Unexpected color space in SL_process_plain" or
// "unexpected channel type in SL_process_plain" before changing anything.
// Stops after the tile in which the cancel flag was found set.
void SL_process_plain(DataStorage::PixelPlane& plane, const DataStorage::DataChannel& averageLuminance,
                      const RectT<int>& rect, const SL_Param* params, bool isCustom,
                      DataStorage::ProgressData* progress);

// The split of one colour into two neighbouring hue classes and grey: grey
// weighs 1 - doze0 - doze1.
struct s_doze {
    int hue0 = 0;
    int hue1 = 0;
    float doze0 = 0.0f;
    float doze1 = 0.0f;
};
s_doze calcDoze(float r, float g, float b);

// The pair a pixel takes (exposed for the readout and the tests): from its RGB
// samples in units of `m`, or from its Lab a and b with the neutral `neutral`
// and the half range `half`.
SL_Param calcParamRGB(float r, float g, float b, float m, const SL_Param* params);
SL_Param calcParamLAB(float a, float b, float neutral, float half, const SL_Param* params);
// The luminance offset in sample units for a mean luminance y0 (full scale m).
float deltaY(float y0, float m, const SL_Param& p);

} // namespace Filters
} // namespace Document
} // namespace Ombri
