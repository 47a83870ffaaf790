#include "modes/clarifex/ClarifexPicks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "modes/WorkerPool.h"
#include "utils/Prefetch.h"

namespace Ombri {
namespace Document {
namespace Filters {

namespace {

// Where a level `steps` 2:1 picks below a `finest` level takes its samples
// from, for integer samples: each pick takes (2x + 1, 2y) of its block, and at
// an odd right edge the lone column's lower sample (2x, min(2y + 1, h - 1)).
// Only the last column ever meets such an edge, so every other column shares
// one row map.
struct ComposedPick {
    SizeT<int> size;
    std::vector<int> cols, rows, lastColumnRows;

    ComposedPick(const SizeT<int>& finest, int steps)
    {
        std::vector<SizeT<int>> sizes{finest};
        for (int i = 0; i < steps; ++i)
            sizes.emplace_back((sizes.back().width + 1) / 2, (sizes.back().height + 1) / 2);
        size = sizes.back();
        cols.resize(size_t(size.width));
        rows.resize(size_t(size.height));
        lastColumnRows.resize(size_t(size.height));
        std::vector<bool> lastEdge(size_t(steps), false);
        for (int X = 0; X < size.width; ++X) {
            int x = X;
            for (int k = steps - 1; k >= 0; --k) {
                const bool edge = 2 * x + 1 >= sizes[size_t(k)].width;
                if (X == size.width - 1)
                    lastEdge[size_t(k)] = edge;
                x = edge ? 2 * x : 2 * x + 1;
            }
            cols[size_t(X)] = x;
        }
        for (int Y = 0; Y < size.height; ++Y) {
            int y = Y, yl = Y;
            for (int k = steps - 1; k >= 0; --k) {
                y = 2 * y;
                yl = lastEdge[size_t(k)] ? std::min(2 * yl + 1, sizes[size_t(k)].height - 1) : 2 * yl;
            }
            rows[size_t(Y)] = y;
            lastColumnRows[size_t(Y)] = yl;
        }
    }
};

// The picks of one destination tile of one channel, T the sample type. Every
// source tile it reads is opened first, so that the gathers, each a likely
// cache miss, are not held up by the accessors' locking in between. The picks
// are then gathered one source tile at a time (the block of the destination
// that tile feeds), with the lines of the tiles two blocks ahead asked for
// early: the gathers stay within a few pages for a while, where rows across
// eight source tiles took one line of each tile per row.
template <class T>
void pickTile(DataStorage::DataChannel& dst, const DataStorage::DataChannel& src, const ComposedPick& map, int tx,
              int ty)
{
    using DataStorage::DataChannel;
    constexpr int kTile = 64;
    const int x0 = tx * kTile, y0 = ty * kTile;
    const int x1 = std::min(map.size.width, x0 + kTile), y1 = std::min(map.size.height, y0 + kTile);
    const int w = x1 - x0, h = y1 - y0;
    // The image's last column takes its own rows.
    const bool lastColumn = x1 == map.size.width;
    const int interior = lastColumn ? w - 1 : w;

    // The runs of destination columns and rows that read one source tile
    // column or row (the maps only grow), and each sample's place in its tile.
    int colTile[kTile], colStart[kTile + 1], rowTile[kTile], rowStart[kTile + 1];
    int nCols = 0, nRows = 0;
    int offsets[kTile], rowOffsets[kTile];
    for (int i = 0; i < interior; ++i) {
        const int c = map.cols[size_t(x0 + i)];
        if (nCols == 0 || colTile[nCols - 1] != c >> 6) {
            colTile[nCols] = c >> 6;
            colStart[nCols++] = i;
        }
        offsets[i] = c & 63;
    }
    colStart[nCols] = interior;
    for (int j = 0; j < h; ++j) {
        const int r = map.rows[size_t(y0 + j)];
        if (nRows == 0 || rowTile[nRows - 1] != r >> 6) {
            rowTile[nRows] = r >> 6;
            rowStart[nRows++] = j;
        }
        rowOffsets[j] = (r & 63) * kTile;
    }
    rowStart[nRows] = h;

    // Opened tiles: the interior blocks row by row, then the last column's,
    // all at once. A constant tile holds its 4096 samples too, so every tile
    // is read alike.
    const int blocks = nCols * nRows;
    std::vector<int> indices;
    indices.reserve(size_t(blocks + h));
    for (int b = 0; b < blocks; ++b)
        indices.push_back(src.tileIndex(colTile[b % nCols], rowTile[b / nCols]));
    int lastReader[kTile] = {};
    if (lastColumn) {
        const int c = map.cols[size_t(x1 - 1)] >> 6;
        int openRow = -1;
        for (int j = 0; j < h; ++j) {
            const int r = map.lastColumnRows[size_t(y0 + j)] >> 6;
            if (r != openRow) {
                indices.push_back(src.tileIndex(c, r));
                openRow = r;
            }
            lastReader[j] = int(indices.size()) - 1;
        }
    }
    std::vector<DataChannel::TileReadOnly> readers;
    src.openReaders(readers, indices.data(), int(indices.size()));
    std::vector<const T*> data(size_t(blocks), nullptr);
    for (int b = 0; b < blocks; ++b)
        data[size_t(b)] = reinterpret_cast<const T*>(readers[size_t(b)].data);
    const T* lastData[kTile] = {};
    if (lastColumn)
        for (int j = 0; j < h; ++j)
            lastData[j] = reinterpret_cast<const T*>(readers[size_t(lastReader[j])].data);

    DataChannel::TileReadWrite writer(&dst, dst.tileIndex(tx, ty), DataChannel::TileReadWrite::QuickProbe,
                                      DataChannel::TileReadWrite::WholeTile);
    T* out = reinterpret_cast<T*>(writer.data);
    // The lines of one block: each of its rows from its first to its last
    // column (two lines for 16-bit samples).
    auto prefetchBlock = [&](int b) {
        if (b >= blocks)
            return;
        const T* t = data[size_t(b)];
        const int cg = b % nCols, rg = b / nCols;
        const int first = offsets[colStart[cg]], last = offsets[colStart[cg + 1] - 1];
        for (int j = rowStart[rg]; j < rowStart[rg + 1]; ++j) {
            prefetchLine(t + rowOffsets[j] + first);
            prefetchLine(t + rowOffsets[j] + last);
        }
    };
    constexpr int kAhead = 2;
    for (int b = 0; b < kAhead; ++b)
        prefetchBlock(b);
    for (int b = 0; b < blocks; ++b) {
        prefetchBlock(b + kAhead);
        const T* t = data[size_t(b)];
        const int cg = b % nCols, rg = b / nCols;
        const int i0 = colStart[cg], i1 = colStart[cg + 1];
        for (int j = rowStart[rg]; j < rowStart[rg + 1]; ++j) {
            const T* s = t + rowOffsets[j];
            T* d = out + j * kTile;
            for (int i = i0; i < i1; ++i)
                d[i] = s[offsets[i]];
        }
    }
    if (lastColumn) {
        const int o = map.cols[size_t(x1 - 1)] & 63;
        for (int j = 0; j < h; ++j)
            out[j * kTile + w - 1] = lastData[j][(map.lastColumnRows[size_t(y0 + j)] & 63) * kTile + o];
    }
}

} // namespace

bool pickLevel(DataStorage::DataPyramid& level, const DataStorage::DataPyramid& finer, int steps)
{
    if (steps < 1 || steps > 3 || finer.levelCount() == 0)
        return false;
    const SizeT<int> fs = finer.level(0).size;
    if (fs.width <= 0 || fs.height <= 0)
        return false;
    const DataStorage::PixelFormat format = finer.level(0).pixelFormat(DataStorage::cfColor | DataStorage::cfAuxiliary);
    const DataStorage::ChannelSet channels = finer.level(0).channelSet(DataStorage::cfColor | DataStorage::cfAuxiliary);
    for (DataStorage::Channel c : channels) {
        const DataStorage::DataChannel* ch = finer.channelReadOnly(c);
        if (!ch || (ch->type() != DataStorage::ctUInt8 && ch->type() != DataStorage::ctUInt16))
            return false;
    }

    const ComposedPick map(fs, steps);
    level = DataStorage::DataPyramid(format, map.size, finer.level(0).profile());
    std::vector<std::pair<DataStorage::DataChannel*, const DataStorage::DataChannel*>> pairs;
    for (DataStorage::Channel c : channels) {
        DataStorage::DataChannel* t = level.channelReadWrite(c);
        const DataStorage::DataChannel* f = finer.channelReadOnly(c);
        if (t && f)
            pairs.emplace_back(t, f);
    }
    const int tilesX = (map.size.width + 63) / 64, tilesY = (map.size.height + 63) / 64;
    const int perChannel = tilesX * tilesY;
    // Consecutive items take turns over the channels: the threads opening
    // tiles at one time then share out the channels' slot locks rather than
    // queue on one.
    Modes::WorkerPool::instance().run(int(pairs.size()) * perChannel, 0, [&](int i) {
        const auto& p = pairs[size_t(i % int(pairs.size()))];
        const int t = i / int(pairs.size());
        if (p.second->type() == DataStorage::ctUInt8)
            pickTile<uint8_t>(*p.first, *p.second, map, t % tilesX, t / tilesX);
        else
            pickTile<uint16_t>(*p.first, *p.second, map, t % tilesX, t / tilesX);
    });
    level.NotifyChanges();
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Ombri
