#pragma once
// Cursors for per-pixel code that walks a channel in its own order: each holds a
// tile open and moves to another only when the position leaves the current one.
// Positions are tile positions (x = tile column, y = tile row); the sample of pixel
// (px, py) is element (py & 63) * 64 + (px & 63) of the prepared tile's `data`.
// Positions must not be negative. A cursor belongs to one thread.

#include "datastorage/core/DataChannel.h"

namespace Ombri {
namespace DataStorage {

class RODataChannelPositionHolder : public DataChannel::TileReadOnly {
public:
    explicit RODataChannelPositionHolder(const DataChannel* channel);
    // Opens the tile at the position (an x beyond the last column selects a tile
    // of the following row; an index past the last slot leaves no tile).
    void prepare(const PointT<int>& tilePos);
    void setChannel(const DataChannel* channel);
};

class RODataChannelPosHolderWithNeighbors {
public:
    explicit RODataChannelPosHolderWithNeighbors(const DataChannel* channel);
    // Opens the tile at the position and its four edge neighbours; a neighbour
    // outside the grid has no tile (null data), there is no wrap-around.
    void prepare(const PointT<int>& tilePos);
    void unprepare();

    DataChannel::TileReadOnly center;
    DataChannel::TileReadOnly above;
    DataChannel::TileReadOnly left;
    DataChannel::TileReadOnly right;
    DataChannel::TileReadOnly below;
    PointT<int> position;
};

class RWDataChannelPositionHolder : public DataChannel::TileReadWrite {
public:
    explicit RWDataChannelPositionHolder(DataChannel* channel);
    // Closes the current tile (with its constant-tile re-detection) and opens the
    // one at the position for writing, unless the position stays in it.
    void prepare(const PointT<int>& tilePos);
    void setChannel(DataChannel* channel);
};

} // namespace DataStorage
} // namespace Ombri
