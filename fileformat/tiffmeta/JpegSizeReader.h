#pragma once
// How the directory engine learns the size of an embedded JPEG (a thumbnail or a
// JPEG-compressed image) without depending on the JPEG reader, which lives in a
// folder above this one and itself uses the engine for its EXIF block. The JPEG
// family implements it; without one, such images are listed with width and
// height 0.

#include <cstdint>

namespace Ombri {
namespace Document {
namespace FileFormat {

class BaseReadWrite;

class JpegSizeReader {
public:
    virtual ~JpegSizeReader() = default;
    // Reads the header of the JPEG stream that starts at `offset` of `stream` and
    // gives its width and height in pixels. May leave the stream anywhere and
    // may throw FileFormatError for a malformed JPEG.
    virtual void ReadJpegSize(BaseReadWrite& stream, uint64_t offset, uint32_t& width, uint32_t& height) const = 0;
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
