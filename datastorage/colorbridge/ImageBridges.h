#pragma once
// Image-store data as Qt images and cursors: thumbnails of planes and channels,
// a quick 32-bit reduction, a channel through a colour ramp, the conversion of
// an sRGB QImage into a profile, and cursors from the program's resources.
//
// 32-bit pixels are QRgb words (0xAARRGGBB; bytes Blue, Green, Red, Alpha in memory).

#include <QColor>
#include <QCursor>
#include <QImage>

#include "cmm/cProfile.h"
#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/core/SmartPtr.h"

namespace Ombri {
namespace DataStorage {

// A thumbnail whose longer side is `size`: a plane reduced by nearest neighbour
// to twice the size when it is larger than that, converted to 32 bits (colours
// in sRGB, a palette plane in its palette's colours) and averaged down with
// CheatScaled. A plane of one channel (other than a palette index) goes through
// the channel form in white. Returns false only when the conversion fails, with
// `out` unchanged; an empty plane gives a null image.
bool ThumbnailToQImage(QImage& out, const PixelPlane& plane, int size);
// The same for one channel, rendered from black to `color`. Always true.
bool ThumbnailToQImage(QImage& out, const DataChannel* channel, const QColor& color, int size);

// The image scaled so that its longer side is `size` (a copy when it already is).
QImage CheatScaled_FitToSize(const QImage& image, int size);
// The image reduced (or enlarged) to width x height (each at least 1) by
// averaging four point samples per pixel, at 1/4 and 3/4 of its footprint.
// The result is Format_ARGB32 when the image has alpha, else Format_RGB32; a
// null image gives a null image.
QImage CheatScaled(const QImage& image, int width, int height);

// The channel through a 256-entry ramp from `low` to `high`: a Format_RGB32
// image of ramp colours (`rgb32`) or a Format_Indexed8 image with the ramp as
// colour table. An empty channel gives a null image; a sample type other than
// 8-bit, 16-bit or float leaves `out` unchanged. Float samples are clamped to 0..1.
void DataChannel2QImage(QImage& out, const DataChannel* channel, const QColor& low, const QColor& high,
                        bool rgb32);

// Converts the pixels of the image, taken as sRGB, into `profile` in place (an
// image of another format becomes 32-bit first). Nothing when no conversion
// applies or none can be made.
void ConvertQImage_sRGBtoProfile(QImage& image, const SmartPtr<CMM::cProfile>& profile);

// Converts an image into a plane. Source layout: a 32-bit image as 8-bit blue,
// green, red, alpha; an 8-bit image with a gray colour table as one Gray channel
// (indices mapped through the table's red values when the table is no ramp);
// any other format first becomes ARGB32 (with alpha) or RGB32. With
// `intoExisting` the plane keeps its pixel format and profile and is resized to
// the image, the pixels converted from the image's colours; otherwise the plane
// is rebuilt in the source layout without profile, plus an opaque 8-bit Alpha
// channel when `addAlpha` asks for one and the layout has none. Always true.
bool QImage2PixelPlane(PixelPlane& plane, const QImage& image, bool intoExisting, bool addAlpha);

// A cursor from the picture ":/cursors/<name>" or ":/cursors/Resources/<name>";
// a negative hot spot coordinate means the picture's centre on that axis. A
// picture found in neither place is logged and gives the arrow cursor.
QCursor LoadResourceCursor(const char* name, int hotX, int hotY);

} // namespace DataStorage
} // namespace Ombri
