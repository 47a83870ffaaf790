/*
 * Copies rectangles of a connected plane into the base level of a pyramid. The change and
 * whole-image calls all end in the virtual MakeData, so a derived step that overrides it receives
 * their rectangles too. Both objects are held by plain pointer and not owned, so they must outlive
 * the connection.
 */
#include "modes/postfilter/BasePostFilter.h"

#include <algorithm>

#include "datastorage/colorbridge/PlaneTransfersCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace GUI {
namespace PostFilter {

BasePostFilter::~BasePostFilter() = default;

void BasePostFilter::ConnectData(const DataStorage::PixelPlane& p, DataStorage::DataPyramid& d)
{
    connected = true;
    plane = &p;
    pyramid = &d;
}

void BasePostFilter::DisconnectData()
{
    connected = false;
    plane = nullptr;
    pyramid = nullptr;
}

SizeT<int> BasePostFilter::baseSize() const
{
    if (!pyramid || pyramid->levelCount() == 0)
        return SizeT<int>(0, 0);
    return pyramid->level(0).size;
}

RectT<int> BasePostFilter::clipped(RectT<int> r) const
{
    if (r.isEmpty())
        return r;
    // A rectangle wholly outside comes back inverted: 120..150 against a width of 100 gives left
    // 120, right 100. MakeData therefore tests isEmpty again after clipping.
    const SizeT<int> s = baseSize();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s.width);
    r.bottom = std::min(r.bottom, s.height);
    return r;
}

void BasePostFilter::SourceChangedAll()
{
    if (!connected)
        return;
    const SizeT<int> s = baseSize();
    MakeData(RectT<int>(0, 0, s.width, s.height));
}

void BasePostFilter::SourceChanged(RectT<int> rect)
{
    if (connected)
        MakeData(rect);
}

void BasePostFilter::SourceChanged(const Detail::tRegion<int>& region)
{
    if (connected)
        MakeDataRegion(region);
}

void BasePostFilter::MakeDataAll()
{
    if (connected && plane)
        MakeData(RectT<int>(0, 0, plane->size.width, plane->size.height));
}

bool BasePostFilter::MakeData(RectT<int> rect)
{
    if (!plane || !pyramid)
        return true;
    const RectT<int> r = clipped(rect);
    if (!r.isEmpty()) {
        // The same corner is passed for both sides, so samples keep their position.
        DataStorage::copy(*pyramid, *plane, r, PointT<int>(r.left, r.top));
        pyramid->NotifyChanges();
    }
    return true;
}

bool BasePostFilter::MakeDataRegion(const Detail::tRegion<int>& region)
{
    // Each non-empty rectangle notifies the pyramid separately, and a false from an override stops
    // the rest.
    for (const RectT<int>& r : region)
        if (!MakeData(r))
            return false;
    return true;
}

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri
