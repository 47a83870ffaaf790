#pragma once
// How a layer is blended onto what lies below it: a blend mode and an opacity,
// and the compositing function of the mode that Apply runs.

#include <QString>

#include "datastorage/core/ChannelSet.h"
#include "datastorage/core/Geometry.h"
#include "datastorage/core/Region.h"
#include "document/Scriptable.h"

class QComboBox;

namespace Ombri {
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {

class LayerCombiner : public Scriptable {
    Q_OBJECT
public:
    // The blend modes, in the order the mode list shows them. A value not listed
    // composites as Normal.
    enum eMode : int {
        PassThrough = 1,
        Normal = 2,
        Dissolve = 3,
        Darken = 10,
        Multiply = 11,
        ColorBurn = 12,
        Lighten = 20,
        Screen = 21,
        ColorDodge = 22,
        LinearDodge = 23,
        Overlay = 30,
        SoftLight = 31,
        HardLight = 32,
        Difference = 40,
        Exclusion = 41,
        Subtract = 42,
        Divide = 43,
    };

    // Composites `source` (placed at `offset` against `destination`) onto
    // `destination` over `region` (destination coordinates) for the colour
    // channels of `channels` and, when listed, Alpha. `coverage` is the top alpha,
    // placed at `offset` when `coverageAtOffset`, else at (0, 0); null counts as
    // full coverage.
    using CombinerFunction = void (*)(DataStorage::PixelPlane& destination, const Ombri::Detail::tRegion<int>& region,
                                      const DataStorage::PixelPlane& source, const PointT<int>& offset,
                                      const DataStorage::ChannelSet& channels,
                                      const DataStorage::DataChannel* coverage, bool coverageAtOffset,
                                      float opacity);

    // Normal at opacity 1.
    LayerCombiner();
    LayerCombiner(const LayerCombiner& o);
    Scriptable* Clone() const override { return new LayerCombiner(*this); }
    // The blending panel of the layer `layer` (a const Layer*), made through the
    // factory the view side registers; null before that.
    void* MakePropertyUI(const void* layer) const override;

    // Runs the mode's compositing function with the combiner's opacity; Pass
    // Through has none and changes nothing. The destination keeps its channel
    // objects' sharing rules: written channels are detached first.
    virtual void Apply(DataStorage::PixelPlane& destination, const Ombri::Detail::tRegion<int>& region,
                       const DataStorage::PixelPlane& source, const PointT<int>& offset,
                       const DataStorage::ChannelSet& channels, const DataStorage::DataChannel* coverage,
                       bool coverageAtOffset) const;

    eMode mode() const { return m_mode; }
    float opacity() const { return m_opacity; }
    // Stores the mode and takes its compositing function; the current mode
    // changes nothing.
    void SetMode(eMode mode);
    // Stores the opacity clamped to [0, 1].
    void SetOpacityCoeff(float opacity);
    bool IsEqualParameters(const LayerCombiner* o) const;

    // The translated display name and hint of a listed mode; empty otherwise.
    static QString ModeName(eMode mode);
    static QString ModeHint(eMode mode);
    // Fills or adjusts a combo box with the modes (item data: the mode in
    // Qt::UserRole, the hint in Qt::UserRole + 1) and selects `current`. The box
    // remembers its filling in the property "typeTag".
    static void ModesToComboBox(QComboBox* box, bool withPassThrough, eMode current);
    static void ModesToComboBox(QComboBox* box, bool withPassThrough, bool withoutDissolve, eMode current);

private:
    float m_opacity;
    eMode m_mode;
    CombinerFunction m_function;
};

} // namespace Document
} // namespace Ombri
