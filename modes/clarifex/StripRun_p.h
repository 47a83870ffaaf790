#pragma once
// Runs the strips of a pass on the modes' pool as one nested progress stage,
// one progress step per strip; a strip starts only while nobody cancelled.
// Also frees a pass's channels on the pool.

#include <algorithm>
#include <vector>

#include "datastorage/core/DataChannel.h"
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

// Empties the channels, their tiles released on the pool in items of at most
// 256 tiles each (DataChannel::clearTiles): a channel's tiles freed by one
// thread were several milliseconds of a run with the other threads idle.
inline void releaseChannels(const std::vector<DataStorage::DataChannel*>& channels, int threads)
{
    struct Range {
        DataStorage::DataChannel* channel;
        int first, last;
    };
    constexpr int kTilesPerItem = 256;
    std::vector<Range> ranges;
    for (DataStorage::DataChannel* c : channels)
        for (int first = 0; first < c->tileCount(); first += kTilesPerItem)
            ranges.push_back({c, first, std::min(c->tileCount(), first + kTilesPerItem)});
    Modes::WorkerPool::instance().run(static_cast<int>(ranges.size()), threads, [&](int i) {
        const Range& r = ranges[static_cast<size_t>(i)];
        r.channel->clearTiles(r.first, r.last);
    });
    for (DataStorage::DataChannel* c : channels)
        *c = DataStorage::DataChannel();
}

} // namespace FlfDetail
} // namespace Filters
} // namespace Document
} // namespace Ombri
