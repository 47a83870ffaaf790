#pragma once
// Colour-converting transfers between planes, pyramid levels and interleaved
// buffers: where the colour spaces or profiles of two sides differ, the colour
// channels pass through a converter of the colour engine. Conventions as in
// datastorage/planes/PlaneTransfers.h and DataPyramid.h.

#include "cmm/cProcessing.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PlaneTransfers.h"

namespace Ombri {
namespace DataStorage {

// ---------------------------------------------------------------------------
// Planes
//
// A converter (CMM::cProcessing) turns runs of interleaved pixels laid out by
// its transform's input word into pixels laid out by its output word; the
// pixel formats of the two words (CMM_PF2PixelFormat) name the channels that
// are read and written. Converters are only used here, never released.

// Every channel of `rect` of the source to `point` of the destination. When the
// colour spaces or the profiles of the two planes differ and a converter can be
// made, the colour channels are converted and the others copied; otherwise
// everything is copied plainly (with the whole-plane sharing of the plain copy).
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


// ---------------------------------------------------------------------------
// Pyramids

// Every channel, the colour channels converted when the colour spaces or the
// profiles differ and a converter can be made .
void copy(DataPyramid& dst, const PixelPlane& src, const RectT<int>& rect, const PointT<int>& point);
void copy(DataPyramid& dst, const DataPyramid& src, const RectT<int>& rect, const PointT<int>& point);
void copy(DataPyramid& dst, const PixelPlane& src, const Detail::tRegion<int>& region, const PointT<int>& offset);

// Through a converter: the buffer is laid out by its input word.
void setData(DataPyramid& dst, const RectT<int>& rect, const void* data, unsigned int rowBytes,
             const CMM::cProcessing* converter);
// Through a converter: the buffer is laid out by its output word.
void getData(const PyramidLevel& src, const RectT<int>& rect, void* data, unsigned int rowBytes,
             const CMM::cProcessing* converter);
// Read cursors on the base level (pyramid form) or on a level (level form, which
// brings `area` of each channel up to date first), as the plane form
// above: returns the number of entries skipped or on a constant tile.
int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const DataPyramid& pyramid, const PixelFormat& format,
                      const RectT<int>& area, int tile);
int openTilesReadOnly(DataChannel::TileReadOnly* cursors, const PyramidLevel& level, const PixelFormat& format,
                      const RectT<int>& area, int tile);

// Every channel of a level rectangle, colour channels converted when needed.
void copy(PixelPlane& dst, const PyramidLevel& src, const RectT<int>& rect, const PointT<int>& point);
void copy(PixelPlane& dst, const DataPyramid& src, const RectT<int>& rect, const PointT<int>& point);
// The converting copy with a level as source.
void copy(PixelPlane& dst, const PyramidLevel& src, const CMM::cProcessing* converter, const RectT<int>& rect,
          const PointT<int>& point);

} // namespace DataStorage
} // namespace Ombri
