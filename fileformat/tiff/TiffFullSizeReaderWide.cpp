// The full-size readers of 16-, 24-, 32- and 64-bit samples, integer and
// floating point: the frame of TiffFullSizeFrame.h instantiated once per stored
// sample type.

#include "fileformat/tiff/TiffFullSizeFrame.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

#define OMBRI_TIFF_WIDE_READER(name, rule)                                                                         \
    void TiffFileStruct::name(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image,                     \
                              DataStorage::PixelPlane& preview, unsigned previewSize,                             \
                              DataStorage::ProgressData* progress)                                                \
    {                                                                                                              \
        FullSizeFrame::Read<TiffRules::rule>(*this, layout, image, preview, previewSize, progress);                \
    }
OMBRI_TIFF_WIDE_READER(ReadImage16BitInt, Int16Rule)
OMBRI_TIFF_WIDE_READER(ReadImage16BitFloat, HalfRule)
OMBRI_TIFF_WIDE_READER(ReadImage24BitInt, Int24Rule)
OMBRI_TIFF_WIDE_READER(ReadImage24BitFloat, Float24Rule)
OMBRI_TIFF_WIDE_READER(ReadImage32BitInt, Int32Rule)
OMBRI_TIFF_WIDE_READER(ReadImage32BitFloat, FloatRule)
OMBRI_TIFF_WIDE_READER(ReadImage64BitInt, Int64Rule)
OMBRI_TIFF_WIDE_READER(ReadImage64BitFloat, DoubleRule)
#undef OMBRI_TIFF_WIDE_READER

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
