// The bilinear channel and plane kernels for unsigned char samples.
#include "document/TransformKernelDefs_p.h"

namespace Ombri {
namespace DataStorage {

template bool TransformChannelBilinear<unsigned char>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&,
                       const tAffineTransform<double>&, ProgressData*, unsigned char);
template bool TransformPlaneBilinear<unsigned char>(const PixelPlane&, PixelPlane&, const RectT<int>&, const tAffineTransform<double>&,
                       ProgressData*, const unsigned char*);

} // namespace DataStorage
} // namespace Ombri
