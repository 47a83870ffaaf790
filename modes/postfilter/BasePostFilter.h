#pragma once
// The step between a mode's result plane and the display pyramid that the
// image window shows and the main window saves. This default copies the plane
// unchanged; the post-processing panel derives from it and adjusts the
// samples on the way. GUI thread.

#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
class PixelPlane;
} // namespace DataStorage
namespace GUI {
namespace PostFilter {

class BasePostFilter {
public:
    BasePostFilter() = default;
    BasePostFilter(const BasePostFilter&) = delete;
    BasePostFilter& operator=(const BasePostFilter&) = delete;
    virtual ~BasePostFilter();

    virtual void ConnectData(const DataStorage::PixelPlane& plane, DataStorage::DataPyramid& pyramid);
    virtual void DisconnectData();
    // Kept for derived steps; nothing calls it.
    virtual void Reserved() {}
    // The whole base level of the pyramid.
    virtual void SourceChangedAll();
    virtual void SourceChanged(RectT<int> rect);
    virtual void SourceChanged(const Detail::tRegion<int>& region);
    // The whole plane.
    virtual void MakeDataAll();
    virtual bool InProcessing() const { return false; }
    // Waits for the step's own threads (stop: abandon their work).
    virtual void WaitProcessEnd(bool stop) { (void)stop; }
    // Copies the part of the plane inside the pyramid's base level; true also
    // for an empty or outside rectangle.
    virtual bool MakeData(RectT<int> rect);
    virtual bool MakeDataRegion(const Detail::tRegion<int>& region);

    bool IsConnected() const { return connected; }
    const DataStorage::PixelPlane* Plane() const { return plane; }
    DataStorage::DataPyramid* Pyramid() const { return pyramid; }

protected:
    // The pyramid's base level, 0 x 0 when it has none.
    SizeT<int> baseSize() const;
    RectT<int> clipped(RectT<int> rect) const;

    bool connected = false;
    const DataStorage::PixelPlane* plane = nullptr;
    DataStorage::DataPyramid* pyramid = nullptr;
};

} // namespace PostFilter
} // namespace GUI
} // namespace Ombri

#include <QObject>
// The panel answers qobject_cast with its interface part.
Q_DECLARE_INTERFACE(Ombri::GUI::PostFilter::BasePostFilter, "BasePostFilter")
