#pragma once
// The run layer of the modes that correct an image in place by rectangles
// (Smart Correction, Prepress): the preview rectangle, the whole result, and
// the visible area brought up to date in 196 x 196 blocks that remember the
// record they were computed with, so that panning over corrected blocks costs
// nothing.
//
// Generic over the mode through a traits type:
//   using Record, Cache;  the mode's option record and its cache, which holds
//       `std::vector<Record> blockOptions` and `Record imageOptions`;
//   static bool core(rect, const DataPyramid&, const Record&, PixelPlane&,
//       Cache&, ProgressData*, QString& errorText);  the mode's core;
//   static bool same(const Record&, const Record&);  whether a block computed
//       with one is up to date for the other (exact, or within a tolerance);
//   static Record cleared();  the record of a block never computed.
// and, optionally (defaults in brackets):
//   static constexpr bool kWholeRunTestsCancel [true];  whether a run over the
//       whole image (the full result, the visible-area shortcut) fails when
//       the cancel flag is set after a core call that succeeded. A mode whose
//       core returns false whenever it stopped early sets it false: its
//       finished result then counts.
//   static constexpr bool kRecordBeforeCancelTest [false];  whether a block
//       whose core call succeeded is recorded before the cancel test that ends
//       the visible-area pass, rather than only when no cancel is seen.
//   static constexpr bool kCoreKeepsToItsRect [false];  whether the core reads
//       and writes only its rectangle of the output plane (given one of the
//       source's format and size). A preview of such a mode then works in a
//       plane that it keeps between runs over the same rectangle, rather than
//       in a copy of the result made and detached for every run.
//
// Every method runs on the mode's job thread and reads only its arguments:
// the record and the rectangle are the job's own copies, never members that
// the GUI thread may write meanwhile. A block is recorded only after a core
// call over it succeeded; its record is cleared before the call, so a
// cancelled or failed call never leaves a block marked current over pixels of
// other options.

#include <QString>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/ProgressStage.h"
#include "datastorage/core/Region.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "modes/WorkerPool.h"

namespace Ombri {
namespace Document {
namespace Filters {

constexpr int kRunBlockSize = 196;
// The preview copies up to this many bytes on the job thread alone.
constexpr long long kCopyAloneBytes = 4LL << 20;

// What the run layer works on: the owner's members, which the GUI thread
// leaves alone while a job runs.
template <class Cache>
struct BlockRunTarget {
    const DataStorage::DataPyramid* source = nullptr;
    DataStorage::PixelPlane* result = nullptr;
    Cache* cache = nullptr;
    Ombri::Detail::tRegion<int>* resultRegion = nullptr;
    QString* errorText = nullptr;
    // The preview's own work plane and the rectangle it was last used for
    // (modes whose core keeps to its rectangle; may be null).
    DataStorage::PixelPlane* previewWork = nullptr;
    RectT<int>* previewWorkRect = nullptr;
};

namespace blockRunDetail {
template <class T, class = void>
struct WholeRunTestsCancel : std::true_type {};
template <class T>
struct WholeRunTestsCancel<T, std::enable_if_t<sizeof(T::kWholeRunTestsCancel) != 0>>
    : std::integral_constant<bool, T::kWholeRunTestsCancel> {};
template <class T, class = void>
struct RecordBeforeCancelTest : std::false_type {};
template <class T>
struct RecordBeforeCancelTest<T, std::enable_if_t<sizeof(T::kRecordBeforeCancelTest) != 0>>
    : std::integral_constant<bool, T::kRecordBeforeCancelTest> {};
template <class T, class = void>
struct CoreKeepsToItsRect : std::false_type {};
template <class T>
struct CoreKeepsToItsRect<T, std::enable_if_t<sizeof(T::kCoreKeepsToItsRect) != 0>>
    : std::integral_constant<bool, T::kCoreKeepsToItsRect> {};
} // namespace blockRunDetail

template <class Record>
struct BlockRunPreview {
    bool done = false;          // the preview plane holds the corrected rectangle
    RectT<int> rect;            // the rectangle and the record it was made with
    Record opt{};
};

template <class Traits>
class BlockRun {
public:
    using Record = typename Traits::Record;
    using Cache = typename Traits::Cache;
    using Target = BlockRunTarget<Cache>;
    using Preview = BlockRunPreview<Record>;
    static constexpr bool kWholeRunTestsCancel = blockRunDetail::WholeRunTestsCancel<Traits>::value;
    static constexpr bool kRecordBeforeCancelTest = blockRunDetail::RecordBeforeCancelTest<Traits>::value;
    static constexpr bool kCoreKeepsToItsRect = blockRunDetail::CoreKeepsToItsRect<Traits>::value;

    // The blocks of an image: columns and rows, 64-bit.
    static void blockGrid(const SizeT<int>& size, long long& cols, long long& rows)
    {
        cols = size.width > 0 ? (static_cast<long long>(size.width) + kRunBlockSize - 1) / kRunBlockSize : 0;
        rows = size.height > 0 ? (static_cast<long long>(size.height) + kRunBlockSize - 1) / kRunBlockSize : 0;
    }

    // One cleared record per block of an image of `size`, and a cleared
    // image record (the owner does this when it connects to an image).
    static void sizeBlocks(Cache& cache, const SizeT<int>& size)
    {
        long long cols = 0, rows = 0;
        blockGrid(size, cols, rows);
        cache.blockOptions.assign(static_cast<size_t>(cols * rows), Traits::cleared());
        cache.imageOptions = Traits::cleared();
    }

    // The rectangle of block (tx, ty) clipped to the image.
    static RectT<int> blockRect(const SizeT<int>& size, long long tx, long long ty)
    {
        const long long l = tx * kRunBlockSize, t = ty * kRunBlockSize;
        return RectT<int>(static_cast<int>(l), static_cast<int>(t),
                          static_cast<int>(std::min<long long>(l + kRunBlockSize, size.width)),
                          static_cast<int>(std::min<long long>(t + kRunBlockSize, size.height)));
    }

    // The corrected `previewRect` into `previewPlane` at (0, 0), through a
    // shallow copy of the result plane (the result itself is not changed). A
    // preview plane of another format or size is replaced first.
    static Preview RunPreview(const Target& t, const Record& opt, const RectT<int>& previewRect,
                              DataStorage::PixelPlane& previewPlane, DataStorage::ProgressData* progress)
    {
        Preview made;
        DataStorage::PixelFormat reference;
        if (t.source->levelCount() > 0)
            reference = t.source->level(0).pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary);
        if (previewPlane.pixelFormat(DataStorage::cfAll) != reference || !(previewPlane.size == previewRect.size()))
            previewPlane = DataStorage::PixelPlane(reference, previewRect.size(), t.source->profileRef());
        const bool keep = kCoreKeepsToItsRect && t.previewWork && t.previewWorkRect && t.source->levelCount() > 0;
        DataStorage::PixelPlane shallow;
        if (keep) {
            // A plane of its own, no tile shared with the result (whose later
            // writes would otherwise copy them): only the rectangle's tiles
            // are ever written, and another rectangle starts it over, so it
            // never holds more than one preview's tiles.
            const SizeT<int> size = t.source->level(0).size;
            DataStorage::PixelPlane& w = *t.previewWork;
            if (*t.previewWorkRect != previewRect || !(w.size == size) ||
                w.pixelFormat(DataStorage::cfAll) != reference) {
                w = DataStorage::PixelPlane(reference, size, t.source->profileRef());
                *t.previewWorkRect = previewRect;
            }
        } else {
            shallow = *t.result;
        }
        DataStorage::PixelPlane& work = keep ? *t.previewWork : shallow;
        if (!Traits::core(previewRect, *t.source, opt, work, *t.cache, progress, *t.errorText))
            return made;
        copyToPreview(previewPlane, work, previewRect);
        made.done = true;
        made.rect = previewRect;
        made.opt = opt;
        return made;
    }

    // The whole image into the result plane.
    static bool RunCore(const Target& t, const Record& opt, DataStorage::ProgressData* progress)
    {
        const SizeT<int> size = imageSize(t);
        const RectT<int> whole(size);
        Cache& c = *t.cache;
        ensureBlocks(c, size);
        // The call rewrites every block: none is current until it succeeded.
        std::fill(c.blockOptions.begin(), c.blockOptions.end(), Traits::cleared());
        c.imageOptions = Traits::cleared();
        if (!Traits::core(whole, *t.source, opt, *t.result, c, progress, *t.errorText))
            return false;
        if (kWholeRunTestsCancel && progress && progress->cancel.load())
            return false;
        std::fill(c.blockOptions.begin(), c.blockOptions.end(), opt);
        c.imageOptions = opt;
        *t.resultRegion = whole;
        return true;
    }

    // Every block that meets `rect` brought up to date with `cur`; the blocks
    // computed are added to the result region.
    static bool RunCore(const Target& t, const Record& cur, RectT<int> rect, DataStorage::ProgressData* progress)
    {
        const SizeT<int> size = imageSize(t);
        Cache& c = *t.cache;
        ensureBlocks(c, size);
        long long cols = 0, rows = 0;
        blockGrid(size, cols, rows);
        if (cols == 0 || rows == 0)
            return true;

        if (rect.left == 0 && rect.top == 0 && rect.right == size.width && rect.bottom == size.height)
            return wholeImage(t, cur, size, cols, rows, progress);

        // Clip first, then widen to whole blocks, all in 64 bits: a rectangle
        // reaching past the image (a zoomed-out view) indexes no block outside
        // the list.
        const long long l = std::max<long long>(rect.left, 0), tp = std::max<long long>(rect.top, 0);
        const long long r = std::min<long long>(rect.right, size.width);
        const long long b = std::min<long long>(rect.bottom, size.height);
        if (l >= r || tp >= b)
            return true;
        const long long tx0 = l / kRunBlockSize, ty0 = tp / kRunBlockSize;
        const long long tx1 = std::min(cols, std::max(tx0 + 1, (r + kRunBlockSize - 1) / kRunBlockSize));
        const long long ty1 = std::min(rows, std::max(ty0 + 1, (b + kRunBlockSize - 1) / kRunBlockSize));

        double total = 0.0;
        for (long long ty = ty0; ty < ty1; ++ty)
            for (long long tx = tx0; tx < tx1; ++tx)
                if (!Traits::same(c.blockOptions[size_t(ty * cols + tx)], cur)) {
                    const RectT<int> br = blockRect(size, tx, ty);
                    total += static_cast<double>(br.width()) * br.height();
                }

        bool ok = true;
        {
            DataStorage::ProgressStage stage(progress);
            if (total > 0.0 && !Traits::same(c.imageOptions, cur))
                c.imageOptions = Traits::cleared();
            for (long long ty = ty0; ty < ty1 && ok; ++ty)
                for (long long tx = tx0; tx < tx1 && ok; ++tx) {
                    Record& rec = c.blockOptions[size_t(ty * cols + tx)];
                    if (Traits::same(rec, cur))
                        continue;
                    const RectT<int> br = blockRect(size, tx, ty);
                    stage.nextStep(static_cast<double>(br.width()) * br.height() / total);
                    rec = Traits::cleared();
                    if (!Traits::core(br, *t.source, cur, *t.result, c, progress, *t.errorText)) {
                        ok = false;
                        break;
                    }
                    if (!kRecordBeforeCancelTest && stage.cancelled()) {
                        ok = false;
                        break;
                    }
                    rec = cur;
                    t.resultRegion->add(br);
                    if (stage.cancelled()) {
                        ok = false;
                        break;
                    }
                }
            bool allCurrent = true;
            for (const Record& rec : c.blockOptions)
                if (!Traits::same(rec, cur)) {
                    allCurrent = false;
                    break;
                }
            if (allCurrent)
                c.imageOptions = cur;
            else if (!Traits::same(c.imageOptions, cur))
                c.imageOptions = Traits::cleared();
        }
        return ok && !(progress && progress->cancel.load());
    }

    // `rect` of `from` into `to` at (0, 0). Each tile of `to` is written whole,
    // row by row from the one or two source tiles under it, so a tile that
    // the view still holds from the last preview is replaced, not copied
    // first; the tiles go to the worker pool. Channels of other sample sizes
    // take the general copy.
    static void copyToPreview(DataStorage::PixelPlane& to, const DataStorage::PixelPlane& from,
                              const RectT<int>& rect)
    {
        using DataStorage::DataChannel;
        constexpr int kTile = 64;
        const DataStorage::ChannelSet channels = to.channelSet(DataStorage::cfAll);
        const SizeT<int> size = rect.size();
        if (!(to.size == size) || rect.left < 0 || rect.top < 0 || rect.right > from.size.width ||
            rect.bottom > from.size.height) {
            DataStorage::copy(to, from, channels, rect, PointT<int>(0, 0));
            return;
        }
        std::vector<std::pair<DataChannel*, const DataChannel*>> pairs;
        for (DataStorage::Channel c : channels) {
            const DataChannel* f = from.channelReadOnly(c);
            if (!f)
                continue;
            const DataChannel* t = to.channelReadOnly(c);
            if (!t || t->elementSize() != f->elementSize() || t->type() != f->type()) {
                DataStorage::copy(to, from, DataStorage::ChannelSet{c}, rect, PointT<int>(0, 0));
                continue;
            }
            pairs.emplace_back(to.channelReadWrite(c), f);
        }
        const int tilesX = (size.width + kTile - 1) / kTile, tilesY = (size.height + kTile - 1) / kTile;
        const int perChannel = tilesX * tilesY;
        if (pairs.empty() || perChannel <= 0)
            return;
        // A copy of a few megabytes stays on the calling thread: waking the
        // pool's workers and waiting for the last of them costs more than it.
        long long bytes = 0;
        for (const auto& p : pairs)
            bytes += static_cast<long long>(size.width) * size.height * p.second->elementSize();
        const int threads = bytes <= kCopyAloneBytes ? 1 : 0;
        Modes::WorkerPool::instance().run(int(pairs.size()) * perChannel, threads, [&](int i) {
            DataChannel& dst = *pairs[size_t(i / perChannel)].first;
            const DataChannel& src = *pairs[size_t(i / perChannel)].second;
            const size_t es = size_t(src.elementSize());
            const int tx = (i % perChannel) % tilesX, ty = (i % perChannel) / tilesX;
            const int x0 = tx * kTile, y0 = ty * kTile;
            const int x1 = std::min(size.width, x0 + kTile), y1 = std::min(size.height, y0 + kTile);
            DataChannel::TileReadWrite writer(&dst, dst.tileIndex(tx, ty), DataChannel::TileReadWrite::QuickProbe,
                                              DataChannel::TileReadWrite::WholeTile);
            DataChannel::TileReadOnly reader(&src, -1);
            // Source columns rect.left + x0 .. rect.left + x1 fall in at most
            // two source tile columns; rows likewise.
            for (int y = y0; y < y1;) {
                const int sy = rect.top + y;
                const int rows = std::min(y1 - y, kTile - (sy & (kTile - 1)));
                for (int x = x0; x < x1;) {
                    const int sx = rect.left + x;
                    const int cols = std::min(x1 - x, kTile - (sx & (kTile - 1)));
                    reader.switchTo(src.tileIndex(sx / kTile, sy / kTile));
                    for (int k = 0; k < rows; ++k) {
                        const unsigned char* s =
                            reader.data + (size_t((sy + k) & (kTile - 1)) * kTile + size_t(sx & (kTile - 1))) * es;
                        unsigned char* d =
                            writer.data + (size_t((y + k) & (kTile - 1)) * kTile + size_t(x & (kTile - 1))) * es;
                        std::memcpy(d, s, size_t(cols) * es);
                    }
                    x += cols;
                }
                y += rows;
            }
        });
    }

private:
    static SizeT<int> imageSize(const Target& t)
    {
        return t.source->levelCount() > 0 ? t.source->level(0).size : SizeT<int>();
    }

    // A list that does not fit the image (an owner that did not size it, or
    // sized it for another image) starts over: nothing is current.
    static void ensureBlocks(Cache& c, const SizeT<int>& size)
    {
        long long cols = 0, rows = 0;
        blockGrid(size, cols, rows);
        if (static_cast<long long>(c.blockOptions.size()) != cols * rows)
            sizeBlocks(c, size);
    }

    static bool wholeImage(const Target& t, const Record& cur, const SizeT<int>& size, long long cols,
                           long long rows, DataStorage::ProgressData* progress)
    {
        Cache& c = *t.cache;
        std::vector<uint8_t> stale(c.blockOptions.size(), 0);
        for (size_t i = 0; i < stale.size(); ++i)
            stale[i] = Traits::same(c.blockOptions[i], cur) ? 0 : 1;
        std::fill(c.blockOptions.begin(), c.blockOptions.end(), Traits::cleared());
        c.imageOptions = Traits::cleared();
        if (!Traits::core(RectT<int>(size), *t.source, cur, *t.result, c, progress, *t.errorText))
            return false;
        if (kWholeRunTestsCancel && progress && progress->cancel.load())
            return false;
        for (long long ty = 0; ty < rows; ++ty)
            for (long long tx = 0; tx < cols; ++tx) {
                const size_t i = size_t(ty * cols + tx);
                c.blockOptions[i] = cur;
                if (stale[i])
                    t.resultRegion->add(blockRect(size, tx, ty));
            }
        c.imageOptions = cur;
        return true;
    }
};

} // namespace Filters
} // namespace Document
} // namespace Ombri
