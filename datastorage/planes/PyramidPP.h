#pragma once
// Pyramids of pixel planes with a record per level of what is out of date.
//
// PyramidPP: a cache whose owner computes every level itself; the pyramid only
// records, per level, which channels and areas must be recomputed, keeps those
// records tile-aligned and coarsens them when they fragment.
//
// PyramidScaledPP: level 0 holds source pixels; every higher level is rebuilt on
// demand from the level below, tile by tile, by a 2:1 reduction, when a caller
// validates an area of it.
//
// Both are plain values used by one thread at a time; sharing between pyramids
// happens only through the planes' copy-on-write channels.

#include <vector>

#include "cmm/cProfile.h"
#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/ChannelsDirty.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/planes/PixelFormat.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/Region.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

class PyramidPP;
class PyramidScaledPP;

// Thresholds of PackDirty, in this order.
enum PackThreshold { ptAlpha = 0, ptMask, ptSelection, ptExtra, ptColor, ptCount };

class PyramidLevelPP {
public:
    PyramidLevelPP();
    void Init(PyramidPP* owner, int index, const SizeT<int>& size, const PixelFormat& format,
              const SmartPtr<CMM::cProfile>& profile);
    // Coarsens a region of 100 rectangles or more to a grid twice as wide; relaxes
    // the grid by halves back to 64 once the region is small again.
    void PackDirty();

    PyramidPP* owner = nullptr;
    int index = -1;
    PixelPlane plane;
    ChannelsDirty dirty;
    int thresholds[ptCount];
};

class PyramidPP {
public:
    PyramidPP() = default;
    PyramidPP(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile, int minTop);
    PyramidPP(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
              const SmartPtr<CMM::cProfile>& profile, int minTop);
    PyramidPP(const PyramidPP& o);
    PyramidPP& operator=(const PyramidPP& o);

    void Init(SizeT<int> size, const PixelFormat& format, const SmartPtr<CMM::cProfile>& profile, int minTop);
    void SetEmpty();
    void swap(PyramidPP& o);
    void setProfile(const SmartPtr<CMM::cProfile>& profile);
    const SmartPtr<CMM::cProfile>& profile() const;
    int GetLevelForScale(double& scale) const;

    void InvalidateData(const ChannelSet& channels);
    void InvalidateData(const RectT<int>& rect, const ChannelSet& channels);
    void InvalidateData(const Detail::tRegion<int>& region, const ChannelSet& channels);
    void InvalidateData(const ChannelsDirty& dirty);
    void ClearDirty();
    void addChannel(Channel channel, int type);
    void dropChannel(Channel channel);

    int minTopSize = -1;
    std::vector<PyramidLevelPP> levels;

private:
    void repoint();
};

class PyramidLevelScaledPP {
public:
    void Init(PyramidScaledPP* owner, int index, const SizeT<int>& size, const PixelFormat& format,
              const SmartPtr<CMM::cProfile>& profile);

    // Rebuilds the dirty tiles of the rectangle for one channel (the levels below
    // first); with `clean`, the rectangle then no longer counts as dirty. A tile
    // whose reduction is refused leaves its area dirty.
    const PixelPlane& ValidateData(const RectT<int>& rect, Channel c, bool clean) const;
    const PixelPlane& ValidateData(const Detail::tRegion<int>& region, Channel c, bool clean) const;
    // Colour channels first (cleaning the shared colour area once, after the last
    // of them), then Alpha, Mask, Selection and Extra.
    const PixelPlane& ValidateData(const RectT<int>& rect, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const Detail::tRegion<int>& region, const ChannelSet& channels) const;
    const PixelPlane& ValidateData(const ChannelsDirty& dirty) const;

    PyramidScaledPP* owner = nullptr;
    int index = -1;
    mutable PixelPlane plane;
    mutable ChannelsDirty dirty;

private:
    // Rebuilds the tiles of `rect`; false when a reduction was refused.
    bool rebuild(const RectT<int>& rect, Channel c, bool clean) const;
};

class PyramidScaledPP {
public:
    PyramidScaledPP() = default;
    PyramidScaledPP(const PixelFormat& format, const SizeT<int>& size, const SmartPtr<CMM::cProfile>& profile,
                    int minTop);
    PyramidScaledPP(const PyramidScaledPP& o);
    PyramidScaledPP& operator=(const PyramidScaledPP& o);

    void Init(SizeT<int> size, const PixelFormat& format, const SmartPtr<CMM::cProfile>& profile, int minTop);
    void SetEmpty();
    void setProfile(const SmartPtr<CMM::cProfile>& profile);
    const SmartPtr<CMM::cProfile>& profile() const;

    // `baseClean`: level 0 already holds the new pixels; only the levels above
    // must be rebuilt.
    void InvalidateData(const Detail::tRegion<int>& region, const ChannelSet& channels, bool baseClean);
    void InvalidateData(const ChannelsDirty& dirty, bool baseClean);

    int minTopSize = -1;
    std::vector<PyramidLevelScaledPP> levels;

private:
    void repoint();
};

} // namespace DataStorage
} // namespace Ombri
