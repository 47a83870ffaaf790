#pragma once
// One combiner instance (Combiner.h) chosen at run time by its mode, tier and
// the sample-type codes of its operands, so that a test or a benchmark can run
// both tiers of every mode and type combination in one process, for instance to
// compare them bit for bit, without compiling the modes again.

#include "datastorage/blend/CombinerRows.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/simd/InstructionTraits.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

enum class CombinerMode : int {
    Subtract,
    Divide,
    Difference,
    Exclusion,
    Overlay,
    SoftLight,
    HardLight,
    Darken,
    Multiply,
    ColorBurn,
    Lighten,
    Screen,
    ColorDodge,
    Plus,
};

constexpr int kCombinerModes = 14;

// Runs Combiner<tier, <Mode>Fn<tier>, void, ...>::Eval for the given codes
// (CombinerTypes: -1 8-bit, -2 16-bit, -3 float; a1 the type of x1) with
// pointers into buffers of those types, laid out as Combiner.h states. The
// caller makes sure the processor runs the tier. False, and nothing run, for a
// mode, tier or code the library has no instance of.
bool runCombinerKernel(CombinerMode mode, eInstructionSet tier, const CombinerTypes& types,
                       const Detail::SizeT<int>& size, float opacity, bool inverted, void* result, const void* x1,
                       const void* a1, const void* x2, const void* a2);

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
