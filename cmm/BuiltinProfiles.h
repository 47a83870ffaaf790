#pragma once
// Profiles the engine builds in memory instead of reading them: an RGB display
// profile from a white point, primaries and tone curves; sRGB; XYZ and Lab
// identity profiles; a gray profile; and the CMYK output profile, which is read
// from the program's resources. Every creator returns a new version 2 profile
// (null on failure) that is then shared read-only.


#include "cmm/cProfile.h"

namespace Ombri {
namespace CMM {

// The creators are static members of cProfile (cmm/cProfile.h); this header
// names the resource they read.
} // namespace CMM
} // namespace Ombri
