/*
 * Makes the preview by sizing a box from the UI scale, picking a pyramid level somewhat larger
 * than it, and smoothly shrinking that level to fit, which avoids converting the full-size image
 * when smaller levels exist.
 */
#include "publish/UploadPreview.h"

#include <algorithm>

#include "datastorage/colorbridge/PyramidLevel2QImage.h"

namespace Ombri {
namespace Publish {

int PreviewSide(double uiScale)
{
    const double side = 200.0 * uiScale;
    // A hostile or broken scale setting must not give a box of no size or of
    // any size.
    if (!(side >= 1.0))
        return 1;
    return side > 4096.0 ? 4096 : int(side);
}

int PreviewLevelIndex(const DataStorage::DataPyramid& pyramid, int side)
{
    const int count = pyramid.levelCount();
    if (count == 0)
        return -1;
    int index = 0;
    while (index + 1 < count) {
        const SizeT<int>& size = pyramid.level(index).size;
        // For side 200 and longer sides 4000, 2000, 1000 and 500, the halves 2000, 1000 and 500
        // exceed 400, so the level of 500 is taken.
        if (std::max(size.width, size.height) / 2 <= 2 * side)
            break;
        ++index;
    }
    return index;
}

QImage UploadPreview(const DataStorage::DataPyramid& pyramid, double uiScale)
{
    const int side = PreviewSide(uiScale);
    const int index = PreviewLevelIndex(pyramid, side);
    if (index < 0)
        return QImage();
    QImage image;
    DataStorage::PyramidLevel2QImage(image, pyramid.level(index), true);
    if (image.isNull())
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace Publish
} // namespace Ombri
