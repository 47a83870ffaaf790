// Panasonic raw files: the input's header chooses the file's structure (see
// RawContainerFuzz.h), the rest is its strip data. The file goes through every
// read operation of the registry's entry; nothing may crash, hang, touch memory
// out of bounds, or load a plane of another size than the image information.
#include <cstddef>
#include <cstdint>

#include "fileformat/raw/FileFormatRw2.h"
#include "fuzz/RawContainerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray file;
    if (!RawContainerFuzz::buildRw2(data, size, file))
        return 0;
    static const Ombri::Document::FileFormat::FileFormatRw2 format;
    RawContainerFuzz::run(format, file);
    return 0;
}
