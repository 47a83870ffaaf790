#pragma once
// What the compositor needs of the image viewport: the visible part of the image
// and the zoom. The OpenGL viewport implements it; tests use a fake.

#include "datastorage/core/Geometry.h"

namespace Ombri {
namespace DataStorage {
class DataPyramid;
}
namespace Document {

class ImageView {
public:
    virtual ~ImageView() = default;
    // The part of the image (of pyramid, or of the view's base image when null)
    // visible in the view, in level-0 image pixels, clipped to the image on request.
    virtual RectT<double> ImageViewRect(const DataStorage::DataPyramid* pyramid, bool clip) const = 0;
    // 1 is 100 %.
    virtual double ImageZoom() const = 0;
};

} // namespace Document
} // namespace Ombri
