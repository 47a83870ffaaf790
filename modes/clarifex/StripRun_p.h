#pragma once
// Runs the strips of a pass on the modes' pool as one nested progress stage,
// one progress step per strip; a strip starts only while nobody cancelled.

#include <algorithm>

#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"
#include "modes/WorkerPool.h"

namespace Ombri {
namespace Document {
namespace Filters {
namespace FlfDetail {

inline bool cancelled(const DataStorage::ProgressData* p)
{
    return p && p->cancel.load();
}

// Starts a step of `width` in the current stage and runs strip(i) for i in
// 0..count-1 in a stage of its own. False when cancelled.
template <class F>
bool runStrips(DataStorage::ProgressData* progress, double width, int count, int threads, F&& strip)
{
    if (progress)
        progress->nextStep(width);
    if (cancelled(progress))
        return false;
    DataStorage::ProgressStage stage(progress);
    stage.setTotal(std::max(1, count));
    Modes::WorkerPool::instance().run(count, threads, [&](int i) {
        if (cancelled(progress))
            return;
        strip(i);
        stage.step();
    });
    return !cancelled(progress);
}

} // namespace FlfDetail
} // namespace Filters
} // namespace Document
} // namespace Ombri
