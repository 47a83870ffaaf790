#pragma once
// The vocabulary shared by everything a viewport draws: the drawing effects
// and their layers, the pattern and title schemes, where a new entry goes
// relative to another, and the two draw-item interfaces through which the
// viewport prepares, paints and releases its images and decorations.

#include <QColor>
#include <QFont>
#include <QObject>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "utils/Settings.h" // NotCopyable

namespace Ombri {
namespace DataView {

// How an image or decoration is drawn and in which layer.
enum DrawEffect : int {
    MainPlane = 0,
    Protected = 1,
    Overlay = 2,
    Direct = 3,
    Direct3Map = 4,
    Mask = 5,
    MaskInverted = 6,
    OverlayTop = 7,
    Ants = 8,
    Contrast = 9,
};

// The layer decides the drawing order: lower layers are drawn first. The
// direct and mask effects share one layer.
constexpr int DrawEffectLayer(int effect)
{
    return effect >= Direct && effect <= MaskInverted ? int(Direct) : effect;
}

// Two colours and a cell or stripe size of a viewport pattern.
struct SpecialScheme {
    QColor first;
    QColor second;
    int size = 0;

    bool operator==(const SpecialScheme& o) const
    {
        return first == o.first && second == o.second && size == o.size;
    }
    bool operator!=(const SpecialScheme& o) const { return !(*this == o); }
};

// Where and how a viewport's title is drawn. The fields and their defaults
// in a new viewport: alignment Qt::AlignHCenter | Qt::AlignTop, margins 10
// and 2, colour the skin's title colour, bold 30-pixel font.
struct TitleScheme {
    int alignment = 0;
    int marginX = 0;
    int marginY = 0;
    QColor color;
    QFont font;

    bool operator==(const TitleScheme& o) const
    {
        return alignment == o.alignment && marginX == o.marginX && marginY == o.marginY && color == o.color &&
               font == o.font;
    }
    bool operator!=(const TitleScheme& o) const { return !(*this == o); }
};

} // namespace DataView

namespace GPU {

class FastViewport;
class ClipperItem;

// Where an entry goes relative to a reference entry.
enum eInsertMode : int {
    InsertBelow = 0, // before it, drawn under it
    InsertAbove = 1, // after it, drawn over it
};

// Everything a viewport draws. The viewport calls these on the GUI thread;
// AddDirtyBackgroundGPU, PaintGPU and CleanupGPU with its context current.
class DrawItemGPU : public NotCopyable {
public:
    DrawItemGPU() = default;
    virtual ~DrawItemGPU() = default;
    // Prepares the coming paint: adds the viewport area to repaint to `dirty`
    // and tells whether the item is to be painted. An item that animates adds
    // to `animationRequests`.
    virtual bool AddDirtyBackgroundGPU(FastViewport* viewport, Detail::tRegion<int>& dirty,
                                       const Detail::RectT<int>& clip, bool animationTick,
                                       int& animationRequests) = 0;
    virtual bool CanPaintGPU(const Detail::tRegion<int>& region) const = 0;
    virtual void PaintGPU(FastViewport* viewport, const Detail::tRegion<int>& region) = 0;
    virtual bool IsResourcesGPU() const = 0;
    virtual void CleanupGPU(FastViewport* viewport) = 0;
    virtual GPU::ClipperItem* ClipperItem() const { return nullptr; }
};

// A draw item that shows one connected object (a pyramid).
class DrawItemWO : public DrawItemGPU {
public:
    virtual QObject* Object() const = 0;
    virtual Detail::PointT<double> BaseOffset() const = 0;
    virtual void SetBaseOffset(const Detail::PointT<double>& offset) = 0;
    virtual DataView::DrawEffect DrawEffect() const = 0;
    virtual void SetDrawEffect(DataView::DrawEffect effect) = 0;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual DataStorage::ChannelSet ChannelsFilter() const = 0;
    virtual void SetChannelsFilter(const DataStorage::ChannelSet& channels) = 0;
    // Whether the object is shown without colour conversion (monitor profile
    // changes do not concern it).
    virtual bool DirectCopy() const = 0;
    virtual void MarkFullDirty(int transaction) = 0;
    virtual void MarkPartialDirty(int transaction) = 0;
};

} // namespace GPU
} // namespace Ombri

// Lets a QObject-based item answer the cast to its draw-item side.
Q_DECLARE_INTERFACE(Ombri::GPU::DrawItemGPU, "DrawItemGPU")
