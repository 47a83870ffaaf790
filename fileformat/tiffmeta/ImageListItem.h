#pragma once
// One image of a TIFF-style file as GetImageDataList lists it.

#include <cstdint>

#include <QByteArray>

namespace Ombri {
namespace Document {
namespace FileFormat {

struct ImageListItem {
    // Bits of `kind`.
    enum : uint32_t {
        Reduced = 1,      // reduced-resolution image (preview, thumbnail)
        Page = 2,         // a full image
        Mask = 4,         // transparency mask
        SizeUnknown = 8,  // compressed data whose size the directory does not give
    };

    uint32_t page = 0;         // value 0 of "PageNumber"
    QByteArray path;           // container path, such as /TMP/IFD0/SubIFD1
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t compression = 0;  // value 0 of "Compression"; 6 for an embedded JPEG
    uint32_t kind = 0;
    uint32_t offset = 0;       // where the image data starts
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
