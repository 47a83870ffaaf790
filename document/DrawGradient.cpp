/*
 * Fills a plane with a gradient after checking the input and clipping the region. Two nested
 * switches turn the sample types of mask and plane into template arguments. The drawing then runs
 * through one renderer on the calling thread, or is split into rows of tiles among workers whose
 * renderers are all built before the first row starts.
 */
#include "document/DrawGradient.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "document/DrawGradientThreads_p.h"
#include "document/GradientRenderer_p.h"
#include "utils/Processors.h"

namespace Ombri {
namespace DataStorage {

int Workers::Count(int requested, int items)
{
    // The outer max covers an empty job: 5 requested gives 3 for 3 items and 1 for none. Zero or a
    // negative request leaves the choice to PassThreads.
    return requested > 0 ? std::max(1, std::min(requested, items)) : PassThreads(items);
}

void Workers::Run(int count, int workers, const std::function<void(int item, int worker)>& work)
{
    RunOnWorkers(count, workers, work);
}

namespace {

using RowDrawer = std::function<void(const std::vector<RectT<int>>& pieces)>;

// Work items are rows of tiles, so that no two workers write one tile; each
// item holds the pieces of every rectangle in its row, drawn by the worker's
// own drawer (one made by `make` for each worker, on this thread).
void drawByRows(const std::vector<RectT<int>>& rects, int threads, const std::function<RowDrawer()>& make)
{
    // Needs a non-empty list, which DrawGradient ensures. Rows round outwards: a rectangle from y
    // = 50 to 130 gives firstRow 0 and lastRow (130 + 63) / 64 = 3, so three items with the pieces
    // 50 to 64, 64 to 128 and 128 to 130.
    int firstRow = rects.front().top / 64, lastRow = 0;
    for (const RectT<int>& r : rects) {
        firstRow = std::min(firstRow, r.top / 64);
        lastRow = std::max(lastRow, (r.bottom + 63) / 64);
    }
    const int items = std::max(0, lastRow - firstRow);
    const int workers = Workers::Count(threads, items);
    std::vector<RowDrawer> drawers;
    for (int w = 0; w < workers; ++w)
        drawers.push_back(make());
    // The locals captured by reference outlive the workers, since Run joins them before it
    // returns. A row between two rectangles gets no pieces, and its drawer does nothing.
    Workers::Run(items, workers, [&](int item, int worker) {
        const int top = 64 * (firstRow + item), bottom = top + 64;
        std::vector<RectT<int>> pieces;
        for (const RectT<int>& r : rects) {
            const RectT<int> piece(r.left, std::max(r.top, top), r.right, std::min(r.bottom, bottom));
            if (!piece.isEmpty())
                pieces.push_back(piece);
        }
        // Indexing by worker keeps each renderer's current tile and segment on one thread.
        drawers[static_cast<size_t>(worker)](pieces);
    });
}

template <class M, class P>
void run(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
         const std::vector<RectT<int>>& rects, const DataChannel* mask, int level, ProgressData* progress,
         int threads, const PointT<int>& shift)
{
    // Taken once per call and given to each renderer, so the noise at a pixel does not depend on
    // which worker draws it.
    const uint64_t seed = nextDitherSeed();
    // A progress object forces the single renderer, whatever the thread count says.
    if (progress || threads == 1) {
        GradientRenderer<M, P> renderer(plane, gradient, placement, mask, level, seed);
        renderer.SetShift(shift);
        renderer.Draw(rects, progress);
        return;
    }
    drawByRows(rects, threads, [&]() -> RowDrawer {
        // Made here, one after the other: each takes its channels for writing,
        // which replaces a shared channel object in the plane.
        std::shared_ptr<GradientRenderer<M, P>> r(
            new GradientRenderer<M, P>(plane, gradient, placement, mask, level, seed));
        r->SetShift(shift);
        // The closure shares ownership, so the renderer lives as long as its drawer; std::function
        // needs a copyable callable, which rules out a unique_ptr.
        return [r](const std::vector<RectT<int>>& pieces) { r->Draw(pieces, nullptr); };
    });
}

template <class M>
void byPlane(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
             const std::vector<RectT<int>>& rects, const DataChannel* mask, int level, ProgressData* progress,
             int threads, const PointT<int>& shift)
{
    switch (plane->channelType(Channel::None)) {
    case ctUInt8:
        return run<M, unsigned char>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    case ctUInt16:
        return run<M, unsigned short>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    case ctFloat:
        return run<M, float>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    case ctDouble:
        return run<M, double>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    default:
        return;
    }
}

} // namespace

void DrawGradient(PixelPlane* plane, const GradientData& gradient, const GradientOverlayPoints& placement,
                  const Detail::tRegion<int>& region, const DataChannel* mask, int level, ProgressData* progress,
                  int threads, const PointT<int>& shift)
{
    // The renderer blends between two stops and would index past a shorter list.
    if (!plane || gradient.points.size() < 2)
        return;
    const ChannelType P = plane->channelType(Channel::None);
    if (P > ctUInt8 || P < ctDouble)
        return;
    // The renderer applies one tile position and one sample offset to both mask and plane, so
    // their sizes must agree.
    if (mask && (mask->type() > ctUInt8 || mask->type() < ctDouble || mask->size() != plane->size))
        return;
    // The region clipped to the plane: the tile arithmetic needs coordinates inside it.
    const RectT<int> area(plane->size);
    std::vector<RectT<int>> rects;
    for (const RectT<int>& r : region) {
        const RectT<int> c = r.intersected(area);
        if (!c.isEmpty())
            rects.push_back(c);
    }
    if (rects.empty())
        return;
    // Without a mask no sample of type M is read, so unsigned char has no effect on the drawing.
    switch (mask ? mask->type() : ctUInt8) {
    case ctUInt8:
        return byPlane<unsigned char>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    case ctUInt16:
        return byPlane<unsigned short>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    case ctFloat:
        return byPlane<float>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    default:
        return byPlane<double>(plane, gradient, placement, rects, mask, level, progress, threads, shift);
    }
}

} // namespace DataStorage
} // namespace Ombri
