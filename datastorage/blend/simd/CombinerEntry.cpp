// The run-time choice of one combiner instance (CombinerEntry.h). Every
// instance of Combiner.h is the shared walk called with its type codes and its
// mode's composite stages, so this calls the walk with the same stages the
// modes' own instances pass; no instance is compiled again.

#include "datastorage/blend/simd/CombinerEntry.h"

#include "datastorage/blend/BlendModes.h"
#include "datastorage/blend/Combiner.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

namespace {

struct ModeStages {
    CombinerComposite scalar, lanes;
};

template <template <eInstructionSet> class Fn>
constexpr ModeStages stagesOf()
{
    return {&combinerComposite<Fn<isScalar>>, &Vec::combinerCompositeLanes<Fn<isSSE2>>};
}

// In the order of CombinerMode.
const ModeStages kModes[kCombinerModes] = {
    stagesOf<SubtractFn>(),  stagesOf<DivideFn>(),    stagesOf<DifferenceFn>(), stagesOf<ExclusionFn>(),
    stagesOf<OverlayFn>(),   stagesOf<SoftLightFn>(), stagesOf<HardLightFn>(),  stagesOf<DarkenFn>(),
    stagesOf<MultiplyFn>(),  stagesOf<ColorBurnFn>(), stagesOf<LightenFn>(),    stagesOf<ScreenFn>(),
    stagesOf<ColorDodgeFn>(), stagesOf<PlusFn>(),
};

bool isSampleCode(int code)
{
    return code == -1 || code == -2 || code == -3;
}

} // namespace

bool runCombinerKernel(CombinerMode mode, eInstructionSet tier, const CombinerTypes& types,
                       const Detail::SizeT<int>& size, float opacity, bool inverted, void* result, const void* x1,
                       const void* a1, const void* x2, const void* a2)
{
    const int m = static_cast<int>(mode);
    if (m < 0 || m >= kCombinerModes || (tier != isScalar && tier != isSSE2))
        return false;
    if (!isSampleCode(types.r) || !isSampleCode(types.x1) || types.a1 != types.x1 || !isSampleCode(types.x2) ||
        !isSampleCode(types.a2))
        return false;
    const ModeStages& s = kModes[m];
    combinerRun(s.scalar, tier == isSSE2 ? s.lanes : nullptr, types, size, opacity, inverted, result, x1, a1, x2, a2);
    return true;
}

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
