#include "datastorage/processing/DataProcessing.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

#include "utils/FillBySample.h"
#include "datastorage/core/Channel.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/ProgressData.h"
#include "datastorage/core/SubtractRect.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace {

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kMaxArgs = 5;
constexpr int kMaxParts = (kMaxArgs + 1) * (kMaxArgs + 1);
// Room for one sample of any element size a tile can hold.
constexpr int kMaxElement = 256;

// ---- Operation slots by arity ----------------------------------------------------

int callMonotone(const BaseDataProcessing& op, int n, const void* const u[kMaxArgs])
{
    switch (n) {
    case 1:
        return op.monotoneAction1(u[0]);
    case 2:
        return op.monotoneAction2(u[0], u[1]);
    case 3:
        return op.monotoneAction3(u[0], u[1], u[2]);
    case 4:
        return op.monotoneAction4(u[0], u[1], u[2], u[3]);
    default:
        return op.monotoneAction5(u[0], u[1], u[2], u[3], u[4]);
    }
}

void callEval(const BaseDataProcessing& op, int n, void* dst, const void* const s[kMaxArgs], const SizeT<int>& size,
              int tileIndex)
{
    switch (n) {
    case 1:
        op.eval1(dst, s[0], size, tileIndex);
        break;
    case 2:
        op.eval2(dst, s[0], s[1], size, tileIndex);
        break;
    case 3:
        op.eval3(dst, s[0], s[1], s[2], size, tileIndex);
        break;
    case 4:
        op.eval4(dst, s[0], s[1], s[2], s[3], size, tileIndex);
        break;
    default:
        op.eval5(dst, s[0], s[1], s[2], s[3], s[4], size, tileIndex);
        break;
    }
}

void checkType(const BaseDataProcessing& op, int index, const DataChannel& channel)
{
    const int expected = op.argumentType(index);
    if (channel.type() != expected)
        qFatal("Different type of argument%d ( DataChannel: %d, Function: %d )\n", index, channel.type(), expected);
}

// ---- Cutting a result tile into parts --------------------------------------------

struct PartList {
    RectT<int> parts[kMaxParts];
    int count = 0;
};

// The smallest tile boundary of an argument at `offset` (result coordinates
// offset + 64 m) that lies beyond `from`.
inline long long nextBoundary(int from, int offset)
{
    const long long rel = static_cast<long long>(from) - offset;
    return static_cast<long long>(from) - (rel & (kT - 1)) + kT;
}

// Appends the parts of `a`, each lying inside one tile of every argument: the
// piece at a's top-left corner up to the first argument tile boundary on each
// axis, then the rest of a (subtractRect: the band right of the piece, then the
// band below it) cut the same way. Parts come band by band, left to right.
void cutTile(const RectT<int>& a, const PointT<int>* offsets, int n, PartList& out)
{
    if (a.isEmpty())
        return;
    RectT<int> p = a;
    for (int k = 0; k < n; ++k) {
        p.right = static_cast<int>(std::min<long long>(p.right, nextBoundary(a.left, offsets[k].x)));
        p.bottom = static_cast<int>(std::min<long long>(p.bottom, nextBoundary(a.top, offsets[k].y)));
    }
    // Every argument adds at most one cut per axis within a tile.
    Q_ASSERT(out.count < kMaxParts);
    if (out.count >= kMaxParts)
        return;
    out.parts[out.count++] = p;
    RectT<int> rest[4];
    const int m = Detail::subtractRect(a, p, rest);
    for (int i = 0; i < m; ++i)
        cutTile(rest[i], offsets, n, out);
}

// ---- Outside fill --------------------------------------------------------------------

// Fills the result region minus `covered` (may be null) with the fill value
// converted to the result type; fillRect clips to the channel.
void fillOutside(DataProcessingResult& result, const Detail::tRegion<int>* covered)
{
    DataChannel& rc = *result.channel;
    unsigned char value[kMaxElement] = {};
    if (rc.type() == ctUInt8)
        value[0] = result.fillValue;
    else if (!convertMemory(value, &result.fillValue, rc.type(), ctUInt8, 1))
        return;  // convertMemory has logged the unsupported type
    Detail::tRegion<int> outside(result.region);
    if (covered)
        for (const RectT<int>& r : *covered)
            outside.subtract(r);
    for (const RectT<int>& r : outside)
        rc.fillRect(r, value);
}

// ---- Per-argument state of one call ---------------------------------------------------

struct ArgState {
    const DataChannel* channel = nullptr;
    PointT<int> offset;
    int type = 0;
    int elementSize = 0;
    int tilesPerRow = 0;
    bool aligned = false;
    bool isResult = false;  // the argument channel is the result channel
    // The argument tile last used for the current result tile.
    DataChannel::TileReadOnly tile{nullptr, -1};
    bool uniform = false;
};

int tileSpan(int lo, int hi)
{
    return Grid::cellEnd(hi) - Grid::cellOf(lo);
}

// ---- The driver ---------------------------------------------------------------------------

void runDriver(const BaseDataProcessing& op, DataProcessingResult& result, int n,
               const DataProcessingArgument* const* args, BaseProgressData* progress)
{
    // Checks and clipping.
    if (progress && progress->cancel.load())
        return;
    DataChannel& rc = *result.channel;
    checkType(op, 0, rc);
    if (result.region.isEmpty())
        return;
    const RectT<int> B = result.region.bounds();

    long long cl = std::max(B.left, 0);
    long long ct = std::max(B.top, 0);
    long long cr = std::min(B.right, rc.size().width);
    long long cb = std::min(B.bottom, rc.size().height);
    for (int i = 0; i < n; ++i) {
        const DataChannel& ch = *args[i]->channel;
        checkType(op, i + 1, ch);
        const PointT<int>& o = args[i]->offset;
        cl = std::max<long long>(cl, o.x);
        ct = std::max<long long>(ct, o.y);
        cr = std::min<long long>(cr, static_cast<long long>(o.x) + ch.size().width);
        cb = std::min<long long>(cb, static_cast<long long>(o.y) + ch.size().height);
    }
    // No argument reaches the region: nothing to compute, but a requested outside
    // fill still covers the whole region (a mask that misses its layer hides it).
    if (cr <= cl || cb <= ct) {
        if (result.fill)
            fillOutside(result, nullptr);
        return;
    }
    const RectT<int> K(static_cast<int>(cl), static_cast<int>(ct), static_cast<int>(cr), static_cast<int>(cb));

    Detail::tRegion<int> L(result.region);
    const bool inside = L.bounds() == K;
    if (!inside) {
        L.intersect(K);
        if (L.isEmpty()) {
            if (result.fill)
                fillOutside(result, nullptr);
            return;
        }
    }
    const RectT<int> Lb = L.bounds();

    ArgState state[kMaxArgs];
    PointT<int> offsets[kMaxArgs];
    bool allAligned = true;
    for (int i = 0; i < n; ++i) {
        ArgState& s = state[i];
        s.channel = args[i]->channel;
        s.offset = args[i]->offset;
        s.type = s.channel->type();
        s.elementSize = s.channel->elementSize();
        s.tilesPerRow = s.channel->tileGrid().width;
        s.aligned = (s.offset.x & (kT - 1)) == 0 && (s.offset.y & (kT - 1)) == 0;
        s.isResult = s.channel == &rc;
        s.tile.channel = s.channel;
        offsets[i] = s.offset;
        allAligned = allAligned && s.aligned;
    }

    // Progress total.
    if (progress) {
        long long count = 0;
        for (const RectT<int>& r : L)
            count += static_cast<long long>(tileSpan(r.left, r.right)) * tileSpan(r.top, r.bottom);
        std::lock_guard<std::recursive_mutex> lock(progress->mutex);
        progress->total = static_cast<int>(std::min<long long>(count, 0x7fffffff));
        progress->done.store(0);
    }

    // Walk.
    const bool trivial = op.isTrivial();
    const int rType = rc.type();
    const int rEs = rc.elementSize();
    const int rTilesPerRow = rc.tileGrid().width;
    alignas(16) unsigned char sample[kMaxElement];
    PartList parts;
    const void* s[kMaxArgs] = {};
    const void* u[kMaxArgs] = {};

    for (const RectT<int>& R : L) {
        const int ty0 = Grid::cellOf(R.top), ty1 = Grid::cellEnd(R.bottom);
        const int tx0 = Grid::cellOf(R.left), tx1 = Grid::cellEnd(R.right);
        for (int ty = ty0; ty < ty1; ++ty) {
            for (int tx = tx0; tx < tx1; ++tx) {
                const int tileIndex = ty * rTilesPerRow + tx;
                const RectT<int> T = Grid::cellRect(tx, ty).intersected(Lb);
                parts.count = 0;
                if (allAligned) {
                    if (!T.isEmpty())
                        parts.parts[parts.count++] = T;
                } else {
                    cutTile(T, offsets, n, parts);
                }

                for (int pi = 0; pi < parts.count; ++pi) {
                    const RectT<int> P = parts.parts[pi].intersected(R);
                    if (P.isEmpty())
                        continue;
                    const int w = P.width(), h = P.height();
                    const bool whole = w == kT && h == kT;

                    bool anyUniform = false;
                    for (int i = 0; i < n; ++i) {
                        ArgState& a = state[i];
                        const int x = P.left - a.offset.x;
                        const int y = P.top - a.offset.y;
                        const int ti = (y >> 6) * a.tilesPerRow + (x >> 6);
                        if (ti == a.tile.index) {
                            // A tile of the result channel may have been written by an
                            // earlier part: its recorded state no longer holds.
                            if (a.isResult)
                                a.uniform = false;
                        } else {
                            a.tile.switchTo(ti);
                            a.uniform = a.tile.tile && a.tile.tile->monotoneState() != TileDescriptor::NotMonotone;
                        }
                        s[i] = a.tile.data + (static_cast<size_t>(y & (kT - 1)) * kT + (x & (kT - 1))) *
                                                 static_cast<size_t>(a.elementSize);
                        u[i] = a.uniform ? s[i] : nullptr;
                        anyUniform = anyUniform || a.uniform;
                    }

                    int code = BaseDataProcessing::Evaluate;
                    if (anyUniform || trivial)
                        code = callMonotone(op, n, u);

                    auto fillPart = [&](const void* value) {
                        if (whole) {
                            rc.tileFill(tileIndex, value);
                            return;
                        }
                        DataChannel::TileReadWrite out(&rc, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                        unsigned char* dst = out.data + (static_cast<size_t>(P.top & (kT - 1)) * kT +
                                                         (P.left & (kT - 1))) * static_cast<size_t>(rEs);
                        fillBySample2D(dst, value, rEs, w, h, rEs * kT);
                    };

                    if (code == BaseDataProcessing::KeepResult)
                        continue;
                    if (code == BaseDataProcessing::FillOneSample) {
                        callEval(op, n, sample, s, SizeT<int>(1, 1), tileIndex);
                        fillPart(sample);
                        continue;
                    }
                    if (code >= 1 && code <= n) {
                        ArgState& a = state[code - 1];
                        if (a.isResult && a.offset == PointT<int>(0, 0) && a.tile.index == tileIndex)
                            continue;  // the part would be copied onto itself
                        if (a.uniform) {
                            const void* value = u[code - 1];
                            if (a.type != rType) {
                                if (!convertMemory(sample, value, rType, a.type, 1))
                                    continue;  // logged; the part stays as it was
                                value = sample;
                            }
                            fillPart(value);
                            continue;
                        }
                        if (a.type == rType && whole) {
                            rc.tileCopy(tileIndex, *a.channel, a.tile.index);
                            continue;
                        }
                        DataChannel::TileReadWrite out(&rc, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                        unsigned char* dst = out.data + (static_cast<size_t>(P.top & (kT - 1)) * kT +
                                                         (P.left & (kT - 1))) * static_cast<size_t>(rEs);
                        if (a.isResult && a.tile.data == out.data) {
                            // Source and destination share one buffer at different
                            // positions: go through a copy of the source part.
                            std::vector<unsigned char> buffer(static_cast<size_t>(a.elementSize) * kT * kT);
                            unsigned char* staging = buffer.data();
                            convertMemory2D(staging, s[code - 1], a.type, a.type, w, h, a.elementSize,
                                            a.elementSize, a.elementSize * kT, a.elementSize * kT);
                            convertMemory2D(dst, staging, rType, a.type, w, h, rEs, a.elementSize, rEs * kT,
                                            a.elementSize * kT);
                        } else {
                            convertMemory2D(dst, s[code - 1], rType, a.type, w, h, rEs, a.elementSize, rEs * kT,
                                            a.elementSize * kT);
                        }
                        continue;
                    }

                    // Evaluate; a full-width part is one run of 64 * h samples.
                    const SizeT<int> size = w == kT ? SizeT<int>(kT * h, 1) : SizeT<int>(w, h);
                    DataChannel::TileReadWrite out(&rc, tileIndex, DataChannel::TileReadWrite::QuickProbe);
                    unsigned char* dst = out.data + (static_cast<size_t>(P.top & (kT - 1)) * kT +
                                                     (P.left & (kT - 1))) * static_cast<size_t>(rEs);
                    // An argument that is the result channel at another position in
                    // the same tile buffer would be read after parts of it were
                    // written (how much depends on how many samples the operation
                    // reads ahead): evaluate from a copy of its part, so every
                    // sample sees the values from before the part.
                    const void* e[kMaxArgs];
                    std::vector<unsigned char> staging[kMaxArgs];
                    for (int i = 0; i < n; ++i) {
                        e[i] = s[i];
                        const ArgState& a = state[i];
                        if (!a.isResult || a.tile.data != out.data || s[i] == dst)
                            continue;
                        const size_t es = static_cast<size_t>(a.elementSize);
                        staging[i].resize(es * kT * kT);
                        const unsigned char* from = static_cast<const unsigned char*>(s[i]);
                        for (int row = 0; row < h; ++row)
                            std::memcpy(staging[i].data() + row * kT * es, from + row * kT * es, es * w);
                        e[i] = staging[i].data();
                    }
                    callEval(op, n, dst, e, size, tileIndex);
                }

                for (int i = 0; i < n; ++i)
                    state[i].tile.switchTo(-1);
                if (progress) {
                    progress->step();
                    if (progress->cancel.load())
                        return;
                }
            }
        }
    }

    // Outside fill.
    if (!inside && result.fill)
        fillOutside(result, &L);
}

} // namespace

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1};
    runDriver(op, result, 1, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2};
    runDriver(op, result, 2, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3};
    runDriver(op, result, 3, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4};
    runDriver(op, result, 4, args, progress);
}

void DataProcessing(const BaseDataProcessing& op, DataProcessingResult& result, const DataProcessingArgument& a1,
                    const DataProcessingArgument& a2, const DataProcessingArgument& a3,
                    const DataProcessingArgument& a4, const DataProcessingArgument& a5, BaseProgressData* progress)
{
    const DataProcessingArgument* args[] = {&a1, &a2, &a3, &a4, &a5};
    runDriver(op, result, 5, args, progress);
}

} // namespace DataStorage
} // namespace Ombri
