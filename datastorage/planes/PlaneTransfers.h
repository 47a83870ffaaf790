#pragma once
// Moving pixels into and out of pixel planes without colour conversion: copies
// between planes and from single channels, fills with one pixel value, and the
// exchange between a rectangle of a plane and an interleaved buffer laid out by a
// PixelFormat, converting sample types (saturating, see ConvertMemory.h).
//
// Conventions:
// - Rectangles have exclusive right and bottom edges. In a copy of a rectangle the
//   point is where its top-left corner lands; in copies of regions and dirty areas
//   the point is an offset added to every rectangle.
// - A channel is transferred only when the destination holds it (and, for copies,
//   the source too); a missing channel is skipped without a report.
// - Destination channels are made private before they are written, so planes that
//   share channels with the destination never change. A shared channel is replaced
//   by a blank one only when every one of its samples is about to be overwritten;
//   otherwise it becomes a private copy that still shares its tiles. The result
//   never depends on whether the destination's channels were shared.
// - Nothing reports an error: empty areas, areas outside the planes and missing
//   channels make an operation do less or nothing. An unsupported sample-type pair
//   (raw elements of different sizes) is logged by the conversion and skipped.

#include "cmm/cProfile.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace CMM {
class cProcessing;
}
namespace DataStorage {

// Whether the plane's channels can be used with the profile without conversion:
// true for a 0 x 0 plane or a null profile; otherwise whether the profile's data
// colour space matches the colour space of the plane's channels (false when the
// channels form no colour space).
bool isCompatible(const PixelPlane& plane, const SmartPtr<CMM::cProfile>& profile);

// The listed channels of `rect` of the source to `point` of the destination. When
// this amounts to copying the whole plane (same size, type, profile, palette
// presence and channel set), the destination is assigned the source and shares
// its channels, palette and profile.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const RectT<int>& rect,
          const PointT<int>& point);
// The listed channels over a region in source coordinates, moved by `offset`.
void copy(PixelPlane& dst, const PixelPlane& src, const ChannelSet& channels, const Detail::tRegion<int>& region,
          const PointT<int>& offset);
// One channel into the plane's channel of that id, over a region in source coordinates.
void copy(PixelPlane& dst, const DataChannel& src, Channel id, const Detail::tRegion<int>& region,
          const PointT<int>& offset);
// The same with the region in destination coordinates (source = region - offset).
void copy(PixelPlane& dst, const Detail::tRegion<int>& region, const DataChannel& src, Channel id,
          const PointT<int>& offset);
// The channels of the dirty record, each over its dirty region (destination
// coordinates; source = region - offset).
void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& offset);

// Fill with one pixel: `value` is one pixel laid out by `format` (caller keeps it);
// each channel takes the sample of the entry that format.channelIndex names for it,
// converted to the channel's type. A null value fills zeros.
void fill(PixelPlane& plane, const RectT<int>& rect, const void* value, const PixelFormat& format);
void fill(PixelPlane& plane, const Detail::tRegion<int>& region, const void* value, const PixelFormat& format);
// The channels come from the format; each is filled over its region of the record.
void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* value, const PixelFormat& format);

// Buffer layout of getData and setData: pixels laid out by `format`, pixel (x, y)
// of `rect` at byte (y - rect.top) * rowStride + (x - rect.left) * format.pixelSize;
// the buffer always spans the whole requested rectangle and the caller owns it.
// Only the part of the rectangle inside the plane is transferred.
//
// Reads the rectangle. A missing Alpha channel reads as opaque (255 converted to
// the entry's type); bytes of other missing channels, of skipped entries and of
// pixels outside the plane are left as they were.
void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const PixelFormat& format);
// Writes the rectangle; skipped entries and channels the plane lacks are ignored.
void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const PixelFormat& format);

// ---------------------------------------------------------------------------
// Colour-converting transfers (PlaneTransfersCMM.cpp)
//
// A converter (CMM::cProcessing) turns runs of interleaved pixels laid out by
// its transform's input word into pixels laid out by its output word; the
// pixel formats of the two words (CMM_PF2PixelFormat) name the channels that
// are read and written. Converters are only used here, never released.

// Every channel of `rect` of the source to `point` of the destination. When the
// colour spaces or the profiles of the two planes differ and a converter can be
// made, the colour channels are converted and the others copied; otherwise
// everything is copied plainly (with the whole-plane sharing of the copy above).
void copy(PixelPlane& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& point);
// The same over a region in source coordinates, moved by `offset`.
void copy(PixelPlane& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const PointT<int>& offset);

// Converts the pixels of `rect` of the source into the destination at `point`:
// the input word's channels are read from the source, the output word's
// channels written to the destination. Nothing for a null converter.
void copy(PixelPlane& dst, const PixelPlane& src, const CMM::cProcessing* converter, const RectT<int>& rect,
          const PointT<int>& point);
// Reads the rectangle through the converter into a buffer laid out by its output
// word: pixel (x, y) at byte (y - rect.top) * rowStride + (x - rect.left) *
// output pixel size; the caller owns the buffer. Pixels outside the plane are
// left as they were.
void getData(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter);
// Writes a buffer laid out by the converter's input word (same addressing with
// the input pixel size) into the rectangle through the converter.
void setData(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned int rowStride,
             const CMM::cProcessing* converter);

// The calling thread's scratch buffers for converted pixels, at least `size`
// bytes (65536 at first); with `zero` the first `size` bytes are cleared. Owned
// by the thread; valid until the next request on that thread for a larger buffer
// of the same kind, and freed when the thread ends.
unsigned char* GetCMMInpBuf(unsigned long size, bool zero);
unsigned char* GetCMMOutBuf(unsigned long size, bool zero);

// Packing between open tiles and interleaved pixels. `cursors` holds one cursor
// per non-skipped entry of `format`, in entry order; `start` is a position
// x + 64 * y inside the tiles and `count` samples run on from it (across tile rows).
// `flat`: `count` pixels of format.pixelSize bytes back to back, caller-owned.
// Only formats of one sample type of 1, 2 or 4 bytes move anything; samples are
// copied as they are. An entry whose cursor has no tile, or whose channel's
// sample size differs from the format's, reads as zeros and is not written.
void channels2Flat(void* flat, const DataChannel::TileReadOnly* cursors, const PixelFormat& format, int start,
                   int count);
void flat2Channels(DataChannel::TileReadWrite* cursors, const void* flat, const PixelFormat& format, int start,
                   int count);

// Opens in `cursors` (at least one per non-skipped entry) a read cursor on tile
// `tile` of each entry's channel, closing what each cursor held. Returns the
// number of entries that are skipped or whose tile is constant. `area` is unused
// here (the pyramid-level form validates it first).
int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const PixelPlane& plane, const PixelFormat& format,
                      const RectT<int>& area, int tile);
// Opens write cursors the same way; each channel is taken for writing `area`
// (write-only only when the area is the whole plane). A channel the plane lacks
// gives a cursor without a tile.
void openTilesReadWrite(DataChannel::TileReadWrite* cursors, PixelPlane& plane, const PixelFormat& format,
                        const RectT<int>& area, int tile, DataChannel::TileReadWrite::MonotoneStrategy strategy);

} // namespace DataStorage
} // namespace Ombri
