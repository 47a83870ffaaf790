#pragma once
// The run layer of the Prepress mode: the generic block run over FastClxCore,
// records compared within 0.00001, instantiated once in the library.
//
// It differs from the Smart Correction run in two places, both because the
// Prepress core returns false whenever it stopped early: a whole-image run
// whose core call succeeded counts as finished whatever the cancel flag says,
// and a block whose core call succeeded is recorded before the cancel test.

#include "modes/BlockRun.h"
#include "modes/fastclx/FastClxCore.h"

namespace Ombri {
namespace Document {
namespace Filters {

struct FastClxRunTraits {
    using Record = s_FastClxOpt;
    using Cache = s_FastClxCache;
    static constexpr bool kWholeRunTestsCancel = false;
    static constexpr bool kRecordBeforeCancelTest = true;
    // The filter's job may take the GPU route; the preset thumbnails forbid
    // it, and they call the core directly.
    static bool core(const RectT<int>& rect, const DataStorage::DataPyramid& source, const Record& opt,
                     DataStorage::PixelPlane& plane, Cache& cache, DataStorage::ProgressData* progress,
                     QString& errorText)
    {
        return FastClxCore(rect, source, opt, plane, cache, progress, errorText, false);
    }
    // Both routes read the source and write only the rectangle (CMYK: the
    // cache's Lab plane, then the rectangle of the result).
    static constexpr bool kCoreKeepsToItsRect = true;
    static bool same(const Record& a, const Record& b) { return sameFastClxOptions(a, b); }
    static Record cleared() { return s_FastClxOpt::cleared(); }
};

using FastClxRun = BlockRun<FastClxRunTraits>;
extern template class BlockRun<FastClxRunTraits>;

} // namespace Filters
} // namespace Document
} // namespace Ombri
