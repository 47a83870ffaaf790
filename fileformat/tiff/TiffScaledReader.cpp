// The reduced-size readers of 1 to 15 bits per sample: the frame of
// TiffScaledFrame.h instantiated once per packed depth.

#include "fileformat/tiff/TiffScaledFrame.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// Each expansion defines one TiffFileStruct member whose name is pasted from n, so the class must
// declare the same name: n = 12 gives ReadScaledImage12Bit, running ScaledFrame::Read with
// TiffRules::PackedRule<12>. The body only forwards its arguments.
#define OMBRI_TIFF_SCALED_PACKED(n)                                                                                \
    void TiffFileStruct::ReadScaledImage##n##Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& plane,  \
                                                 unsigned step, DataStorage::ProgressData* progress)              \
    {                                                                                                              \
        ScaledFrame::Read<TiffRules::PackedRule<n>>(*this, layout, plane, step, progress);                         \
    }
// The depth is a template argument, so each line instantiates its own copy of the frame and none
// of them tests the depth at run time.
OMBRI_TIFF_SCALED_PACKED(1)
OMBRI_TIFF_SCALED_PACKED(2)
OMBRI_TIFF_SCALED_PACKED(3)
OMBRI_TIFF_SCALED_PACKED(4)
OMBRI_TIFF_SCALED_PACKED(5)
OMBRI_TIFF_SCALED_PACKED(6)
OMBRI_TIFF_SCALED_PACKED(7)
OMBRI_TIFF_SCALED_PACKED(8)
OMBRI_TIFF_SCALED_PACKED(9)
OMBRI_TIFF_SCALED_PACKED(10)
OMBRI_TIFF_SCALED_PACKED(11)
OMBRI_TIFF_SCALED_PACKED(12)
OMBRI_TIFF_SCALED_PACKED(13)
OMBRI_TIFF_SCALED_PACKED(14)
OMBRI_TIFF_SCALED_PACKED(15)
#undef OMBRI_TIFF_SCALED_PACKED

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
