#pragma once
// Black point of a profile for a rendering intent, as black-point compensation
// needs it (D50-based XYZ, adapted to the media white unless noAdaptation).

#include "cmm/CIEColor.h"
#include "cmm/IccSignatures.h"

namespace Ombri {
namespace CMM {

class cProfile;

// `labProfile` is the D50 Lab profile the caller holds; it is the Lab side of
// the small transforms built here. Returns false (and a zero black) when the
// profile cannot be evaluated in the required intent.
bool DetectBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool noAdaptation,
                      const cProfile* labProfile);
// The black point of the device's darkest colorant.
bool DarkestColorantBlackPoint(sCIEXYZ& out, const cProfile& profile, icRenderingIntent intent, bool noAdaptation,
                               const cProfile* labProfile);

} // namespace CMM
} // namespace Ombri
