// The bicubic channel and plane kernels for float samples.
#include "document/TransformKernelDefs_p.h"

namespace Ombri {
namespace DataStorage {

template bool TransformChannelBicubic<float>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&,
                       const tAffineTransform<double>&, ProgressData*, float, bool);
template bool TransformPlane<float>(const PixelPlane&, PixelPlane&, const RectT<int>&, const tAffineTransform<double>&,
                       ProgressData*, const float*);

} // namespace DataStorage
} // namespace Ombri
