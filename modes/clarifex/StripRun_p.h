#pragma once
// Runs the strips of a pass on the modes' pool as one nested progress stage,
// one progress step per strip; a strip starts only while nobody cancelled.
// Also frees a pass's channels on the pool.

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Empties the channels and gives their tiles back to the allocator on the
// pool. The slots are emptied in items of at most 256 tiles; the tiles are then
// freed in items of one region of memory each (64 MiB, glibc's heap of a thread
// arena). The allocator keeps each thread's blocks in regions of their own, and
// a pass's tiles were made by every thread: freed in items of consecutive
// slots, every item freed into every thread's arena, and on 8 threads of the
// 6000 x 4000 core a tile took about 4 us against 0.4 us on one thread (12 to
// 14 ms to free the filter's pyramids on 8 threads, 4 to 5 ms by regions).
inline void releaseChannels(const std::vector<DataStorage::DataChannel*>& channels, int threads)
{
    struct Range {
        DataStorage::DataChannel* channel;
        int first, last;
        size_t at;
    };
    constexpr int kTilesPerItem = 256;
    constexpr int kRegionShift = 26;
    std::vector<Range> ranges;
    size_t total = 0;
    for (DataStorage::DataChannel* c : channels)
        for (int first = 0; first < c->tileCount(); first += kTilesPerItem) {
            const int last = std::min(c->tileCount(), first + kTilesPerItem);
            ranges.push_back({c, first, last, total});
            total += static_cast<size_t>(last - first);
        }
    std::vector<DataStorage::TileDescriptor*> tiles(total, nullptr);
    Modes::WorkerPool& pool = Modes::WorkerPool::instance();
    pool.run(static_cast<int>(ranges.size()), threads, [&](int i) {
        const Range& r = ranges[static_cast<size_t>(i)];
        r.channel->takeTiles(r.first, r.last, tiles.data() + r.at);
    });
    for (DataStorage::DataChannel* c : channels)
        *c = DataStorage::DataChannel();
    // In address order: a tile held by several slots comes in one run, given
    // back at once, and every region is one run.
    std::sort(tiles.begin(), tiles.end(), std::less<DataStorage::TileDescriptor*>());
    auto region = [](const DataStorage::TileDescriptor* t) { return reinterpret_cast<uintptr_t>(t) >> kRegionShift; };
    std::vector<size_t> starts;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (i == 0 || region(tiles[i]) != region(tiles[i - 1]))
            starts.push_back(i);
    starts.push_back(tiles.size());
    pool.run(static_cast<int>(starts.size()) - 1, threads, [&](int i) {
        const size_t b = starts[static_cast<size_t>(i)];
        DataStorage::DataChannel::releaseTiles(tiles.data() + b, starts[static_cast<size_t>(i) + 1] - b);
    });
}

} // namespace FlfDetail
} // namespace Filters
} // namespace Document
} // namespace Ombri
