#include "datastorage/planes/PlaneTransfers.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "utils/FillBySample.h"
#include "datastorage/core/ConvertMemory.h"
#include "datastorage/planes/StridedBlocks_p.h"
#include "datastorage/core/TileDescriptor.h"
#include "datastorage/core/simd/InstructionTraits.h"
#include "datastorage/planes/simd/SplitPixels.h"

namespace Ombri {
namespace DataStorage {

namespace {

using StridedBlocks::convertBlock;
using StridedBlocks::fillBlock;

using Rect = RectT<int>;
using Region = Detail::tRegion<int>;

constexpr int kT = TileDescriptor::kTileSize;
// Room for one sample of any channel (element sizes stop at 255 bytes).
constexpr int kSampleBytes = 256;

// ---------------------------------------------------------------------------
// Geometry in 64-bit: offsets and rectangles come from callers and may sum past
// the int range. The results are clipped to a rectangle of int coordinates.

// r moved by (dx, dy) and clipped to `clip`; an empty result for an empty r.
Rect shiftClip(const Rect& r, int64_t dx, int64_t dy, const Rect& clip)
{
    if (r.isEmpty())
        return Rect();
    const int64_t left = std::max<int64_t>(int64_t(r.left) + dx, clip.left);
    const int64_t top = std::max<int64_t>(int64_t(r.top) + dy, clip.top);
    const int64_t right = std::min<int64_t>(int64_t(r.right) + dx, clip.right);
    const int64_t bottom = std::min<int64_t>(int64_t(r.bottom) + dy, clip.bottom);
    if (left >= right || top >= bottom)
        return Rect();
    return Rect(int(left), int(top), int(right), int(bottom));
}

// Whether a conversion exists from srcType to dstType (sample types among each
// other, raw elements only to the same raw type).
bool convertible(ChannelType dstType, ChannelType srcType)
{
    if (dstType == srcType)
        return true;
    const bool dstSample = dstType >= ctDouble && dstType <= ctUInt8;
    const bool srcSample = srcType >= ctDouble && srcType <= ctUInt8;
    return dstSample && srcSample;
}

// Logs the refusal of an unsupported pair once per operation, through the
// conversion's own message.
void reportUnconvertible(ChannelType dstType, ChannelType srcType)
{
    unsigned char scratch[1] = {0};
    convertMemory(scratch, scratch, dstType, srcType, 0);
}

// ---------------------------------------------------------------------------
// Write access

// Whether writing `area` of channel `id` overwrites every sample the channel
// has: the area is the whole plane and covers the whole channel.
bool overwritesChannel(const PixelPlane& plane, const DataChannel& channel, const Rect& area)
{
    return area == Rect(plane.size) && area.contains(channel.rect());
}

// Copies the part of `srcRect` (source coordinates) of `from` that lands inside
// the plane when moved by (dx, dy) into the plane's channel `id`. The channel is
// replaced by a blank one (when shared) only if the copy overwrites all of it:
// the landing area is the whole channel, the source supplies every sample of it
// and the types convert; otherwise the channel is taken read-write.
void copyArea(PixelPlane& dst, Channel id, const DataChannel& from, const Rect& srcRect, int64_t dx, int64_t dy)
{
    const Rect landing = shiftClip(srcRect, dx, dy, Rect(dst.size));
    if (landing.isEmpty())
        return;
    const Rect source(int(landing.left - dx), int(landing.top - dy), int(landing.right - dx),
                      int(landing.bottom - dy));
    const DataChannel* current = dst.channelReadOnly(id);
    if (!current)
        return;
    const bool whole = overwritesChannel(dst, *current, landing) && from.rect().contains(source) &&
                       convertible(current->type(), from.type());
    DataChannel* to = whole ? dst.channelWriteOnly(id) : dst.channelReadWrite(id);
    if (to)
        to->copy(from, source, landing.topLeft());
}

// Copying the whole plane becomes an assignment: the destination shares the
// source's channels, palette and profile.
bool copyWholePlane(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Rect& rect,
                    const PointT<int>& point)
{
    if (rect != Rect(src.size) || dst.size != src.size || point != PointT<int>(0, 0))
        return false;
    if (src.commonType == 0 || src.commonType != dst.commonType)
        return false;
    if (src.profile != dst.profile || src.palette.isNull() != dst.palette.isNull())
        return false;
    if (src.channelSet(cfAll) != channels || dst.channelSet(cfAll) != channels)
        return false;
    dst = src;
    return true;
}

// ---------------------------------------------------------------------------
// Fill

// The sample of `id` from the pixel `value` (null: zeros), converted to the
// channel's type into `scratch`. False when the entry's type cannot be converted.
bool channelSample(const PixelFormat& format, int entry, const void* value, ChannelType channelType,
                   unsigned char* scratch, const void*& sample)
{
    sample = nullptr;
    if (!value)
        return true;
    const ChannelType entryType = format.entries[entry].type;
    const unsigned char* p = static_cast<const unsigned char*>(value) + format.offsets[entry];
    if (entryType == channelType) {
        sample = p;
        return true;
    }
    if (!convertible(channelType, entryType)) {
        reportUnconvertible(channelType, entryType);
        return false;
    }
    convertMemory(scratch, p, channelType, entryType, 1);
    sample = scratch;
    return true;
}

// Calls fn(channel id, sample) for each channel the format names and the plane
// holds, once per channel, with the sample of the entry that channelIndex names.
template <class Fn>
void forEachFillChannel(const PixelPlane& plane, const void* value, const PixelFormat& format, Fn fn)
{
    unsigned char scratch[kSampleBytes];
    for (int i = 0; i < format.count; ++i) {
        const Channel id = format.entries[i].channel;
        if (id == Channel::None || format.indexOf(id) != i)
            continue;
        const DataChannel* channel = plane.channelReadOnly(id);
        if (!channel)
            continue;
        const void* sample = nullptr;
        if (!channelSample(format, i, value, channel->type(), scratch, sample))
            continue;
        fn(id, sample);
    }
}

void fillArea(PixelPlane& plane, Channel id, const Rect& area, const void* sample)
{
    const DataChannel* current = plane.channelReadOnly(id);
    if (!current)
        return;
    DataChannel* to = overwritesChannel(plane, *current, area) ? plane.channelWriteOnly(id)
                                                                : plane.channelReadWrite(id);
    if (to)
        to->fillRect(area, sample);
}

void fillRegion(PixelPlane& plane, Channel id, const Region& region, const void* sample)
{
    const Rect bounds(plane.size);
    for (const Rect& r : region) {
        const Rect area = r.intersected(bounds);
        if (!area.isEmpty())
            fillArea(plane, id, area, sample);
    }
}

// ---------------------------------------------------------------------------
// Tile walk of getData and setData

// One entry of the buffer's pixel and the channel it exchanges with.
struct Lane {
    Channel id;
    int offset;           // byte offset inside the pixel
    ChannelType type;     // the entry's sample type
    int size;             // the entry's sample size
    const DataChannel* channel;
    unsigned char opaque[8];  // a missing Alpha's value in the entry's type
};

// Calls fn(piece, tx, ty) for each tile's share of `clip`, tile rows outer.
template <class Fn>
void forEachPiece(const Rect& clip, Fn fn)
{
    const int ty0 = Grid::cellOf(clip.top);
    const int ty1 = Grid::cellEnd(clip.bottom);
    const int tx0 = Grid::cellOf(clip.left);
    const int tx1 = Grid::cellEnd(clip.right);
    for (int ty = ty0; ty < ty1; ++ty) {
        const int top = std::max(clip.top, Grid::cellStart(ty));
        const int bottom = std::min(clip.bottom, Grid::cellStop(ty));
        for (int tx = tx0; tx < tx1; ++tx) {
            const int left = std::max(clip.left, Grid::cellStart(tx));
            const int right = std::min(clip.right, Grid::cellStop(tx));
            fn(Rect(left, top, right, bottom), tx, ty);
        }
    }
}

// Byte offset of pixel (x, y) in a buffer whose origin is rect's top-left corner.
inline size_t bufferOffset(const Rect& rect, int x, int y, size_t rowStride, int pixelSize)
{
    return size_t(int64_t(y) - rect.top) * rowStride + size_t(int64_t(x) - rect.left) * size_t(pixelSize);
}

// Offset of pixel (x, y) inside its tile's sample block.
inline size_t tileOffset(int x, int y, int elementSize)
{
    return (size_t(y & (kT - 1)) * kT + size_t(x & (kT - 1))) * size_t(elementSize);
}

// A piece that covers the tile's part of the channel (the loaders' bands of 64
// rows) overwrites it all: its old samples need no copy.
DataChannel::TileReadWrite::Coverage coverageOf(const DataChannel& ch, int index, const Rect& piece)
{
    return piece == ch.tileRect(index) ? DataChannel::TileReadWrite::WholeTile : DataChannel::TileReadWrite::Partial;
}

// One entry of the buffer's pixel and the channel setData writes it into.
struct WriteLane {
    int offset;
    ChannelType type;
    DataChannel* channel;
};

// Whether setData can split the buffer's pixels into all the lanes' tiles in one
// pass: 8-bit samples into 8-bit channels, pixels of 3 or 4 bytes, each lane at
// its own byte, and channels of the plane's size (so that a piece lies in the
// same tile slot of each). One lane goes the per-lane way: the single gather
// does the same work.
bool splitsInOnePass(const PixelPlane& plane, const std::vector<WriteLane>& lanes, int pixelSize)
{
    if ((pixelSize != 3 && pixelSize != 4) || lanes.size() < 2)
        return false;
    bool taken[4] = {false, false, false, false};
    for (const WriteLane& lane : lanes) {
        if (lane.type != ctUInt8 || lane.channel->type() != ctUInt8 || lane.channel->size() != plane.size)
            return false;
        if (lane.offset < 0 || lane.offset >= pixelSize || taken[lane.offset])
            return false;
        taken[lane.offset] = true;
    }
    return true;
}

// The rows of one piece, pixels [from, width) of each, split into the lanes' tile
// rows (dst[k]: the tile row of the lane at byte k, null for none).
void splitPixelsScalar(unsigned char* const dst[4], const unsigned char* src, size_t srcRow, int from, int width,
                       int height, int pixelSize)
{
    int used[4];
    int count = 0;
    for (int k = 0; k < pixelSize; ++k)
        if (dst[k])
            used[count++] = k;
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = src + size_t(y) * srcRow;
        const size_t row = size_t(y) * kT;
        for (int x = from; x < width; ++x) {
            const unsigned char* pixel = s + size_t(x) * size_t(pixelSize);
            for (int i = 0; i < count; ++i)
                dst[used[i]][row + size_t(x)] = pixel[used[i]];
        }
    }
}

// setData's walk when splitsInOnePass holds: each piece opens the tile of every
// lane, and its rows are read once for all of them (the vector kernel for the
// leading multiple of 16 pixels on the vector tier).
void splitPixels(const Rect& clip, const Rect& rect, const unsigned char* in, size_t rowStride, int pixelSize,
                 const std::vector<WriteLane>& lanes)
{
    std::vector<DataChannel::TileReadWrite> tiles;
    tiles.reserve(lanes.size());
    for (const WriteLane& lane : lanes)
        tiles.emplace_back(lane.channel, -1, DataChannel::TileReadWrite::FullCheck);
    const bool vector = Simd::InstructionTraits::Current() >= Simd::isSSE2;
    forEachPiece(clip, [&](const Rect& p, int tx, int ty) {
        unsigned char* dst[4] = {nullptr, nullptr, nullptr, nullptr};
        int span = 0;
        for (size_t i = 0; i < lanes.size(); ++i) {
            const DataChannel& ch = *lanes[i].channel;
            const int index = ch.tileIndex(tx, ty);
            tiles[i].switchTo(index, coverageOf(ch, index, p));
            if (!tiles[i].data)
                continue;
            dst[lanes[i].offset] = tiles[i].data + tileOffset(p.left, p.top, 1);
            span = std::max(span, lanes[i].offset + 1);
        }
        if (span > 0) {
            const unsigned char* s = in + bufferOffset(rect, p.left, p.top, rowStride, pixelSize);
            const int done = vector ? Simd::splitPixelBytes(dst, kT, s, rowStride, p.width(), p.height(), pixelSize,
                                                            span)
                                    : 0;
            splitPixelsScalar(dst, s, rowStride, done, p.width(), p.height(), pixelSize);
        }
        // Closing re-detects a constant tile at once, as the per-lane walk does.
        for (DataChannel::TileReadWrite& tile : tiles)
            tile.done();
    });
}

} // namespace

// ---------------------------------------------------------------------------

bool isCompatible(const PixelPlane& plane, const SmartPtr<CMM::cProfile>& profile)
{
    if ((plane.size.width == 0 && plane.size.height == 0) || !profile)
        return true;
    uint32_t signature = 0;
    switch (plane.channelSet(cfAll).colorSpace()) {
    case ColorSpace::Gray:
        signature = CMM::iccSignature('G', 'R', 'A', 'Y');
        break;
    case ColorSpace::RGB:
    case ColorSpace::Indexed:
        signature = CMM::iccSignature('R', 'G', 'B', ' ');
        break;
    case ColorSpace::CMYK:
        signature = CMM::iccSignature('C', 'M', 'Y', 'K');
        break;
    case ColorSpace::Lab:
        signature = CMM::iccSignature('L', 'a', 'b', ' ');
        break;
    case ColorSpace::None:
        return false;
    }
    return profile->colorSpace == signature;
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point)
{
    if (copyWholePlane(dst, src, channels, rect, point))
        return;
    if (rect.isEmpty())
        return;
    const int64_t dx = int64_t(point.x) - rect.left;
    const int64_t dy = int64_t(point.y) - rect.top;
    if (shiftClip(rect, dx, dy, Rect(dst.size)).isEmpty())
        return;
    for (Channel id : channels) {
        if (!dst.hasChannel(id))
            continue;
        // The reference keeps the source channel alive, and distinct from the
        // destination's, when source and destination are the same plane.
        SmartPtr<const DataChannel> from(src.channelReadOnly(id));
        if (from)
            copyArea(dst, id, *from, rect, dx, dy);
    }
}

void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const PointT<int>& offset)
{
    if (region.count() == 1 && offset == PointT<int>(0, 0) && copyWholePlane(dst, src, channels, region[0], offset))
        return;
    if (shiftClip(region.bounds(), offset.x, offset.y, Rect(dst.size)).isEmpty())
        return;
    for (Channel id : channels) {
        if (!dst.hasChannel(id))
            continue;
        SmartPtr<const DataChannel> from(src.channelReadOnly(id));
        if (!from)
            continue;
        for (const Rect& r : region)
            copyArea(dst, id, *from, r, offset.x, offset.y);
    }
}

namespace {

// When the caller hands in the very channel object the plane holds, copy from a
// second object sharing its tiles, so that writes never overlap the source.
const DataChannel& distinctSource(const PixelPlane& dst, Channel id, const DataChannel& src, DataChannel& snapshot)
{
    if (dst.channelReadOnly(id) != &src)
        return src;
    snapshot = src;
    return snapshot;
}

} // namespace

void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Detail::tRegion<int>& region,
          const PointT<int>& offset)
{
    if (!dst.hasChannel(id))
        return;
    DataChannel snapshot;
    const DataChannel& from = distinctSource(dst, id, src, snapshot);
    for (const Rect& r : region)
        copyArea(dst, id, from, r, offset.x, offset.y);
}

void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel id,
          const PointT<int>& offset)
{
    if (!dst.hasChannel(id))
        return;
    DataChannel snapshot;
    const DataChannel& from = distinctSource(dst, id, src, snapshot);
    for (const Rect& r : region) {
        const Rect source = shiftClip(r, -int64_t(offset.x), -int64_t(offset.y), from.rect());
        if (!source.isEmpty())
            copyArea(dst, id, from, source, offset.x, offset.y);
    }
}

void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset)
{
    const ChannelSet channels = dirty.channels;
    const Rect srcBounds(src.size);
    const int64_t backX = -int64_t(offset.x);
    const int64_t backY = -int64_t(offset.y);
    for (Channel id : channels) {
        if (!dst.hasChannel(id))
            continue;
        SmartPtr<const DataChannel> from(src.channelReadOnly(id));
        if (!from)
            continue;
        const Region& region = dirty[id];
        if (shiftClip(region.bounds(), backX, backY, srcBounds).isEmpty())
            continue;
        for (const Rect& r : region) {
            const Rect source = shiftClip(r, backX, backY, srcBounds);
            if (!source.isEmpty())
                copyArea(dst, id, *from, source, offset.x, offset.y);
        }
    }
}

void fill(PixelPlane& plane, const RectT<int>& rect, const void* value, const PixelFormat& format)
{
    if (rect.intersected(Rect(plane.size)).isEmpty())
        return;
    forEachFillChannel(plane, value, format,
                       [&](Channel id, const void* sample) { fillArea(plane, id, rect, sample); });
}

void fill(PixelPlane& plane, const Detail::tRegion<int>& region, const void* value, const PixelFormat& format)
{
    if (region.isEmpty())
        return;
    forEachFillChannel(plane, value, format,
                       [&](Channel id, const void* sample) { fillRegion(plane, id, region, sample); });
}

void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* value, const PixelFormat& format)
{
    forEachFillChannel(plane, value, format,
                       [&](Channel id, const void* sample) { fillRegion(plane, id, dirty[id], sample); });
}

void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    const Rect clip = rect.intersected(Rect(plane.size));
    if (clip.isEmpty() || !buffer)
        return;

    std::vector<Lane> lanes;
    for (int i = 0; i < format.count; ++i) {
        const ChannelDescriptor& e = format.entries[i];
        if (e.channel == Channel::None || format.indexOf(e.channel) != i)
            continue;
        Lane lane{e.channel, format.offsets[i], e.type, elementSize(e.type), plane.channelReadOnly(e.channel), {}};
        if (lane.size <= 0)
            continue;
        if (lane.channel) {
            if (!convertible(lane.type, lane.channel->type())) {
                reportUnconvertible(lane.type, lane.channel->type());
                continue;
            }
        } else {
            // A missing alpha reads as opaque; other missing channels leave the buffer alone.
            if (e.channel != Channel::Alpha)
                continue;
            if (!convertible(lane.type, ctUInt8) || lane.size > int(sizeof(lane.opaque))) {
                reportUnconvertible(lane.type, ctUInt8);
                continue;
            }
            const unsigned char full = 255;
            convertMemory(lane.opaque, &full, lane.type, ctUInt8, 1);
        }
        lanes.push_back(lane);
    }
    if (lanes.empty())
        return;

    unsigned char* const out = static_cast<unsigned char*>(buffer);
    const int pixelSize = format.pixelSize;
    unsigned char value[kSampleBytes];
    unsigned char converted[kSampleBytes];
    forEachPiece(clip, [&](const Rect& piece, int tx, int ty) {
        for (const Lane& lane : lanes) {
            if (!lane.channel) {
                unsigned char* d = out + bufferOffset(rect, piece.left, piece.top, rowStride, pixelSize) + lane.offset;
                fillBlock(d, lane.opaque, lane.size, piece.width(), piece.height(), pixelSize, rowStride);
                continue;
            }
            const DataChannel& ch = *lane.channel;
            // A channel whose size differs from the plane's gives what it has.
            const Rect p = piece.intersected(ch.rect());
            if (p.isEmpty())
                continue;
            unsigned char* d = out + bufferOffset(rect, p.left, p.top, rowStride, pixelSize) + lane.offset;
            const int index = ch.tileIndex(tx, ty);
            if (ch.isTileMonotone(index)) {
                ch.getTileMonotoneValue(index, value);
                const void* sample = value;
                if (lane.type != ch.type()) {
                    convertMemory(converted, value, lane.type, ch.type(), 1);
                    sample = converted;
                }
                fillBlock(d, sample, lane.size, p.width(), p.height(), pixelSize, rowStride);
            } else {
                DataChannel::TileReadOnly tile(&ch, index);
                if (!tile.data)
                    continue;
                const int es = ch.elementSize();
                convertBlock(d, tile.data + tileOffset(p.left, p.top, es), lane.type, ch.type(), p.width(),
                             p.height(), pixelSize, es, rowStride, size_t(es) * kT);
            }
        }
    });
}

void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const PixelFormat& format)
{
    const Rect clip = rect.intersected(Rect(plane.size));
    if (clip.isEmpty() || !buffer)
        return;

    // The channels are taken once: a blank replacement only when the one piece of
    // the walk is the whole plane (the plane fits one tile and the rectangle covers it).
    const bool onePieceIsWholePlane = clip == Rect(plane.size) && plane.tileGrid.width <= 1 &&
                                      plane.tileGrid.height <= 1;
    std::vector<WriteLane> lanes;
    for (int i = 0; i < format.count; ++i) {
        const ChannelDescriptor& e = format.entries[i];
        if (e.channel == Channel::None || format.indexOf(e.channel) != i || elementSize(e.type) <= 0)
            continue;
        const DataChannel* current = plane.channelReadOnly(e.channel);
        if (!current)
            continue;
        if (!convertible(current->type(), e.type)) {
            reportUnconvertible(current->type(), e.type);
            continue;
        }
        DataChannel* channel = onePieceIsWholePlane && overwritesChannel(plane, *current, clip)
                                   ? plane.channelWriteOnly(e.channel)
                                   : plane.channelReadWrite(e.channel);
        if (channel)
            lanes.push_back(WriteLane{format.offsets[i], e.type, channel});
    }
    if (lanes.empty())
        return;

    const unsigned char* const in = static_cast<const unsigned char*>(buffer);
    const int pixelSize = format.pixelSize;
    if (splitsInOnePass(plane, lanes, pixelSize)) {
        splitPixels(clip, rect, in, rowStride, pixelSize, lanes);
        return;
    }
    forEachPiece(clip, [&](const Rect& piece, int tx, int ty) {
        for (const WriteLane& lane : lanes) {
            DataChannel& ch = *lane.channel;
            const Rect p = piece.intersected(ch.rect());
            if (p.isEmpty())
                continue;
            const int index = ch.tileIndex(tx, ty);
            DataChannel::TileReadWrite tile(&ch, index, DataChannel::TileReadWrite::FullCheck, coverageOf(ch, index, p));
            if (!tile.data)
                continue;
            const int es = ch.elementSize();
            const unsigned char* s = in + bufferOffset(rect, p.left, p.top, rowStride, pixelSize) + lane.offset;
            convertBlock(tile.data + tileOffset(p.left, p.top, es), s, ch.type(), lane.type, p.width(), p.height(),
                         es, pixelSize, size_t(es) * kT, rowStride);
        }
    });
}

} // namespace DataStorage
} // namespace Ombri
