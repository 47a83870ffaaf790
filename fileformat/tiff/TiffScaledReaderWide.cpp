// The reduced-size readers of 16-, 24-, 32- and 64-bit integers and of half,
// 24-bit, single and double floats: the frame of TiffScaledFrame.h
// instantiated once per stored sample type.

#include "fileformat/tiff/TiffScaledFrame.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

#define OMBRI_TIFF_SCALED_WIDE(name, rule)                                                                         \
    void TiffFileStruct::ReadScaledImage##name(DataStorage::ColorSpace layout, DataStorage::PixelPlane& plane,    \
                                               unsigned step, DataStorage::ProgressData* progress)                \
    {                                                                                                              \
        ScaledFrame::Read<TiffRules::rule>(*this, layout, plane, step, progress);                                  \
    }
OMBRI_TIFF_SCALED_WIDE(16BitInt, Int16Rule)
OMBRI_TIFF_SCALED_WIDE(16BitFloat, HalfRule)
OMBRI_TIFF_SCALED_WIDE(24BitInt, Int24Rule)
OMBRI_TIFF_SCALED_WIDE(24BitFloat, Float24Rule)
OMBRI_TIFF_SCALED_WIDE(32BitInt, Int32Rule)
OMBRI_TIFF_SCALED_WIDE(32BitFloat, FloatRule)
OMBRI_TIFF_SCALED_WIDE(64BitInt, Int64Rule)
OMBRI_TIFF_SCALED_WIDE(64BitFloat, DoubleRule)
#undef OMBRI_TIFF_SCALED_WIDE

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
