#pragma once
// Row access to tiled channels for the filter's strip passes. A pass works on
// one strip of 64 output rows (one row of tiles) at a time; these classes keep
// the tiles of one tile row open and hand out the part of a row that lies in
// each tile (64 samples at most, contiguous) or copy a whole row out.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "datastorage/core/DataChannel.h"

namespace Ombri {
namespace Document {
namespace Filters {
namespace FlfDetail {

using DataStorage::DataChannel;

// Reads rows of a channel. Tiles open when a part of a row in them is first
// asked for, and stay open while rows of the same tile row are read. One thread.
class RowReader {
public:
    explicit RowReader(const DataChannel& channel)
        : m_channel(&channel), m_width(channel.size().width), m_across(channel.tileGrid().width)
    {
        m_tiles.reserve(static_cast<size_t>(m_across));
        for (int tx = 0; tx < m_across; ++tx)
            m_tiles.emplace_back(m_channel, -1);
    }

    // Row y's samples inside tile column tx (pitch 64 between rows of a tile).
    template <class T>
    const T* segment(int y, int tx)
    {
        DataChannel::TileReadOnly& t = m_tiles[static_cast<size_t>(tx)];
        t.switchTo((y >> 6) * m_across + tx);
        return reinterpret_cast<const T*>(t.data) + (y & 63) * 64;
    }

    // Copies row y (the whole width) into `line` (float channels).
    void gather(int y, float* line)
    {
        for (int tx = 0; tx < m_across; ++tx)
            std::memcpy(line + tx * 64, segment<float>(y, tx), sizeof(float) * static_cast<size_t>(count(tx)));
    }

    // Samples of a row in tile column tx.
    int count(int tx) const { return std::min(64, m_width - tx * 64); }
    int across() const { return m_across; }

private:
    const DataChannel* m_channel;
    int m_width;
    int m_across;
    std::vector<DataChannel::TileReadOnly> m_tiles;
};

// Writes rows of one tile row of a channel. `whole`: the strip writes every
// sample of the tiles it opens that lies in the channel, so shared tiles are
// replaced without copying their samples; those new tiles are made in a
// channel of the strip's own (starting from the channel's tiles, shared) and
// installed in the channel when the writer closes: the copy of a shared tile
// is allocated under its channel's lock, and the threads of a pass all writing
// one channel spent much of their time spinning on that lock. A tile that only
// the channel holds is written in place. A tile opens
// when a part of a row in it is first asked for. One thread; the tiles close
// with the object.
class RowWriter {
public:
    RowWriter(DataChannel& channel, int ty, bool whole)
        : m_channel(&channel), m_width(channel.size().width), m_first(ty * channel.tileGrid().width),
          m_coverage(whole ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::Partial)
    {
        const int across = channel.tileGrid().width;
        DataChannel* target = &channel;
        if (whole) {
            m_local = DataChannel(SizeT<int>(m_width, std::min(64, channel.size().height - ty * 64)), channel.type());
            target = &m_local;
            m_opened.assign(static_cast<size_t>(across), 0);
        }
        m_tiles.reserve(static_cast<size_t>(across));
        for (int tx = 0; tx < across; ++tx)
            m_tiles.emplace_back(target, -1, DataChannel::TileReadWrite::QuickProbe, m_coverage);
    }
    ~RowWriter()
    {
        if (m_coverage != DataChannel::TileReadWrite::WholeTile)
            return;
        // Only the tiles written: writers of other tile columns of the same
        // tile row may run at the same time.
        m_tiles.clear();
        for (int tx = 0; tx < m_local.tileCount(); ++tx)
            if (m_opened[static_cast<size_t>(tx)] == kLocal)
                m_channel->tileCopy(m_first + tx, m_local, tx);
    }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Row y (inside this tile row) within tile column tx.
    template <class T = float>
    T* segment(int y, int tx)
    {
        DataChannel::TileReadWrite& t = m_tiles[static_cast<size_t>(tx)];
        if (!m_opened.empty() && !m_opened[static_cast<size_t>(tx)]) {
            // A tile of the channel's own (this reference and the slot's) is
            // written in place: nothing to allocate.
            const bool own = m_channel->tileAt(m_first + tx)->refCount() <= 2;
            if (own) {
                m_opened[static_cast<size_t>(tx)] = kInPlace;
                t = DataChannel::TileReadWrite(m_channel, m_first + tx, DataChannel::TileReadWrite::QuickProbe,
                                               m_coverage);
            } else {
                m_opened[static_cast<size_t>(tx)] = kLocal;
                m_local.tileCopy(tx, *m_channel, m_first + tx);
                t.switchTo(tx, m_coverage);
            }
        } else if (m_opened.empty()) {
            t.switchTo(m_first + tx, m_coverage);
        }
        return reinterpret_cast<T*>(t.data) + (y & 63) * 64;
    }
    int count(int tx) const { return std::min(64, m_width - tx * 64); }
    int across() const { return static_cast<int>(m_tiles.size()); }

private:
    DataChannel* m_channel;
    int m_width;
    int m_first;
    DataChannel::TileReadWrite::Coverage m_coverage;
    DataChannel m_local;
    enum : char { kInPlace = 1, kLocal = 2 };
    std::vector<char> m_opened;  // whole: how each tile column is written (0: not yet)
    std::vector<DataChannel::TileReadWrite> m_tiles;
};

} // namespace FlfDetail
} // namespace Filters
} // namespace Document
} // namespace Ombri
