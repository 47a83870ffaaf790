#pragma once
// Tables keyed by the ICC colour-space signature: the engine colour-space code,
// the channel count and the white and black device values.

#include <cstdint>

namespace Ombri {
namespace CMM {

// An ICC colour-space signature ('RGB ', 'CMYK', 'Lab ', ...): four characters,
// the first in the highest byte.
using icColorSpaceSignature = uint32_t;

// Engine colour-space code; the value the engine pixel-format word carries.
enum eCMM_ColorSpace : int {
    CMM_None = 0,
    CMM_XYZ = 3,
    CMM_Lab = 4,
    CMM_Gray = 5,
    CMM_RGB = 6,
    CMM_CMY = 7,
    CMM_CMYK = 8,
    CMM_YCbCr = 9,
    CMM_Luv = 10,
    CMM_LuvK = 11,
    CMM_HSV = 12,
    CMM_HLS = 13,
    CMM_Yxy = 14,
    CMM_6Colors = 15,
    CMM_7Colors = 16,
    CMM_8Colors = 17,
    CMM_9Colors = 18,
    CMM_10Colors = 19,
    CMM_11Colors = 20,
    CMM_12Colors = 21,
    CMM_13Colors = 22,
    CMM_14Colors = 23,
    CMM_15Colors = 24
};

// Engine code of an ICC colour space; 0 when the engine does not support it.
eCMM_ColorSpace ColorSpace_ICC2CMM(icColorSpaceSignature space);

// Channel count of an ICC colour space (3 for every space not listed).
int ChannelsOf(icColorSpaceSignature space);

// Channel count (0 for an unsupported space) and, where the out-pointers are
// non-null, the constant 16-bit device values of white and black.
int EndPointsBySpace(icColorSpaceSignature space, const uint16_t** white, const uint16_t** black);

} // namespace CMM
} // namespace Ombri
