#pragma once
// The layout of one interleaved pixel: an ordered list of samples, each naming
// its channel and sample type, with the derived tables every reader of a pixel
// needs (byte offsets, channel-to-entry index, pixel size, common sample type).
// A small value type: fixed arrays, no allocation, copied by value.
//
// An entry whose channel is None is "skipped": it keeps its bytes and place in
// the pixel but belongs to no channel. Entries whose channel id lies outside
// 0..24 keep their bytes too but are never indexed.

#include "datastorage/core/Channel.h"
#include "datastorage/core/ChannelSet.h"

namespace Ombri {
namespace DataStorage {

// One sample of a pixel. In lists, an element whose channel is -1 ends the list.
struct ChannelDescriptor {
    Channel channel;
    ChannelType type;

    bool operator==(const ChannelDescriptor& o) const { return channel == o.channel && type == o.type; }
    bool operator!=(const ChannelDescriptor& o) const { return !(*this == o); }
};

// The channel value that ends a list of descriptors or channels.
constexpr Channel kChannelListEnd = static_cast<Channel>(-1);

class PixelFormat {
public:
    static constexpr int kMaxEntries = 16;

    // An empty format.
    PixelFormat();
    // One entry per channel of the set, ascending ids, at most the 16 lowest.
    PixelFormat(const ChannelSet& channels, ChannelType type);
    // One entry per element of a list ended by -1, at most 16; null gives an empty format.
    PixelFormat(const Channel* channels, ChannelType type);
    PixelFormat(const PixelFormat&) = default;
    PixelFormat& operator=(const PixelFormat&) = default;

    // Recomputes offsets, channelIndex, pixelSize and commonType from entries and count.
    void buildTables();
    // Appends descriptors up to the -1 terminator or until 16 entries; null adds nothing.
    void addChannels(const ChannelDescriptor* list);
    // Appends one entry and updates the tables in place: the channel's index names
    // the new entry even when the channel occurred before. A format that already
    // holds 16 entries is left unchanged.
    void addChannel(Channel channel, ChannelType type);
    // Removes the entry that channelIndex names for the channel; nothing when none.
    void removeChannel(Channel channel);
    // Empty tables; the entries array itself keeps its old contents.
    void clear();

    // The channels of all entries (channel None for skipped entries).
    ChannelSet channels() const;
    // A copy in which every entry of a channel of the set is skipped (same bytes).
    PixelFormat skipped(const ChannelSet& channels) const;
    // The entries that are not skipped, in order; the pixel shrinks.
    PixelFormat withoutSkips() const;

    // The entry that holds the channel, -1 when none (also for ids outside 0..24).
    int indexOf(Channel channel) const
    {
        const int c = static_cast<int>(channel);
        return (c >= 0 && c < kChannelCount) ? channelIndex[c] : -1;
    }

    // Same count, pixel size and entries (channel and type, in order).
    bool operator==(const PixelFormat& o) const;
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    // Blue, Green, Red, Alpha as 8-bit samples: the bytes of a little-endian QRgb.
    static PixelFormat qrgbaFormat();

    ChannelDescriptor entries[kMaxEntries];
    int offsets[kMaxEntries];
    int channelIndex[kChannelCount];
    int count;
    int pixelSize;
    ChannelType commonType;
};

} // namespace DataStorage
} // namespace Ombri
