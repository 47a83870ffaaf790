#pragma once
// The run layer of the Smart Correction mode: the generic block run over
// ShadowCore with exact record equality, instantiated once in the library.

#include "modes/BlockRun.h"
#include "modes/shadow/ShadowCore.h"

namespace Ombri {
namespace Document {
namespace Filters {

struct ShadowRunTraits {
    using Record = s_shadowOpt;
    using Cache = s_shadowCache;
    // The filter's job, the batch and the preset thumbnails may all use the
    // GPU route; only the thumbnails forbid it, and they call the core directly.
    static bool core(const RectT<int>& rect, const DataStorage::DataPyramid& source, const Record& opt,
                     DataStorage::PixelPlane& plane, Cache& cache, DataStorage::ProgressData* progress,
                     QString& errorText)
    {
        return ShadowCore(rect, source, opt, plane, cache, progress, errorText, false);
    }
    // The core copies its rectangle from the source and corrects it there.
    static constexpr bool kCoreKeepsToItsRect = true;
    static bool same(const Record& a, const Record& b) { return a == b; }
    static Record cleared() { return s_shadowOpt::cleared(); }
};

using ShadowRun = BlockRun<ShadowRunTraits>;
extern template class BlockRun<ShadowRunTraits>;

} // namespace Filters
} // namespace Document
} // namespace Ombri
