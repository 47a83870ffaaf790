// The full-size readers of 1 to 15 bits per sample: the frame of
// TiffFullSizeFrame.h instantiated once per packed depth, so that each depth's
// extraction and scaling inline.

#include "fileformat/tiff/TiffFullSizeFrame.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

// Tries reductions by 8, 4 and 2 in turn and returns the first at which either side still reaches
// previewSize, or 1 when none does. With previewSize 600, a 4000 x 3000 image gives 500 x 375 at
// 8, which is too small, then 1000 x 750 at 4, so the step is 4.
unsigned TiffFileStruct::PreviewStep(uint32_t width, uint32_t height, unsigned previewSize)
{
    for (unsigned shift = 3; shift > 0; --shift) {
        // One side is enough, so the shorter side of the preview may end up below previewSize.
        if ((width >> shift) >= previewSize || (height >> shift) >= previewSize)
            return 1u << shift;
    }
    return 1;
}

// The depth n is both pasted into the member's name and passed to the rule, so the two cannot
// disagree.
#define OMBRI_TIFF_PACKED_READER(n)                                                                                \
    void TiffFileStruct::ReadImage##n##Bit(DataStorage::ColorSpace layout, DataStorage::PixelPlane& image,        \
                                           DataStorage::PixelPlane& preview, unsigned previewSize,                \
                                           DataStorage::ProgressData* progress)                                   \
    {                                                                                                              \
        FullSizeFrame::Read<TiffRules::PackedRule<n>>(*this, layout, image, preview, previewSize, progress);       \
    }
OMBRI_TIFF_PACKED_READER(1)
OMBRI_TIFF_PACKED_READER(2)
OMBRI_TIFF_PACKED_READER(3)
OMBRI_TIFF_PACKED_READER(4)
OMBRI_TIFF_PACKED_READER(5)
OMBRI_TIFF_PACKED_READER(6)
OMBRI_TIFF_PACKED_READER(7)
OMBRI_TIFF_PACKED_READER(8)
OMBRI_TIFF_PACKED_READER(9)
OMBRI_TIFF_PACKED_READER(10)
OMBRI_TIFF_PACKED_READER(11)
OMBRI_TIFF_PACKED_READER(12)
OMBRI_TIFF_PACKED_READER(13)
OMBRI_TIFF_PACKED_READER(14)
OMBRI_TIFF_PACKED_READER(15)
#undef OMBRI_TIFF_PACKED_READER

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
