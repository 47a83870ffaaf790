/*
 * Tells whether a profile carries the tags of a matrix/TRC or gray-curve model, and how fine a
 * precalculated grid should be.
 */
#include "cmm/ProfileQueries.h"

#include "cmm/ColorSpace.h"
#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

bool HasMatrixShaperTags(const cProfile& profile)
{
    switch (profile.colorSpace) {
    case icSigRgbData:
        return profile.HasTag(icSigRedColorantTag) && profile.HasTag(icSigGreenColorantTag)
               && profile.HasTag(icSigBlueColorantTag) && profile.HasTag(icSigRedTRCTag)
               && profile.HasTag(icSigGreenTRCTag) && profile.HasTag(icSigBlueTRCTag);
    case icSigGrayData:
        return profile.HasTag(icSigGrayTRCTag);
    default:
        return false;
    }
}

int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags)
{
    const int n = ChannelsOf(space);
    // Tested first, so it wins when both flags are set. Grid size grows as points to the power of
    // channels, hence fewer points for more channels: 49^3 is 117,649 nodes, 23^4 already 279,841.
    if (flags.testFlag(HighResPrecalc)) {
        if (n > 4)
            return 7;
        return n == 4 ? 23 : 49;
    }
    if (flags.testFlag(LowResPrecalc)) {
        if (n > 4)
            return 6;
        if (n == 4)
            return 17;
        // A single channel needs only 33 nodes in all, so low resolution does not reduce it.
        return n == 1 ? 33 : 17;
    }
    if (n > 4)
        return 7;
    return n == 4 ? 17 : 33;
}

} // namespace CMM
} // namespace Ombri
