#pragma once
// One pyramid level as a QImage, for previews.

#include <QImage>

#include "datastorage/planes/DataPyramid.h"

namespace Ombri {
namespace DataStorage {

// With `force32`: ARGB32 when the level has an Alpha channel, RGB32 otherwise,
// of the level's size; the colours converted from the level's format and
// profile into sRGB (the engine's default RGB profile) where they differ, read
// directly otherwise. Without it the level is shown as PixelPlane2QImage shows
// a plane (indexed and grey forms included). A level of width or height 0 or
// less, or one Qt cannot allocate, gives a null image. The level is brought up
// to date for reading, not changed otherwise.
void PyramidLevel2QImage(QImage& out, const PyramidLevel& level, bool force32);

} // namespace DataStorage
} // namespace Ombri
