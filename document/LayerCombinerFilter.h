#pragma once
// The Blend If ranges of a layer: one range for the layer's own brightness and
// one for the brightness of what lies below it. Before a layer is blended, Apply
// multiplies its coverage by a weight in [0, 1] per pixel from both ranges, so
// pixels outside a range vanish and pixels in a range's soft edge fade.
//
// Not a document object: a layer holds it through a SharedPtr, whose detach
// clones it with the copy constructor.

#include <QObject>

#include <cstdint>

#include "datastorage/core/Geometry.h"
#include "datastorage/core/RefCounted.h"
#include "datastorage/core/Region.h"

namespace Ombri {
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace Document {

class LayerCombinerFilter : public QObject, public RefCounted<MultiThreadedLocks> {
public:
    // One range on the scale 0 to 255: below a and above d the weight is 0, from
    // a to b it rises, from b to c it is full, from c to d it falls. The blending
    // panel keeps a <= b <= c <= d.
    struct sParam {
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        std::uint8_t c = 255;
        std::uint8_t d = 255;

        // (0, 0, 255, 255): the range lets everything through.
        bool isFull() const { return a == 0 && b == 0 && c == 255 && d == 255; }
        bool operator==(const sParam& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
        bool operator!=(const sParam& o) const { return !(*this == o); }
    };

    // Both ranges full.
    LayerCombinerFilter() = default;
    // A new object without parent and unshared, with both ranges copied.
    LayerCombinerFilter(const LayerCombinerFilter& o);
    LayerCombinerFilter& operator=(const LayerCombinerFilter&) = delete;

    bool IsEqualParameters(const LayerCombinerFilter* o) const;

    // The range of the layer's own pixels ("This Layer").
    const sParam& thisLayer() const { return m_thisLayer; }
    sParam& thisLayer() { return m_thisLayer; }
    // The range of the pixels below ("Underlying Layer").
    const sParam& underlyingLayer() const { return m_underlying; }
    sParam& underlyingLayer() { return m_underlying; }

    // Multiplies `coverage` over `region` (coverage coordinates) by the weights of
    // both ranges, this layer's range first. Each plane is placed against the
    // coverage at its offset. The colour space of `thisPlane` chooses the
    // brightness (Gray, L of Lab, the mean of RGB, black less the mean of CMY);
    // any other colour space, or a coverage that is not 8-bit, 16-bit or float,
    // leaves the coverage as it is. A pass whose plane lacks one of the channels
    // it reads is skipped.
    void Apply(DataStorage::DataChannel& coverage, const Ombri::Detail::tRegion<int>& region,
               const DataStorage::PixelPlane& thisPlane, const PointT<int>& thisOffset,
               const DataStorage::PixelPlane& underlyingPlane, const PointT<int>& underlyingOffset) const;

private:
    sParam m_thisLayer;
    sParam m_underlying;
};

} // namespace Document
} // namespace Ombri
