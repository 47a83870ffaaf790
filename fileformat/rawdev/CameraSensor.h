#pragma once
// The camera sensor model of the raw readers. For now it holds only the turn of
// a developed plane into its display orientation, which the JPEG and TIFF
// readers share with the raw containers.
#include <cstdint>

#include "datastorage/planes/PixelPlane.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

class CameraSensor {
public:
    // Replaces the plane by itself mirrored and turned as the TIFF/EXIF
    // Orientation code says (2 to 4 keep the size, 5 to 8 exchange width and
    // height), so that it displays upright. Code 1 returns at once; any other
    // code gives an equal copy. Every channel is turned, and constant channels and
    // tiles stay constant.
    static void Rotate(DataStorage::PixelPlane& plane, uint16_t orientation);
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
