#pragma once
// A whole pixel plane as a QImage for display.
//
// Format of the result:
// - Format_Indexed8 for a palette plane (its palette as the colour table), a
//   grey plane without a varying alpha and a plane of one channel (256 grey
//   entries), unless `forceRGB` is set;
// - otherwise Format_ARGB32 when the plane has Alpha, else Format_RGB32.
// Colour channels are converted into sRGB (32-bit images) or into the default
// grey profile (indexed grey images) through the colour engine when the plane's
// colour space or profile calls for it; otherwise samples are only converted to
// 8 bits. With `forceRGB`, a palette plane shows its palette colours and a plane
// without colour channels shows its first channel as grey.

#include <QImage>

#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace DataStorage {

// `out` receives the image (a null image for a plane of width or height 0 or
// less). The plane is not changed. Always returns true.
bool PixelPlane2QImage(QImage& out, const PixelPlane& plane, bool forceRGB);

} // namespace DataStorage
} // namespace Ombri
