#pragma once
// Moving pixels into and out of pixel planes without colour conversion (the
// converting transfers are in datastorage/colorbridge/PlaneTransfersCMM.h): copies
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

} // namespace DataStorage
} // namespace Ombri
