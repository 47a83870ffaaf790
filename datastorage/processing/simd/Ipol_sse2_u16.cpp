// Vector tier of the interpolation kernels (ipol, ipol_ma, ipol3_ma of
// IpolKernels.h) with 16-bit destinations. The three destination types are
// instantiated in three translation units so that they compile in parallel.

#include "datastorage/processing/simd/IpolVector_p.h"

namespace Ombri {
namespace DataStorage {
namespace Simd {

OMBRI_IPOL_SSE2_INSTANCES(std::uint16_t)

} // namespace Simd
} // namespace DataStorage
} // namespace Ombri
