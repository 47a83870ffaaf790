/*
 * Keeps an ordered list of samples together with the tables derived from it. Most changes edit the
 * entries and count first and then call buildTables, which recomputes everything else; addChannel
 * instead extends the tables in place. Channel lookups go through channelIndex, so they are right
 * only once the tables match the entries.
 */
#include "datastorage/planes/PixelFormat.h"

#include <algorithm>
#include <iterator>

namespace Ombri {
namespace DataStorage {

namespace {

inline bool isIndexable(Channel c)
{
    const int i = static_cast<int>(c);
    return i >= 0 && i < kChannelCount;
}

inline bool isListEnd(Channel c)
{
    return c == kChannelListEnd;
}

} // namespace

PixelFormat::PixelFormat()
{
    for (ChannelDescriptor& e : entries)
        e = ChannelDescriptor{Channel::None, 0};
    std::fill(std::begin(offsets), std::end(offsets), 0);
    clear();
}

PixelFormat::PixelFormat(const ChannelSet& channels, ChannelType type) : PixelFormat()
{
    for (Channel c : channels) {
        if (count == kMaxEntries)
            break;
        entries[count++] = ChannelDescriptor{c, type};
    }
    buildTables();
}

PixelFormat::PixelFormat(const Channel* channels, ChannelType type) : PixelFormat()
{
    if (channels) {
        for (const Channel* c = channels; !isListEnd(*c) && count < kMaxEntries; ++c)
            entries[count++] = ChannelDescriptor{*c, type};
    }
    buildTables();
}

// Offsets are a running sum of sample sizes: samples of 1, 1 and 2 bytes get offsets 0, 1 and 2,
// and a pixel size of 4. A commonType of 0 means the format is empty or its types differ.
void PixelFormat::buildTables()
{
    // Callers fill entries and count themselves: keep count inside the arrays.
    count = std::max(0, std::min(count, kMaxEntries));
    std::fill(std::begin(channelIndex), std::end(channelIndex), -1);
    pixelSize = 0;
    commonType = count > 0 ? entries[0].type : 0;
    for (int i = 0; i < count; ++i) {
        const ChannelDescriptor& e = entries[i];
        offsets[i] = pixelSize;
        // The first entry of a repeated channel keeps the index here, while addChannel lets the
        // last one take it.
        if (isIndexable(e.channel) && channelIndex[static_cast<int>(e.channel)] == -1)
            channelIndex[static_cast<int>(e.channel)] = i;
        pixelSize += elementSize(e.type);
        if (e.type != commonType)
            commonType = 0;
    }
}

void PixelFormat::addChannels(const ChannelDescriptor* list)
{
    if (!list)
        return;
    for (const ChannelDescriptor* d = list; !isListEnd(d->channel) && count < kMaxEntries; ++d)
        entries[count++] = *d;
    buildTables();
}

void PixelFormat::addChannel(Channel channel, ChannelType type)
{
    // The arrays end at 16 entries: a 17th would be written past them.
    if (count >= kMaxEntries)
        return;
    entries[count] = ChannelDescriptor{channel, type};
    // The new sample starts where the pixel ended so far, so this must come before pixelSize
    // grows.
    offsets[count] = pixelSize;
    if (isIndexable(channel))
        channelIndex[static_cast<int>(channel)] = count;
    pixelSize += elementSize(type);
    if (count == 0)
        commonType = type;
    else if (type != commonType)
        commonType = 0;
    ++count;
}

void PixelFormat::removeChannel(Channel channel)
{
    const int i = indexOf(channel);
    if (i < 0)
        return;
    for (int j = i; j + 1 < count; ++j)
        entries[j] = entries[j + 1];
    --count;
    // Closes the gap in the offsets, and lets a remaining entry of the same channel take over the
    // index.
    buildTables();
}

void PixelFormat::clear()
{
    // Offsets and entries may stay stale, since readers stop at count.
    count = 0;
    pixelSize = 0;
    commonType = 0;
    std::fill(std::begin(channelIndex), std::end(channelIndex), -1);
}

ChannelSet PixelFormat::channels() const
{
    ChannelSet s;
    for (int i = 0; i < count; ++i)
        s.addChannel(entries[i].channel);
    return s;
}

PixelFormat PixelFormat::skipped(const ChannelSet& set) const
{
    PixelFormat f(*this);
    for (int i = 0; i < f.count; ++i) {
        if (set.contains(f.entries[i].channel))
            f.entries[i].channel = Channel::None;
    }
    f.buildTables();
    return f;
}

PixelFormat PixelFormat::withoutSkips() const
{
    PixelFormat f;
    for (int i = 0; i < count; ++i) {
        if (entries[i].channel != Channel::None)
            f.entries[f.count++] = entries[i];
    }
    f.buildTables();
    return f;
}

bool PixelFormat::operator==(const PixelFormat& o) const
{
    if (count != o.count || pixelSize != o.pixelSize)
        return false;
    // Only entries are compared, so two equal formats can still index a repeated channel
    // differently, depending on how they were built.
    for (int i = 0; i < count; ++i) {
        if (entries[i] != o.entries[i])
            return false;
    }
    return true;
}

PixelFormat PixelFormat::qrgbaFormat()
{
    static const Channel list[] = {Channel::Blue, Channel::Green, Channel::Red, Channel::Alpha, kChannelListEnd};
    return PixelFormat(list, ctUInt8);
}

} // namespace DataStorage
} // namespace Ombri
