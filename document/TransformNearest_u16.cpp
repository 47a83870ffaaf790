// The nearest channel and plane kernels for unsigned short samples.
#include "document/TransformKernelDefs_p.h"

namespace Ombri {
namespace DataStorage {

template bool TransformChannelNearest<unsigned short>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&,
                       const tAffineTransform<double>&, ProgressData*, unsigned short);
template bool TransformPlaneNearest<unsigned short>(const PixelPlane&, PixelPlane&, const RectT<int>&, const tAffineTransform<double>&,
                       ProgressData*, const unsigned short*);

} // namespace DataStorage
} // namespace Ombri
