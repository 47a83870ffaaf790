// The colour-converting transfers: pixels move between planes, pyramid levels
// and buffers through a converter of the colour engine, tile by tile.
//
// Algorithm: planar tile samples are packed into interleaved pixels of the
// converter's input word (channels2Flat), converted in one call per run, and
// unpacked into the destination's tiles (flat2Channels). A source tile whose
// channels are all constant costs one converted pixel and a fill.
//
// Schedule: the source is walked tile by tile; each source piece, moved to the
// destination, is cut again along the destination's tile grid, so that a run
// never leaves one source tile or one destination tile. A piece a whole tile
// row wide on both sides is one run of up to 4096 pixels; anything else goes
// row by row. Scratch pixels live in per-thread buffers, reused between calls.

#include <QThreadStorage>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "utils/FillBySample.h"
#include "cmm/PixelFormatWord.h"
#include "datastorage/colorbridge/CMMPixelFormat.h"
#include "cmm/cProcessing.h"
#include "cmm/cXForm.h"
#include "datastorage/colorbridge/CMMProcessing.h"
#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/core/TileDescriptor.h"

namespace Ombri {
namespace DataStorage {

namespace Private {

// The scratch buffers of one thread: input pixels and converted pixels. Sizes
// only grow; a larger request replaces the buffer and loses its contents.
struct cCMMBuffers {
    static constexpr uint64_t kInitialSize = 65536;

    uint64_t inputSize = kInitialSize;
    uint64_t outputSize = kInitialSize;
    std::unique_ptr<unsigned char[]> input{new unsigned char[kInitialSize]};
    std::unique_ptr<unsigned char[]> output{new unsigned char[kInitialSize]};
};

} // namespace Private

// One record per thread; QThreadStorage deletes it when its thread ends.
QThreadStorage<Private::cCMMBuffers*> _CMMBuffers_;

namespace {

using Rect = RectT<int>;
using Region = Detail::tRegion<int>;
using CMM::cProcessing;

constexpr int kT = TileDescriptor::kTileSize;
constexpr int kTileSamples = TileDescriptor::kTileSamples;
// Room for one pixel of any engine word: 15 colour and 7 extra samples of 4 bytes.
constexpr int kMaxWordPixel = 128;

Private::cCMMBuffers& threadBuffers()
{
    if (!_CMMBuffers_.hasLocalData())
        _CMMBuffers_.setLocalData(new Private::cCMMBuffers());
    return *_CMMBuffers_.localData();
}

unsigned char* growBuffer(std::unique_ptr<unsigned char[]>& buffer, uint64_t& current, unsigned long size,
                          bool zero)
{
    if (size > current) {
        // The old buffer goes first: its contents are not kept.
        buffer.reset();
        current = 0;
        buffer.reset(new unsigned char[size]);
        current = size;
    }
    if (zero && size > 0)
        std::memset(buffer.get(), 0, size);
    return buffer.get();
}

// ---------------------------------------------------------------------------
// The converter's two sides

struct Words {
    PixelFormat input;
    PixelFormat output;
    int inputPixel = 0;   // bytes of one input pixel
    int outputPixel = 0;  // bytes of one output pixel
};

// The layout of a word as a PixelFormat whose pixel is exactly the word's:
// samples the format does not name (extra channels beyond one) are skipped
// entries. False when the word gives no layout.
bool layoutOfWord(unsigned word, PixelFormat& format, int& pixelSize)
{
    format = CMM_PF2PixelFormat(word);
    if (format.count == 0)
        return false;
    pixelSize = CMM::PixelFormatWord::pixelSize(word);
    const ChannelType type = format.commonType;
    while (format.pixelSize < pixelSize && format.count < PixelFormat::kMaxEntries)
        format.addChannel(Channel::None, type);
    return format.pixelSize == pixelSize && pixelSize <= kMaxWordPixel;
}

bool wordsOf(const cProcessing* converter, Words& words)
{
    if (!converter)
        return false;
    const CMM::cXForm* xform = converter->transformRef ? converter->transformRef.get() : converter->transform;
    if (!xform)
        return false;
    return layoutOfWord(xform->inputFormat, words.input, words.inputPixel) &&
           layoutOfWord(xform->outputFormat, words.output, words.outputPixel);
}

// ---------------------------------------------------------------------------
// Geometry

// r moved by (dx, dy) and clipped to `clip`, in 64-bit arithmetic.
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

// The part of a source rectangle that lies in the source and, moved by the
// offset, in the destination; computed in 64 bits.
Rect sourceOfPlaced(const Rect& r, const PointT<int>& offset, const Rect& srcBounds, const Rect& dstBounds)
{
    const Rect d = shiftClip(shiftClip(r, 0, 0, srcBounds), offset.x, offset.y, dstBounds);
    return shiftClip(d, -int64_t(offset.x), -int64_t(offset.y), srcBounds);
}

// Calls fn(piece, tx, ty) for each tile's share of a non-empty rectangle of
// non-negative coordinates, tile rows outer.
template <class Fn>
void forEachPiece(const Rect& clip, Fn fn)
{
    const int ty0 = clip.top >> 6;
    const int ty1 = int((int64_t(clip.bottom) + kT - 1) >> 6);
    const int tx0 = clip.left >> 6;
    const int tx1 = int((int64_t(clip.right) + kT - 1) >> 6);
    for (int ty = ty0; ty < ty1; ++ty) {
        const int top = std::max(clip.top, ty * kT);
        const int bottom = int(std::min<int64_t>(clip.bottom, int64_t(ty) * kT + kT));
        for (int tx = tx0; tx < tx1; ++tx) {
            const int left = std::max(clip.left, tx * kT);
            const int right = int(std::min<int64_t>(clip.right, int64_t(tx) * kT + kT));
            fn(Rect(left, top, right, bottom), tx, ty);
        }
    }
}

inline int tilePosition(int x, int y)
{
    return ((y & (kT - 1)) << 6) | (x & (kT - 1));
}

inline size_t bufferOffset(const Rect& rect, int x, int y, size_t rowStride, int pixelSize)
{
    return size_t(int64_t(y) - rect.top) * rowStride + size_t(int64_t(x) - rect.left) * size_t(pixelSize);
}

// fillBySample2D for row strides of any size.
void fillPixels(unsigned char* dst, const void* pixel, int pixelSize, int width, int height, size_t rowStride)
{
    if (rowStride <= size_t(INT_MAX)) {
        fillBySample2D(dst, pixel, pixelSize, width, height, int(rowStride));
        return;
    }
    for (int y = 0; y < height; ++y)
        fillBySample(dst + size_t(y) * rowStride, pixel, pixelSize, width);
}

// ---------------------------------------------------------------------------
// Cursor arrays: one cursor per possible format entry, closed on destruction
// (also when an exception passes).

struct ReadCursors {
    std::vector<DataChannel::TileReadOnly> cursors;
    ReadCursors()
    {
        cursors.reserve(PixelFormat::kMaxEntries);
        for (int i = 0; i < PixelFormat::kMaxEntries; ++i)
            cursors.emplace_back(nullptr, -1);
    }
    DataChannel::TileReadOnly* data() { return cursors.data(); }
};

struct WriteCursors {
    std::vector<DataChannel::TileReadWrite> cursors;
    WriteCursors()
    {
        cursors.reserve(PixelFormat::kMaxEntries);
        for (int i = 0; i < PixelFormat::kMaxEntries; ++i)
            cursors.emplace_back(nullptr, -1);
    }
    DataChannel::TileReadWrite* data() { return cursors.data(); }
    void closeAll()
    {
        for (DataChannel::TileReadWrite& c : cursors)
            c.done();
    }
};

// Points a read cursor at tile `tile` of `channel`, closing what it held.
void aimRead(DataChannel::TileReadOnly& cursor, const DataChannel* channel, int tile)
{
    if (cursor.channel == channel && cursor.tile) {
        cursor.switchTo(tile);
        return;
    }
    cursor = DataChannel::TileReadOnly(channel, tile);
}

void aimWrite(DataChannel::TileReadWrite& cursor, DataChannel* channel, int tile,
              DataChannel::TileReadWrite::MonotoneStrategy strategy)
{
    if (cursor.channel == channel && cursor.strategy == strategy && cursor.tile) {
        cursor.switchTo(tile);
        return;
    }
    cursor.done();
    cursor = DataChannel::TileReadWrite(channel, tile, strategy);
}

// Opens read cursors for the format's entries on channels that `get(id)` names.
// Returns the entries that are skipped or constant; a missing channel reads as
// zeros and counts as constant.
template <class Get>
int openReadWith(DataChannel::TileReadOnly* cursors, const PixelFormat& format, int tile, Get get)
{
    int constant = 0;
    int n = 0;
    for (int i = 0; i < format.count; ++i) {
        const Channel id = format.entries[i].channel;
        if (id == Channel::None) {
            ++constant;
            continue;
        }
        const DataChannel* channel = get(id);
        DataChannel::TileReadOnly& cursor = cursors[n++];
        aimRead(cursor, channel, tile);
        if (!cursor.data || channel->isTileMonotone(tile))
            ++constant;
    }
    return constant;
}

// ---------------------------------------------------------------------------
// Packing

template <class T>
void packSamples(unsigned char* flat, int pixelSize, const unsigned char* tile, int start, int count)
{
    const T* s = reinterpret_cast<const T*>(tile) + start;
    for (int k = 0; k < count; ++k)
        std::memcpy(flat + size_t(k) * size_t(pixelSize), s + k, sizeof(T));
}

template <class T>
void unpackSamples(unsigned char* tile, const unsigned char* flat, int pixelSize, int start, int count)
{
    T* d = reinterpret_cast<T*>(tile) + start;
    for (int k = 0; k < count; ++k)
        std::memcpy(d + k, flat + size_t(k) * size_t(pixelSize), sizeof(T));
}

template <class T>
void zeroSamples(unsigned char* flat, int pixelSize, int count)
{
    const T zero = 0;
    for (int k = 0; k < count; ++k)
        std::memcpy(flat + size_t(k) * size_t(pixelSize), &zero, sizeof(T));
}

// The sample width of a packable format: 1, 2 or 4 bytes; 0 for anything else.
int packWidth(const PixelFormat& format)
{
    switch (format.commonType) {
    case ctUInt8: return 1;
    case ctUInt16: return 2;
    case ctFloat: return 4;
    default: return 0;
    }
}

template <class T>
void toFlat(unsigned char* flat, const DataChannel::TileReadOnly* cursors, const PixelFormat& format, int start,
            int count)
{
    int n = 0;
    for (int i = 0; i < format.count; ++i) {
        if (format.entries[i].channel == Channel::None)
            continue;
        const DataChannel::TileReadOnly& cursor = cursors[n++];
        unsigned char* out = flat + format.offsets[i];
        if (cursor.data && cursor.channel->elementSize() == int(sizeof(T)))
            packSamples<T>(out, format.pixelSize, cursor.data, start, count);
        else
            zeroSamples<T>(out, format.pixelSize, count);
    }
}

template <class T>
void fromFlat(DataChannel::TileReadWrite* cursors, const unsigned char* flat, const PixelFormat& format, int start,
              int count)
{
    int n = 0;
    for (int i = 0; i < format.count; ++i) {
        if (format.entries[i].channel == Channel::None)
            continue;
        DataChannel::TileReadWrite& cursor = cursors[n++];
        if (cursor.data && cursor.channel->elementSize() == int(sizeof(T)))
            unpackSamples<T>(cursor.data, flat + format.offsets[i], format.pixelSize, start, count);
    }
}

inline bool validRun(int start, int count)
{
    return start >= 0 && count > 0 && start <= kTileSamples - count;
}

// ---------------------------------------------------------------------------
// The converting copy, for any source and destination

// Where the converting copy reads: a plane, a pyramid's base level or a level.
class ReadSide {
public:
    virtual ~ReadSide() = default;
    virtual Rect bounds() const = 0;
    virtual int tileIndex(int tx, int ty) const = 0;
    virtual int open(DataChannel::TileReadOnly* cursors, const PixelFormat& format, const Rect& piece,
                     int tile) const = 0;
};

// Where it writes: a plane, or a pyramid's base level.
class WriteSide {
public:
    virtual ~WriteSide() = default;
    virtual Rect bounds() const = 0;
    virtual int tileIndex(int tx, int ty) const = 0;
    // The channel to write `part` of, taken by the destination's write rule; null
    // when the destination lacks it.
    virtual DataChannel* channel(Channel id, const Rect& part) = 0;
};

class PlaneReader : public ReadSide {
public:
    explicit PlaneReader(const PixelPlane& plane) : m_plane(plane) {}
    Rect bounds() const override { return Rect(m_plane.size); }
    int tileIndex(int tx, int ty) const override { return tx + ty * m_plane.tileGrid.width; }
    int open(DataChannel::TileReadOnly* cursors, const PixelFormat& format, const Rect& piece,
             int tile) const override
    {
        return openTilesReadOnly(cursors, m_plane, format, piece, tile);
    }

private:
    const PixelPlane& m_plane;
};

class LevelReader : public ReadSide {
public:
    explicit LevelReader(const PyramidLevel& level) : m_level(level) {}
    Rect bounds() const override { return m_level.rect(); }
    int tileIndex(int tx, int ty) const override { return tx + ty * m_level.tileGrid.width; }
    int open(DataChannel::TileReadOnly* cursors, const PixelFormat& format, const Rect& piece,
             int tile) const override
    {
        return openTilesReadOnly(cursors, m_level, format, piece, tile);
    }

private:
    const PyramidLevel& m_level;
};

class PlaneWriter : public WriteSide {
public:
    explicit PlaneWriter(PixelPlane& plane) : m_plane(plane) {}
    Rect bounds() const override { return Rect(m_plane.size); }
    int tileIndex(int tx, int ty) const override { return tx + ty * m_plane.tileGrid.width; }
    DataChannel* channel(Channel id, const Rect& part) override
    {
        return m_plane.hasChannel(id) ? m_plane.channelWriteOnly(part, id) : nullptr;
    }

private:
    PixelPlane& m_plane;
};

// The base level's channels are taken for writing once, over the whole
// destination area: that invalidates the derived levels once per channel
// instead of once per piece.
class BaseLevelWriter : public WriteSide {
public:
    BaseLevelWriter(DataPyramid& pyramid, const PixelFormat& format, const Rect& area)
        : m_base(pyramid.level(pyramid.baseLevelIndex()))
    {
        const PyramidLevel& level0 = pyramid.level(0);
        for (int i = 0; i < format.count; ++i) {
            const Channel id = format.entries[i].channel;
            const int c = static_cast<int>(id);
            if (c > 0 && c < PyramidLevel::kSlots && !m_channels[c] && level0.hasChannel(id))
                m_channels[c] = m_base.channelWriteOnly(area, id);
        }
    }
    Rect bounds() const override { return m_base.rect(); }
    int tileIndex(int tx, int ty) const override { return tx + ty * m_base.tileGrid.width; }
    DataChannel* channel(Channel id, const Rect&) override
    {
        const int c = static_cast<int>(id);
        return (c > 0 && c < PyramidLevel::kSlots) ? m_channels[c] : nullptr;
    }

private:
    PyramidLevel& m_base;
    DataChannel* m_channels[PyramidLevel::kSlots] = {};
};

void openWrite(WriteCursors& cursors, WriteSide& to, const PixelFormat& format, const Rect& part, int tile,
               DataChannel::TileReadWrite::MonotoneStrategy strategy)
{
    int n = 0;
    for (int i = 0; i < format.count; ++i) {
        const Channel id = format.entries[i].channel;
        if (id == Channel::None)
            continue;
        aimWrite(cursors.cursors[size_t(n++)], to.channel(id, part), tile, strategy);
    }
}

// Fills `part` of every output channel with its sample of one converted pixel.
void fillPart(WriteCursors& cursors, WriteSide& to, const PixelFormat& format, const Rect& part,
              const unsigned char* pixel)
{
    // An open writer closing after the fill would put its old tile back.
    cursors.closeAll();
    for (int i = 0; i < format.count; ++i) {
        const Channel id = format.entries[i].channel;
        if (id == Channel::None)
            continue;
        DataChannel* channel = to.channel(id, part);
        if (channel && channel->elementSize() == elementSize(format.entries[i].type))
            channel->fillRect(part, pixel + format.offsets[i]);
    }
}

void convertingCopy(const ReadSide& from, WriteSide& to, const cProcessing& converter, const Words& words,
                    const Rect& rect, const PointT<int>& point)
{
    // Cut to the source, move, cut to the destination, and let the source follow.
    const Rect cut = rect.intersected(from.bounds());
    if (cut.isEmpty())
        return;
    const int64_t dx = int64_t(point.x) - rect.left;
    const int64_t dy = int64_t(point.y) - rect.top;
    const Rect dstArea = shiftClip(cut, dx, dy, to.bounds());
    if (dstArea.isEmpty())
        return;
    const Rect srcArea = shiftClip(dstArea, -dx, -dy, from.bounds());

    unsigned char* in = GetCMMInpBuf(static_cast<unsigned long>(words.inputPixel) * kTileSamples, false);
    unsigned char* out = GetCMMOutBuf(static_cast<unsigned long>(words.outputPixel) * kTileSamples, false);
    ReadCursors readers;
    WriteCursors writers;

    forEachPiece(srcArea, [&](const Rect& srcPiece, int tx, int ty) {
        const int constant = from.open(readers.data(), words.input, srcPiece, from.tileIndex(tx, ty));
        const bool allConstant = constant == words.input.count;
        if (allConstant) {
            channels2Flat(in, readers.data(), words.input, 0, 1);
            converter.DoTransform(in, out, 1);
        }
        const Rect moved = shiftClip(srcPiece, dx, dy, dstArea);
        forEachPiece(moved, [&](const Rect& part, int dtx, int dty) {
            if (allConstant) {
                fillPart(writers, to, words.output, part, out);
                return;
            }
            openWrite(writers, to, words.output, part, to.tileIndex(dtx, dty),
                      DataChannel::TileReadWrite::QuickProbe);
            int srcPos = tilePosition(int(part.left - dx), int(part.top - dy));
            int dstPos = tilePosition(part.left, part.top);
            if (part.width() == kT) {
                // Whole tile rows on both sides: the rows follow each other in both tiles.
                const int n = part.height() * kT;
                channels2Flat(in, readers.data(), words.input, srcPos, n);
                converter.DoTransform(in, out, n);
                flat2Channels(writers.data(), out, words.output, dstPos, n);
                return;
            }
            const int w = part.width();
            for (int y = part.top; y < part.bottom; ++y, srcPos += kT, dstPos += kT) {
                channels2Flat(in, readers.data(), words.input, srcPos, w);
                converter.DoTransform(in, out, w);
                flat2Channels(writers.data(), out, words.output, dstPos, w);
            }
        });
    });
}

// ---------------------------------------------------------------------------
// Converters chosen for two images

SmartPtr<cProcessing> converterFor(const PixelFormat& input, const SmartPtr<CMM::cProfile>& inputProfile,
                                   const PixelFormat& output, const SmartPtr<CMM::cProfile>& outputProfile)
{
    return GetProcessingCMM(input, inputProfile, output, outputProfile);
}

// A plane that may be read while `dst` is written: a copy sharing the channel
// objects when both are one plane, so that the writes detach.
const PixelPlane& readableSource(const PixelPlane& dst, const PixelPlane& src, PixelPlane& snapshot)
{
    if (&dst != &src)
        return src;
    snapshot = src;
    return snapshot;
}

void convertPlanes(PixelPlane& dst, const PixelPlane& src, const cProcessing& converter, const Words& words,
                   const Rect& rect, const PointT<int>& point)
{
    PixelPlane snapshot;
    const PixelPlane& source = readableSource(dst, src, snapshot);
    PlaneReader from(source);
    PlaneWriter to(dst);
    convertingCopy(from, to, converter, words, rect, point);
}

// The destination area of the converting copy into a pyramid's base level.
Rect baseLevelArea(const DataPyramid& dst, const Rect& srcBounds, const Rect& rect, const PointT<int>& point)
{
    const Rect cut = rect.intersected(srcBounds);
    if (cut.isEmpty())
        return Rect();
    return shiftClip(cut, int64_t(point.x) - rect.left, int64_t(point.y) - rect.top,
                     dst.level(dst.baseLevelIndex()).rect());
}

void convertIntoPyramid(DataPyramid& dst, const ReadSide& from, const cProcessing& converter, const Words& words,
                        const Rect& rect, const PointT<int>& point)
{
    const Rect area = baseLevelArea(dst, from.bounds(), rect, point);
    if (area.isEmpty())
        return;
    BaseLevelWriter to(dst, words.output, area);
    convertingCopy(from, to, converter, words, rect, point);
}

} // namespace

// ---------------------------------------------------------------------------
// Scratch buffers

unsigned char* GetCMMInpBuf(unsigned long size, bool zero)
{
    Private::cCMMBuffers& b = threadBuffers();
    return growBuffer(b.input, b.inputSize, size, zero);
}

unsigned char* GetCMMOutBuf(unsigned long size, bool zero)
{
    Private::cCMMBuffers& b = threadBuffers();
    return growBuffer(b.output, b.outputSize, size, zero);
}

// ---------------------------------------------------------------------------
// Packing and cursors

void channels2Flat(void* flat, const DataChannel::TileReadOnly* cursors, const PixelFormat& format, int start,
                   int count)
{
    if (!flat || !cursors || !validRun(start, count))
        return;
    unsigned char* f = static_cast<unsigned char*>(flat);
    switch (packWidth(format)) {
    case 1: toFlat<uint8_t>(f, cursors, format, start, count); break;
    case 2: toFlat<uint16_t>(f, cursors, format, start, count); break;
    case 4: toFlat<uint32_t>(f, cursors, format, start, count); break;
    default: break;
    }
}

void flat2Channels(DataChannel::TileReadWrite* cursors, const void* flat, const PixelFormat& format, int start,
                   int count)
{
    if (!flat || !cursors || !validRun(start, count))
        return;
    const unsigned char* f = static_cast<const unsigned char*>(flat);
    switch (packWidth(format)) {
    case 1: fromFlat<uint8_t>(cursors, f, format, start, count); break;
    case 2: fromFlat<uint16_t>(cursors, f, format, start, count); break;
    case 4: fromFlat<uint32_t>(cursors, f, format, start, count); break;
    default: break;
    }
}

int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const PixelPlane& plane, const PixelFormat& format,
                      const RectT<int>&, int tile)
{
    return openReadWith(cursors, format, tile, [&](Channel id) { return plane.channelReadOnly(id); });
}

int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const DataPyramid& pyramid, const PixelFormat& format,
                      const RectT<int>& area, int tile)
{
    return openReadWith(cursors, format, tile,
                        [&](Channel id) { return pyramid.channelReadOnly(area, id); });
}

int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const PyramidLevel& level, const PixelFormat& format,
                      const RectT<int>& area, int tile)
{
    return openReadWith(cursors, format, tile, [&](Channel id) -> const DataChannel* {
        return level.hasChannel(id) ? level.channelReadOnly(area, id) : nullptr;
    });
}

void openTilesReadWrite(DataChannel::TileReadWrite* cursors, PixelPlane& plane, const PixelFormat& format,
                        const RectT<int>& area, int tile, DataChannel::TileReadWrite::MonotoneStrategy strategy)
{
    int n = 0;
    for (int i = 0; i < format.count; ++i) {
        const Channel id = format.entries[i].channel;
        if (id == Channel::None)
            continue;
        DataChannel* channel = plane.hasChannel(id) ? plane.channelWriteOnly(area, id) : nullptr;
        aimWrite(cursors[n++], channel, tile, strategy);
    }
}

// ---------------------------------------------------------------------------
// Planes

void copy(PixelPlane& dst, const PixelPlane& src, const CMM::cProcessing* converter, const RectT<int>& rect,
          const PointT<int>& point)
{
    Words words;
    if (!wordsOf(converter, words))
        return;
    convertPlanes(dst, src, *converter, words, rect, point);
}

void copy(PixelPlane& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& point)
{
    const SmartPtr<cProcessing> converter =
        converterFor(src.pixelFormat(cfColor), src.profile, dst.pixelFormat(cfColor), dst.profile);
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        // The other channels read the source as it was before the colour channels
        // were written, also when source and destination are one plane.
        PixelPlane snapshot;
        const PixelPlane& source = readableSource(dst, src, snapshot);
        convertPlanes(dst, source, *converter, words, rect, point);
        const ChannelSet rest = source.channelSet(cfAuxiliary | cfUser);
        if (!rest.isEmpty())
            copy(dst, source, rest, rect, point);
        return;
    }
    copy(dst, src, src.channelSet(cfAll), rect, point);
}

void copy(PixelPlane& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const PointT<int>& offset)
{
    const SmartPtr<cProcessing> converter =
        converterFor(src.pixelFormat(cfColor), src.profile, dst.pixelFormat(cfColor), dst.profile);
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        PixelPlane snapshot;
        const PixelPlane& source = readableSource(dst, src, snapshot);
        for (const Rect& r : region) {
            // Clipped on both sides first, so the destination corner fits in int.
            const Rect s = sourceOfPlaced(r, offset, Rect(source.size), Rect(dst.size));
            if (!s.isEmpty())
                convertPlanes(dst, source, *converter, words, s,
                              PointT<int>(int(int64_t(offset.x) + s.left), int(int64_t(offset.y) + s.top)));
        }
        const ChannelSet rest = source.channelSet(cfAuxiliary | cfUser);
        if (!rest.isEmpty())
            copy(dst, source, rest, region, offset);
        return;
    }
    copy(dst, src, src.channelSet(cfAll), region, offset);
}

namespace {

// getData through a converter from a plane or a pyramid level (`bounds` its
// area, `tilesPerRow` its tile grid's width).
template <class Source>
void readThrough(const Source& source, const Rect& bounds, int tilesPerRow, const RectT<int>& rect, void* buffer,
                 unsigned int rowStride, const cProcessing* converter)
{
    const Rect clip = rect.intersected(bounds);
    Words words;
    if (clip.isEmpty() || !buffer || !wordsOf(converter, words))
        return;
    std::vector<unsigned char> row(size_t(words.inputPixel) * kT, 0);
    unsigned char pixel[kMaxWordPixel];
    unsigned char* const out = static_cast<unsigned char*>(buffer);
    ReadCursors readers;
    forEachPiece(clip, [&](const Rect& piece, int tx, int ty) {
        const int tile = tx + ty * tilesPerRow;
        const int constant = openTilesReadOnly(readers.data(), source, words.input, piece, tile);
        unsigned char* d = out + bufferOffset(rect, piece.left, piece.top, rowStride, words.outputPixel);
        if (constant == words.input.count) {
            channels2Flat(row.data(), readers.data(), words.input, 0, 1);
            converter->DoTransform(row.data(), pixel, 1);
            fillPixels(d, pixel, words.outputPixel, piece.width(), piece.height(), rowStride);
            return;
        }
        int pos = tilePosition(piece.left, piece.top);
        for (int y = piece.top; y < piece.bottom; ++y, pos += kT, d += rowStride) {
            channels2Flat(row.data(), readers.data(), words.input, pos, piece.width());
            converter->DoTransform(row.data(), d, piece.width());
        }
    });
}

} // namespace

void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter)
{
    readThrough(plane, Rect(plane.size), plane.tileGrid.width, rect, buffer, rowStride, converter);
}

void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter)
{
    const Rect clip = rect.intersected(Rect(plane.size));
    Words words;
    if (clip.isEmpty() || !buffer || !wordsOf(converter, words))
        return;
    std::vector<unsigned char> row(size_t(words.outputPixel) * kT, 0);
    const unsigned char* const in = static_cast<const unsigned char*>(buffer);
    WriteCursors writers;
    forEachPiece(clip, [&](const Rect& piece, int tx, int ty) {
        openTilesReadWrite(writers.data(), plane, words.output, piece, tx + ty * plane.tileGrid.width,
                           DataChannel::TileReadWrite::FullCheck);
        const unsigned char* s = in + bufferOffset(rect, piece.left, piece.top, rowStride, words.inputPixel);
        int pos = tilePosition(piece.left, piece.top);
        for (int y = piece.top; y < piece.bottom; ++y, pos += kT, s += rowStride) {
            converter->DoTransform(s, row.data(), piece.width());
            flat2Channels(writers.data(), row.data(), words.output, pos, piece.width());
        }
    });
}

// ---------------------------------------------------------------------------
// Pyramids

void copy(DataPyramid& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& point)
{
    if (dst.levelCount() == 0)
        return;
    const SmartPtr<cProcessing> converter = converterFor(src.pixelFormat(cfColor), src.profile,
                                                         dst.level(0).pixelFormat(cfColor), dst.profileRef());
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        convertIntoPyramid(dst, PlaneReader(src), *converter, words, rect, point);
        const ChannelSet rest = src.channelSet(cfAuxiliary | cfUser);
        if (!rest.isEmpty())
            copy(dst, src, rest, rect, point);
        return;
    }
    const ChannelSet all = src.channelSet(cfAll);
    if (!all.isEmpty())
        copy(dst, src, all, rect, point);
}

void copy(DataPyramid& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const PointT<int>& offset)
{
    if (dst.levelCount() == 0)
        return;
    const SmartPtr<cProcessing> converter = converterFor(src.pixelFormat(cfColor), src.profile,
                                                         dst.level(0).pixelFormat(cfColor), dst.profileRef());
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        const PlaneReader from(src);
        const Rect base = dst.level(dst.baseLevelIndex()).rect();
        for (const Rect& r : region) {
            const Rect s = sourceOfPlaced(r, offset, Rect(src.size), base);
            if (!s.isEmpty())
                convertIntoPyramid(dst, from, *converter, words, s,
                                   PointT<int>(int(int64_t(offset.x) + s.left), int(int64_t(offset.y) + s.top)));
        }
        const ChannelSet rest = src.channelSet(cfAuxiliary | cfUser);
        if (!rest.isEmpty())
            copy(dst, src, rest, region, offset);
        return;
    }
    const ChannelSet all = src.channelSet(cfAll);
    if (!all.isEmpty())
        copy(dst, src, all, region, offset);
}

void copy(DataPyramid& dst, const DataPyramid& src, const RectT<int>& rect, const PointT<int>& point)
{
    if (dst.levelCount() == 0 || src.levelCount() == 0)
        return;
    const SmartPtr<cProcessing> converter = converterFor(src.level(0).pixelFormat(cfColor), src.profileRef(),
                                                         dst.level(0).pixelFormat(cfColor), dst.profileRef());
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        // One pyramid as both ends reads from a copy whose channels the writes detach.
        std::unique_ptr<DataPyramid> snapshot;
        const DataPyramid* source = &src;
        if (&dst == &src) {
            snapshot.reset(new DataPyramid(src));
            source = snapshot.get();
        }
        convertIntoPyramid(dst, LevelReader(source->level(source->baseLevelIndex())), *converter, words, rect,
                           point);
        const ChannelSet rest = source->level(0).channelSet(cfAuxiliary);
        if (!rest.isEmpty())
            copy(dst, *source, rest, rect, point);
        return;
    }
    const ChannelSet all = src.channelSet();
    if (!all.isEmpty())
        copy(dst, src, all, rect, point);
}

void setData(DataPyramid& dst, const RectT<int>& rect, const void* data, unsigned int rowBytes,
             const CMM::cProcessing* converter)
{
    if (dst.levelCount() == 0 || !data)
        return;
    PyramidLevel& base = dst.level(dst.baseLevelIndex());
    const Rect clip = rect.intersected(base.rect());
    Words words;
    if (clip.isEmpty() || !wordsOf(converter, words))
        return;
    BaseLevelWriter to(dst, words.output, clip);
    std::vector<unsigned char> row(size_t(words.outputPixel) * kT, 0);
    const unsigned char* const in = static_cast<const unsigned char*>(data);
    WriteCursors writers;
    forEachPiece(clip, [&](const Rect& piece, int tx, int ty) {
        openWrite(writers, to, words.output, piece, to.tileIndex(tx, ty), DataChannel::TileReadWrite::FullCheck);
        const unsigned char* s = in + bufferOffset(rect, piece.left, piece.top, rowBytes, words.inputPixel);
        int pos = tilePosition(piece.left, piece.top);
        for (int y = piece.top; y < piece.bottom; ++y, pos += kT, s += rowBytes) {
            converter->DoTransform(s, row.data(), piece.width());
            flat2Channels(writers.data(), row.data(), words.output, pos, piece.width());
        }
    });
}

void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const CMM::cProcessing* converter)
{
    readThrough(src, src.rect(), src.tileGrid.width, rect, data, rowBytes, converter);
}

// ---------------------------------------------------------------------------
// From a level into a plane

void copy(PixelPlane& dst, const PyramidLevel& src, const CMM::cProcessing* converter, const RectT<int>& rect,
          const PointT<int>& point)
{
    Words words;
    if (!wordsOf(converter, words))
        return;
    LevelReader from(src);
    PlaneWriter to(dst);
    convertingCopy(from, to, *converter, words, rect, point);
}

void copy(PixelPlane& dst, const PyramidLevel& src, const RectT<int>& rect, const PointT<int>& point)
{
    const SmartPtr<cProcessing> converter =
        converterFor(src.pixelFormat(cfColor), src.profile(), dst.pixelFormat(cfColor), dst.profile);
    Words words;
    if (converter && wordsOf(converter.get(), words)) {
        LevelReader from(src);
        PlaneWriter to(dst);
        convertingCopy(from, to, *converter, words, rect, point);
        const ChannelSet rest = src.channelSet(cfAuxiliary | cfUser);
        if (!rest.isEmpty())
            copy(dst, src, rest, rect, point);
        return;
    }
    copy(dst, src, src.channelSet(cfColor | cfAuxiliary), rect, point);
}

void copy(PixelPlane& dst, const DataPyramid& src, const RectT<int>& rect, const PointT<int>& point)
{
    if (src.levelCount() > 0)
        copy(dst, src.level(0), rect, point);
}

} // namespace DataStorage
} // namespace Ombri
