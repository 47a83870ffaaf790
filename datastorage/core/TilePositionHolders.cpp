#include "datastorage/core/TilePositionHolders.h"

namespace Ombri {
namespace DataStorage {

RODataChannelPositionHolder::RODataChannelPositionHolder(const DataChannel* channel)
    : DataChannel::TileReadOnly(channel, -1)
{
}

void RODataChannelPositionHolder::prepare(const PointT<int>& p)
{
    switchTo(channel->tileGrid().width * p.y + p.x);
}

void RODataChannelPositionHolder::setChannel(const DataChannel* ch)
{
    DataChannel::TileReadOnly::operator=(DataChannel::TileReadOnly(ch, -1));
}

RODataChannelPosHolderWithNeighbors::RODataChannelPosHolderWithNeighbors(const DataChannel* channel)
    : center(channel, -1), above(channel, -1), left(channel, -1), right(channel, -1), below(channel, -1)
{
}

void RODataChannelPosHolderWithNeighbors::prepare(const PointT<int>& p)
{
    const int W = center.channel->tileGrid().width;
    const int H = center.channel->tileGrid().height;
    const int x = p.x;
    const int y = p.y;
    center.switchTo(x < W && y < H ? x + y * W : -1);
    position = p;
    above.switchTo(x < W && y > 0 ? x + (y - 1) * W : -1);
    left.switchTo(x > 0 && y < H ? y * W + x - 1 : -1);
    right.switchTo(x + 1 < W && y < H ? y * W + x + 1 : -1);
    below.switchTo(x < W && y + 1 < H ? x + (y + 1) * W : -1);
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
    switchTo(channel->tileGrid().width * p.y + p.x);
}

void RWDataChannelPositionHolder::setChannel(DataChannel* ch)
{
    DataChannel::TileReadWrite::operator=(
        DataChannel::TileReadWrite(ch, -1, DataChannel::TileReadWrite::QuickProbe));
}

} // namespace DataStorage
} // namespace Ombri
