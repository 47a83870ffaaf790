// A png file through the format entry: LoadPlane with a preview,
// GetImageInfo and LoadThumbnail on a QBuffer (RasterFuzzCommon.h).
#include "fileformat/common/FileFormatPNG.h"
#include "fuzz/RasterFuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Ombri::Document::FileFormat::FileFormatPNG format;
    RasterFuzz::run(format, data, size);
    return 0;
}
