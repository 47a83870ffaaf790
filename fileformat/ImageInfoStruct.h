#pragma once
// What a format tells about an image without loading its pixels, and the shared
// owning pointer in which the file dialog passes such records between threads.

#include <cstdint>
#include <memory>

namespace Ombri {
namespace Document {
namespace FileFormat {

struct ImageInfoStruct {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerSample = 0;
    int32_t samplesPerPixel = 0;
    int32_t colorSpace = 0;  // 1 Gray, 2 RGB, 3 CMYK, 4 Lab
};

class PImageInfoStruct : public std::shared_ptr<ImageInfoStruct> {
public:
    // A new zeroed record.
    PImageInfoStruct() : std::shared_ptr<ImageInfoStruct>(std::make_shared<ImageInfoStruct>()) {}
    // Takes ownership of `record`.
    explicit PImageInfoStruct(ImageInfoStruct* record) : std::shared_ptr<ImageInfoStruct>(record) {}
};

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
