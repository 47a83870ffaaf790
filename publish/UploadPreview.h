#pragma once
// The preview picture of the image being published.

#include <QImage>

#include "datastorage/planes/DataPyramid.h"

namespace Ombri {
namespace Publish {

// The side of the preview box for a UI scale: the integer part of 200 x scale.
int PreviewSide(double uiScale);

// The pyramid level a preview box of `side` pixels is made from: going down
// from the full size, the first level whose longer side halved is at most
// 2 x side, never beyond the last level. The real level sizes are read (the
// pyramid rounds them up). -1 for a pyramid without levels.
int PreviewLevelIndex(const DataStorage::DataPyramid& pyramid, int side);

// That level as a 32-bit image scaled smoothly to fit side x side, keeping its
// aspect ratio; a null image for a pyramid without levels.
QImage UploadPreview(const DataStorage::DataPyramid& pyramid, double uiScale);

} // namespace Publish
} // namespace Ombri
