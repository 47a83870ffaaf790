#pragma once
// The tag that holds each rendering intent in each direction of use.

#include "cmm/IccSignatures.h"

namespace Ombri {
namespace CMM {

enum eUsedDirection {
    DirectionInput = 0,   // device to PCS
    DirectionOutput = 1,  // PCS to device
    DirectionProof = 2,   // preview
};

// IntentTags[direction][intent]; the absolute intent uses the colorimetric tag.
constexpr icTagSignature IntentTags[3][4] = {
    {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag},
    {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigBToA1Tag},
    {icSigPreview0Tag, icSigPreview1Tag, icSigPreview2Tag, icSigPreview1Tag},
};

} // namespace CMM
} // namespace Ombri
