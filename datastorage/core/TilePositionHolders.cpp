/*
 * Maps tile positions to slot numbers and passes them to the accessors' switchTo(), with -1 for no
 * tile. The single-tile cursors check just the resulting index, so a column past the edge runs
 * into the next row. The cursor with neighbours checks column and row first, because a wrapped
 * index would present a tile from the far side of the grid as adjacent.
 */
#include "datastorage/core/TilePositionHolders.h"

#include <cstdint>

namespace Ombri {
namespace DataStorage {

namespace {

// The slot of tile position (x, y) counted row by row, in 64 bits; -1 when it
// names no slot.
int slotAt(const DataChannel* channel, int64_t x, int64_t y)
{
    if (!channel)
        return -1;
    // Widening the width first keeps the product from overflowing int. With a width of 3, position
    // (4, 1) gives 3 * 1 + 4 = 7, the same slot as (1, 2).
    const int64_t index = static_cast<int64_t>(channel->tileGrid().width) * y + x;
    return index >= 0 && index < channel->tileCount() ? static_cast<int>(index) : -1;
}

} // namespace

RODataChannelPositionHolder::RODataChannelPositionHolder(const DataChannel* channel)
    : DataChannel::TileReadOnly(channel, -1)
{
}

void RODataChannelPositionHolder::prepare(const PointT<int>& p)
{
    switchTo(slotAt(channel, p.x, p.y));
}

void RODataChannelPositionHolder::setChannel(const DataChannel* ch)
{
    // The fresh accessor starts at -1, since a slot number of the old channel means nothing in the
    // new one.
    DataChannel::TileReadOnly::operator=(DataChannel::TileReadOnly(ch, -1));
}

RODataChannelPosHolderWithNeighbors::RODataChannelPosHolderWithNeighbors(const DataChannel* channel)
    : center(channel, -1), above(channel, -1), left(channel, -1), right(channel, -1), below(channel, -1)
{
}

void RODataChannelPosHolderWithNeighbors::prepare(const PointT<int>& p)
{
    const DataChannel* ch = center.channel;
    const int64_t W = ch ? ch->tileGrid().width : 0;
    const int64_t H = ch ? ch->tileGrid().height : 0;
    // 64 bits keep the - 1 and + 1 below from overflowing at the limits of int.
    const int64_t x = p.x;
    const int64_t y = p.y;
    // A neighbour outside the grid, like a position outside it, has no tile.
    auto at = [&](int64_t tx, int64_t ty) { return tx >= 0 && tx < W && ty >= 0 && ty < H ? slotAt(ch, tx, ty) : -1; };
    center.switchTo(at(x, y));
    position = p;
    above.switchTo(at(x, y - 1));
    left.switchTo(at(x - 1, y));
    right.switchTo(at(x + 1, y));
    below.switchTo(at(x, y + 1));
}

void RODataChannelPosHolderWithNeighbors::unprepare()
{
    center.switchTo(-1);
    above.switchTo(-1);
    left.switchTo(-1);
    right.switchTo(-1);
    below.switchTo(-1);
}

RWDataChannelPositionHolder::RWDataChannelPositionHolder(DataChannel* channel)
    : DataChannel::TileReadWrite(channel, -1, DataChannel::TileReadWrite::QuickProbe)
{
}

void RWDataChannelPositionHolder::prepare(const PointT<int>& p)
{
    switchTo(slotAt(channel, p.x, p.y));
}

void RWDataChannelPositionHolder::setChannel(DataChannel* ch)
{
    DataChannel::TileReadWrite::operator=(
        DataChannel::TileReadWrite(ch, -1, DataChannel::TileReadWrite::QuickProbe));
}

} // namespace DataStorage
} // namespace Ombri
