// Fujifilm raw files: the input's header chooses the file's layout, data kind,
// sizes, crop and camera key (see RafContainerFuzz.h), the rest is its sensor
// data. The file goes through every read operation of the registry's entry;
// nothing may crash, hang, touch memory out of bounds, or load a plane of
// another size than the image information.
#include <cstddef>
#include <cstdint>

#include "fileformat/raw/FileFormatRaf.h"
#include "fuzz/RafContainerFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray file;
    if (!RafContainerFuzz::buildRaf(data, size, file))
        return 0;
    static const Ombri::Document::FileFormat::FileFormatRaf format;
    RawContainerFuzz::run(format, file);
    return 0;
}
