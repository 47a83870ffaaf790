#pragma once
// The normal form of a layer's or selection's storage against a document: the
// storage covers the document rectangle and all of its content, with an offset
// <= 0 on the 64-pixel grid, the content at its document position. The re-cut
// plans that form and makes the new storage.

#include "datastorage/core/DataChannel.h"
#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace Document {

struct Recut {
    bool ok = false;       // false: the result would exceed the image limits; nothing changes
    bool copy = false;     // a new storage is needed
    SizeT<int> size;       // of the new storage
    PointT<int> offset;    // its document position
    PointT<int> placement; // where the old bounds' top-left lands in it
    RectT<int> source;     // the old bounds (storage coordinates), empty when nothing is copied
    RectT<int> bounds;     // the new opacity bounds
};

// `storage` the old size, `offset` its document position, `bounds` its opacity
// bounds, `document` the document size, `delta` a move, `clip` to the document.
Recut PlanRecut(const SizeT<int>& storage, const PointT<int>& offset, const RectT<int>& bounds,
                const SizeT<int>& document, const PointT<int>& delta, bool clip);

// A new 8-bit channel of the plan's size holding the old bounds' samples at the placement.
DataStorage::DataChannel* RecutChannel(const DataStorage::DataChannel& old, const Recut& plan);

} // namespace Document
} // namespace Ombri
