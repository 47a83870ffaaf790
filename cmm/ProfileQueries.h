#pragma once
// Queries on a profile that the colour transform and its tables rely on.
// Reentrant; they only read the profile.

#include <QFlags>

#include "cmm/IccSignatures.h"
#include "cmm/eXForm_Flags.h"

namespace Ombri {
namespace CMM {

class cProfile;

// An 'RGB ' profile with rXYZ, gXYZ, bXYZ, rTRC, gTRC and bTRC, or a 'GRAY'
// profile with kTRC.
bool HasMatrixShaperTags(const cProfile& profile);

// Grid points per dimension of a precalculated LUT for a colour space; only
// HighResPrecalc (which wins) and LowResPrecalc matter.
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags);

} // namespace CMM
} // namespace Ombri
